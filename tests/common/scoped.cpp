/*
 * Guards for the length of a test over state the whole process shares: an environment variable,
 * the current directory and a file's immutable mark. Each constructor records what it is about to
 * change and then changes it, and the destructor puts back what was recorded, so a guard must
 * outlive every step that relies on its change. ScopedImmutable takes the mark off only where
 * setting it worked.
 */
#include "tests/common/scoped.h"

#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

ScopedEnv::ScopedEnv(std::string variable, std::optional<std::string> value) : name(std::move(variable))
{
    // A variable that was not set leaves saved empty, so the destructor unsets it rather than
    // setting it to an empty value.
    if (const char* current = std::getenv(name.c_str()))
        saved = current;
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (saved)
        ::setenv(name.c_str(), saved->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& folder)
{
    char current[PATH_MAX];
    if (::getcwd(current, sizeof current) == nullptr || ::chdir(folder.c_str()) != 0)
        throw std::runtime_error("cannot change to " + folder);
    saved = current;
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    // A destructor cannot report failure by throwing, and every later test would run in the wrong
    // folder.
    if (::chdir(saved.c_str()) != 0)
        std::abort();
}

namespace {

bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags are read first so that every other flag stays as it was and only the immutable
        // bit changes.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ScopedImmutable::ScopedImmutable(std::string file) : path(std::move(file)), active(SetImmutable(path, true)) {}

ScopedImmutable::~ScopedImmutable()
{
    if (active)
        SetImmutable(path, false);
}
