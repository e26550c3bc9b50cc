/*
 * Bulk removals walk the list once from the top with a running shift, the raise every unreached
 * entry has received so far. They hand each entry to a Compactor, which slides kept entries
 * forward and, given a ListEdit, records removals and where the raise changes. UndoEdit replays
 * such a record backwards, and ComposeSurvivors chains the position maps that the steps return.
 */
#include "results/groupsteps.h"

#include "scan/listorder.h"

#include <algorithm>
#include <utility>

namespace {

// Compacts the entries being kept to the front as a pass goes by; with an
// edit, it writes down what it removes and how it renumbers.
class Compactor {
public:
    // Reserving the full size means survivors never reallocates during a walk.
    Compactor(ResultEntries& list, ListEdit* edit) : entries(list), edit(edit) { survivors.reserve(list.size()); }

    void Keep(std::size_t position, std::uint32_t group)
    {
        // Callers pass the old number plus the walk's shift, so this difference is that shift.
        if (edit != nullptr)
            NoteRaise(group - entries[position].group);
        entries[position].group = group;
        // The target slot lies at or before position and its entry was already moved out or
        // dropped, so nothing still needed is overwritten.
        if (position != survivors.size())
            entries[survivors.size()] = std::move(entries[position]);
        survivors.push_back(position);
    }

    void Drop(std::size_t position)
    {
        if (edit != nullptr)
            edit->removed.emplace_back(position, std::move(entries[position]));
    }

    // How many are kept so far, which is the position the walk has reached.
    std::size_t Kept() const { return survivors.size(); }
    // Needs at least one kept entry; it reads the compacted slot, so the number is the raised one.
    const ResultEntry& LastKept() const { return entries[survivors.size() - 1]; }

    Survivors Finish()
    {
        entries.resize(survivors.size());
        return std::move(survivors);
    }

private:
    // Records a pair only when the raise differs from the last one (0 before any), e.g. raises
    // 0,0,1,1,2 at kept positions 0 to 4 give (2,1) and (4,2).
    void NoteRaise(std::uint32_t raise)
    {
        const std::uint32_t current = edit->raises.empty() ? 0 : edit->raises.back().second;
        if (raise != current)
            edit->raises.emplace_back(survivors.size(), raise);
    }

    ResultEntries& entries;
    ListEdit* edit;
    Survivors survivors;
};

}  // namespace

std::uint32_t NextGroupNumber(const ResultEntries& entries, bool sameGroup)
{
    return GroupNumberAfter(entries.empty() ? 0 : entries.back().group, sameGroup);
}

void ShiftGroupNumbers(ResultEntries& entries, std::size_t position)
{
    for (std::size_t i = position; i < entries.size(); ++i)
        ++entries[i].group;
}

std::optional<std::size_t> FindOrphanOfGroup(const ResultEntries& entries, std::uint32_t group)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].group != group)
            continue;
        // Only the first run carrying the number is judged: it is alone when the next entry is the
        // end or another group.
        const bool alone = i + 1 == entries.size() || entries[i + 1].group != group;
        return alone ? std::optional<std::size_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

GroupRun GroupRunAround(const ResultEntries& entries, std::size_t row)
{
    const std::uint32_t group = entries[row].group;
    GroupRun run{row, row + 1};
    while (run.first > 0 && entries[run.first - 1].group == group)
        --run.first;
    while (run.end < entries.size() && entries[run.end].group == group)
        ++run.end;
    return run;
}

std::vector<bool> WholeGroupsChecked(const ResultEntries& entries, std::size_t& groups)
{
    std::vector<bool> whole(entries.size(), false);
    groups = 0;
    for (std::size_t start = 0; start < entries.size();) {
        std::size_t end = start;
        bool all = true;
        // Each run is walked once; all stays true only if every entry in it is checked.
        for (; end < entries.size() && entries[end].group == entries[start].group; ++end)
            all = all && entries[end].checked;
        if (all) {
            ++groups;
            std::fill(whole.begin() + static_cast<std::ptrdiff_t>(start), whole.begin() + static_cast<std::ptrdiff_t>(end), true);
        }
        start = end;
    }
    return whole;
}

void UndoEdit(ResultEntries& entries, ListEdit&& edit)
{
    // Numbers first, while the kept entries still stand where the raises
    // were written down.
    for (std::size_t change = 0; change < edit.raises.size(); ++change) {
        // Each change covers kept positions up to the next change's start, the last one up to the
        // end; e.g. (2,1),(4,2) over six entries lower positions 2 and 3 by 1, and 4 and 5 by 2.
        const std::size_t end = change + 1 < edit.raises.size() ? edit.raises[change + 1].first : entries.size();
        for (std::size_t i = edit.raises[change].first; i < end; ++i)
            entries[i].group -= edit.raises[change].second;
    }
    if (edit.removed.empty())
        return;
    ResultEntries merged;
    std::size_t kept = 0;
    // Removed entries come in ascending old positions, so topping merged up with kept entries
    // before each one rebuilds the old order; e.g. removed at 1 and 3 among kept A,B,C gives
    // A,x,B,y,C.
    for (auto& [position, entry] : edit.removed) {
        while (merged.size() < position)
            merged.push_back(std::move(entries[kept++]));
        merged.push_back(std::move(entry));
    }
    while (kept < entries.size())
        merged.push_back(std::move(entries[kept++]));
    entries = std::move(merged);
}

Survivors PruneSingletons(ResultEntries& entries, ListEdit* edit)
{
    Compactor compactor(entries, edit);
    // Each dropped singleton raises later groups by one; e.g. numbers 1,2,2,3,4,4 drop the lone 1
    // and 3 and keep 3,3 and 6,6.
    std::uint32_t shift = 0;
    for (std::size_t start = 0; start < entries.size();) {
        std::size_t end = start + 1;
        while (end < entries.size() && entries[end].group == entries[start].group)
            ++end;
        if (end - start == 1) {
            compactor.Drop(start);
            ++shift;
        } else {
            for (std::size_t i = start; i < end; ++i)
                compactor.Keep(i, entries[i].group + shift);
        }
        start = end;
    }
    return compactor.Finish();
}

std::vector<bool> DecideCheckedRemovals(const ResultEntries& entries,
                                        const std::function<bool(std::size_t position)>& leaves,
                                        const std::function<void(int)>& progress)
{
    const std::size_t total = entries.size();
    std::vector<bool> leaving(total, false);
    std::size_t gone = 0;
    for (std::size_t k = 0; k < total; ++k) {
        if (!entries[k].checked)
            continue;
        // Entry k's position once earlier leavers have gone; total - gone is never zero, since k
        // itself is still there. E.g. with 10 entries and 2 gone, k = 6 reports 4 * 95 / 8 = 47.
        const std::size_t position = k - gone;
        if (progress)
            progress(static_cast<int>(position * 95 / (total - gone)));
        leaving[k] = leaves(k);
        if (leaving[k])
            ++gone;
    }
    return leaving;
}

Survivors RemoveMarked(ResultEntries& entries, const std::vector<bool>& leaving, ListEdit* edit)
{
    const std::size_t total = entries.size();
    Compactor compactor(entries, edit);
    std::uint32_t shift = 0;
    for (std::size_t k = 0; k < total; ++k) {
        const std::uint32_t group = entries[k].group + shift;
        if (!leaving[k]) {
            compactor.Keep(k, group);
            continue;
        }
        const std::size_t position = compactor.Kept();
        // The next entry has had the same raises as this one, so their own
        // numbers compare as well as the raised ones.
        const bool middle = position != 0 && k + 1 != total;
        // E.g. numbers 1,2,3 with the 2 leaving raise the 3 to 4; a leaving entry with nothing
        // kept before it, or the list's last entry, raises nothing.
        const bool groupGoes
            = middle && group != compactor.LastKept().group && entries[k].group != entries[k + 1].group;
        compactor.Drop(k);
        if (groupGoes)
            ++shift;
    }
    return compactor.Finish();
}

Survivors RemoveChecked(ResultEntries& entries, const std::function<void(int)>& progress)
{
    return RemoveMarked(entries, DecideCheckedRemovals(entries, [](std::size_t) { return true; }, progress));
}

// Looks up each second-step survivor in first; e.g. first {0,2,5} and second {1,2} give {2,5}.
Survivors ComposeSurvivors(const Survivors& first, const Survivors& second)
{
    Survivors composed;
    composed.reserve(second.size());
    for (const std::size_t position : second)
        composed.push_back(first[position]);
    return composed;
}
