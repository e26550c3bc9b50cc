/*
 * Gives each test a temporary folder and helpers that create files, folders and sockets inside it,
 * plus free functions that inspect paths with lstat and run code in a child process. Every
 * FileTree helper builds its path with Path and throws std::runtime_error on failure instead of
 * returning an error.
 */
#include "tests/common/file_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

FileTree::FileTree()
{
    // A test cannot go on without its folder, so a failed creation throws.
    if (!root.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

std::string FileTree::Path(std::string_view relative) const
{
    // encodeName converts the Qt path to local 8-bit file-name bytes; decodeName in the helpers
    // below reverses it.
    std::string path = QFile::encodeName(root.path()).toStdString();
    // An empty relative path gives the root itself, with no trailing slash.
    if (!relative.empty()) {
        path += '/';
        path += relative;
    }
    return path;
}

std::string FileTree::Write(std::string_view relative, std::string_view content) const
{
    const std::string path = Path(relative);
    const QString name = QFile::decodeName(path.c_str());
    // Creates any missing parent folders first, so "a/b/list" works on a fresh tree.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()))
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string FileTree::MakeFolder(std::string_view relative) const
{
    const std::string path = Path(relative);
    if (!QDir().mkpath(QFile::decodeName(path.c_str())))
        throw std::runtime_error("cannot create " + path);
    return path;
}

std::string FileTree::MakeSocket(std::string_view relative) const
{
    const std::string path = Path(relative);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Rejects a path that leaves no room for the terminating NUL in sun_path.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor leaves the bound socket file on disk, which is all a caller needs.
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot create the socket " + path);
    return path;
}

int RunUnprivileged(int (*body)(const std::string&), const std::string& argument)
{
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // Supplementary groups and the group are dropped before the user, because once the uid is
        // nobody the process may no longer change its groups; any failure exits 255.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(255);
        ::_exit(body(argument));
    }
    int status = 0;
    // Returns -1 when fork or waitpid fails or the child did not exit normally, for example when
    // it was killed by a signal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

FileIdentity IdentityOfFile(const std::string& path)
{
    struct stat st;
    // A default FileIdentity stands for a missing path.
    if (::lstat(path.c_str(), &st) != 0)
        return FileIdentity{};
    return platform::IdentityOfStatus(st);
}

std::string ReadWholeFile(const std::string& path)
{
    // When the file cannot be opened, streaming its buffer inserts nothing and leaves the result
    // empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}
