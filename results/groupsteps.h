// The group-number steps of a results list, over the entries themselves.
//
// The bulk steps (PruneSingletons, RemoveChecked) give exactly the numbers of
// removing entries one at a time from the top and raising the numbers of all
// later entries after each removal that takes a group away. They get there in
// one pass: every entry not yet reached has received the same raises, so a
// running count of them is all the walk needs.
#pragma once

#include "results/resultentry.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A deque: a list of a million entries grows a block at a time, never
// holding its old and new storage at once as a vector does when it moves.
using ResultEntries = std::deque<ResultEntry>;

// For each entry left after a step, in order, its position before the step.
using Survivors = std::vector<std::size_t>;

// The group number of an entry appended now: 1 for the first entry;
// otherwise the last entry's number, plus 1 unless sameGroup. O(1).
std::uint32_t NextGroupNumber(const ResultEntries& entries, bool sameGroup);

// Adds 1 to the group number of every entry at position or later. O(n).
void ShiftGroupNumbers(ResultEntries& entries, std::size_t position);

// The first run from the top of entries numbered group: the position of its
// entry when it has exactly one, nothing otherwise (also when no entry has
// that number). O(n).
std::optional<std::size_t> FindOrphanOfGroup(const ResultEntries& entries, std::uint32_t group);

// The entries next to row (row included) that carry row's number: [first, end).
struct GroupRun {
    std::size_t first;
    std::size_t end;
};
GroupRun GroupRunAround(const ResultEntries& entries, std::size_t row);

// What a step did to a list, enough to undo it: the entries it removed and
// the raises it gave the numbers of the entries it kept.
struct ListEdit {
    // Each removed entry with its position before the step, in list order.
    std::vector<std::pair<std::size_t, ResultEntry>> removed;
    // Where the raise changes, in order: from the kept entry at position
    // (after the step) on, numbers are raise higher than before the step,
    // until the next change. Before the first change nothing was raised.
    std::vector<std::pair<std::size_t, std::uint32_t>> raises;
};

// Puts back what edit took: lowers the kept entries' numbers by their raise
// and puts each removed entry back at its position. O(n).
void UndoEdit(ResultEntries& entries, ListEdit&& edit);

// For each entry, whether every entry of its group is checked; groups
// counts those groups. O(n).
std::vector<bool> WholeGroupsChecked(const ResultEntries& entries, std::size_t& groups);

// Removes every run of a single entry, walking from the top; each removal
// raises the number of every entry after it by one. O(n). With edit, the
// step is written down there.
Survivors PruneSingletons(ResultEntries& entries, ListEdit* edit = nullptr);

// Which entries leave (true) in a removal of the checked ones from the top:
// leaves decides for each checked entry, given its position in entries, in
// turn. Before each decision,
// progress receives i * 95 / n, i being the entry's position and n the number
// of entries at that moment, every entry decided to leave before it having
// gone. O(n) plus the decisions.
std::vector<bool> DecideCheckedRemovals(const ResultEntries& entries,
                                        const std::function<bool(std::size_t position)>& leaves,
                                        const std::function<void(int)>& progress);

// Removes the entries marked leaving, walking from the top. A leaving entry
// that is neither first nor last and whose number differs from both
// neighbours (its group goes with it) raises the number of every later entry
// by one. O(n). With edit, the step is written down there.
Survivors RemoveMarked(ResultEntries& entries, const std::vector<bool>& leaving, ListEdit* edit = nullptr);

// Removes every checked entry: RemoveMarked of DecideCheckedRemovals with
// every checked entry leaving.
Survivors RemoveChecked(ResultEntries& entries, const std::function<void(int)>& progress);

// The survivors of two steps in a row, as positions before the first.
Survivors ComposeSurvivors(const Survivors& first, const Survivors& second);
