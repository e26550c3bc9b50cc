#include "platform/fileidentity.h"

#include "platform/filetime.h"

#include <sys/stat.h>

namespace platform {

FileIdentity IdentityOfStatus(const struct stat& status)
{
    const FILETIME written
        = FileTimeFromUnix(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec));
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime};
}

}  // namespace platform
