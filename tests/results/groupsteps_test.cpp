/*
 * Checks the steps that renumber and thin a results list of (group, size) entries. They are first
 * run against hand-made tables, built with EntriesOf and read back with RowsOf. They are then run
 * against the plain step-by-step procedures written here as oracles. The oracles work on
 * OracleEntry vectors whose id is also stored as each entry's path, so Outcome can pair entries by
 * id after either side has moved or dropped them. CompareWithOracle gives both sides the same 2000
 * random lists per seed and also checks the Survivors a step returns, and the last test records
 * each step's ListEdit and undoes them latest first.
 */
#include "results/groupsteps.h"
#include "tests/results/list_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <tuple>

namespace {

// ---- Tables --------------------------------------------------------------

struct ShiftCase {
    // The list handed to ShiftGroupNumbers, the position it starts raising from, and the list
    // expected back.
    std::vector<Row> before;
    std::size_t position;
    std::vector<Row> after;
};

// Every entry at or after the position gains one and those before it keep their number: from 2,
// {3,3,2,1} becomes {3,3,3,2}. A position equal to the length, or an empty list, changes nothing.
TEST(GroupSteps, ShiftGroupNumbersRaisesFromThePositionOn)
{
    const ShiftCase cases[] = {
        {{{3, 9}, {3, 9}, {2, 5}, {1, 4}}, 2, {{3, 9}, {3, 9}, {3, 5}, {2, 4}}},
        {{{3, 9}, {3, 9}, {2, 5}}, 0, {{4, 9}, {4, 9}, {3, 5}}},
        {{{3, 9}, {3, 9}}, 2, {{3, 9}, {3, 9}}},
        {{}, 0, {}},
    };
    for (const ShiftCase& c : cases) {
        ResultEntries entries = EntriesOf(c.before);
        ShiftGroupNumbers(entries, c.position);
        EXPECT_EQ(RowsOf(entries), c.after) << "from " << c.position;
    }
}

struct OrphanCase {
    const char* what;
    std::vector<Row> list;
    std::uint32_t group;
    // The expected position of the lone entry, or nullopt when the group's first run holds two or
    // more entries or the group is absent.
    std::optional<std::size_t> orphan;
};

// Only the group's first run, read from the top, decides. In "first run decides" the pair at 0 and
// 1 means no orphan, though group 2 reappears alone at 3. In "first run alone" the single entry at
// 0 is the orphan, though a pair of 2 follows.
TEST(GroupSteps, FindOrphanOfGroupLooksAtTheFirstRunFromTheTop)
{
    const OrphanCase cases[] = {
        {"one left", {{3, 9}, {3, 9}, {2, 5}, {1, 4}, {1, 4}}, 2, 2},
        {"two left", {{3, 9}, {3, 9}, {2, 5}, {2, 5}}, 2, std::nullopt},
        {"none left", {{3, 9}, {3, 9}, {1, 4}, {1, 4}}, 2, std::nullopt},
        {"last entry", {{3, 9}, {3, 9}, {1, 4}}, 1, 2},
        {"first run decides", {{2, 9}, {2, 9}, {1, 5}, {2, 4}}, 2, std::nullopt},
        {"first run alone", {{2, 9}, {1, 5}, {2, 4}, {2, 4}}, 2, 0},
    };
    for (const OrphanCase& c : cases)
        EXPECT_EQ(FindOrphanOfGroup(EntriesOf(c.list), c.group), c.orphan) << c.what;
}

struct PruneCase {
    const char* what;
    std::vector<Row> before;
    std::vector<Row> after;
    // For each entry left, its position in the list before pruning.
    Survivors survivors;
};

// A lone entry is dropped and every entry after it gains one, which keeps the neighbouring groups
// apart. In "alone in the middle" entry 2 (group 3) goes, the {2,2,1,1} after it become {3,3,2,2},
// and the survivors skip position 2.
TEST(GroupSteps, PruneSingletonsRemovesLoneEntriesAndRenumbersTheRest)
{
    const PruneCase cases[] = {
        {"nothing alone", {{2, 9}, {2, 9}, {1, 4}, {1, 4}}, {{2, 9}, {2, 9}, {1, 4}, {1, 4}}, {0, 1, 2, 3}},
        {"alone in the middle",
         {{4, 9}, {4, 9}, {3, 7}, {2, 5}, {2, 5}, {1, 4}, {1, 4}},
         {{4, 9}, {4, 9}, {3, 5}, {3, 5}, {2, 4}, {2, 4}},
         {0, 1, 3, 4, 5, 6}},
        {"alone at top and bottom", {{3, 9}, {2, 5}, {2, 5}, {1, 4}}, {{3, 5}, {3, 5}}, {1, 2}},
        {"two alone in a row", {{4, 9}, {4, 9}, {3, 7}, {2, 6}, {1, 4}, {1, 4}}, {{4, 9}, {4, 9}, {3, 4}, {3, 4}},
         {0, 1, 4, 5}},
        {"all alone", {{3, 9}, {2, 5}, {1, 4}}, {}, {}},
        {"empty list", {}, {}, {}},
        // Publication order (rising numbers): raised numbers may meet the
        // kept entries' numbers; runs are still measured from the walk on.
        {"rising numbers", {{1, 4}, {1, 4}, {2, 5}, {3, 6}, {3, 6}}, {{1, 4}, {1, 4}, {4, 6}, {4, 6}}, {0, 1, 3, 4}},
        {"numbers meet", {{3, 9}, {3, 9}, {1, 5}, {2, 4}, {2, 4}}, {{3, 9}, {3, 9}, {3, 4}, {3, 4}}, {0, 1, 3, 4}},
    };
    for (const PruneCase& c : cases) {
        ResultEntries entries = EntriesOf(c.before);
        EXPECT_EQ(PruneSingletons(entries), c.survivors) << c.what;
        EXPECT_EQ(RowsOf(entries), c.after) << c.what;
    }
}

struct RemoveCase {
    const char* what;
    std::vector<Row> before;
    std::vector<std::size_t> checked;
    std::vector<Row> after;
};

// A checked entry that is the last of its group and sits between entries of two other groups
// raises the numbers from its place on before it goes. At the top or bottom, or while a partner is
// still beside it, nothing is raised. In "a middle group" the first of the pair leaves without a
// raise; the second then sits between 4 and 2, so {2,2,2,1,1} become {3,3,3,2,2}.
TEST(GroupSteps, RemoveCheckedRaisesTheNumbersAfterAGroupThatGoes)
{
    // Groups 4, 3, 2 and 1 of two, two, three and two entries, in rows 0–1, 2–3, 4–6 and 7–8.
    const std::vector<Row> list = {{4, 9}, {4, 9}, {3, 7}, {3, 7}, {2, 5}, {2, 5}, {2, 5}, {1, 4}, {1, 4}};
    const RemoveCase cases[] = {
        {"nothing checked", list, {}, list},
        {"a middle group", list, {2, 3}, {{4, 9}, {4, 9}, {3, 5}, {3, 5}, {3, 5}, {2, 4}, {2, 4}}},
        {"the first group: nothing to raise", list, {0, 1},
         {{3, 7}, {3, 7}, {2, 5}, {2, 5}, {2, 5}, {1, 4}, {1, 4}}},
        {"the last group", list, {7, 8}, {{4, 9}, {4, 9}, {3, 7}, {3, 7}, {2, 5}, {2, 5}, {2, 5}}},
        {"one of a group of three", list, {5}, {{4, 9}, {4, 9}, {3, 7}, {3, 7}, {2, 5}, {2, 5}, {1, 4}, {1, 4}}},
        {"one of a pair stays behind", list, {3}, {{4, 9}, {4, 9}, {3, 7}, {2, 5}, {2, 5}, {2, 5}, {1, 4}, {1, 4}}},
        {"two middle groups", list, {2, 3, 4, 5, 6}, {{4, 9}, {4, 9}, {3, 4}, {3, 4}}},
        {"everything", list, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
    };
    for (const RemoveCase& c : cases) {
        ResultEntries entries = EntriesOf(c.before);
        for (const std::size_t i : c.checked)
            entries[i].checked = true;
        // No gauge callback is passed; the tables check only the rows left.
        RemoveChecked(entries, nullptr);
        EXPECT_EQ(RowsOf(entries), c.after) << c.what;
    }
}

TEST(GroupSteps, GroupRunAroundFindsTheRunOnBothSides)
{
    const ResultEntries entries = EntriesOf({{3, 9}, {2, 5}, {2, 5}, {2, 5}, {1, 4}, {2, 3}});
    const std::size_t rows[] = {0, 1, 2, 3, 4, 5};
    // Runs are half-open [first, end) spans of adjacent entries with one number; the 2 at row 5 is
    // its own run because row 4 separates it from rows 1 to 3.
    const std::pair<std::size_t, std::size_t> runs[] = {{0, 1}, {1, 4}, {1, 4}, {1, 4}, {4, 5}, {5, 6}};
    for (const std::size_t row : rows) {
        const GroupRun run = GroupRunAround(entries, row);
        EXPECT_EQ(std::make_pair(run.first, run.end), runs[row]) << "row " << row;
    }
}

// ---- The procedures step by step, as oracles -------------------------------

struct OracleEntry {
    std::uint32_t group;
    std::uint64_t size;
    bool checked;
    // The entry's position when RandomList made it; it is kept through sorting and stored as its
    // path so both sides can be matched.
    int id;
};

void OracleShift(std::vector<OracleEntry>& list, std::size_t position)
{
    // A position at or past the end raises nothing.
    for (std::size_t i = position; i < list.size(); ++i)
        ++list[i].group;
}

void OraclePrune(std::vector<OracleEntry>& list)
{
    // p only moves past runs of two or more. After an erase it stays, so the entry that slid into
    // p is measured next. Runs are counted from p forward, not from the first entry with that
    // number.
    std::size_t p = 0;
    while (p < list.size()) {
        std::size_t run = 1;
        while (p + run < list.size() && list[p + run].group == list[p].group)
            ++run;
        if (run >= 2) {
            p += run;
            continue;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
        // Raising from p after the erase lifts everything that followed the lone entry.
        OracleShift(list, p);
    }
}

// stays: a checked entry whose file could not be deleted; it keeps its place.
void OracleRemoveChecked(std::vector<OracleEntry>& list, std::vector<int>& gauge,
                         bool (*stays)(int id) = [](int) { return false; })
{
    std::size_t i = 0;
    while (i < list.size()) {
        if (!list[i].checked) {
            ++i;
            continue;
        }
        const std::size_t n = list.size();
        // One gauge value per checked entry, taken before it is removed or kept: its position
        // times 95 over the current length. For example, position 2 of 9 gives 21, and because i
        // is below n the values stay below 95.
        gauge.push_back(static_cast<int>(i * 95 / n));
        // An entry that stays still takes its gauge step, and later checks see it as a neighbour.
        if (stays(list[i].id)) {
            ++i;
            continue;
        }
        // The shift starts at i itself, so the leaving entry is raised too and then erased; only
        // the entries after it keep the raise.
        if (i != 0 && i != n - 1 && list[i].group != list[i - 1].group && list[i].group != list[i + 1].group)
            OracleShift(list, i);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Insertion of each entry after every entry the comparison puts first; the
// comparison never calls two entries equal.
void OracleSort(std::vector<OracleEntry>& list)
{
    // Returns -1 when first belongs before second: a larger size, or the same size and a group at
    // least as high. Equal groups give -1 in both directions, so the loop below asks both ways and
    // only moves an entry past one it strictly outranks, keeping equal entries in their order.
    auto compare = [](const OracleEntry& first, const OracleEntry& second) {
        if (first.size < second.size)
            return 1;
        if (first.size > second.size)
            return -1;
        return first.group < second.group ? 1 : -1;
    };
    for (std::size_t i = 1; i < list.size(); ++i) {
        const OracleEntry moving = list[i];
        std::size_t j = i;
        while (j > 0 && compare(moving, list[j - 1]) < 0 && compare(list[j - 1], moving) > 0) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = moving;
    }
}

// Random lists in the shapes the window meets: publication order (rising
// numbers, runs of one to four), the sorted order, and numbers that repeat
// apart from each other, as renumbering can leave them.
std::vector<OracleEntry> RandomList(std::mt19937& random)
{
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> runLength(1, 4);
    std::uniform_int_distribution<int> shape(0, 2);
    // Sizes up to 6 GiB, beyond 32 bits.
    std::uniform_int_distribution<std::uint64_t> size(0, 6ull << 30);
    std::uniform_int_distribution<std::uint32_t> smallNumber(1, 5);
    std::bernoulli_distribution checked(0.3);
    std::vector<OracleEntry> list;
    // The loop adds whole runs, so a list can be up to three entries longer than wanted.
    const int wanted = length(random);
    const int form = shape(random);
    std::uint32_t group = 0;
    while (static_cast<int>(list.size()) < wanted) {
        // Form 2 draws each run's number from 1 to 5, so runs with one number can appear apart or
        // side by side; forms 0 and 1 number the runs 1, 2, 3 in order.
        group = form == 2 ? smallNumber(random) : group + 1;
        // In form 2 about half the runs get size 100, so equal sizes are common.
        const std::uint64_t runSize = form == 2 && random() % 2 == 0 ? 100 : size(random);
        for (int k = runLength(random); k > 0; --k)
            list.push_back(OracleEntry{group, runSize, checked(random), static_cast<int>(list.size())});
    }
    // Sorting comes after the ids are given, so the ids still name entries in their new places.
    if (form == 1)
        OracleSort(list);
    return list;
}

ResultEntries EntriesOf(const std::vector<OracleEntry>& list)
{
    ResultEntries entries;
    for (const OracleEntry& item : list) {
        ResultEntry entry;
        // The path is the id in decimal, read back with atoi by Outcome; the test store keeps it
        // alive.
        entry.path = TestPaths().Add(QByteArray::number(item.id));
        entry.group = item.group;
        entry.size = item.size;
        entry.checked = item.checked;
        entries.push_back(entry);
    }
    return entries;
}

// (id, group) of each entry, in order.
std::vector<std::pair<int, std::uint32_t>> Outcome(const std::vector<OracleEntry>& list)
{
    std::vector<std::pair<int, std::uint32_t>> outcome;
    for (const OracleEntry& item : list)
        outcome.emplace_back(item.id, item.group);
    return outcome;
}

std::vector<std::pair<int, std::uint32_t>> Outcome(const ResultEntries& entries)
{
    std::vector<std::pair<int, std::uint32_t>> outcome;
    for (const ResultEntry& entry : entries)
        outcome.emplace_back(std::atoi(entry.path), entry.group);
    return outcome;
}

// Survivors must name each remaining entry's position before the step.
void ExpectSurvivorsMatch(const Survivors& survivors, const ResultEntries& after, const ResultEntries& before)
{
    // The sizes are asserted first so the loop below never indexes past the list after the step.
    ASSERT_EQ(survivors.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_STREQ(before[survivors[i]].path, after[i].path);
}

// Runs a step and its oracle on the same random lists: the same entries must
// be left, with the same numbers, and the survivors must say where each
// stood before.
template <typename Step, typename Oracle>
void CompareWithOracle(unsigned seed, Step step, Oracle oracle)
{
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        std::vector<OracleEntry> expected = RandomList(random);
        // before is left untouched so the survivors can be checked against the list as the step
        // found it.
        const ResultEntries before = EntriesOf(expected);
        ResultEntries entries = before;
        // The step runs before the oracle, which lets the gauge tests compare what the step
        // recorded from inside the oracle.
        const Survivors survivors = step(entries);
        oracle(expected);
        ASSERT_EQ(Outcome(entries), Outcome(expected)) << "round " << round;
        ExpectSurvivorsMatch(survivors, entries, before);
    }
}

TEST(GroupStepsAgainstOracle, PruneSingletons)
{
    // Fixed seeds make a failing round reproducible.
    CompareWithOracle(
        20240611, [](ResultEntries& entries) { return PruneSingletons(entries); }, OraclePrune);
}

TEST(GroupStepsAgainstOracle, RemoveCheckedWithItsGauge)
{
    std::vector<int> gauge;
    CompareWithOracle(
        77,
        [&gauge](ResultEntries& entries) {
            gauge.clear();
            // The gauge is cleared every round, since CompareWithOracle reuses this lambda.
            return RemoveChecked(entries, [&gauge](int value) { gauge.push_back(value); });
        },
        [&gauge](std::vector<OracleEntry>& list) {
            std::vector<int> expectedGauge;
            OracleRemoveChecked(list, expectedGauge);
            EXPECT_EQ(gauge, expectedGauge);
        });
}

// Deleting checked files where some cannot be deleted: those entries stay,
// and each decision is asked once, from the top, after its gauge step.
TEST(GroupStepsAgainstOracle, RemoveCheckedWhereSomeStay)
{
    // Every third id from 1 cannot be deleted, so entries that stay and entries that leave mix in
    // most lists.
    const auto stays = [](int id) { return id % 3 == 1; };
    std::vector<int> gauge;
    std::vector<int> asked;
    CompareWithOracle(
        31,
        [&](ResultEntries& entries) {
            gauge.clear();
            asked.clear();
            // The answers, one flag per row, are applied afterwards by RemoveMarked, whose
            // survivors the comparison checks.
            const std::vector<bool> leaving = DecideCheckedRemovals(
                entries,
                [&](std::size_t row) {
                    // The row indexes the list as passed in, so the id read from its path names
                    // the entry being decided.
                    asked.push_back(std::atoi(entries[row].path));
                    return !stays(std::atoi(entries[row].path));
                },
                [&gauge](int value) { gauge.push_back(value); });
            return RemoveMarked(entries, leaving);
        },
        [&](std::vector<OracleEntry>& list) {
            // Collected before the oracle runs, since it erases the checked entries that leave.
            std::vector<int> checkedIds;
            for (const OracleEntry& item : list) {
                if (item.checked)
                    checkedIds.push_back(item.id);
            }
            std::vector<int> expectedGauge;
            OracleRemoveChecked(list, expectedGauge, stays);
            EXPECT_EQ(gauge, expectedGauge);
            EXPECT_EQ(asked, checkedIds);
        });
}

TEST(GroupStepsAgainstOracle, RemoveCheckedThenPrune)
{
    CompareWithOracle(
        5,
        [](ResultEntries& entries) {
            const Survivors removed = RemoveChecked(entries, nullptr);
            // ComposeSurvivors must map positions after pruning back through the removal's
            // survivors, so that each final entry names its place in the list before both steps.
            return ComposeSurvivors(removed, PruneSingletons(entries));
        },
        [](std::vector<OracleEntry>& list) {
            // The oracle needs a gauge vector; this one is not checked.
            std::vector<int> gauge;
            OracleRemoveChecked(list, gauge);
            OraclePrune(list);
        });
}

}  // namespace

namespace {

// (id, group, checked) of each entry, in order.
std::vector<std::tuple<int, std::uint32_t, bool>> Whole(const ResultEntries& entries)
{
    std::vector<std::tuple<int, std::uint32_t, bool>> whole;
    for (const ResultEntry& entry : entries)
        whole.emplace_back(std::atoi(entry.path), entry.group, entry.checked);
    return whole;
}

// Any run of removals and renumberings, each written down, is undone by
// undoing the edits latest first: every entry back in its place with its
// number and tick.
TEST(GroupStepsAgainstOracle, UndoingTheEditsOfAnyStepsGivesTheListBack)
{
    std::mt19937 random(4242);
    for (int round = 0; round < 2000; ++round) {
        const ResultEntries before = EntriesOf(RandomList(random));
        ResultEntries entries = before;
        std::vector<ListEdit> edits;
        // random() % 4 gives 0 to 3 and the loop runs while steps >= 0, so there are one to four
        // steps, fewer if the list empties.
        for (int steps = static_cast<int>(random() % 4); steps >= 0 && !entries.empty(); --steps) {
            // Each step gets its own ListEdit, so undoing them one by one in reverse replays the
            // steps backwards.
            ListEdit& edit = edits.emplace_back();
            switch (random() % 3) {
            case 0: {
                std::vector<bool> leaving(entries.size());
                for (std::size_t i = 0; i < leaving.size(); ++i)
                    leaving[i] = random() % 3 == 0;
                RemoveMarked(entries, leaving, &edit);
                break;
            }
            case 1:
                PruneSingletons(entries, &edit);
                break;
            default: {
                // The single steps write their edits as the list model does.
                const std::size_t row = random() % entries.size();
                // The removed entry is copied with its row before the erase, and the raise is
                // written as (row, 1) to match ShiftGroupNumbers from that row.
                edit.removed.emplace_back(row, entries[row]);
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(row));
                edit.raises.emplace_back(row, 1);
                ShiftGroupNumbers(entries, row);
                break;
            }
            }
        }
        // Latest first, because each edit's rows refer to the list as its own step left it.
        while (!edits.empty()) {
            UndoEdit(entries, std::move(edits.back()));
            edits.pop_back();
        }
        // Whole also compares ticks, so an undo that loses a checked flag fails here.
        ASSERT_EQ(Whole(entries), Whole(before)) << "round " << round;
    }
}

}  // namespace
