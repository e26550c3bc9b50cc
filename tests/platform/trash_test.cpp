// The freedesktop Trash: files land in it with a record that restores them,
// and only the file that was expected ever moves.
#include "platform/lasterror.h"
#include "platform/trash.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <climits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using platform::TrashOutcome;

// lstat, so a link is measured as itself: identity and size as the scan recorded them.
platform::ExpectedFile ExpectedAt(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return platform::ExpectedFile{IdentityOfFile(path), static_cast<std::uint64_t>(st.st_size)};
}

// The Path= line a record must hold for path.
std::string RecordPathLine(const std::string& path)
{
    // Every byte but unreserved ones and '/' is percent-encoded: a space becomes %20, as the check
    // further on shows with its numbers.
    return "Path=" + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString() + "\n";
}

// tree holds the files to trash, data the home Trash. data comes before dataHome, so its folder
// exists when XDG_DATA_HOME is pointed at it, and the variable is put back before that folder
// goes.
class TrashTest : public ::testing::Test {
protected:
    FileTree tree;
    FileTree data;
    ScopedEnv dataHome{"XDG_DATA_HOME", data.Path("share")};
    std::string TrashFolder() const { return data.Path("share/Trash"); }
};

TEST_F(TrashTest, AFileLandsInTheHomeTrashWithARecordOfItsExactPath)
{
    const std::string longFolder = std::string(120, 'd') + "/" + std::string(120, 'e');
    // Names the shell would treat specially, bytes that are not UTF-8, a '%' already in the name,
    // and a path far longer than one name.
    const std::string names[] = {
        "plain.txt",
        "with space & 'quote' \"double\" $HOME;rm -rf x",
        "not-utf8-\xff\xfe.bin",
        "%41 already percent",
        longFolder + "/" + std::string(200, 'n'),
    };
    for (const std::string& name : names) {
        // Written byte for byte: the name need not be text.
        const std::string path = tree.Path(name);
        // The long name lies two folders down, which must exist first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "content of " << name;
        // The name the file takes in the Trash is the last part of its path.
        const std::string base = std::filesystem::path(path).filename().string();
        ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved) << name;

        EXPECT_FALSE(PathExists(path)) << name;
        EXPECT_EQ(ReadWholeFile(TrashFolder() + "/files/" + base), "content of " + name) << name;
        const std::string record = ReadWholeFile(TrashFolder() + "/info/" + base + ".trashinfo");
        // The record must start with the header and then the Path line for the exact path.
        EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(path), 0), 0u) << record;
        // The deletion date, in the form YYYY-MM-DDThh:mm:ss, is the record's last line.
        const std::regex dated("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$");
        EXPECT_TRUE(std::regex_search(record, dated))
            << record;
    }
    EXPECT_EQ(RecordPathLine("/a b/\xff%"), "Path=/a%20b/%FF%25\n");
    // The temporary folder's own cleanup cannot remove a name that is not text.
    std::filesystem::remove_all(TrashFolder());
}

TEST_F(TrashTest, MissingTrashFoldersAreMadeForThisUserOnly)
{
    const std::string path = tree.Write("a", "x");
    ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved);
    // The Trash itself, then its two folders.
    for (const char* folder : {"", "/files", "/info"}) {
        struct stat st;
        ASSERT_EQ(::stat((TrashFolder() + folder).c_str(), &st), 0) << folder;
        // Masked with 07777 so that setuid, setgid or sticky bits would show too: exactly 0700.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
}

TEST_F(TrashTest, FilesOfOneNameAllKeepTheirPlaceAndRecord)
{
    // Copies share names: more than the numbered names there are.
    constexpr int copies = 12;
    // Each copy in its own folder d1 to d12, so all of them share the name same.txt.
    for (int n = 1; n <= copies; ++n) {
        const std::string path = tree.Write("d" + std::to_string(n) + "/same.txt", "copy " + std::to_string(n));
        ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved) << n;
    }
    // The first keeps the plain name, the second takes the suffix ".2".
    EXPECT_EQ(ReadWholeFile(TrashFolder() + "/files/same.txt"), "copy 1");
    EXPECT_EQ(ReadWholeFile(TrashFolder() + "/files/same.txt.2"), "copy 2");
    std::set<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(TrashFolder() + "/files")) {
        const std::string name = entry.path().filename().string();
        const std::string record = ReadWholeFile(TrashFolder() + "/info/" + name + ".trashinfo");
        const std::string content = ReadWholeFile(entry.path().string());
        contents.insert(content);
        // "copy 12" gives "12", so the record must hold the path in folder d12.
        const std::string number = content.substr(5);
        EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(tree.Path("d" + number + "/same.txt")), 0), 0u)
            << name;
    }
    // Twelve different contents: every copy is there once, none overwrote another.
    EXPECT_EQ(contents.size(), static_cast<std::size_t>(copies));
}

// A name too long for the Trash's own names is shortened between
// characters, so a file manager still shows it as text.
TEST_F(TrashTest, ALongNameIsShortenedBetweenCharacters)
{
    std::string name;
    // Two-byte characters while they fit: 127 of them make 254 bytes, and ".trashinfo" would add
    // 10 more, past NAME_MAX.
    while (name.size() + 2 <= NAME_MAX)
        name += "\xc3\xa9";  // é
    const std::string path = tree.Write(name, "accented");
    ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved);
    std::vector<std::string> trashed;
    for (const auto& entry : std::filesystem::directory_iterator(TrashFolder() + "/files"))
        trashed.push_back(entry.path().filename().string());
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_LT(trashed[0].size(), name.size());
    EXPECT_EQ(name.rfind(trashed[0], 0), 0u) << "a beginning of the name";
    // A cut inside a character would not survive the trip through QString unchanged, so equal
    // bytes mean whole characters only.
    EXPECT_EQ(QString::fromUtf8(trashed[0]).toUtf8().toStdString(), trashed[0]) << "whole characters only";
    EXPECT_TRUE(PathExists(TrashFolder() + "/info/" + trashed[0] + ".trashinfo"));
}

TEST_F(TrashTest, AFileThatIsNoLongerTheExpectedOneStays)
{
    // change runs after the file was recorded as expected, before the move.
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"rewritten in place, same size",
         [](const std::string& path) {
             // Opened for input too, so nothing is truncated: "Y" replaces the one byte, the size
             // stays 1, and only the byte and the modification time differ.
             std::ofstream(path, std::ios::binary | std::ios::in) << "Y";
             const utimbuf later{0, 2'000'000'000};
             ::utime(path.c_str(), &later);
         }},
        {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }},
        {"replaced by another file",
         [](const std::string& path) {
             const std::string other = path + ".new";
             // A new file renamed over the path: the same name, another identity.
             std::ofstream(other) << "x";
             ::rename(other.c_str(), path.c_str());
         }},
        {"replaced by a link to itself elsewhere",
         [](const std::string& path) {
             const std::string moved = path + ".moved";
             ::rename(path.c_str(), moved.c_str());
             ::symlink(moved.c_str(), path.c_str());
         }},
        {"gone", [](const std::string& path) { ::unlink(path.c_str()); }},
    };
    int n = 0;
    // Every case without and then with a check; n keeps counting, so f1 to f10 never share a name.
    for (const bool withCheck : {false, true}) {
        for (const Case& c : cases) {
            const std::string path = tree.Write("f" + std::to_string(++n), "x");
            const platform::ExpectedFile expected = ExpectedAt(path);
            c.change(path);
            // Only the case "gone" leaves nothing at the path.
            const bool existed = PathExists(path);
            bool asked = false;
            // Records any call; the file must be refused before the check is ever asked.
            const platform::TrashCheck check = [&](int) { return asked = true; };
            EXPECT_EQ(platform::MoveToTrash(path, expected, withCheck ? check : platform::TrashCheck{}),
                      TrashOutcome::NotTheFile)
                << c.name << withCheck;
            EXPECT_FALSE(asked) << c.name;
            EXPECT_EQ(PathExists(path), existed) << c.name << withCheck;
            EXPECT_FALSE(PathExists(TrashFolder() + "/files/f" + std::to_string(n))) << c.name << withCheck;
            EXPECT_FALSE(PathExists(TrashFolder() + "/info/f" + std::to_string(n) + ".trashinfo"))
                << c.name << withCheck;
        }
    }
}

// The whole content of the file open on fd, read from its start.
std::string ReadFromStart(int fd)
{
    std::string content;
    char buffer[4096];
    ssize_t got;
    // pread from the length read so far, so that the descriptor's own position neither matters nor
    // moves.
    while ((got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(content.size()))) > 0)
        content.append(buffer, static_cast<std::size_t>(got));
    return content;
}

TEST_F(TrashTest, TheCheckReadsTheFileAboutToGoAndDecidesWhetherItGoes)
{
    for (const bool allowed : {false, true}) {
        const std::string name = allowed ? "goes" : "stays";
        const std::string path = tree.Write(name, "bytes of " + name);
        std::string seen;
        const auto check = [&](int fd) {
            seen = ReadFromStart(fd);
            return allowed;
        };
        EXPECT_EQ(platform::MoveToTrash(path, ExpectedAt(path), check),
                  allowed ? TrashOutcome::Moved : TrashOutcome::Refused);
        // The check was given the very file about to go.
        EXPECT_EQ(seen, "bytes of " + name);
        EXPECT_EQ(ReadWholeFile(allowed ? TrashFolder() + "/files/" + name : path), "bytes of " + name);
        EXPECT_EQ(PathExists(path), !allowed) << name;
        EXPECT_EQ(PathExists(TrashFolder() + "/info/" + name + ".trashinfo"), allowed) << name;
    }
    // What the refusal left: nothing but what the move that followed made.
    std::set<std::string> inTrash;
    // The refused file came first: the Trash holds only what the move after it made.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TrashFolder()))
        inTrash.insert(entry.path().lexically_relative(TrashFolder()).string());
    EXPECT_EQ(inTrash, (std::set<std::string>{"files", "files/goes", "info", "info/goes.trashinfo"}));
}

TEST_F(TrashTest, TrashedTellsWhereTheFileWent)
{
    // The second file of a name takes another name in the Trash.
    const std::string first = tree.Write("a/same.txt", "first");
    ASSERT_EQ(platform::MoveToTrash(first, ExpectedAt(first)), TrashOutcome::Moved);
    int n = 0;
    for (const bool withCheck : {false, true}) {
        ++n;
        const std::string path = tree.Write("b" + std::to_string(n) + "/same.txt", "copy " + std::to_string(n));
        const platform::ExpectedFile expected = ExpectedAt(path);
        platform::TrashedFile trashed;
        // Without a check, an empty TrashCheck, as when the argument is left out.
        const platform::TrashCheck check = withCheck ? [](int) { return true; } : platform::TrashCheck{};
        ASSERT_EQ(platform::MoveToTrash(path, expected, check, &trashed), TrashOutcome::Moved) << withCheck;

        EXPECT_EQ(trashed.OriginalPath, path);
        EXPECT_EQ(trashed.FilesFolder, TrashFolder() + "/files");
        EXPECT_EQ(trashed.InfoFolder, TrashFolder() + "/info");
        // same.txt is taken by the first file, so the copy in pass n takes the suffix n + 1:
        // same.txt.2, then same.txt.3.
        EXPECT_EQ(trashed.Name, "same.txt." + std::to_string(n + 1));
        // The file in the Trash is the very one that left, not a copy of it.
        EXPECT_EQ(IdentityOfFile(trashed.FilesFolder + "/" + trashed.Name), expected.Identity);
        EXPECT_EQ(trashed.Identity, expected.Identity);
        EXPECT_EQ(trashed.Size, expected.Size);
        const std::string record = ReadWholeFile(trashed.InfoFolder + "/" + trashed.Name + ".trashinfo");
        EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(path), 0), 0u) << record;
    }
}

TEST_F(TrashTest, AFileOnAnotherFileSystemGoesToTheTrashAtItsTop)
{
    struct stat shm;
    struct stat home;
    // Skipped unless /dev/shm is on another device than the home Trash.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(data.Path().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // The process id keeps runs apart that share /dev/shm.
    const std::string folder = "/dev/shm/samefold-trash-test-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/copy.bin";
    std::ofstream(path) << "copy";
    // The Trash at the top of that file system, named after the effective user id.
    const std::string topTrash = "/dev/shm/.Trash-" + std::to_string(::geteuid());

    const TrashOutcome outcome = platform::MoveToTrash(path, ExpectedAt(path));
    const std::string name = "copy.bin";
    EXPECT_EQ(outcome, TrashOutcome::Moved);
    EXPECT_FALSE(PathExists(path));
    EXPECT_EQ(ReadWholeFile(topTrash + "/files/" + name), "copy");
    // A record in a top Trash holds the path below that top, without "/dev/shm/".
    const std::string relative = path.substr(std::string("/dev/shm/").size());
    const std::string record = ReadWholeFile(topTrash + "/info/" + name + ".trashinfo");
    EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(relative), 0), 0u);
    EXPECT_FALSE(PathExists(TrashFolder() + "/files/" + name));

    // /dev/shm lies outside the tree, so nothing there is removed unless removed here.
    std::filesystem::remove(topTrash + "/files/" + name);
    std::filesystem::remove(topTrash + "/info/" + name + ".trashinfo");
    std::filesystem::remove_all(folder);
}

class RestoreTest : public TrashTest {
protected:
    // Moves path with no check and tells where it went.
    platform::TrashedFile Trashed(const std::string& path)
    {
        platform::TrashedFile trashed;
        EXPECT_EQ(platform::MoveToTrash(path, ExpectedAt(path), {}, &trashed), TrashOutcome::Moved) << path;
        return trashed;
    }
};

std::string InTrash(const platform::TrashedFile& trashed)
{
    return trashed.FilesFolder + "/" + trashed.Name;
}

std::string RecordOf(const platform::TrashedFile& trashed)
{
    return trashed.InfoFolder + "/" + trashed.Name + ".trashinfo";
}

TEST_F(RestoreTest, AFileComesBackByteForByteToItsExactPath)
{
    const std::string names[] = {"plain.txt", "folder/not-utf8-\xff\xfe.bin", "with space/and 'quotes' $HOME"};
    for (const std::string& name : names) {
        const std::string path = tree.Path(name);
        // The string is built with its length, so that its first byte, a NUL, stays in the
        // content.
        const std::string content = std::string("\0\xff\n", 3) + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        const platform::TrashedFile trashed = Trashed(path);
        ASSERT_FALSE(PathExists(path)) << name;

        EXPECT_EQ(platform::RestoreFromTrash(trashed), platform::RestoreOutcome::Restored) << name;
        EXPECT_EQ(ReadWholeFile(path), content) << name;
        // The same file came back, not one rewritten with its bytes.
        EXPECT_EQ(IdentityOfFile(path), trashed.Identity) << name;
        EXPECT_FALSE(PathExists(InTrash(trashed))) << name;
        EXPECT_FALSE(PathExists(RecordOf(trashed))) << name;
        // The temporary folder's own cleanup cannot remove a name that is not text.
        std::filesystem::remove(path);
    }
}

// What stands at path (a link is not followed): which file, and its bytes.
std::string StateOf(const std::string& path)
{
    if (!PathExists(path))
        return "nothing";
    const FileIdentity identity = IdentityOfFile(path);
    // The file id, its modification time and its bytes, so that any replacement or change shows.
    return std::to_string(identity.FileId) + "@" + std::to_string(identity.Modified) + ": " + ReadWholeFile(path);
}

std::set<std::string> FilesUnder(const std::string& folder)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.insert(entry.path().lexically_relative(folder).string());
    return files;
}

TEST_F(RestoreTest, NothingMovesWhenTheFileOrItsPlaceIsNoLongerAsItWas)
{
    using platform::RestoreOutcome;
    // Where a trashed file came from and where it lies now, for the cases to change.
    struct Spot {
        std::string path;  // above/down/file.bin
        std::string folder;  // above/down
        std::string above;
        std::string inTrash;
        std::string elsewhere;  // another folder, empty
    };
    struct Case {
        const char* name;
        void (*change)(const Spot& spot);
        RestoreOutcome outcome;
    };
    const Case cases[] = {
        {"its name taken", [](const Spot& spot) { std::ofstream(spot.path) << "another file"; },
         RestoreOutcome::PlaceTaken},
        {"its folder removed", [](const Spot& spot) { std::filesystem::remove_all(spot.folder); },
         RestoreOutcome::PlaceTaken},
        {"its folder now a file",
         [](const Spot& spot) {
             std::filesystem::remove_all(spot.folder);
             std::ofstream(spot.folder) << "a file";
         },
         RestoreOutcome::PlaceTaken},
        {"its folder now a link to another",
         [](const Spot& spot) {
             std::filesystem::remove_all(spot.folder);
             // If the restore followed this link, the file would land in elsewhere, which must
             // stay empty.
             std::filesystem::create_directory_symlink(spot.elsewhere, spot.folder);
         },
         RestoreOutcome::PlaceTaken},
        {"a folder above it now a link to another",
         [](const Spot& spot) {
             std::filesystem::remove_all(spot.above);
             // elsewhere/down exists, so the full path would resolve through the link into
             // elsewhere.
             std::filesystem::create_directory(spot.elsewhere + "/down");
             std::filesystem::create_directory_symlink(spot.elsewhere, spot.above);
         },
         RestoreOutcome::PlaceTaken},
        {"removed from the Trash", [](const Spot& spot) { std::filesystem::remove(spot.inTrash); },
         RestoreOutcome::NotInTrash},
        {"another file under its name in the Trash",
         [](const Spot& spot) {
             const std::string content = ReadWholeFile(spot.inTrash);
             std::filesystem::remove(spot.inTrash);
             // The same bytes in a new file: the identity the restore expects is gone.
             std::ofstream(spot.inTrash) << content;
         },
         RestoreOutcome::NotInTrash},
        {"changed in the Trash", [](const Spot& spot) { std::ofstream(spot.inTrash, std::ios::app) << "more"; },
         RestoreOutcome::NotInTrash},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string base = "r" + std::to_string(++n);
        // Each case in its own folder r1, r2 and so on, two levels below.
        const std::string path = tree.Write(base + "/up/down/file.bin", "trashed " + base);
        const platform::TrashedFile trashed = Trashed(path);
        const Spot spot{path, tree.Path(base + "/up/down"), tree.Path(base + "/up"), InTrash(trashed),
                        tree.MakeFolder(base + "/elsewhere")};
        c.change(spot);
        // The original place, the file in the Trash and its record: none may change.
        const std::string places[] = {spot.path, spot.inTrash, RecordOf(trashed)};
        std::vector<std::string> before;
        for (const std::string& place : places)
            before.push_back(StateOf(place));

        EXPECT_EQ(platform::RestoreFromTrash(trashed), c.outcome) << c.name;
        std::vector<std::string> after;
        for (const std::string& place : places)
            after.push_back(StateOf(place));
        EXPECT_EQ(after, before) << c.name;
        // Nothing was moved through a link into the other folder.
        EXPECT_EQ(FilesUnder(spot.elsewhere), std::set<std::string>{}) << c.name;
    }
}

TEST_F(RestoreTest, APathThroughDotOrDotDotIsNotWalked)
{
    // The path recorded goes through "." or ".."; the restore must refuse it, not resolve it to
    // up/file.bin.
    for (const char* way : {"up/down/../file.bin", "up/./file.bin"}) {
        std::filesystem::create_directories(tree.Path("up/down"));
        const std::string path = tree.Write("up/file.bin", "x");
        const platform::TrashedFile trashed = Trashed(tree.Path(way));
        EXPECT_EQ(platform::RestoreFromTrash(trashed), platform::RestoreOutcome::PlaceTaken) << way;
        EXPECT_FALSE(PathExists(path)) << way;
        EXPECT_TRUE(PathExists(InTrash(trashed))) << way;
    }
}

TEST_F(RestoreTest, AFileFromAnotherFileSystemComesBackFromTheTrashAtItsTop)
{
    struct stat shm;
    struct stat home;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(data.Path().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string folder = "/dev/shm/samefold-restore-test-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/copy.bin";
    std::ofstream(path) << "copy";
    const std::string topTrash = "/dev/shm/.Trash-" + std::to_string(::geteuid());

    const platform::TrashedFile trashed = Trashed(path);
    // The top Trash of /dev/shm, not the home one.
    EXPECT_EQ(trashed.FilesFolder, topTrash + "/files");
    EXPECT_EQ(trashed.InfoFolder, topTrash + "/info");
    EXPECT_EQ(platform::RestoreFromTrash(trashed), platform::RestoreOutcome::Restored);
    EXPECT_EQ(ReadWholeFile(path), "copy");
    EXPECT_FALSE(PathExists(RecordOf(trashed)));

    // Cleanup must not throw over what is already gone.
    std::error_code ignored;
    std::filesystem::remove(InTrash(trashed), ignored);
    std::filesystem::remove(RecordOf(trashed), ignored);
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(TrashTest, ATrashThatCannotBeMadeIsAFailureAndTheFileStays)
{
    // A regular file, so no folder can be made under it and the Trash cannot be made.
    const std::string blocker = tree.Write("not-a-folder", "");
    const ScopedEnv unusable("XDG_DATA_HOME", blocker + "/share");
    const std::string path = tree.Write("keep", "x");
    EXPECT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Failed);
    // The failure leaves a reason to show.
    EXPECT_FALSE(platform::LastErrorReason().empty());
    EXPECT_TRUE(PathExists(path));
    // And never the current folder's ./files, whatever a library does there.
    const ScopedCurrentDirectory inTree(tree.Path());
    EXPECT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Failed);
    // Nothing was made in the current folder instead.
    EXPECT_FALSE(PathExists(tree.Path("files")));
}

// As an unprivileged user with a Trash of its own: a file in a folder it may
// not change cannot move, and its record goes too.
int TrashAsUnprivileged(const std::string& path)
{
    // path is tree/closed/locked, so this is tree/open/share, in a folder anyone may change.
    const std::string dataHome = std::filesystem::path(path).parent_path().parent_path().string() + "/open/share";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    struct stat st;
    ::lstat(path.c_str(), &st);
    const platform::ExpectedFile expected{IdentityOfFile(path), static_cast<std::uint64_t>(st.st_size)};
    // Each answer tells which step went wrong: 1 the move did not fail, 2 the file went, 3 its
    // record stayed.
    if (platform::MoveToTrash(path, expected) != TrashOutcome::Failed)
        return 1;
    if (!PathExists(path))
        return 2;
    if (PathExists(dataHome + "/Trash/info/locked.trashinfo"))
        return 3;
    return 0;
}

TEST_F(TrashTest, AFileThatCannotMoveIsAFailureAndLeavesNoRecord)
{
    const std::string path = tree.Write("closed/locked", "x");
    const std::string open = tree.MakeFolder("open");
    ::chmod(tree.Path().c_str(), 0755);
    ::chmod(open.c_str(), 0777);
    ::chmod(tree.Path("closed").c_str(), 0555);
    // closed allows no change, so the file cannot leave it; the mode goes back afterwards so that
    // the tree can be removed.
    EXPECT_EQ(RunUnprivileged(TrashAsUnprivileged, path), 0);
    ::chmod(tree.Path("closed").c_str(), 0755);
}

}  // namespace
