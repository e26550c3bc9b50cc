// Ticking the copies of every group by a rule: which file each rule keeps,
// which groups the folder rule leaves alone, and what the count says.
#include "results/copyselection.h"
#include "tests/results/list_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One character an entry: 'x' ticked, '.' not; a space where a group ends.
std::string TicksOf(const ResultEntries& entries)
{
    std::string ticks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].group != entries[i - 1].group)
            ticks += ' ';
        ticks += entries[i].checked ? 'x' : '.';
    }
    return ticks;
}

struct Case {
    const char* name;
    std::vector<File> files;
    KeepChoice choice;
    const char* ticks;  // after SelectCopies
    std::size_t files_ticked;
    std::uint64_t bytes;
};

const std::vector<File> ByTime = {
    {1, "/p/a", 5, 10}, {1, "/p/b", 9, 10}, {1, "/p/c", 9, 10}, {1, "/p/d", 2, 10},  // newest tie in the middle
    {2, "/p/e", 2, 100}, {2, "/p/f", 1, 100}, {2, "/p/g", 1, 100}, {2, "/p/h", 8, 100},  // oldest tie in the middle
    {3, "/p/i", 4, 1000}, {3, "/p/j", 4, 1000}, {3, "/p/k", 4, 1000},  // all equal: the first
};

const std::vector<File> InFolders = {
    {1, "/a/Database/f", 0, 10}, {1, "/a/Data/f", 0, 10}, {1, "/a/Data/sub/f", 0, 10},  // boundary, then two below
    {2, "/b/f", 0, 100, true}, {2, "/c/f", 0, 100},  // none below: left alone, its tick too
    {3, "/x/f", 0, 1000}, {3, "/a/Data/deep/er/f", 0, 1000},  // below, deep down
};

const Case Cases[] = {
    {"the first in the list",
     {{1, "/a", 0, 10}, {1, "/b", 0, 10}, {1, "/c", 0, 10}, {2, "/d", 0, 100}, {2, "/e", 0, 100}, {3, "/f", 0, 7}},
     {KeepRule::First, {}},
     ".xx .x .",
     3,
     120},
    {"newest: the greatest time, ties to the first", ByTime, {KeepRule::Newest, {}}, "x.xx xxx. .xx", 8, 2330},
    {"oldest: the smallest time, ties to the first", ByTime, {KeepRule::Oldest, {}}, "xxx. x.xx .xx", 8, 2330},
    {"shortest path, ties to the first",
     {{1, "/aa/x", 0, 10}, {1, "/b/y", 0, 10}, {1, "/c/z", 0, 10}, {1, "/dddd", 0, 10}, {2, "/long/x", 0, 100},
      {2, "/x", 0, 100}},
     {KeepRule::ShortestPath, {}},
     "x.xx x.",
     4,
     130},
    {"in a folder", InFolders, {KeepRule::InFolder, "/a/Data"}, "x.x x. x.", 3, 1020},
    {"in a folder given with a trailing slash", InFolders, {KeepRule::InFolder, "/a/Data/"}, "x.x x. x.", 3, 1020},
    {"in a folder not a prefix of any path", InFolders, {KeepRule::InFolder, "/a/Dat"}, "... x. ..", 0, 0},
    {"in the root folder, which holds everything", InFolders, {KeepRule::InFolder, "/"}, ".xx .x .x", 4, 1120},
    {"in no folder at all", InFolders, {KeepRule::InFolder, {}}, "... x. ..", 0, 0},
    {"earlier ticks in a covered group",
     {{1, "/a", 0, 10, true}, {1, "/b", 0, 10, true}, {1, "/c", 0, 10}, {2, "/dd", 0, 100, true}, {2, "/e", 0, 100}},
     {KeepRule::First, {}},
     ".xx .x",
     3,
     120},
    {"earlier ticks with the kept one ticked",
     {{1, "/aa", 0, 10, true}, {1, "/b", 0, 10, true}, {1, "/cc", 0, 10}},
     {KeepRule::ShortestPath, {}},
     "x.x",
     2,
     20},
    {"an empty list", {}, {KeepRule::InFolder, "/"}, "", 0, 0},
};

TEST(CopySelection, EachRuleKeepsItsFileAndTicksTheRest)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        ResultEntries entries = EntriesOf(c.files);
        const CopyCount count = CountCopies(entries, c.choice);
        SelectCopies(entries, c.choice);
        EXPECT_EQ(TicksOf(entries), c.ticks);
        EXPECT_EQ(std::make_pair(count.Files, count.Bytes), std::make_pair(c.files_ticked, c.bytes));
    }
}

// The count is what a selection ticks in the groups it covers, even after
// the selection has been made: a second count of the same choice agrees.
TEST(CopySelection, CountingAfterSelectingGivesTheSameCount)
{
    ResultEntries entries = EntriesOf(InFolders);
    const KeepChoice choice{KeepRule::InFolder, "/a/Data"};
    const CopyCount before = CountCopies(entries, choice);
    SelectCopies(entries, choice);
    const CopyCount after = CountCopies(entries, choice);
    EXPECT_EQ(std::make_pair(after.Files, after.Bytes), std::make_pair(before.Files, before.Bytes));
}

}  // namespace
