/*
 * Collects a scan's results without keeping their paths. For each list (identical, empty), Kept
 * stores the group boundaries and one packed 64-bit place per entry in the scan's file list.
 * FileListDone keeps its own duplicate of the file list handle, and the visitors read paths back
 * through ForEachPathInOrder: they order the groups, then map each visited index back to its
 * group. Skipped prints the reason above the progress line and records that something was left
 * out. ScanFinished and ScanStopped set whether the scan completed.
 */
#include "cli/resultcollector.h"

#include "cli/progressline.h"
#include "scan/listorder.h"

#include <algorithm>
#include <numeric>

namespace {

// A place holds the offset in its low 48 bits and the record length in the 16 above. For example,
// offset 1000 and length 80 pack as 80 << 48 | 1000.
constexpr unsigned lengthShift = 48;
constexpr std::uint64_t offsetMask = (std::uint64_t{1} << lengthShift) - 1;

}  // namespace

ResultCollector::ResultCollector(const ScanSettings& scanSettings) : settings(scanSettings) {}

ScanSettings ResultCollector::ReadSettings()
{
    return settings;
}

void ResultCollector::Kept::Add(const PendingEntry& entry)
{
    // A group is opened only when an entry arrives, so every group has at least one entry. A
    // group's entries sit next to each other in places, from its First up to the next group's
    // First, or to the end.
    const std::uint32_t previous = static_cast<std::uint32_t>(groups.size());
    if (GroupNumberAfter(previous, entry.SameGroup) != previous)
        groups.push_back(Group{entry.Size, static_cast<std::uint32_t>(places.size())});
    places.push_back((entry.ListOffset & offsetMask) | std::uint64_t{entry.ListLength} << lengthShift);
}

void ResultCollector::AddResultEntry(const PendingEntry& entry)
{
    (entry.List == ResultList::Identical ? identical : empty).Add(entry);
    // The summary counts each entry as it arrives, so it needs no read of the file list.
    summary.Add(entry.List, entry.SameGroup, entry.Size);
}

void ResultCollector::FileListDone(HANDLE fileList)
{
    // If the duplicate cannot be made, list stays null, and any later visit of a non-empty list
    // returns false.
    const HANDLE copy = DuplicateFileHandle(fileList);
    if (copy == INVALID_HANDLE_VALUE)
        return;
    list = std::make_unique<AFile>();
    list->ErrorHandler.ShowErrorBox = false;
    list->Attach(copy);
}

void ResultCollector::Skipped(Skip what, std::string_view path, std::string_view reason)
{
    skippedAny = true;
    const char* verb = what == Skip::UnreadableFolder ? "cannot read folder "
        : what == Skip::UnreadableFile                ? "cannot read file "
        : what == Skip::ChangedRoot                   ? "folder changed during the scan "
                                                      : "skipped file ";
    PrintAboveProgress("samefold-scan: " + std::string(verb) + std::string(path) + ": " + std::string(reason));
}

void ResultCollector::ScanFinished()
{
    finished = true;
}

void ResultCollector::ScanStopped()
{
    finished = false;
}

bool ResultCollector::Kept::Visit(AFile* list, const std::vector<std::uint32_t>& groupOrder,
                                  const EntryVisitor& visit) const
{
    // A list with no entries succeeds even when no file list handle was kept.
    if (places.empty())
        return true;
    if (list == nullptr)
        return false;
    // Entry k of the visit, and the group it belongs to, in visiting order.
    std::vector<std::uint32_t> entries;
    entries.reserve(places.size());
    // The indexes into places, group by group in groupOrder; visit index k is entries[k].
    for (std::uint32_t g : groupOrder) {
        const std::uint32_t end = g + 1 < groups.size() ? groups[g + 1].First : static_cast<std::uint32_t>(places.size());
        for (std::uint32_t e = groups[g].First; e < end; ++e)
            entries.push_back(e);
    }
    std::size_t orderAt = 0;
    std::uint32_t groupEnd = 0;
    std::uint32_t group = 0;
    const auto placeOf = [&](std::size_t k) {
        const std::uint64_t place = places[entries[k]];
        return ListPlace{place & offsetMask, static_cast<std::uint32_t>(place >> lengthShift)};
    };
    return ForEachPathInOrder(*list, entries.size(), placeOf, [&](std::size_t k, std::string_view path) {
        // Entries come group by group, in groupOrder.
        while (k == groupEnd) {
            group = groupOrder[orderAt++];
            groupEnd += (group + 1 < groups.size() ? groups[group + 1].First : static_cast<std::uint32_t>(places.size()))
                - groups[group].First;
        }
        // Group numbers are reported from 1, as the group's index plus one.
        return visit(VisitedEntry{path, groups[group].Size, group + 1});
    });
}

bool ResultCollector::VisitIdenticalInListOrder(const EntryVisitor& visit) const
{
    std::vector<std::uint32_t> order(identical.groups.size());
    std::iota(order.begin(), order.end(), 0u);
    // Groups are compared by size and by their 1-based number. stable_sort keeps groups that
    // compare equal in the order they arrived.
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return CompareInListOrder(identical.groups[a].Size, a + 1, identical.groups[b].Size, b + 1) < 0;
    });
    return identical.Visit(list.get(), order, visit);
}

bool ResultCollector::VisitEmptyFiles(const EntryVisitor& visit) const
{
    std::vector<std::uint32_t> order(empty.groups.size());
    std::iota(order.begin(), order.end(), 0u);
    // Empty files keep the order in which they arrived.
    return empty.Visit(list.get(), order, visit);
}

std::vector<CollectedEntry> ResultCollector::Copied(const std::function<bool(const EntryVisitor&)>& visiting)
{
    std::vector<CollectedEntry> copies;
    // The path is copied into its own string because the view points into a window buffer that the
    // next window overwrites.
    visiting([&](const VisitedEntry& entry) {
        copies.push_back(CollectedEntry{std::string(entry.Path), entry.Size, entry.Group});
        return true;
    });
    return copies;
}

std::vector<CollectedEntry> ResultCollector::IdenticalInListOrder() const
{
    return Copied([this](const EntryVisitor& visit) { return VisitIdenticalInListOrder(visit); });
}

std::vector<CollectedEntry> ResultCollector::EmptyFiles() const
{
    return Copied([this](const EntryVisitor& visit) { return VisitEmptyFiles(visit); });
}
