#include "platform/fileio.h"
#include "platform/lasterror.h"
#include "platform/pagecache.h"
#include "tests/common/file_tree.h"
#include "tests/common/page_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr std::uint64_t mebibyte = 1u << 20;

class PageCacheTest : public ::testing::Test {
protected:
    // A file of size bytes that is in no cache; empty where the file system
    // keeps its files in memory.
    std::string ColdFile(const std::string& name, std::uint64_t size)
    {
        const std::string path = tree.Write(name, std::string(size, 'c'));
        return DropFromPageCache(path) ? path : std::string();
    }

    FileTree tree;
};

TEST_F(PageCacheTest, ReadingAheadBringsTheBytesAskedForIntoTheCache)
{
    const std::string path = ColdFile("cold", 4 * mebibyte);
    if (path.empty())
        GTEST_SKIP() << "this file system keeps files in memory";
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(platform::ReadAheadFile(file, 0, mebibyte));
    // The call does not wait for the bytes; they arrive soon after.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!InPageCache(path, mebibyte) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(InPageCache(path, mebibyte));
    CloseHandle(file);

    SetLastError(0);
    EXPECT_FALSE(platform::ReadAheadFile(INVALID_HANDLE_VALUE, 0, mebibyte));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// What tells a scan whether its files were cached: a read the cache lacked
// counts for the thread and the process that read; a cached one for none.
TEST_F(PageCacheTest, StorageReadsCountWhatTheCacheLacked)
{
    const std::string mine = ColdFile("mine", mebibyte);
    const std::string theirs = ColdFile("theirs", mebibyte);
    if (mine.empty() || theirs.empty())
        GTEST_SKIP() << "this file system keeps files in memory";

    std::uint64_t thread = platform::ThreadStorageReads();
    std::uint64_t process = platform::ProcessStorageReads();
    ASSERT_EQ(ReadWholeFile(mine).size(), mebibyte);
    EXPECT_GE(platform::ThreadStorageReads() - thread, mebibyte);
    EXPECT_GE(platform::ProcessStorageReads() - process, mebibyte);

    thread = platform::ThreadStorageReads();
    ASSERT_EQ(ReadWholeFile(mine).size(), mebibyte);
    EXPECT_EQ(platform::ThreadStorageReads(), thread);

    process = platform::ProcessStorageReads();
    std::thread([&] { ReadWholeFile(theirs); }).join();
    EXPECT_EQ(platform::ThreadStorageReads(), thread);
    EXPECT_GE(platform::ProcessStorageReads() - process, mebibyte);
}

}  // namespace
