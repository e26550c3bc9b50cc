// Reading folders ahead of the walk: the helpers start only once the walk
// reads from storage, then read the folders below the one entered and the
// rest of the folders above it, and nothing a link leads to. A folder read
// shows in its access time, which these tests set far back first.
#include "scan/walkahead.h"
#include "tests/common/file_tree.h"
#include "tests/common/page_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint64_t mebibyte = 1u << 20;

class WalkAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : {"root/a/a1/f", "root/a/a2/f", "root/b/b1/b11/f", "root/c/f", "outside/o1/f"})
            tree.Write(file, "x");
        ASSERT_EQ(::symlink(tree.Path("outside").c_str(), tree.Path("root/b/link").c_str()), 0);
        folders = {"root", "root/a", "root/a/a1", "root/a/a2", "root/b", "root/b/b1", "root/b/b1/b11", "root/c",
                   "outside", "outside/o1"};
        for (const std::string& folder : folders)
            SetReadLongAgo(folder);
        // A folder read must show, which a file system mounted without
        // access times does not.
        DIR* listing = ::opendir(tree.Path("root/c").c_str());
        ASSERT_NE(listing, nullptr);
        ::readdir(listing);
        ::closedir(listing);
        if (!Read("root/c"))
            GTEST_SKIP() << "this file system keeps no access times";
        SetReadLongAgo("root/c");

        cold = tree.Write("cold", std::string(mebibyte, 'c'));
        if (!DropFromPageCache(cold))
            GTEST_SKIP() << "this file system keeps files in memory";
        rootFolder = platform::Folder::Open(tree.Path("root"));
        ASSERT_TRUE(rootFolder.IsOpen());
    }

    void SetReadLongAgo(const std::string& folder) const
    {
        const timespec times[2] = {{1000, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(::utimensat(AT_FDCWD, tree.Path(folder).c_str(), times, 0), 0) << folder;
    }

    bool Read(const std::string& folder) const
    {
        struct stat st;
        return ::stat(tree.Path(folder).c_str(), &st) == 0 && st.st_atim.tv_sec != 1000;
    }

    // What the walk reads from storage when the folders are not cached.
    void ReadFromStorage() const { ASSERT_EQ(ReadWholeFile(cold).size(), mebibyte); }

    std::string Prefix() const { return tree.Path("root") + "/"; }

    FileTree tree;
    std::vector<std::string> folders;
    std::string cold;
    platform::Folder rootFolder;
};

TEST_F(WalkAheadTest, NothingIsReadAheadWhileTheWalkFindsItCached)
{
    {
        WalkAhead ahead(rootFolder, Prefix());
        ahead.Entered(Prefix());
        ahead.Entered(Prefix() + "a/");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const std::string& folder : folders)
        EXPECT_FALSE(Read(folder)) << folder;
}

// Entered in root/b/b1, the walk comes next to what lies below it, then to
// the entries of root/b and root that follow in their folders' order; what
// it has passed and what a link leads to are not read.
TEST_F(WalkAheadTest, TheFoldersAfterTheOneEnteredAreReadAhead)
{
    std::vector<std::string> afterB;  // the folders below root that the walk meets after b
    bool passedB = false;
    DIR* listing = ::opendir(tree.Path("root").c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (passedB && (name == "a" || name == "c"))
            afterB.push_back(name);
        passedB = passedB || name == "b";
    }
    ::closedir(listing);
    SetReadLongAgo("root");

    WalkAhead ahead(rootFolder, Prefix());
    ReadFromStorage();
    ahead.Entered(Prefix() + "b/b1/");
    std::vector<std::string> expected = {"root/b/b1", "root/b/b1/b11"};
    std::vector<std::string> notExpected = {"outside", "outside/o1"};
    for (const std::string& name : {std::string("a"), std::string("c")}) {
        const bool after = std::find(afterB.begin(), afterB.end(), name) != afterB.end();
        const std::vector<std::string> below = name == "a" ? std::vector<std::string>{"root/a/a1", "root/a/a2"}
                                                          : std::vector<std::string>{"root/c"};
        (after ? expected : notExpected).insert((after ? expected : notExpected).end(), below.begin(), below.end());
    }
    for (const std::string& folder : expected)
        EXPECT_TRUE(Eventually([&] { return Read(folder); })) << folder;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const std::string& folder : notExpected)
        EXPECT_FALSE(Read(folder)) << folder;
}

// Folders found cached one after another send the helpers to rest, until
// the walk has to read from storage again.
TEST_F(WalkAheadTest, HelpersRestWhileTheFoldersAreCached)
{
    std::vector<std::string> many;
    for (int i = 0; i < 150; ++i) {
        many.push_back("root/many/m" + std::to_string(i));
        tree.Write(many.back() + "/f", "x");
    }
    for (const std::string& folder : many)
        SetReadLongAgo(folder);
    // How many of them have been read once the helpers stopped reading.
    const auto settled = [&] {
        long last = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long now = std::count_if(many.begin(), many.end(), [&](const std::string& f) { return Read(f); });
            if (now == last)
                return now;
            last = now;
        }
    };

    WalkAhead ahead(rootFolder, Prefix());
    ReadFromStorage();
    ahead.Entered(Prefix() + "many/");
    const long beforeRest = settled();
    EXPECT_GE(beforeRest, 32);
    EXPECT_LT(beforeRest, 120);

    ahead.Entered(Prefix() + "many/m0/");
    ASSERT_TRUE(DropFromPageCache(cold));
    ReadFromStorage();
    ahead.Entered(Prefix() + "many/m1/");
    EXPECT_GT(settled(), beforeRest);
}

}  // namespace
