#include "platform/tempfiles.h"

#include "platform/errno_map.h"
#include "platform/handles.h"
#include "platform/lasterror.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform {

std::string TempFolder()
{
    const char* configured = std::getenv("TMPDIR");
    std::string folder = (configured != nullptr && configured[0] == '/') ? configured : "/tmp/";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace platform

namespace {

// The name GetTempFileNameA forms for one number: folder, prefix, four hex
// digits, ".tmp".
std::string TempFileNameFor(const char* folder, const char* prefix, unsigned number)
{
    std::string name(folder);
    if (!name.empty() && name.back() != '/')
        name += '/';
    name.append(prefix, ::strnlen(prefix, 3));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFFu);
    name += digits;
    name += ".tmp";
    return name;
}

// Creates a new file, readable by its owner only, under the first free name
// and returns it open with access (O_WRONLY or O_RDWR); -1 with the last
// error set when none can be made.
int CreateUnique(const char* folder, const char* prefix, int access, std::string& name, unsigned& number)
{
    // Start anywhere in the number range and walk on until a free name turns up.
    std::random_device seed;
    const unsigned start = 1 + seed() % 0xFFFFu;
    for (unsigned step = 0; step < 0xFFFFu; ++step) {
        number = 1 + (start - 1 + step) % 0xFFFFu;
        name = TempFileNameFor(folder, prefix, number);
        // O_EXCL also refuses a link planted under the name.
        const int fd = ::open(name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd != -1)
            return fd;
        if (errno != EEXIST) {
            platform::SetLastErrorFromErrno(errno, name.c_str());
            return -1;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return -1;
}

}  // namespace

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer)
{
    const std::string folder = platform::TempFolder();
    const auto length = static_cast<DWORD>(folder.size());
    if (lpBuffer == nullptr || nBufferLength <= length)
        return length + 1;
    std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
    return length;
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName)
{
    if (lpPathName == nullptr || lpPrefixString == nullptr || lpTempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (TempFileNameFor(lpPathName, lpPrefixString, 0).size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (uUnique != 0) {
        const std::string name = TempFileNameFor(lpPathName, lpPrefixString, uUnique);
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return uUnique & 0xFFFFu;
    }
    std::string name;
    unsigned number = 0;
    const int fd = CreateUnique(lpPathName, lpPrefixString, O_WRONLY, name, number);
    if (fd == -1)
        return 0;
    ::close(fd);
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return number;
}

namespace platform {

HANDLE CreateTempFile(const std::string& folder, const char* prefix, std::string& name)
{
    unsigned number = 0;
    const int fd = CreateUnique(folder.c_str(), prefix, O_RDWR, name, number);
    return fd == -1 ? INVALID_HANDLE_VALUE : HandleOf(fd);
}

std::string TempFolderProblem(const std::string& folder)
{
    // Nothing short of making a file tells every reason: a folder that is
    // missing, not a folder, closed to this user, read-only or out of
    // inodes. The file has no name where the file system allows, so that
    // none shows in the folder even for a moment.
    const int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd != -1) {
        ::close(fd);
        return {};
    }
    if (errno != EOPNOTSUPP && errno != EISDIR)
        return std::strerror(errno);
    std::string name;
    unsigned number = 0;
    const int named = CreateUnique(folder.c_str(), "sfq", O_WRONLY, name, number);
    if (named == -1)
        return LastErrorReason();
    ::close(named);
    ::unlink(name.c_str());
    return {};
}

}  // namespace platform
