#include "platform/identicalcopy.h"

#include "platform/descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

// Large enough that a comparison is bound by the disk, small enough that two
// of them cost nothing however large the files are.
constexpr std::size_t blockSize = 128 * 1024;

// Whether the file was left alone between the two looks at it.
bool IsUnchanged(const struct stat& before, const struct stat& after)
{
    return IsSameFile(before, after) && before.st_size == after.st_size
        && before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

// Up to size bytes from offset, fewer only at the file's end; -1 on an error.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Whether both files hold the same size bytes and end there. Reading stops at
// the first difference, and a file longer than size is read no further than
// one block past it.
bool HoldSameBytes(int one, int other, std::uint64_t size)
{
    const auto buffers = std::make_unique_for_overwrite<char[]>(2 * blockSize);
    char* const first = buffers.get();
    char* const second = buffers.get() + blockSize;
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t got = ReadAt(one, first, blockSize, static_cast<off_t>(offset));
        if (got < 0 || ReadAt(other, second, blockSize, static_cast<off_t>(offset)) != got
            || std::memcmp(first, second, static_cast<std::size_t>(got)) != 0)
            return false;
        offset += static_cast<std::uint64_t>(got);
        if (offset > size)
            return false;
        if (static_cast<std::size_t>(got) < blockSize)
            return offset == size;
    }
}

}  // namespace

bool IsIdenticalCopy(int descriptor, const std::string& path, const ExpectedFile& expected)
{
    struct stat own;
    if (::fstat(descriptor, &own) != 0 || !S_ISREG(own.st_mode)
        || static_cast<std::uint64_t>(own.st_size) != expected.Size)
        return false;
    // Non-blocking, so that a FIFO put in the copy's place cannot hold us up.
    const Descriptor copy(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat copyBefore;
    if (!copy.IsOpen() || ::fstat(copy.Get(), &copyBefore) != 0 || !IsExpected(copyBefore, expected)
        || IsSameFile(own, copyBefore))
        return false;

    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(copy.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!HoldSameBytes(descriptor, copy.Get(), expected.Size))
        return false;

    // A write during the comparison may have changed bytes already read.
    struct stat ownAfter;
    struct stat copyAfter;
    return ::fstat(descriptor, &ownAfter) == 0 && ::fstat(copy.Get(), &copyAfter) == 0
        && IsUnchanged(own, ownAfter) && IsUnchanged(copyBefore, copyAfter);
}

}  // namespace platform
