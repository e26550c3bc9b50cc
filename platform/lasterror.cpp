/*
 * Keeps each thread's last error as a Windows-style code, plus the errno behind it when the
 * failure came from one, and maps errno values onto those codes. SetLastError clears the errno,
 * SetLastErrorWithErrno sets both, and SaveLastError and RestoreLastError copy both.
 * LastErrorReason prefers strerror of the errno and otherwise uses the same text table that
 * FormatMessageA reads. ENOENT becomes file-not-found or path-not-found depending on whether the
 * parent folder exists.
 */
#include "platform/lasterror.h"

#include "platform/errno_map.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

// Per thread, so one thread's failure cannot overwrite the error another thread is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;
// The system error number behind lastError, when it came from one.
thread_local int lastErrno = 0;

// One row of the code-to-text table; a code with no row has no text anywhere in this layer.
struct MessageText {
    DWORD code;
    const char* text;
};

// The system's English texts for the numbers this layer produces.
constexpr MessageText messageTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_FILE_INVALID,
     "The volume for a file has been externally altered so that the opened file is no longer valid."},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
};

// Linear search over the table; nullptr for an unknown code, which callers treat as having no
// text.
const char* MessageTextFor(DWORD code)
{
    for (const MessageText& entry : messageTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

// True when the folder that would hold path exists: then a missing path is a
// missing file, otherwise a missing folder.
bool ParentFolderExists(const char* path)
{
    // Trailing slashes are dropped first, so "a/b/" checks "a" rather than "a/b"; a lone "/" is
    // kept as it is.
    std::string_view name(path);
    while (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    const std::string_view::size_type slash = name.rfind('/');
    // With no slash the parent is the current folder; a slash at index 0, as in "/x", gives "/"
    // rather than an empty name.
    const std::string parent = slash == std::string_view::npos ? std::string(".")
                                                               : std::string(name.substr(0, slash == 0 ? 1 : slash));
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder; any stat failure counts as a
    // missing parent.
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD code)
{
    // Clearing the errno keeps LastErrorReason from showing an older system error's text for this
    // new code.
    lastErrno = 0;
    lastError = code;
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, va_list*)
{
    // Only system texts are known; any other source, or a code without a row, fails with
    // ERROR_MR_MID_NOT_FOUND.
    const char* text = (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) ? MessageTextFor(dwMessageId) : nullptr;
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // The returned length includes the appended CR LF but not the terminator: "Access is denied."
    // gives 19.
    const std::string message = std::string(text) + "\r\n";
    const DWORD length = static_cast<DWORD>(message.size());
    // Here lpBuffer holds the address of an LPSTR; the malloc'd copy is stored there and must be
    // released with LocalFree.
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* allocated = static_cast<char*>(std::malloc(message.size() + 1));
        if (allocated == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(allocated, message.c_str(), message.size() + 1);
        *reinterpret_cast<LPSTR*>(lpBuffer) = allocated;
        return length;
    }
    // The text and its terminator must both fit, so nSize must exceed the length: 19 characters
    // need at least 20.
    if (lpBuffer == nullptr || nSize <= length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpBuffer, message.c_str(), message.size() + 1);
    return length;
}

HLOCAL LocalFree(HLOCAL hMem)
{
    std::free(hMem);
    return nullptr;
}

namespace platform {

DWORD ErrorFromErrno(int err, const char* path)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        // With a path, ENOENT is ERROR_PATH_NOT_FOUND when the parent folder is missing too;
        // without a path it is ERROR_FILE_NOT_FOUND.
        return (path != nullptr && !ParentFolderExists(path)) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // EISDIR joins the access errors, so opening a folder as a file reports access denied.
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EBUSY:
        return ERROR_BUSY;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENXIO:
    case ENODEV:
        return ERROR_NOT_READY;
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case EIO:
    // EIO and any errno not listed above both become ERROR_IO_DEVICE.
    default:
        return ERROR_IO_DEVICE;
    }
}

void SetLastErrorFromErrno(int err, const char* path)
{
    // The errno is kept beside the mapped code so that LastErrorReason can give strerror's more
    // exact text.
    SetLastErrorWithErrno(ErrorFromErrno(err, path), err);
}

void SetLastErrorWithErrno(DWORD code, int err)
{
    // The order matters: SetLastError clears lastErrno, so err has to be stored after it.
    SetLastError(code);
    lastErrno = err;
}

SavedLastError SaveLastError()
{
    return SavedLastError{lastError, lastErrno};
}

void RestoreLastError(const SavedLastError& saved)
{
    // Both fields are written directly, because going through SetLastError would wipe the saved
    // errno.
    lastError = saved.code;
    lastErrno = saved.err;
}

std::string LastErrorReason()
{
    // A recorded errno wins over the code's table text.
    if (lastErrno != 0)
        return std::strerror(lastErrno);
    const char* text = MessageTextFor(lastError);
    // A code without table text reads as "error " followed by its decimal number.
    return text != nullptr ? text : "error " + std::to_string(lastError);
}

}  // namespace platform
