#include "scan/compare.h"

#include "scan/contentgroups.h"
#include "scan/filelist.h"
#include "scan/publish.h"
#include "scan/scanstate.h"

#include <string>
#include <vector>

namespace {

// Runs longer than this fetch their records from the list each time.
constexpr std::uint32_t maxRememberedRecords = 4096;

class Comparison : public RunMembers {
public:
    Comparison(const ScanSettings& settings, AFile& list, SizeIndex& index, const ScanRoots& roots, ScanHost& host)
        : settings(settings),
          list(list),
          index(index),
          roots(roots),
          host(host),
          n(static_cast<std::uint32_t>(index.size()))
    {
    }

    bool RecordOf(std::uint32_t member, FileRecord& record) override { return RecordAt(runStart + member, record); }
    const ScanRoots& Roots() const override { return roots; }
    void Skipped(Skip what, const std::string& path, std::string_view reason) override
    {
        host.Skipped(what, path, reason);
    }

    StepResult Run()
    {
        ScanPercent = 0;
        FilesCounter = 0;
        for (std::uint32_t start = 0; start < n;) {
            std::uint32_t end = start + 1;
            while (end < n && index[end].Size == index[start].Size)
                ++end;
            const StepResult status = (index[start].Size == 0 && settings.ProcessEmpty) ? PublishEmpty(start, end)
                                                                                       : CompareRun(start, end);
            if (status != StepResult::Completed)
                return status;
            start = end;
        }
        ScanPercent = 100;
        return StepResult::Completed;
    }

private:
    // The record of a position; those of the run being compared are fetched
    // once, as they are asked for again when opened and when published.
    bool RecordAt(std::uint32_t position, FileRecord& record)
    {
        const bool inRun = position >= runStart && position - runStart < runRecords.size();
        if (inRun && !runRecords[position - runStart].Path.empty()) {
            record = runRecords[position - runStart];
            return true;
        }
        if (!FetchFileRecord(list, index[position].Offset, record)) {
            ReportUnreadableFileList();
            return false;
        }
        if (inRun)
            runRecords[position - runStart] = record;
        return true;
    }

    bool Publish(ResultList target, std::uint32_t position, bool sameGroup)
    {
        FileRecord record;
        if (!RecordAt(position, record))
            return false;
        PublishEntry(host, target, record.Path, sameGroup, index[position].Size, record.Identity);
        index[position].Done = 1;
        return true;
    }

    // Marks one more position done; false when a stop request ends the step.
    bool CountPosition(std::uint32_t position)
    {
        ReportPosition(static_cast<std::int32_t>(std::uint64_t{100} * position / n));
        return !StopRequested;
    }

    StepResult PublishEmpty(std::uint32_t start, std::uint32_t end)
    {
        for (std::uint32_t p = start; p < end; ++p) {
            WaitWhilePaused();
            if (!Publish(ResultList::Empty, p, false))
                return StepResult::Failed;
        }
        return StepResult::Completed;
    }

    StepResult CompareRun(std::uint32_t start, std::uint32_t end)
    {
        runStart = start;
        runRecords.assign(end - start <= maxRememberedRecords ? end - start : 0, FileRecord());
        RunGroups run;
        if (end - start > 1) {
            const StepResult grouped = GroupRunByContent(index[start].Size, end - start, *this, run);
            if (grouped != StepResult::Completed)
                return grouped;
        }
        std::vector<int> groupLedBy(end - start, -1);
        for (std::size_t g = 0; g < run.Groups.size(); ++g)
            groupLedBy[run.Groups[g].front()] = static_cast<int>(g);

        for (std::uint32_t p = start; p < end; ++p) {
            WaitWhilePaused();
            const std::uint32_t member = p - start;
            if (p + 1 < end) {
                if (index[p].Done || run.States[member] == FileState::CannotOpen)
                    continue;
                if (groupLedBy[member] >= 0 && !PublishGroup(start, run.Groups[static_cast<std::size_t>(groupLedBy[member])]))
                    return StepResult::Failed;
            }
            if (!CountPosition(p))
                return StepResult::Stopped;
        }
        return StepResult::Completed;
    }

    bool PublishGroup(std::uint32_t start, const std::vector<std::uint32_t>& group)
    {
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!Publish(ResultList::Identical, start + group[i], i > 0))
                return false;
        }
        return true;
    }

    const ScanSettings& settings;
    AFile& list;
    SizeIndex& index;
    const ScanRoots& roots;
    ScanHost& host;
    const std::uint32_t n;
    std::uint32_t runStart = 0;
    std::vector<FileRecord> runRecords;  // an empty path where not fetched yet
};

}  // namespace

StepResult CompareContents(const ScanSettings& settings, AFile& list, SizeIndex& index, const ScanRoots& roots,
                           ScanHost& host)
{
    return Comparison(settings, list, index, roots, host).Run();
}
