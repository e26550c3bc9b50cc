// Contents crafted against the hash that sorts candidates: with every file
// given one hash, as the worst crafted contents would get, a run still costs
// O(N log N) block comparisons and yields exactly the groups of alike files;
// and the keyed hash in place tells files apart that differ in one word.
#include "scan/compare.h"
#include "scan/contentgroups.h"
#include "scan/scanstate.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"
#include "tests/scan/recording_host.h"
#include "tests/scan/test_file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <unistd.h>

namespace {

std::uint64_t OneHashForAll(const char*, std::uint64_t, std::uint64_t)
{
    return 42;
}

// A file of a run: its bytes are those of every file with its content number.
struct RunFile {
    ListedFile Listed;
    std::uint32_t Content;
};

class CraftedContentTest : public ::testing::Test {
protected:
    FileTree tree;
    ScopedCurrentDirectory inTree{tree.Path()};
    BoxResponder boxes;
    RecordingHost host;

    void SetUp() override { SetCandidateHash(OneHashForAll); }
    void TearDown() override
    {
        SetCandidateHash(nullptr);
        SetBeforeOpenListener(nullptr);
        StopRequested = false;
    }

    // Writes count files of one size, file i with content contentOf(i) made
    // by bytesOf, in folders of 256; listed in the order written.
    std::vector<RunFile> WriteRun(const std::string& name, std::uint32_t count, std::uint64_t size,
                                  const std::function<std::uint32_t(std::uint32_t)>& contentOf,
                                  const std::function<std::string(std::uint32_t)>& bytesOf)
    {
        std::vector<RunFile> files;
        std::map<std::uint32_t, std::string> made;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t content = contentOf(i);
            auto bytes = made.find(content);
            if (bytes == made.end())
                bytes = made.emplace(content, bytesOf(content)).first;
            EXPECT_EQ(bytes->second.size(), size);
            const std::string path =
                tree.Write(name + "/d" + std::to_string(i / 256) + "/f" + std::to_string(i), bytes->second);
            files.push_back(RunFile{ListedFile{path, size}, content});
        }
        return files;
    }

    // Lists and compares the files; files named in removed go after the
    // listing. Returns the blocks compared meanwhile.
    std::uint64_t Compare(const std::vector<RunFile>& files, const std::set<std::string>& removed = {})
    {
        std::vector<ListedFile> listed;
        for (const RunFile& file : files)
            listed.push_back(file.Listed);
        TestFileList list(tree.Path("list"), listed);
        SizeIndex index;
        EXPECT_EQ(AnalyseSizes(list.List, index, list.Count), StepResult::Completed);
        for (const std::string& path : removed)
            EXPECT_EQ(::unlink(path.c_str()), 0);
        host.Entries.clear();
        const std::uint64_t before = BlocksCompared();
        EXPECT_EQ(CompareContents(ScanSettings{}, list.List, index, list.Roots, host), StepResult::Completed);
        return BlocksCompared() - before;
    }
};

// What the comparison must publish for one run listed in this order: the
// files of each content that two or more still have, in the order listed,
// the groups in the order of their first files.
std::vector<Published> ExpectedGroups(const std::vector<RunFile>& files, const std::set<std::string>& gone)
{
    std::map<std::uint32_t, std::vector<const RunFile*>> byContent;
    std::vector<std::uint32_t> contentsInOrder;
    for (const RunFile& file : files) {
        if (gone.count(file.Listed.Path) != 0)
            continue;
        auto& sharing = byContent[file.Content];
        if (sharing.empty())
            contentsInOrder.push_back(file.Content);
        sharing.push_back(&file);
    }
    std::vector<Published> expected;
    for (const std::uint32_t content : contentsInOrder) {
        const auto& sharing = byContent[content];
        for (std::size_t k = 0; sharing.size() >= 2 && k < sharing.size(); ++k) {
            const ListedFile& file = sharing[k]->Listed;
            expected.push_back(Published{ResultList::Identical, file.Path, k > 0, file.Size});
        }
    }
    return expected;
}

std::string RandomBytes(std::uint64_t size, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// One pattern for all, but for the (up to eight) bytes at offset that tell
// the content.
std::string AlikeButAt(std::uint64_t size, std::uint64_t offset, std::uint32_t content)
{
    std::string bytes = RandomBytes(size, 7);
    const std::uint64_t tag = content + 1;
    std::memcpy(&bytes[offset], &tag, std::min<std::uint64_t>(sizeof tag, size - offset));
    return bytes;
}

// The comparison reads a file in blocks of this size once a run is too large
// to keep open together.
constexpr std::uint64_t blockBytes = 64u << 10;

TEST_F(CraftedContentTest, OneHashForEveryFileCostsNLogNBlockComparisons)
{
    struct Case {
        const char* name;
        std::uint32_t files;
        std::uint64_t size;
        std::uint32_t contents;  // the content of file i is i * 7919 % contents
        std::uint64_t differingAt;  // size: random bytes throughout
        std::uint32_t removedEvery;  // 0: none removed
    };
    const Case cases[] = {
        {"16 KiB files, no two alike", 4096, 16384, 4096, 16384, 0},
        {"16 KiB files alike but for their middle, in groups, some gone", 4096, 16384, 1500, 8192, 97},
        {"16 KiB files of three contents, hundreds of each", 1000, 16384, 3, 16384, 0},
        {"small files kept whole, no two alike", 4096, 2048, 4096, 2048, 0},
        {"files of three blocks alike but for their middle block, in groups", 300, 150000, 120, 100000, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string name = "run" + std::to_string(&test - cases);
        const std::vector<RunFile> files = WriteRun(
            name, test.files, test.size,
            [&](std::uint32_t i) { return static_cast<std::uint32_t>(std::uint64_t{i} * 7919 % test.contents); },
            [&](std::uint32_t content) {
                return test.differingAt == test.size ? RandomBytes(test.size, content + 1)
                                                     : AlikeButAt(test.size, test.differingAt, content);
            });
        std::set<std::string> removed;
        for (std::uint32_t i = 0; test.removedEvery != 0 && i < test.files; i += test.removedEvery)
            removed.insert(files[i].Listed.Path);

        const std::uint64_t compared = Compare(files, removed);

        EXPECT_EQ(host.Entries, ExpectedGroups(files, removed));
        // Ordering N files costs about N log2 N comparisons of each block;
        // comparing all with one file, then the rest with the next, about
        // N squared over 2.
        const std::uint64_t blocks = (test.size + blockBytes - 1) / blockBytes;
        const std::uint64_t bound = 2 * std::uint64_t{test.files} * std::bit_width(test.files) * blocks;
        EXPECT_LE(compared, bound) << "blocks compared for " << test.files << " files";
        EXPECT_GT(compared, 0u);
        std::filesystem::remove_all(tree.Path(name));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The hash in place: files that differ in a single word, wherever it lies,
// are told apart by their hashes alone, with no block compared, although
// they are too many to keep open and share their heads but for that word.
TEST_F(CraftedContentTest, TheKeyedHashTellsApartFilesThatDifferInOneWord)
{
    SetCandidateHash(nullptr);
    struct Case {
        std::uint64_t size;
        std::uint64_t differingAt;
    };
    // The first words, words in the head and past it in either lane, the
    // last whole word, and the bytes after it.
    const Case cases[] = {
        {16384, 0}, {16384, 8}, {16384, 8192}, {16384, 8200}, {16384, 16376}, {16383, 16368}, {16383, 16376},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.size) + " bytes differing at " + std::to_string(test.differingAt));
        const std::string name = "run" + std::to_string(&test - cases);
        const std::vector<RunFile> files = WriteRun(
            name, 300, test.size, [](std::uint32_t i) { return i; },
            [&](std::uint32_t content) { return AlikeButAt(test.size, test.differingAt, content); });

        EXPECT_EQ(Compare(files), 0u);

        EXPECT_TRUE(host.Entries.empty());
        std::filesystem::remove_all(tree.Path(name));
    }
}

// Runs too large to keep open are ordered apart and then merged, each merge
// comparing the first member of a class for all of it. When that member is
// no longer the file listed, the next one stands in for its class.
TEST_F(CraftedContentTest, AClassOutlivesTheFileThatLedIt)
{
    // x leads a class with w in the first run; its copies y and z lie in the
    // second and third, and their bytes come first, so the merges start with
    // them. Every other file is unlike any other.
    constexpr std::uint32_t count = 600, x = 0, w = 5, y = 300, z = 520;
    constexpr std::uint32_t copies = count;  // the content number of x, w, y and z
    const auto bytesOf = [](std::uint32_t content) {
        std::string bytes = RandomBytes(16384, content + 1);
        bytes[0] = content == copies ? '\0' : static_cast<char>(bytes[0] | 1);
        return bytes;
    };
    const std::vector<RunFile> files = WriteRun(
        "run", count, 16384, [](std::uint32_t i) { return i == x || i == w || i == y || i == z ? copies : i; },
        bytesOf);
    const std::string& xPath = files[x].Listed.Path;
    // Opens before the merges: head, whole-file hash, its run.
    constexpr int opensBeforeMerging = 3;
    struct Case {
        const char* name;
        std::string trigger;  // at this file's first open in a merge
        std::function<void()> change;
    };
    const Case cases[] = {
        {"x gone before it is opened", xPath, [&] { ASSERT_EQ(::unlink(xPath.c_str()), 0); }},
        // In the last merge, where nothing opens x again after.
        {"x grown while it is compared", files[z].Listed.Path,
         [&] { std::ofstream(xPath, std::ios::binary | std::ios::app) << "more"; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::ofstream(xPath, std::ios::binary | std::ios::trunc) << bytesOf(copies);
        std::map<std::string, int> opens;
        SetBeforeOpenListener([&](const std::string& path) {
            if (++opens[path] == opensBeforeMerging + 1 && path == test.trigger)
                test.change();
        });
        host.Skips.clear();

        Compare(files);

        SetBeforeOpenListener(nullptr);
        EXPECT_EQ(host.Entries, (std::vector<Published>{
                                    Published{ResultList::Identical, files[w].Listed.Path, false, 16384},
                                    Published{ResultList::Identical, files[y].Listed.Path, true, 16384},
                                    Published{ResultList::Identical, files[z].Listed.Path, true, 16384},
                                }));
        ASSERT_EQ(host.Skips.size(), 1u);
        EXPECT_EQ(host.Skips[0].Path, xPath);
    }
}

}  // namespace
