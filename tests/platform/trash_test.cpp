// The freedesktop Trash: files land in it with a record that restores them,
// and only the file that was expected ever moves.
#include "platform/lasterror.h"
#include "platform/trash.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using platform::TrashOutcome;

platform::ExpectedFile ExpectedAt(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return platform::ExpectedFile{IdentityOfFile(path), static_cast<std::uint64_t>(st.st_size)};
}

// The Path= line a record must hold for path.
std::string RecordPathLine(const std::string& path)
{
    return "Path=" + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString() + "\n";
}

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
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "content of " << name;
        const std::string base = std::filesystem::path(path).filename().string();
        ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved) << name;

        EXPECT_FALSE(PathExists(path)) << name;
        EXPECT_EQ(ReadWholeFile(TrashFolder() + "/files/" + base), "content of " + name) << name;
        const std::string record = ReadWholeFile(TrashFolder() + "/info/" + base + ".trashinfo");
        EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(path), 0), 0u) << record;
        const std::regex dated("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$");
        EXPECT_TRUE(std::regex_search(record, dated))
            << record;
    }
    EXPECT_EQ(RecordPathLine("/a b/\xff%"), "Path=/a%20b/%FF%25\n");
}

TEST_F(TrashTest, MissingTrashFoldersAreMadeForThisUserOnly)
{
    const std::string path = tree.Write("a", "x");
    ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved);
    for (const char* folder : {"", "/files", "/info"}) {
        struct stat st;
        ASSERT_EQ(::stat((TrashFolder() + folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
}

TEST_F(TrashTest, FilesOfOneNameAllKeepTheirPlaceAndRecord)
{
    // Copies share names: more than the numbered names there are.
    constexpr int copies = 12;
    for (int n = 1; n <= copies; ++n) {
        const std::string path = tree.Write("d" + std::to_string(n) + "/same.txt", "copy " + std::to_string(n));
        ASSERT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Moved) << n;
    }
    EXPECT_EQ(ReadWholeFile(TrashFolder() + "/files/same.txt"), "copy 1");
    EXPECT_EQ(ReadWholeFile(TrashFolder() + "/files/same.txt.2"), "copy 2");
    std::set<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(TrashFolder() + "/files")) {
        const std::string name = entry.path().filename().string();
        const std::string record = ReadWholeFile(TrashFolder() + "/info/" + name + ".trashinfo");
        const std::string content = ReadWholeFile(entry.path().string());
        contents.insert(content);
        const std::string number = content.substr(5);
        EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(tree.Path("d" + number + "/same.txt")), 0), 0u)
            << name;
    }
    EXPECT_EQ(contents.size(), static_cast<std::size_t>(copies));
}

TEST_F(TrashTest, AFileThatIsNoLongerTheExpectedOneStays)
{
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"rewritten in place, same size",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::in) << "Y";
             const utimbuf later{0, 2'000'000'000};
             ::utime(path.c_str(), &later);
         }},
        {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }},
        {"replaced by another file",
         [](const std::string& path) {
             const std::string other = path + ".new";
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
    for (const Case& c : cases) {
        const std::string path = tree.Write("f" + std::to_string(++n), "x");
        const platform::ExpectedFile expected = ExpectedAt(path);
        c.change(path);
        const bool existed = PathExists(path);
        EXPECT_EQ(platform::MoveToTrash(path, expected), TrashOutcome::NotTheFile) << c.name;
        EXPECT_EQ(PathExists(path), existed) << c.name;
        EXPECT_FALSE(PathExists(TrashFolder() + "/files/f" + std::to_string(n))) << c.name;
        EXPECT_FALSE(PathExists(TrashFolder() + "/info/f" + std::to_string(n) + ".trashinfo")) << c.name;
    }
}

TEST_F(TrashTest, AFileOnAnotherFileSystemGoesToTheTrashAtItsTop)
{
    struct stat shm;
    struct stat home;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(data.Path().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string folder = "/dev/shm/samefold-trash-test-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/copy.bin";
    std::ofstream(path) << "copy";
    const std::string topTrash = "/dev/shm/.Trash-" + std::to_string(::geteuid());

    const TrashOutcome outcome = platform::MoveToTrash(path, ExpectedAt(path));
    const std::string name = "copy.bin";
    EXPECT_EQ(outcome, TrashOutcome::Moved);
    EXPECT_FALSE(PathExists(path));
    EXPECT_EQ(ReadWholeFile(topTrash + "/files/" + name), "copy");
    const std::string relative = path.substr(std::string("/dev/shm/").size());
    const std::string record = ReadWholeFile(topTrash + "/info/" + name + ".trashinfo");
    EXPECT_EQ(record.rfind("[Trash Info]\n" + RecordPathLine(relative), 0), 0u);
    EXPECT_FALSE(PathExists(TrashFolder() + "/files/" + name));

    std::filesystem::remove(topTrash + "/files/" + name);
    std::filesystem::remove(topTrash + "/info/" + name + ".trashinfo");
    std::filesystem::remove_all(folder);
}

TEST_F(TrashTest, ATrashThatCannotBeMadeIsAFailureAndTheFileStays)
{
    const std::string blocker = tree.Write("not-a-folder", "");
    const ScopedEnv unusable("XDG_DATA_HOME", blocker + "/share");
    const std::string path = tree.Write("keep", "x");
    EXPECT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Failed);
    EXPECT_FALSE(platform::LastErrorReason().empty());
    EXPECT_TRUE(PathExists(path));
    // And never the current folder's ./files, whatever a library does there.
    const ScopedCurrentDirectory inTree(tree.Path());
    EXPECT_EQ(platform::MoveToTrash(path, ExpectedAt(path)), TrashOutcome::Failed);
    EXPECT_FALSE(PathExists(tree.Path("files")));
}

// As an unprivileged user with a Trash of its own: a file in a folder it may
// not change cannot move, and its record goes too.
int TrashAsUnprivileged(const std::string& path)
{
    const std::string dataHome = std::filesystem::path(path).parent_path().parent_path().string() + "/open/share";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    struct stat st;
    ::lstat(path.c_str(), &st);
    const platform::ExpectedFile expected{IdentityOfFile(path), static_cast<std::uint64_t>(st.st_size)};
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
    EXPECT_EQ(RunUnprivileged(TrashAsUnprivileged, path), 0);
    ::chmod(tree.Path("closed").c_str(), 0755);
}

}  // namespace
