// Folders held open, and files opened below them through no link.
#include "platform/fileio.h"
#include "platform/folder.h"
#include "platform/lasterror.h"
#include "platform/tempfiles.h"
#include "tests/common/file_tree.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lists the folder and returns the entry whose name matches. Where none does, it records a failure
// and returns what the last call to Next left in entry.
WIN32_FIND_DATAA EntryNamed(const platform::Folder& folder, const std::string& path, const std::string& name)
{
    platform::FolderEntries entries(folder, path);
    EXPECT_TRUE(entries.IsOpen());
    WIN32_FIND_DATAA entry{};
    while (entries.Next(entry)) {
        if (name == entry.cFileName)
            return entry;
    }
    ADD_FAILURE() << "no entry " << name;
    return entry;
}

// A subfolder found in the walk, then swapped before it is entered.
TEST(Folder, ASubfolderThatIsNoLongerTheOneFoundIsNotEntered)
{
    // swap runs between reading the entry and opening it; error is what GetLastError must hold
    // after OpenChild.
    struct Case {
        const char* name;
        void (*swap)(const FileTree& tree);
        DWORD error;
    };
    const Case cases[] = {
        {"unchanged", [](const FileTree&) {}, ERROR_SUCCESS},
        {"a link to a folder elsewhere",
         [](const FileTree& tree) {
             // The rename keeps the found folder alive as root/old, so whatever then takes the
             // name sub is another file than the one the entry described.
             ASSERT_EQ(::rename(tree.Path("root/sub").c_str(), tree.Path("root/old").c_str()), 0);
             ASSERT_EQ(::symlink(tree.Path("elsewhere").c_str(), tree.Path("root/sub").c_str()), 0);
         },
         ERROR_FILE_INVALID},
        {"another folder under its name",
         [](const FileTree& tree) {
             ASSERT_EQ(::rename(tree.Path("root/sub").c_str(), tree.Path("root/old").c_str()), 0);
             // Same name, same kind, but another identity than the entry holds.
             tree.MakeFolder("root/sub");
         },
         ERROR_FILE_INVALID},
        {"a file under its name",
         [](const FileTree& tree) {
             ASSERT_EQ(::rename(tree.Path("root/sub").c_str(), tree.Path("root/old").c_str()), 0);
             tree.Write("root/sub", "no folder");
         },
         ERROR_FILE_INVALID},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh tree for each case, so that one case's swap never reaches the next.
        const FileTree tree;
        tree.Write("root/sub/file", "inside");
        tree.Write("elsewhere/file", "outside");
        const platform::Folder root = platform::Folder::Open(tree.Path("root"));
        ASSERT_TRUE(root.IsOpen());
        const WIN32_FIND_DATAA sub = EntryNamed(root, tree.Path("root"), "sub");
        test.swap(tree);
        // Cleared so that the case without a swap proves OpenChild set no error, rather than
        // seeing one left from before.
        SetLastError(ERROR_SUCCESS);
        const platform::Folder child = root.OpenChild(sub, tree.Path("root/sub"));
        // The child is open only where no error is expected.
        EXPECT_EQ(child.IsOpen(), test.error == ERROR_SUCCESS);
        EXPECT_EQ(GetLastError(), test.error);
    }
}

// The names of a folder in the order the system lists them.
std::vector<std::string> NamesInOrder(const std::string& path)
{
    std::vector<std::string> names;
    // The order readdir gives, without "." and "..", so that order[100] is an entry the listing
    // reaches only well after its first.
    DIR* stream = ::opendir(path.c_str());
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(stream);
    return names;
}

// A folder of several batches of entries, listed while another thread may
// describe them ahead: each entry comes once, described, whatever that
// thread does with the work it is given (nothing, all of it at once, or
// only after the listing ended), and also when the listing is set aside and
// resumed half-way. Where nothing was described ahead, an entry removed
// after its name was read is left out.
TEST(FolderEntries, EachEntryComesOnceWhateverTheOtherThreadDoes)
{
    enum class Other { None, NeverRuns, RunsAtOnce, RunsAfterTheListing };
    const std::pair<const char*, Other> cases[] = {{"no other thread", Other::None},
                                                   {"work never run", Other::NeverRuns},
                                                   {"work run at once on another thread", Other::RunsAtOnce},
                                                   {"work run after the listing", Other::RunsAfterTheListing}};
    // 700 files plus one folder, enough for several batches, so that setting aside at entry 300
    // falls in the middle of the listing.
    constexpr int files = 700;
    for (const auto& [caseName, other] : cases) {
        SCOPED_TRACE(caseName);
        const FileTree tree;
        for (int i = 0; i < files; ++i)
            tree.Write("root/f" + std::to_string(i), std::string(static_cast<std::size_t>(i % 5), 'x'));
        tree.MakeFolder("root/sub");
        const std::vector<std::string> order = NamesInOrder(tree.Path("root"));
        const platform::Folder root = platform::Folder::Open(tree.Path("root"));
        ASSERT_TRUE(root.IsOpen());

        std::vector<std::function<void()>> later;
        std::vector<std::thread> threads;
        // Left empty with no other thread, so the listing describes every entry itself.
        platform::HandOver handOver;
        if (other == Other::NeverRuns)
            handOver = [](std::function<void()>) {};
        else if (other == Other::RunsAtOnce)
            handOver = [&](std::function<void()> work) { threads.emplace_back(std::move(work)); };
        else if (other == Other::RunsAfterTheListing)
            handOver = [&](std::function<void()> work) { later.push_back(std::move(work)); };
        // Read with the first entry, described only when the listing comes to it.
        const std::string removed = other == Other::RunsAtOnce ? std::string() : order[100];

        std::map<std::string, int> seen;
        {
            // Scoped so that the listing is destroyed before the work held back runs and the
            // threads are joined: work that outlives it must still be harmless.
            platform::FolderEntries entries(root, tree.Path("root"), handOver);
            WIN32_FIND_DATAA entry{};
            for (int listed = 0; entries.Next(entry); ++listed) {
                const std::string name = entry.cFileName;
                ++seen[name];
                if (name != "sub") {
                    // For "f123" the expected size is 123 % 5 = 3; the folder sub has no size to
                    // check.
                    EXPECT_EQ(static_cast<int>(entry.nFileSizeLow), std::stoi(name.substr(1)) % 5) << name;
                }
                // Removed only where no thread may already have described it; its name was read,
                // but the listing must leave it out.
                if (listed == 0 && !removed.empty()) {
                    ASSERT_EQ(::unlink(tree.Path("root/" + removed).c_str()), 0);
                }
                // Halfway: the listing is set aside and resumed, and no entry may come twice or be
                // lost across it.
                if (listed == 300) {
                    entries.SetAside();
                    ASSERT_TRUE(entries.Resume(root));
                }
            }
            // The end of the listing shows as ERROR_NO_MORE_FILES, not as a failure.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        }
        for (std::function<void()>& work : later)
            work();
        for (std::thread& thread : threads)
            thread.join();

        // Each name once, save the one removed; with nothing removed, every name, sub included.
        std::map<std::string, int> expected;
        for (const std::string& name : order) {
            if (name != removed)
                expected[name] = 1;
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST(Folder, FilesBelowAreOpenedThroughNoLinkAndOnlyWhenRegular)
{
    const FileTree tree;
    tree.Write("root/sub/file", "inside");
    tree.Write("outside", "outside");
    // linked is a link to a folder, so a path through it reaches the real file only by following a
    // link.
    ASSERT_EQ(::symlink(tree.Path("root/sub").c_str(), tree.Path("root/linked").c_str()), 0);
    // sub/link points out of the tree, at a file that does exist.
    ASSERT_EQ(::symlink(tree.Path("outside").c_str(), tree.Path("root/sub/link").c_str()), 0);
    // A FIFO is a file that is not regular, and OpenFileBelow must refuse it rather than open it.
    ASSERT_EQ(::mkfifo(tree.Path("root/sub/fifo").c_str(), 0600), 0);
    const platform::Folder root = platform::Folder::Open(tree.Path("root"));
    ASSERT_TRUE(root.IsOpen());
    struct Case {
        const char* relative;
        DWORD error;
    };
    // Each path below root with the error OpenFileBelow must leave: through a link, a link itself
    // and a walk out by ".." all come out as ERROR_CANT_RESOLVE_FILENAME.
    const Case cases[] = {
        {"sub/file", ERROR_SUCCESS},
        {"linked/file", ERROR_CANT_RESOLVE_FILENAME},
        {"sub/link", ERROR_CANT_RESOLVE_FILENAME},
        {"../outside", ERROR_CANT_RESOLVE_FILENAME},
        {"sub/fifo", ERROR_ACCESS_DENIED},
        {"sub/missing", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.relative);
        SetLastError(ERROR_SUCCESS);
        const HANDLE file = root.OpenFileBelow(test.relative);
        EXPECT_EQ(GetLastError(), test.error);
        if (test.error == ERROR_SUCCESS) {
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            // Room for the six bytes of "inside"; got tells how many came.
            char bytes[16] = {};
            DWORD got = 0;
            EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &got, nullptr));
            EXPECT_EQ(std::string(bytes, got), "inside");
            CloseHandle(file);
        } else {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        }
    }
}

TEST(Folder, AnOpenFileTellsTheIdentityItsEntryShowed)
{
    const FileTree tree;
    // 5000 bytes, so that the size reported by the handle can be checked against a known number.
    tree.Write("file", std::string(5000, 'i'));
    const platform::Folder folder = platform::Folder::Open(tree.Path());
    const WIN32_FIND_DATAA entry = EntryNamed(folder, tree.Path(), "file");
    const HANDLE file = folder.OpenFileBelow("file");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_TRUE(GetFileInformationByHandle(file, &information));
    CloseHandle(file);
    EXPECT_EQ(information.ullVolumeId, entry.ullVolumeId);
    // The shift binds tighter than the or, so this is (high << 32) | low, the id the entry holds
    // in one number.
    EXPECT_EQ(static_cast<ULONGLONG>(information.nFileIndexHigh) << 32 | information.nFileIndexLow, entry.ullFileId);
    EXPECT_EQ(information.nFileSizeLow, 5000u);
    EXPECT_EQ(information.ftLastWriteTime.dwLowDateTime, entry.ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(information.ftLastWriteTime.dwHighDateTime, entry.ftLastWriteTime.dwHighDateTime);
}

// A file opened with FILE_FLAG_OPEN_REPARSE_POINT is never one a link
// points at: not to read, not to append to, not to create.
TEST(FileIo, ALinkInTheFilesPlaceIsNotFollowedWhenAskedSo)
{
    const FileTree tree;
    // log points at a file that exists; dangling points at "new", which does not, so OPEN_ALWAYS
    // would create it if the link were followed.
    const std::string victim = tree.Write("victim", "keep");
    ASSERT_EQ(::symlink(victim.c_str(), tree.Path("log").c_str()), 0);
    ASSERT_EQ(::symlink(tree.Path("new").c_str(), tree.Path("dangling").c_str()), 0);
    for (const char* name : {"log", "dangling"}) {
        SCOPED_TRACE(name);
        const HANDLE file = CreateFileA(tree.Path(name).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
    }
    // Neither open reached through a link: the file pointed at keeps its bytes and "new" was never
    // made.
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_NE(::access(tree.Path("new").c_str(), F_OK), 0);
}

TEST(TempFiles, ANewTemporaryFileIsPrivateAndAnyFolderLengthWorks)
{
    const FileTree tree;
    std::string folder = tree.Path();
    // Six folders of 60 letters each add 6 × 61 = 366 bytes, past MAX_PATH whatever the tree's own
    // path.
    for (int i = 0; i < 6; ++i)
        folder = tree.MakeFolder(folder.substr(tree.Path().size()) + "/" + std::string(60, static_cast<char>('a' + i)));
    ASSERT_GT(folder.size(), MAX_PATH);
    std::string name;
    const HANDLE file = platform::CreateTempFile(folder + "/", "sfq", name);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // rfind from position 0 is a test that name starts with folder + "/sfq".
    EXPECT_EQ(name.rfind(folder + "/sfq", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    struct stat st;
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    // Only the owner may read and write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "list", 4, &written, nullptr));
    CloseHandle(file);
    // st was read before the write, so this is the size of the new file as it was created: empty.
    EXPECT_EQ(st.st_size, 0);
}

}  // namespace
