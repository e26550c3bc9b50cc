#include "platform/trash.h"

#include "platform/descriptor.h"
#include "platform/errno_map.h"
#include "platform/lasterror.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A Trash folder opened for one move.
struct TrashFolder {
    Descriptor files;
    Descriptor info;
    // What the record's Path= holds is the file's path relative to this
    // (a Trash at the top of a file system), or the whole path (empty).
    std::string top;
    // The folder's own path, so that a moved file can be found again.
    std::string folder;
};

// The failure errno tells of, as the last error.
TrashOutcome Failure(const std::string& path)
{
    SetLastErrorFromErrno(errno, path.c_str());
    return TrashOutcome::Failed;
}

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder name in folder, made (mode 0700) when missing; it must be a real
// folder of this user, on device.
Descriptor OpenOwnFolder(int folder, const char* name, dev_t device)
{
    if (::mkdirat(folder, name, 0700) != 0 && errno != EEXIST)
        return Descriptor();
    Descriptor opened(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!opened.IsOpen() || ::fstat(opened.Get(), &st) != 0)
        return Descriptor();
    if (st.st_uid != ::geteuid() || st.st_dev != device) {
        errno = EACCES;
        return Descriptor();
    }
    return opened;
}

// Fills trash with the files and info folders of the Trash folder trash
// (open), on device.
bool OpenTrashParts(const Descriptor& folder, dev_t device, TrashFolder& trash)
{
    trash.files = OpenOwnFolder(folder.Get(), "files", device);
    if (!trash.files.IsOpen())
        return false;
    trash.info = OpenOwnFolder(folder.Get(), "info", device);
    return trash.info.IsOpen();
}

// Makes every missing folder of path, mode 0700, as the Trash asks of the
// folders it creates.
bool MakeFolders(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    if (errno != ENOENT)
        return false;
    const std::string parent = ParentOf(path);
    if (parent != path && !MakeFolders(parent))
        return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// folder: the home Trash folder, whose parent is made when missing.
bool OpenHomeTrash(const std::string& folder, dev_t device, TrashFolder& trash)
{
    const std::string data = ParentOf(folder);
    if (!MakeFolders(data))
        return false;
    const Descriptor parent(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.IsOpen())
        return false;
    const Descriptor home = OpenOwnFolder(parent.Get(), "Trash", device);
    if (!home.IsOpen() || !OpenTrashParts(home, device, trash))
        return false;
    trash.folder = folder;
    return true;
}

// name in folder, without a doubled slash when folder is "/".
std::string PathIn(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The top of the file system that holds path, which lies on device.
std::string TopOf(const std::string& path, dev_t device)
{
    std::string top = ParentOf(path);
    while (top != "/") {
        struct stat st;
        const std::string up = ParentOf(top);
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// $top/.Trash/$uid where an administrator made $top/.Trash for everyone
// (a sticky folder, not a link), else $top/.Trash-$uid.
bool OpenTopTrash(const std::string& top, dev_t device, TrashFolder& trash)
{
    const Descriptor topFolder(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topFolder.IsOpen())
        return false;
    const std::string uid = std::to_string(::geteuid());
    struct stat shared;
    if (::fstatat(topFolder.Get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX)) {
        const Descriptor sharedFolder(
            ::openat(topFolder.Get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sharedFolder.IsOpen()) {
            const Descriptor own = OpenOwnFolder(sharedFolder.Get(), uid.c_str(), device);
            if (own.IsOpen() && OpenTrashParts(own, device, trash)) {
                trash.top = top;
                trash.folder = PathIn(top, ".Trash/" + uid);
                return true;
            }
        }
    }
    const Descriptor own = OpenOwnFolder(topFolder.Get(), (".Trash-" + uid).c_str(), device);
    if (!own.IsOpen() || !OpenTrashParts(own, device, trash))
        return false;
    trash.top = top;
    trash.folder = PathIn(top, ".Trash-" + uid);
    return true;
}

// The device of path, or of its nearest folder that exists.
bool DeviceOfNearest(std::string path, dev_t& device)
{
    struct stat st;
    while (::stat(path.c_str(), &st) != 0) {
        if (path == "/" || path == ".")
            return false;
        path = ParentOf(path);
    }
    device = st.st_dev;
    return true;
}

bool OpenTrashFor(const std::string& path, dev_t device, TrashFolder& trash)
{
    // The home Trash serves the file system it is on (where it would be
    // made when missing); every other one has its own.
    const std::string home = HomeTrashFolder();
    dev_t homeDevice;
    if (!home.empty() && DeviceOfNearest(home, homeDevice) && homeDevice == device)
        return OpenHomeTrash(home, device, trash);
    return OpenTopTrash(TopOf(path, device), device, trash);
}

// The record's Path= value: the path percent-encoded byte for byte, as in a
// URL, relative to the top of the file system for a Trash there.
std::string RecordedPath(const std::string& path, const std::string& top)
{
    std::string shown = path;
    if (!top.empty())
        shown = path.substr(top == "/" ? 1 : top.size() + 1);
    return QByteArray::fromStdString(shown).toPercentEncoding("/").toStdString();
}

std::string DeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Creates info/<name>.trashinfo, never over another; false with errno
// EEXIST when the name is taken.
bool WriteRecord(const TrashFolder& trash, const std::string& name, const std::string& path)
{
    const std::string recordName = name + ".trashinfo";
    const Descriptor record(
        ::openat(trash.info.Get(), recordName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!record.IsOpen())
        return false;
    const std::string text
        = "[Trash Info]\nPath=" + RecordedPath(path, trash.top) + "\nDeletionDate=" + DeletionDate() + "\n";
    if (WriteAll(record.Get(), text))
        return true;
    const int saved = errno;
    ::unlinkat(trash.info.Get(), recordName.c_str(), 0);
    errno = saved;
    return false;
}

void RemoveRecord(const TrashFolder& trash, const std::string& name)
{
    const int saved = errno;
    ::unlinkat(trash.info.Get(), (name + ".trashinfo").c_str(), 0);
    errno = saved;
}

// The name the file takes in the Trash: its own, shortened so that the
// record's name fits, with ".2" to ".9" on the next tries. Copies often share
// their names (thousands of "index.html"), so later tries take a random
// suffix instead of counting through every name taken.
std::string TrashName(const std::string& original, int attempt)
{
    constexpr std::size_t room = NAME_MAX - sizeof(".trashinfo") - 17;
    std::size_t cut = std::min(room, original.size());
    // Never in the middle of a character: a UTF-8 name stays readable.
    while (cut < original.size() && cut > 0 && (static_cast<unsigned char>(original[cut]) & 0xC0) == 0x80)
        --cut;
    std::string name = original.substr(0, cut);
    if (attempt > 9) {
        static std::mt19937_64 random{std::random_device{}()};
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        name += suffix;
    } else if (attempt > 1) {
        name += "." + std::to_string(attempt);
    }
    return name;
}

// Errors that say a path leads to nothing of the kind looked for: it or a
// folder on the way is missing, not a folder, or a link (ELOOP with
// O_NOFOLLOW), or it is a socket (ENXIO).
bool LeadsNowhere(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENXIO;
}

// The file at path opened for reading, its status in st. A link is not
// followed, and a FIFO put in its place does not hold the open up.
Descriptor OpenForReading(const std::string& path, struct stat& st)
{
    Descriptor opened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (opened.IsOpen() && ::fstat(opened.Get(), &st) != 0)
        return Descriptor();
    return opened;
}

// Moves the file at path, found to be expected, into trash under a free name
// (name learns it), its record written first. held: the status of the file
// held open since the caller's check, which must be the one that lands; or
// nullptr.
TrashOutcome MoveUnderFreeName(const TrashFolder& trash, const std::string& path, const ExpectedFile& expected,
                               const struct stat* held, std::string& name)
{
    const std::string original = NameOf(path);
    for (int attempt = 1;; ++attempt) {
        name = TrashName(original, attempt);
        if (!WriteRecord(trash, name, path)) {
            if (errno == EEXIST)
                continue;
            return Failure(path);
        }
        if (::renameat2(AT_FDCWD, path.c_str(), trash.files.Get(), name.c_str(), RENAME_NOREPLACE) != 0) {
            RemoveRecord(trash, name);
            if (errno == EEXIST)
                continue;
            return Failure(path);
        }
        // Something else may have taken the name between the look and the
        // move: then that goes back, and the Trash keeps nothing.
        struct stat moved;
        if (::fstatat(trash.files.Get(), name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0
            || !IsExpected(moved, expected) || (held != nullptr && !IsSameFile(moved, *held))) {
            if (::renameat2(trash.files.Get(), name.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
                RemoveRecord(trash, name);
            return TrashOutcome::NotTheFile;
        }
        return TrashOutcome::Moved;
    }
}

// The failure errno tells of, as the last error.
RestoreOutcome RestoreFailure(const std::string& path)
{
    SetLastErrorFromErrno(errno, path.c_str());
    return RestoreOutcome::Failed;
}

// Whether name in folder is the expected file (a link is not followed).
bool Holds(int folder, const std::string& name, const ExpectedFile& expected)
{
    struct stat st;
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && IsExpected(st, expected);
}

// One entry of a folder: "." and ".." would lead elsewhere.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The names along path, its folders' and its own, in order.
std::vector<std::string> NamesAlong(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The folder that holds the last of names, entered one folder at a time from
// "/" (or the current folder) without following a link, so that a link
// planted in place of one of them leads nowhere; errno says why not.
Descriptor OpenFolderHolding(const std::vector<std::string>& names, bool fromRoot)
{
    Descriptor folder(::open(fromRoot ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t n = 0; folder.IsOpen() && n + 1 < names.size(); ++n)
        folder = Descriptor(::openat(folder.Get(), names[n].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder;
}

// Moves name from one folder to another, never over anything. An undo: errno
// keeps telling of the failure that called for it.
void MoveBackQuietly(int from, const std::string& name, int to, const std::string& toName)
{
    const int saved = errno;
    ::renameat2(from, name.c_str(), to, toName.c_str(), RENAME_NOREPLACE);
    errno = saved;
}

// Moves the trashed file from files into folder as base.
RestoreOutcome MoveOutOfTrash(int files, const TrashedFile& file, int folder, const std::string& base)
{
    const ExpectedFile expected{file.Identity, file.Size};
    if (::renameat2(files, file.Name.c_str(), folder, base.c_str(), RENAME_NOREPLACE) != 0) {
        // EXDEV: the folder now lies on another file system, put there in
        // place of the original one.
        if (errno == EEXIST || errno == EXDEV)
            return RestoreOutcome::PlaceTaken;
        // ENOENT: either the file left the Trash or the folder was removed.
        if (errno == ENOENT)
            return Holds(files, file.Name, expected) ? RestoreOutcome::PlaceTaken : RestoreOutcome::NotInTrash;
        return RestoreFailure(file.OriginalPath);
    }
    // Another file may have taken the name in the Trash between the look and
    // the move: that goes back.
    if (!Holds(folder, base, expected)) {
        MoveBackQuietly(folder, base, files, file.Name);
        return RestoreOutcome::NotInTrash;
    }
    return RestoreOutcome::Restored;
}

bool RemoveRecordOf(const TrashedFile& file)
{
    const std::string record = file.InfoFolder + "/" + file.Name + ".trashinfo";
    return ::unlink(record.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

std::string HomeTrashFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/Trash";
    return std::string();
}

TrashOutcome MoveToTrash(const std::string& path, const ExpectedFile& expected, const TrashCheck& check,
                         TrashedFile* trashed)
{
    struct stat before;
    if (::lstat(path.c_str(), &before) != 0)
        return LeadsNowhere(errno) ? TrashOutcome::NotTheFile : Failure(path);
    if (!IsExpected(before, expected))
        return TrashOutcome::NotTheFile;

    // Held open until it has moved, so that the file the check saw is the
    // one that lands in the Trash.
    Descriptor held;
    struct stat heldStatus;
    if (check) {
        held = OpenForReading(path, heldStatus);
        if (!held.IsOpen())
            return LeadsNowhere(errno) ? TrashOutcome::NotTheFile : Failure(path);
        if (!IsSameFile(heldStatus, before) || !IsExpected(heldStatus, expected))
            return TrashOutcome::NotTheFile;
        if (!check(held.Get()))
            return TrashOutcome::Refused;
    }

    TrashFolder trash;
    if (!OpenTrashFor(path, before.st_dev, trash))
        return Failure(path);
    std::string name;
    const TrashOutcome outcome
        = MoveUnderFreeName(trash, path, expected, held.IsOpen() ? &heldStatus : nullptr, name);
    if (outcome == TrashOutcome::Moved && trashed != nullptr)
        *trashed = TrashedFile{path, trash.folder + "/files", trash.folder + "/info", name, expected.Identity,
                               expected.Size};
    return outcome;
}

RestoreOutcome RestoreFromTrash(const TrashedFile& file)
{
    if (!IsPlainName(file.Name))
        return RestoreOutcome::NotInTrash;
    const Descriptor files(::open(file.FilesFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!files.IsOpen())
        return LeadsNowhere(errno) ? RestoreOutcome::NotInTrash : RestoreFailure(file.OriginalPath);
    if (!Holds(files.Get(), file.Name, ExpectedFile{file.Identity, file.Size}))
        return RestoreOutcome::NotInTrash;

    const std::vector<std::string> names = NamesAlong(file.OriginalPath);
    if (names.empty() || !std::all_of(names.begin(), names.end(), IsPlainName))
        return RestoreOutcome::PlaceTaken;
    const Descriptor folder = OpenFolderHolding(names, file.OriginalPath.front() == '/');
    if (!folder.IsOpen())
        return LeadsNowhere(errno) ? RestoreOutcome::PlaceTaken : RestoreFailure(file.OriginalPath);

    const RestoreOutcome outcome = MoveOutOfTrash(files.Get(), file, folder.Get(), names.back());
    if (outcome != RestoreOutcome::Restored || RemoveRecordOf(file))
        return outcome;
    // A record that cannot go would show the file as still in the Trash:
    // the file goes back to it, and nothing has changed.
    MoveBackQuietly(folder.Get(), names.back(), files.Get(), file.Name);
    return RestoreFailure(file.OriginalPath);
}

}  // namespace platform
