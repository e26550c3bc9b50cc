#include "platform/folder.h"

#include "platform/attributes.h"
#include "platform/errno_map.h"
#include "platform/handles.h"
#include "platform/lasterror.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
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

int Folder::OpenForNames() const
{
    const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy == -1)
        SetLastErrorFromErrno(errno);
    return copy;
}

DIR* Folder::OpenStream() const
{
    const int copy = OpenForNames();
    if (copy == -1)
        return nullptr;
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        SetLastErrorFromErrno(errno);
        ::close(copy);
    }
    return stream;
}

// A batch of names and their descriptions. Entries are taken one by one
// from a shared counter by whichever thread comes first, so each is
// described exactly once; a thread that finds none left to take has nothing
// more to do with the batch.
struct FolderEntries::Batch {
    enum State : std::uint8_t { Waiting, Found, Gone };

    Batch(int folderDescriptor, const std::string& folderPath, const Viewpoint& seenFrom,
          std::vector<std::string> batchNames)
        : folder(folderDescriptor), path(folderPath), viewpoint(seenFrom), names(std::move(batchNames)),
          described(names.size()), states(new std::atomic<std::uint8_t>[names.size()])
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            states[i].store(Waiting, std::memory_order_relaxed);
    }

    std::size_t Size() const { return names.size(); }

    // Describes the first entry no thread has taken, looked up through
    // within (the folder, open), or the descriptor its names are read
    // through; false when none is left.
    bool DescribeNext(int within = -1)
    {
        const std::size_t i = taken.fetch_add(1, std::memory_order_relaxed);
        if (i >= names.size())
            return false;
        struct statx stx;
        const bool found = ::statx(within >= 0 ? within : folder, names[i].c_str(), AT_SYMLINK_NOFOLLOW,
                                   FindDataMask, &stx) == 0;
        if (found)
            DescribeEntry(path + names[i], names[i].c_str(), stx, viewpoint, &described[i]);
        states[i].store(found ? Found : Gone, std::memory_order_release);
        return true;
    }

    // The work handed to another thread: every entry no thread took yet.
    // It looks them up through a descriptor of its own for the folder: two
    // threads looking up names through one descriptor would both count
    // themselves among its users at every entry, on one shared counter. The
    // descriptor the names are read through stays open while any entry is
    // left to take, so a descriptor opened too late, after it closed, is
    // never looked through.
    void DescribeRest()
    {
        if (taken.load(std::memory_order_relaxed) >= names.size())
            return;
        const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (DescribeNext(own)) {
        }
        if (own >= 0)
            ::close(own);
    }

    // Whether entry i is still there, once described: by this thread while
    // entries are left to take, else by the thread that took it.
    bool Await(std::size_t i)
    {
        std::uint8_t state;
        while ((state = states[i].load(std::memory_order_acquire)) == Waiting) {
            if (!DescribeNext())
                std::this_thread::yield();
        }
        return state == Found;
    }

    // Takes every entry not taken yet, undescribed, so that no thread
    // starts on one, and waits for those being described.
    void Close()
    {
        const std::size_t claimed = std::min(taken.exchange(names.size()), names.size());
        for (std::size_t i = 0; i < claimed; ++i) {
            while (states[i].load(std::memory_order_acquire) == Waiting)
                std::this_thread::yield();
        }
    }

    const WIN32_FIND_DATAA& Described(std::size_t i) const { return described[i]; }

private:
    // Valid while entries are left to take: the folder's descriptor and its
    // reader outlive that (see Settle).
    const int folder;
    const std::string& path;
    const Viewpoint& viewpoint;
    const std::vector<std::string> names;
    std::vector<WIN32_FIND_DATAA> described;
    std::unique_ptr<std::atomic<std::uint8_t>[]> states;
    std::atomic<std::size_t> taken{0};
};

FolderEntries::FolderEntries(const Folder& folder, std::string folderPath, HandOver give)
    : descriptor(folder.OpenForNames()), path(std::move(folderPath)), viewpoint(CurrentViewpoint()),
      handOver(std::move(give))
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

FolderEntries::~FolderEntries()
{
    Settle(batch, false);
    Settle(ahead, false);
    if (descriptor >= 0)
        ::close(descriptor);
}

void FolderEntries::Settle(const std::shared_ptr<Batch>& settled, bool describeRest)
{
    if (settled == nullptr)
        return;
    if (describeRest) {
        while (settled->DescribeNext()) {
        }
    }
    settled->Close();
}

void FolderEntries::SetAside()
{
    if (descriptor < 0)
        return;
    // What is left of the batches is handed out after Resume: it is
    // described now, while the folder they are read through is open. Every
    // name read is in them, so reading goes on where the folder stands.
    Settle(batch, true);
    Settle(ahead, true);
    position = ::lseek(descriptor, 0, SEEK_CUR);
    ::close(descriptor);
    descriptor = -1;
}

bool FolderEntries::Resume(const Folder& folder)
{
    descriptor = folder.OpenForNames();
    if (descriptor < 0)
        return false;
    if (::lseek(descriptor, position, SEEK_SET) == -1) {
        SetLastErrorFromErrno(errno);
        ::close(descriptor);
        descriptor = -1;
        return false;
    }
    return true;
}

bool FolderEntries::Next(WIN32_FIND_DATAA& entry)
{
    for (;;) {
        if ((batch == nullptr || next == batch->Size()) && !Advance())
            return false;
        const std::size_t i = next++;
        // An entry removed since the folder was read is simply not there.
        if (batch->Await(i)) {
            entry = batch->Described(i);
            return true;
        }
    }
}

bool FolderEntries::Advance()
{
    if (ahead == nullptr) {
        // The end, or a failure, met when reading ahead is told now.
        if (aheadEnd != ERROR_SUCCESS) {
            SetLastError(aheadEnd);
            return false;
        }
        ahead = ReadBatch();
        if (ahead == nullptr)
            return false;
    }
    Settle(batch, false);
    batch = std::move(ahead);
    next = 0;
    // With a thread to describe them, the next names are read now: it goes
    // on with them while this one finishes the batch.
    if (handOver) {
        ahead = ReadBatch();
        if (ahead == nullptr)
            aheadEnd = GetLastError();
    }
    return true;
}

std::shared_ptr<FolderEntries::Batch> FolderEntries::ReadBatch()
{
    // Names are read as the kernel gives them, a read at a time: a folder's
    // first few, so that another thread has them to describe soon (reading
    // all of a large folder's names takes as long as describing a hundred of
    // them), then up to a few hundred a read, so that a walk deep down
    // holds little.
    constexpr std::size_t firstRead = 2048, laterRead = 8192;
    alignas(dirent64) char names[laterRead];
    std::vector<std::string> read;
    for (;;) {
        const ssize_t got = ::getdents64(descriptor, names, readAny ? laterRead : firstRead);
        readAny = true;
        if (got <= 0) {
            SetLastError(got == 0 ? ERROR_NO_MORE_FILES : ErrorFromErrno(errno));
            return nullptr;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(names + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            read.emplace_back(name);
        }
        // A read of "." and ".." alone is followed by the next.
        if (!read.empty())
            break;
    }
    auto batch = std::make_shared<Batch>(descriptor, path, viewpoint, std::move(read));
    if (handOver && batch->Size() > 1) {
        handOver([shared = batch] { shared->DescribeRest(); });
    }
    return batch;
}

}  // namespace platform
