#include "cli/resultcollector.h"

#include "cli/progressline.h"
#include "scan/listorder.h"

#include <algorithm>
#include <numeric>

ResultCollector::ResultCollector(const ScanSettings& scanSettings) : settings(scanSettings) {}

ScanSettings ResultCollector::ReadSettings()
{
    return settings;
}

void ResultCollector::AddResultEntry(const PendingEntry& entry)
{
    std::vector<CollectedEntry>& list = entry.List == ResultList::Identical ? identical : empty;
    const std::uint32_t group = GroupNumberAfter(list.empty() ? 0 : list.back().Group, entry.SameGroup);
    list.push_back(CollectedEntry{std::string(entry.Path), entry.Size, group});
    summary.Add(entry.List, entry.SameGroup, entry.Size);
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

std::vector<std::uint32_t> ResultCollector::IdenticalListOrder() const
{
    std::vector<std::uint32_t> order(identical.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return CompareInListOrder(identical[a].Size, identical[a].Group, identical[b].Size, identical[b].Group) < 0;
    });
    return order;
}

std::vector<CollectedEntry> ResultCollector::IdenticalInListOrder() const
{
    std::vector<CollectedEntry> ordered;
    ordered.reserve(identical.size());
    for (std::uint32_t position : IdenticalListOrder())
        ordered.push_back(identical[position]);
    return ordered;
}
