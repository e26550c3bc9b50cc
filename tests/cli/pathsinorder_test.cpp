// Paths read back from a real file list in an order unlike the list's, a
// small window at a time, as samefold-scan writes its results.
#include "cli/pathsinorder.h"
#include "scan/filelist.h"
#include "tests/common/file_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

class PathsInOrderTest : public ::testing::Test {
protected:
    // Writes records with the given paths to a list file and opens it for reading.
    void WriteList(const std::vector<std::string>& paths)
    {
        std::string bytes;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            places.push_back(ListPlace{bytes.size(), static_cast<std::uint32_t>(FileRecordSize(paths[i].size()))});
            EncodeFileRecord(FileRecord{i, static_cast<std::uint32_t>(i), 0, {}, paths[i]}, bytes);
        }
        const std::string name = tree.Write("list", bytes);
        list.ErrorHandler.ShowErrorBox = false;
        ASSERT_TRUE(list.Open(name.c_str()));
    }

    FileTree tree;
    AFile list;
    std::vector<ListPlace> places;
};

TEST_F(PathsInOrderTest, EveryPathComesInTheOrderAskedWhateverTheWindow)
{
    std::mt19937 random(7);
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i)
        paths.push_back("/tree/" + std::string(random() % 120, 'a' + static_cast<char>(i % 26)) + std::to_string(i));
    paths.push_back("/" + std::string(MaxRecordPath - 1, 'z'));
    WriteList(paths);
    std::vector<std::size_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    // From windows smaller than one record to one window for all.
    for (const std::uint64_t budget : {std::uint64_t{100}, std::uint64_t{20000}, std::uint64_t{1} << 24}) {
        SCOPED_TRACE(budget);
        std::vector<std::string> read;
        const bool done = ForEachPathInOrder(
            list, order.size(), [&](std::size_t k) { return places[order[k]]; },
            [&](std::size_t k, std::string_view path) {
                EXPECT_EQ(k, read.size());
                read.emplace_back(path);
                return true;
            },
            budget);
        ASSERT_TRUE(done);
        ASSERT_EQ(read.size(), order.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            ASSERT_EQ(read[k], paths[order[k]]) << k;
    }
}

TEST_F(PathsInOrderTest, AVisitThatSaysNoEndsTheWalkAndAPlaceWithNoRecordFails)
{
    WriteList({"/a", "/bb", "/ccc"});
    int visited = 0;
    EXPECT_TRUE(ForEachPathInOrder(list, 3, [&](std::size_t k) { return places[k]; },
                                   [&](std::size_t, std::string_view) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2);
    const std::vector<ListPlace> wrong = {
        {places[0].Offset, places[0].Length + 1},  // not the record's length
        {places[2].Offset + places[2].Length, places[0].Length},  // past the list's end
        {places[1].Offset + 1, places[1].Length},  // not where a record starts
    };
    for (const ListPlace& place : wrong) {
        EXPECT_FALSE(ForEachPathInOrder(list, 1, [&](std::size_t) { return place; },
                                        [](std::size_t, std::string_view) { return true; }));
    }
}

}  // namespace
