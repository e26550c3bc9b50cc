/*
 * Checks ScanSummary, which gathers published results one Add call at a time, and SummaryText,
 * which turns the totals into one sentence. An Identical entry with SameGroup false starts a new
 * group. One with SameGroup true adds its size to CopyBytes. Empty entries count only as empty
 * files, even when they fall between the files of one group. The sentence shows copy bytes as
 * bytes below 1 KiB, as Kb with two decimals below 1 MiB, and as Mb with two decimals from there
 * on, even at 6 GiB.
 */
#include "scan/scansummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One result as the scan publishes it: the list it goes to, whether it continues the current
// group, and its size.
struct Published {
    ResultList List;
    bool SameGroup;
    std::uint64_t Size;
};

constexpr ResultList identical = ResultList::Identical;
constexpr ResultList empty = ResultList::Empty;
constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t GiB = 1024 * MiB;

TEST(ScanSummaryTest, CountsGroupsCopiesAndEmptyFilesIntoTheSentence)
{
    struct Case {
        const char* name;
        std::vector<Published> entries;
        std::uint64_t copyBytes;
        const char* text;
    };
    // Worked example: three 512-byte files of one group give 2 × 512 = 1024 copy bytes, since the
    // first is not counted, and so 1.00 Kb. MiB − 1 bytes divided by 1024 rounds to 1024.00 Kb
    // rather than switching to Mb.
    const std::vector<Case> cases = {
        {"nothing found", {}, 0, "Found 0 groups of identical files; the copies take 0 bytes."},
        {"the first file of a group is no copy",
         {{identical, false, 1023}, {identical, true, 1023}},
         1023,
         "Found 1 groups of identical files; the copies take 1023 bytes."},
        {"every later file of a group is a copy",
         {{identical, false, 512}, {identical, true, 512}, {identical, true, 512}},
         KiB,
         "Found 1 groups of identical files; the copies take 1.00 Kb."},
        {"copies of several groups add up",
         {{identical, false, 1023}, {identical, true, 1023}, {identical, false, 1}, {identical, true, 1}},
         KiB,
         "Found 2 groups of identical files; the copies take 1.00 Kb."},
        {"just below a mebibyte",
         {{identical, false, MiB - 1}, {identical, true, MiB - 1}},
         MiB - 1,
         "Found 1 groups of identical files; the copies take 1024.00 Kb."},
        {"empty files published between the files of a group",
         {{identical, false, MiB}, {empty, false, 0}, {identical, true, MiB}, {empty, false, 0}},
         MiB,
         "Found 1 groups of identical files; the copies take 1.00 Mb. 2 empty files were listed apart."},
        {"three groups and empty files",
         {{empty, false, 0},
          {identical, false, 512},
          {identical, true, 512},
          {identical, false, 700},
          {identical, true, 700},
          {identical, false, 324},
          {identical, true, 324},
          {empty, false, 0}},
         1536,
         "Found 3 groups of identical files; the copies take 1.50 Kb. 2 empty files were listed apart."},
        {"empty files only",
         {{empty, false, 0}},
         0,
         "Found 0 groups of identical files; the copies take 0 bytes. 1 empty files were listed apart."},
        {"copies past 32 bits",
         {{identical, false, 3 * GiB}, {identical, true, 3 * GiB}, {identical, true, 3 * GiB}},
         6 * GiB,
         "Found 1 groups of identical files; the copies take 6144.00 Mb."},
    };
    // SCOPED_TRACE names the failing case, and each case starts from a fresh summary so totals
    // never carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSummary summary;
        for (const Published& entry : c.entries)
            summary.Add(entry.List, entry.SameGroup, entry.Size);
        EXPECT_EQ(summary.CopyBytes, c.copyBytes);
        EXPECT_EQ(SummaryText(summary), c.text);
    }
}

TEST(ScanSummaryTest, WritesLargeCountsInPlainDigits)
{
    // Sets the counters directly, without Add, to check that large counts are written without
    // separators or units.
    ScanSummary summary;
    summary.Groups = 123456789;
    summary.EmptyFiles = 987654321;
    EXPECT_EQ(SummaryText(summary),
              "Found 123456789 groups of identical files; the copies take 0 bytes. "
              "987654321 empty files were listed apart.");
}

}  // namespace
