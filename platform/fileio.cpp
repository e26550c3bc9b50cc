/*
 * Carries this layer's Win32 file calls over to POSIX descriptors. HandleOf and FdOf convert
 * between handles and descriptors, and each failure becomes a last-error value, from errno where
 * there is one. CreateFileA maps access rights and disposition to open flags, and it opens only
 * regular files: it looks at the target first and checks the open descriptor again. Reads and
 * writes loop over short transfers and EINTR. Positions and sizes are split into 32-bit halves,
 * and times and file information come from statx on the open descriptor.
 */
#include "platform/fileio.h"

#include "platform/attributes.h"
#include "platform/errno_map.h"
#include "platform/filetime.h"
#include "platform/handles.h"
#include "platform/lasterror.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::FdOf;
using platform::HandleOf;
using platform::SetLastErrorFromErrno;

namespace {

// Open flags for the access rights, or -1 for none that this layer knows.
int AccessFlags(DWORD access)
{
    const bool read = access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    const bool write = access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA);
    const bool append = access & FILE_APPEND_DATA;
    // Writing with reading gives O_RDWR. Appending without writing adds O_APPEND, so each write
    // lands at the end. No known right gives O_RDONLY.
    if (write)
        return read ? O_RDWR : O_WRONLY;
    if (append)
        return (read ? O_RDWR : O_WRONLY) | O_APPEND;
    return O_RDONLY;
}

// Open flags for a creation disposition, or -1 when it is not one.
int DispositionFlags(DWORD disposition)
{
    // A value outside the five dispositions gives -1, which CreateFileA refuses as
    // ERROR_INVALID_PARAMETER.
    switch (disposition) {
    case CREATE_NEW:
        return O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
        return 0;
    case OPEN_ALWAYS:
        return O_CREAT;
    case TRUNCATE_EXISTING:
        return O_TRUNC;
    default:
        return -1;
    }
}

// The target was a regular file when looked at; this makes sure the open did
// not meet something else put there since. (O_NONBLOCK, which kept a FIFO
// from blocking the open, means nothing for a regular file.)
bool KeepOnlyRegularFile(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    // Anything other than a regular file is refused as access denied, just as CreateFileA refuses
    // it before the open.
    if (!S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

void AdviseAccessPattern(int fd, DWORD flags)
{
    // Random access wins when both flags are set; the advice is only a hint, and its result is not
    // checked.
    if (flags & FILE_FLAG_RANDOM_ACCESS)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    else if (flags & FILE_FLAG_SEQUENTIAL_SCAN)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    const int disposition = DispositionFlags(dwCreationDisposition);
    if (lpFileName == nullptr || disposition == -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (*lpFileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO put there after the look below. O_NOCTTY
    // keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out
    // of programs started later.
    int flags = AccessFlags(dwDesiredAccess) | disposition | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH)
        flags |= O_DSYNC;
    const bool followLink = !(dwFlagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT);
    if (!followLink)
        flags |= O_NOFOLLOW;
    // The mode matters only when the open creates the file, and the umask still applies; 0444
    // makes the file read-only for everyone.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    // Only regular files are opened: a device or FIFO must not even see an
    // open, so the target is looked at first.
    struct stat target;
    // With FILE_FLAG_OPEN_REPARSE_POINT the link itself is examined, so a link at the name is
    // refused here. A link put there after this look makes the O_NOFOLLOW open fail instead.
    const bool existed = (followLink ? ::stat(lpFileName, &target) : ::lstat(lpFileName, &target)) == 0;
    if (existed && S_ISLNK(target.st_mode)) {
        SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return INVALID_HANDLE_VALUE;
    }
    // A folder, device, FIFO or socket at the name is refused before it ever sees an open.
    if (existed && !S_ISREG(target.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd;
    do {
        fd = ::open(lpFileName, flags, mode);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) {
        // The path is passed so that ENOENT can be told apart as a missing folder or a missing
        // file.
        SetLastErrorFromErrno(errno, lpFileName);
        return INVALID_HANDLE_VALUE;
    }
    if (!KeepOnlyRegularFile(fd)) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    AdviseAccessPattern(fd, dwFlagsAndAttributes);
    // existed comes from the look before the open. With OPEN_ALWAYS or CREATE_ALWAYS, a successful
    // call still sets ERROR_ALREADY_EXISTS when the file was there, and ERROR_SUCCESS otherwise.
    if (dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return HandleOf(fd);
}

// Makes a single read call, so fewer bytes than asked may come back; 0 bytes at the end of the
// file is a success.
BOOL ReadFileOnce(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead)
{
    const int fd = FdOf(hFile);
    *lpNumberOfBytesRead = 0;
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ssize_t got = -1;
    do
        got = ::read(fd, lpBuffer, nNumberOfBytesToRead);
    while (got == -1 && errno == EINTR);
    if (got == -1) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    *lpNumberOfBytesRead = static_cast<DWORD>(got);
    return TRUE;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    const int fd = FdOf(hFile);
    auto* out = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    if (lpNumberOfBytesRead != nullptr)
        *lpNumberOfBytesRead = 0;
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // With an OVERLAPPED, the two halves form the offset: OffsetHigh 1 and Offset 0x10 give
    // 0x100000010. pread then reads at that offset plus what is done and leaves the descriptor's
    // position alone; without one, read moves the position.
    const auto at = lpOverlapped == nullptr
        ? off_t{-1}
        : static_cast<off_t>(static_cast<std::uint64_t>(lpOverlapped->OffsetHigh) << 32 | lpOverlapped->Offset);
    while (done < nNumberOfBytesToRead) {
        const ssize_t got = at < 0 ? ::read(fd, out + done, nNumberOfBytesToRead - done)
                                   : ::pread(fd, out + done, nNumberOfBytesToRead - done, at + done);
        if (got == -1) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno(errno);
            if (lpNumberOfBytesRead != nullptr)
                *lpNumberOfBytesRead = done;
            return FALSE;
        }
        // The end of the file ends the loop early; that still counts as success, with fewer bytes
        // reported.
        if (got == 0)
            break;
        done += static_cast<DWORD>(got);
    }
    if (lpNumberOfBytesRead != nullptr)
        *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED)
{
    const int fd = FdOf(hFile);
    const auto* in = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    BOOL result = TRUE;
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        result = FALSE;
    }
    // Short writes are continued until everything is written. An invalid handle skips the loop, so
    // 0 bytes are reported.
    while (result && done < nNumberOfBytesToWrite) {
        const ssize_t put = ::write(fd, in + done, nNumberOfBytesToWrite - done);
        if (put == -1) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno(errno);
            result = FALSE;
        } else {
            done += static_cast<DWORD>(put);
        }
    }
    if (lpNumberOfBytesWritten != nullptr)
        *lpNumberOfBytesWritten = done;
    return result;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    const int fd = FdOf(hFile);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t distance = lDistanceToMove;
    // With a high half, the low half is taken as unsigned: high 1 and low 0x10 give 0x100000010,
    // and high -1 and low 0xFFFFFFF0 give -16. Without a high half, the low half is a signed
    // 32-bit distance.
    if (lpDistanceToMoveHigh != nullptr)
        distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*lpDistanceToMoveHigh)) << 32)
                                             | static_cast<std::uint32_t>(lDistanceToMove));
    int whence;
    switch (dwMoveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high half, a position past 32 bits is refused and the old
    // one kept, so it is needed then.
    const off_t before = lpDistanceToMoveHigh == nullptr ? ::lseek(fd, 0, SEEK_CUR) : 0;
    if (before == -1) {
        SetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t after = ::lseek(fd, distance, whence);
    if (after == -1) {
        // lseek gives EINVAL for a position before the start of the file; an unknown whence, the
        // other cause, is ruled out by the switch.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : platform::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const auto position = static_cast<std::uint64_t>(after);
    // 0xFFFFFFFF is INVALID_SET_FILE_POINTER, so 0xFFFFFFFE is the highest position the low half
    // can return alone. Past it, the position saved before the move is restored.
    if (lpDistanceToMoveHigh == nullptr && position > 0xFFFFFFFEu) {
        ::lseek(fd, before, SEEK_SET);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh != nullptr)
        *lpDistanceToMoveHigh = static_cast<LONG>(position >> 32);
    // Clearing the last error lets a caller with a high half tell a low half of 0xFFFFFFFF from a
    // failure.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(position & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    const int fd = FdOf(hFile);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : platform::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (lpFileSizeHigh != nullptr)
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // The last error is cleared so that a size whose low half is 0xFFFFFFFF can be told from
    // INVALID_FILE_SIZE.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

HANDLE DuplicateFileHandle(HANDLE hFile)
{
    const int fd = FdOf(hFile);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    // The copy takes the lowest free number and is closed on exec. It shares the file position
    // with the original, as duplicated descriptors do.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy == -1) {
        SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    return HandleOf(copy);
}

BOOL CloseHandle(HANDLE hObject)
{
    const int fd = FdOf(hObject);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A failing close may have lost written data, so it is a failure even
    // though the descriptor is gone.
    if (::close(fd) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName)
{
    if (lpFileName == nullptr || *lpFileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::unlink(lpFileName) != 0) {
        SetLastErrorFromErrno(errno, lpFileName);
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime)
{
    const int fd = FdOf(hFile);
    struct statx stx;
    // The descriptor itself is examined, through an empty path with AT_EMPTY_PATH.
    if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_ATIME | STATX_MTIME | STATX_BTIME, &stx) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    // A file system that keeps no birth time gives a zero creation time.
    if (lpCreationTime != nullptr)
        *lpCreationTime = (stx.stx_mask & STATX_BTIME)
            ? platform::FileTimeFromUnix(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec)
            : FILETIME{0, 0};
    if (lpLastAccessTime != nullptr)
        *lpLastAccessTime = platform::FileTimeFromUnix(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    if (lpLastWriteTime != nullptr)
        *lpLastWriteTime = platform::FileTimeFromUnix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation)
{
    const int fd = FdOf(hFile);
    struct statx stx;
    if (lpFileInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, platform::OpenFileDataMask, &stx) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    platform::DescribeOpenFile(stx, *lpFileInformation);
    return TRUE;
}
