/*
 * Derives a file's identity from its stat data and compares statuses by device, file number, write
 * time and size.
 */
#include "platform/fileidentity.h"

#include "platform/filetime.h"

#include <sys/stat.h>

namespace platform {

FileIdentity IdentityOfStatus(const struct stat& status)
{
    // The write time is turned into the scan's FILETIME units, and its two halves are joined into
    // one 64-bit Modified value.
    const FILETIME written
        = FileTimeFromUnix(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec));
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime};
}

bool IsExpected(const struct stat& status, const ExpectedFile& expected)
{
    // A link or folder never matches, whatever its numbers are.
    return S_ISREG(status.st_mode) && IdentityOfStatus(status) == expected.Identity
        && static_cast<std::uint64_t>(status.st_size) == expected.Size;
}

bool IsSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace platform
