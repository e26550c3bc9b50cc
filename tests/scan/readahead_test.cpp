// Reading ahead of the comparison: when it starts and stops, and that it
// brings the files it is given into the page cache without ever opening
// what the comparison would refuse to open.
#include "scan/readahead.h"
#include "tests/common/file_tree.h"
#include "tests/common/page_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t mebibyte = 1u << 20;

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.MakeFolder("root");
        roots.Add(tree.Path("root") + "/", platform::Folder::Open(tree.Path("root")));
        // What makes a comparison's reads come from storage.
        trigger = tree.Write("trigger", std::string(2 * mebibyte, 't'));
        if (!DropFromPageCache(trigger))
            GTEST_SKIP() << "this file system keeps files in memory";
    }

    // A file below the root as the walk lists it.
    FileRecord Listed(const std::string& relative, std::uint64_t size, char fill = 'f')
    {
        const std::string path = tree.Write("root/" + relative, std::string(size, fill));
        return FileRecord{size, index++, 0, IdentityOfFile(path), path};
    }

    // Reads the trigger from storage, as a comparison of files nobody read
    // lately does, so that reading ahead is wanted.
    void ReadFromStorage() const { ASSERT_EQ(ReadWholeFile(trigger).size(), 2 * mebibyte); }

    // Gives the files to ahead from position 0 on, as the comparison does.
    static void Give(ReadAhead& ahead, const std::vector<FileRecord>& files)
    {
        ahead.Reached(0);
        for (std::uint32_t p = 0; p < files.size(); ++p) {
            if (ahead.Takes(p, files[p].Size))
                ahead.Add(p, files[p]);
        }
    }

    FileTree tree;
    ScanRoots roots;
    std::string trigger;
    std::uint32_t index = 0;
};

TEST_F(ReadAheadTest, StartsOnlyOnceTheComparisonHasToReadFromStorage)
{
    ReadAhead ahead(roots);
    EXPECT_FALSE(ahead.Wanted());
    const std::string cached = tree.Write("cached", std::string(2 * mebibyte, 'c'));
    ASSERT_EQ(ReadWholeFile(cached).size(), 2 * mebibyte);
    EXPECT_FALSE(ahead.Wanted());
    ReadFromStorage();
    EXPECT_TRUE(ahead.Wanted());
}

TEST_F(ReadAheadTest, TheFilesGivenComeIntoTheCacheBeforeTheComparisonReadsThem)
{
    std::vector<FileRecord> files;
    for (int i = 0; i < 200; ++i)
        files.push_back(Listed("d" + std::to_string(i % 7) + "/f" + std::to_string(i), 100 + 997 * i));
    for (const FileRecord& file : files)
        ASSERT_TRUE(DropFromPageCache(file.Path));
    ReadAhead ahead(roots);
    ReadFromStorage();
    ASSERT_TRUE(ahead.Wanted());
    Give(ahead, files);
    for (const FileRecord& file : files) {
        // Small files whole, of larger ones their start.
        EXPECT_TRUE(Eventually([&] { return InPageCache(file.Path, std::min<std::uint64_t>(file.Size, 64u << 10)); }))
            << file.Path;
    }
}

// A listed file that is replaced by a FIFO, by a link to a file outside the
// root or by a folder is not read ahead, and nothing blocks.
TEST_F(ReadAheadTest, NothingButARegularFileBelowTheRootIsOpened)
{
    const std::string outside = tree.Write("outside", std::string(mebibyte, 'o'));
    ASSERT_TRUE(DropFromPageCache(outside));
    std::vector<FileRecord> files = {Listed("fifo", 5000), Listed("link", mebibyte), Listed("folder", 5000),
                                     Listed("last", 5000)};
    const auto replace = [](const FileRecord& file, const std::function<int(const char*)>& make) {
        ASSERT_EQ(::unlink(file.Path.c_str()), 0);
        ASSERT_EQ(make(file.Path.c_str()), 0) << file.Path;
    };
    replace(files[0], [](const char* path) { return ::mkfifo(path, 0600); });
    replace(files[1], [&](const char* path) { return ::symlink(outside.c_str(), path); });
    replace(files[2], [](const char* path) { return ::mkdir(path, 0700); });
    ASSERT_TRUE(DropFromPageCache(files[3].Path));

    ReadAhead ahead(roots);
    ReadFromStorage();
    ASSERT_TRUE(ahead.Wanted());
    Give(ahead, files);
    // The files are read ahead in order of their file numbers; once the
    // newest is in the cache, the others have been passed.
    EXPECT_TRUE(Eventually([&] { return InPageCache(files[3].Path, 5000); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(NoneInPageCache(outside));
}

// Files that are cached already stop reading ahead, until the comparison
// has to read from storage again.
TEST_F(ReadAheadTest, StopsWhileTheFilesGivenAreCachedAlready)
{
    std::vector<FileRecord> files;
    for (int i = 0; i < 100; ++i)
        files.push_back(Listed("f" + std::to_string(i), 4096));
    ReadAhead ahead(roots);
    ReadFromStorage();
    ASSERT_TRUE(ahead.Wanted());
    Give(ahead, files);
    EXPECT_TRUE(Eventually([&] { return !ahead.Wanted(); }));

    ASSERT_TRUE(DropFromPageCache(trigger));
    ReadFromStorage();
    EXPECT_TRUE(ahead.Wanted());
}

}  // namespace
