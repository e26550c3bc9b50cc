/*
 * Maps the page-cache calls onto POSIX: read-ahead through posix_fadvise with WILLNEED, and
 * storage-read counts through getrusage.
 */
#include "platform/pagecache.h"

#include "platform/handles.h"
#include "platform/errno_map.h"

#include <fcntl.h>
#include <sys/resource.h>

namespace platform {

namespace {

// ru_inblock counts what the block layer was asked to read, in 512-byte units.
std::uint64_t StorageReadsOf(int who)
{
    struct rusage usage {};
    if (::getrusage(who, &usage) != 0)
        return 0;
    // Units are scaled to bytes, so 8 blocks become 4096 bytes; a failing getrusage reads as 0.
    return static_cast<std::uint64_t>(usage.ru_inblock) * 512;
}

}  // namespace

bool ReadAheadFile(HANDLE file, std::uint64_t offset, std::uint64_t length)
{
    // posix_fadvise returns its error number instead of setting errno, so the returned value is
    // what gets mapped.
    const int error = ::posix_fadvise(FdOf(file), static_cast<off_t>(offset), static_cast<off_t>(length),
                                      POSIX_FADV_WILLNEED);
    if (error != 0) {
        SetLastErrorFromErrno(error);
        return false;
    }
    return true;
}

std::uint64_t ProcessStorageReads()
{
    return StorageReadsOf(RUSAGE_SELF);
}

std::uint64_t ThreadStorageReads()
{
    return StorageReadsOf(RUSAGE_THREAD);
}

}  // namespace platform
