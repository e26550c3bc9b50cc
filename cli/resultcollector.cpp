#include "cli/resultcollector.h"

#include "cli/progressline.h"
#include "scan/listorder.h"

#include <algorithm>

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
}

void ResultCollector::Skipped(Skip what, std::string_view path, std::string_view reason)
{
    skippedAny = true;
    const char* verb = what == Skip::UnreadableFolder ? "cannot read folder "
        : what == Skip::UnreadableFile                ? "cannot read file "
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

std::vector<CollectedEntry> ResultCollector::IdenticalInListOrder() const
{
    std::vector<CollectedEntry> ordered = identical;
    std::stable_sort(ordered.begin(), ordered.end(), [](const CollectedEntry& a, const CollectedEntry& b) {
        return CompareInListOrder(a.Size, a.Group, b.Size, b.Group) < 0;
    });
    return ordered;
}
