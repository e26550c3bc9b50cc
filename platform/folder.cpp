#include "platform/folder.h"

#include "platform/attributes.h"
#include "platform/errno_map.h"
#include "platform/handles.h"
#include "platform/lasterror.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// openat2 where the kernel has it; -1 with ENOSYS where it does not.
int OpenBeneath(int folder, const char* relative, int flags)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    int fd;
    do {
        fd = static_cast<int>(::syscall(SYS_openat2, folder, relative, &how, sizeof how));
    } while (fd == -1 && errno == EINTR);
    return fd;
}

// Without openat2: one folder at a time, each refusing a link.
int OpenComponentwise(int folder, const std::string& relative, int flags)
{
    int current = folder;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type slash = relative.find('/', start);
        const std::string name = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const bool last = slash == std::string::npos;
        int next;
        if (name.empty() || name == "." || name == "..") {
            // Nothing outside the folder is reached, as openat2 refuses it.
            next = -1;
            errno = EXDEV;
        } else {
            next = ::openat(current, name.c_str(),
                            last ? flags : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        // A folder on the way that is a link (or no folder) is refused as
        // openat2 refuses a link.
        const int saved = (next == -1 && !last && errno == ENOTDIR) ? ELOOP : errno;
        if (current != folder)
            ::close(current);
        errno = saved;
        if (next == -1 || last)
            return next;
        current = next;
        start = slash + 1;
    }
}

// Opens relative below folder through no link; -1 with the last error set.
int OpenWithoutLinks(int folder, const std::string& relative, int flags)
{
    int opened = OpenBeneath(folder, relative.c_str(), flags);
    if (opened == -1 && (errno == ENOSYS || errno == EPERM))
        opened = OpenComponentwise(folder, relative, flags);
    if (opened == -1) {
        // A path leading out of the folder cannot be resolved here, as a link cannot.
        if (errno == EXDEV)
            SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        else
            SetLastErrorFromErrno(errno);
    }
    return opened;
}

}  // namespace

Folder::~Folder()
{
    if (fd >= 0)
        ::close(fd);
}

Folder::Folder(Folder&& other) noexcept : fd(other.fd), volumeId(other.volumeId), fileId(other.fileId)
{
    other.fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        volumeId = other.volumeId;
        fileId = other.fileId;
        other.fd = -1;
    }
    return *this;
}

Folder Folder::Open(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor == -1) {
        // Whether the folder or one above it is missing, the path is not found.
        SetLastErrorWithErrno(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno), errno);
        return Folder();
    }
    struct stat st;
    if (::fstat(descriptor, &st) != 0 || IsVirtualFileSystem(st.st_dev, path.c_str())) {
        ::close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return Folder();
    }
    return Folder(descriptor, st.st_dev, st.st_ino);
}

Folder Folder::OpenChild(const WIN32_FIND_DATAA& entry, const std::string& path) const
{
    const int descriptor = ::openat(fd, entry.cFileName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor == -1) {
        // A folder that became a link, or anything else but a folder.
        if (errno == ELOOP || errno == ENOTDIR)
            SetLastError(ERROR_FILE_INVALID);
        else
            SetLastErrorFromErrno(errno);
        return Folder();
    }
    struct stat st;
    if (::fstat(descriptor, &st) != 0 || st.st_dev != entry.ullVolumeId || st.st_ino != entry.ullFileId
        || IsVirtualFileSystem(st.st_dev, path.c_str())) {
        ::close(descriptor);
        SetLastError(ERROR_FILE_INVALID);
        return Folder();
    }
    return Folder(descriptor, st.st_dev, st.st_ino);
}

Folder Folder::OpenBelow(const std::string& relative) const
{
    const int folder = OpenWithoutLinks(fd, relative, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    return folder == -1 ? Folder() : Folder(folder, volumeId, 0);
}

Folder Folder::IfSame(int descriptor, ULONGLONG volume, ULONGLONG file)
{
    struct stat st;
    if (::fstat(descriptor, &st) != 0 || st.st_dev != volume || st.st_ino != file) {
        ::close(descriptor);
        SetLastError(ERROR_FILE_INVALID);
        return Folder();
    }
    return Folder(descriptor, volume, file);
}

Folder Folder::OpenParent(ULONGLONG volume, ULONGLONG file) const
{
    const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (parent == -1) {
        SetLastErrorFromErrno(errno);
        return Folder();
    }
    return IfSame(parent, volume, file);
}

Folder Folder::OpenBelow(const std::string& relative, ULONGLONG volume, ULONGLONG file) const
{
    const int folder = OpenWithoutLinks(fd, relative, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    return folder == -1 ? Folder() : IfSame(folder, volume, file);
}

bool Folder::IsAt(const std::string& path) const
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno(errno, path.c_str());
        return false;
    }
    if (st.st_dev != volumeId || st.st_ino != fileId) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}

HANDLE Folder::OpenFileBelow(const std::string& relative, BY_HANDLE_FILE_INFORMATION* information) const
{
    // O_NONBLOCK: a FIFO put in the file's place must not block the open.
    const int file = OpenWithoutLinks(fd, relative, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file == -1)
        return INVALID_HANDLE_VALUE;
    struct statx stx;
    if (::statx(file, "", AT_EMPTY_PATH, OpenFileDataMask, &stx) != 0 || !S_ISREG(stx.stx_mode)) {
        ::close(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (information != nullptr)
        DescribeOpenFile(stx, *information);
    return HandleOf(file);
}

DIR* Folder::OpenStream() const
{
    const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy == -1) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        SetLastErrorFromErrno(errno);
        ::close(copy);
    }
    return stream;
}

FolderEntries::FolderEntries(const Folder& folder, std::string folderPath, ShareOut share)
    : stream(folder.OpenStream()), path(std::move(folderPath)), viewpoint(CurrentViewpoint()), shareOut(std::move(share))
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

FolderEntries::~FolderEntries()
{
    if (stream != nullptr)
        ::closedir(stream);
}

void FolderEntries::SetAside()
{
    if (stream == nullptr)
        return;
    position = ::telldir(stream);
    ::closedir(stream);
    stream = nullptr;
}

bool FolderEntries::Resume(const Folder& folder)
{
    stream = folder.OpenStream();
    if (stream == nullptr)
        return false;
    ::seekdir(stream, position);
    return true;
}

bool FolderEntries::Next(WIN32_FIND_DATAA& entry)
{
    for (;;) {
        if (next == names.size() && !Refill())
            return false;
        const std::size_t i = next++;
        // An entry removed since the folder was read is simply not there.
        if (found[i]) {
            entry = described[i];
            return true;
        }
    }
}

bool FolderEntries::Refill()
{
    // Enough names that a second core pays for being handed them, few
    // enough that a walk deep down holds little.
    constexpr std::size_t batch = 256;
    names.clear();
    next = 0;
    errno = 0;
    while (names.size() < batch) {
        const dirent* read = ::readdir(stream);
        if (read == nullptr)
            break;
        const char* name = read->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names.emplace_back(name);
    }
    if (names.empty()) {
        SetLastError(errno == 0 ? ERROR_NO_MORE_FILES : ErrorFromErrno(errno));
        return false;
    }
    described.resize(names.size());
    found.assign(names.size(), 0);
    const auto describe = [this](std::size_t i) { found[i] = Describe(i) ? 1 : 0; };
    if (shareOut)
        shareOut(names.size(), describe);
    else
        for (std::size_t i = 0; i < names.size(); ++i)
            describe(i);
    return true;
}

bool FolderEntries::Describe(std::size_t i)
{
    struct statx stx;
    const char* name = names[i].c_str();
    if (::statx(::dirfd(stream), name, AT_SYMLINK_NOFOLLOW, FindDataMask, &stx) != 0)
        return false;
    DescribeEntry(path + names[i], name, stx, viewpoint, &described[i]);
    return true;
}

}  // namespace platform
