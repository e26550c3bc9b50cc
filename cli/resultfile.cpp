#include "cli/resultfile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows in one name.
constexpr int linkLimit = 40;

// The folder that holds path: "." for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows the symbolic links at the end of path, as opening it would, to
// the file a write reaches, which may not exist yet; false with errno set.
bool FollowLinks(std::string& path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == linkLimit) {
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) == link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
}

// Creates a new file in the folder of target under a name nobody else uses,
// as any new file there is created (the permissions the umask and the folder
// give); -1 with errno set.
int CreateBeside(const std::string& target, std::string& fresh)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        fresh = FolderOf(target) + "/.samefold-scan-" + suffix;
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd != -1)
            return fd;
        if (errno != EEXIST)
            break;
    }
    fresh.clear();
    return -1;
}

// The new file takes old's place, so it takes old's permissions (the
// read, write and run bits: a list is no program to run as its owner), and
// old's owner where this process may give a file away (root may): else it
// stays this user's, as any file the user writes.
bool TakeModeOf(int fd, const struct stat& old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        const bool givenAway = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        static_cast<void>(givenAway);
    }
    return ::fchmod(fd, old.st_mode & 0777) == 0;
}

std::pair<std::uint64_t, std::uint64_t> IdentityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

ResultFile::~ResultFile()
{
    Abandon();
}

bool ResultFile::Open(const std::string& fileName, std::string& problem)
{
    name = fileName;
    struct stat st;
    if (name.empty()) {
        file = stdout;
        if (::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode))
            own.push_back(IdentityOf(st));
        return true;
    }
    const int fd = OpenTarget();
    if (fd == -1 || ::fstat(fd, &st) != 0 || (file = ::fdopen(fd, "wb")) == nullptr) {
        problem = "cannot create " + name + ": " + std::strerror(errno);
        if (fd != -1 && file == nullptr)
            ::close(fd);
        Abandon();
        return false;
    }
    if (S_ISREG(st.st_mode))
        own.push_back(IdentityOf(st));
    return true;
}

int ResultFile::OpenTarget()
{
    struct stat old;
    const bool exists = ::stat(name.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return -1;
    // A device or a pipe cannot be replaced, and holds nothing to keep.
    if (exists && !S_ISREG(old.st_mode))
        return ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    target = name;
    if (!FollowLinks(target))
        return -1;
    // Only the folder's permission is needed to replace the file, but the
    // file's own still says whether its owner lets it be written.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return -1;
    const int fd = CreateBeside(target, fresh);
    if (fd == -1 || !exists)
        return fd;
    own.push_back(IdentityOf(old));
    if (!TakeModeOf(fd, old)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void ResultFile::Write(const std::string& text)
{
    if (failure == 0 && std::fwrite(text.data(), 1, text.size(), file) != text.size())
        failure = errno;
}

bool ResultFile::Finish(std::string& problem)
{
    if (std::fflush(file) != 0 && failure == 0)
        failure = errno;
    if (!fresh.empty() && failure == 0 && ::fsync(::fileno(file)) != 0)
        failure = errno;
    Close();
    if (!fresh.empty() && failure == 0) {
        if (::rename(fresh.c_str(), target.c_str()) == 0)
            fresh.clear();
        else
            failure = errno;
    }
    if (failure == 0)
        return true;
    problem = "cannot write " + (name.empty() ? std::string("the results") : name) + ": " + std::strerror(failure);
    Abandon();
    return false;
}

void ResultFile::Abandon()
{
    Close();
    if (!fresh.empty())
        ::unlink(fresh.c_str());
    fresh.clear();
}

bool ResultFile::ReachedAClosedPipe() const
{
    return failure == EPIPE;
}

void ResultFile::Close()
{
    if (file != nullptr && file != stdout && std::fclose(file) != 0 && failure == 0)
        failure = errno;
    file = nullptr;
}
