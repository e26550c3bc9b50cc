#include "scan/compare.h"

#include "scan/bothcores.h"
#include "scan/contentgroups.h"
#include "scan/filelist.h"
#include "scan/keptskips.h"
#include "scan/keyedhash.h"
#include "scan/publish.h"
#include "scan/readahead.h"
#include "scan/recordwindow.h"
#include "scan/scanstate.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// The records fetched together for the runs to come: a quarter of the list,
// within these bounds, so that memory stays small and the list is read
// about four times at most. The first of those runs may take the larger
// bound on its own: its records are read several times over, and one call
// per record costs more than the comparison of a small file. A run larger
// still fetches the rest of its records one at a time.
constexpr std::uint64_t smallestWindow = 2u << 20;
constexpr std::uint64_t largestWindow = 8u << 20;

// Runs of up to batchedRun files are grouped many at a time, whole runs
// shared between both cores, up to batchFiles files in all: handing a second
// core the files of one small run costs more than reading them.
constexpr std::uint32_t batchedRun = 256;
constexpr std::uint32_t batchFiles = 4096;
// Larger runs of about one length (within a factor of two) that follow each
// other are grouped side by side too, up to this many at a time, each whole
// on one core: then what each run does between its reads (fetching
// records, sorting, comparing what was kept) is done on both cores as well.
constexpr std::size_t largeBatchRuns = 16;

// A run of one size grouped beside others: its records come from the window,
// which stays as it is meanwhile, and what it passes over is kept to be told
// when its turn to be published comes.
class BatchedRun : public RunMembers {
public:
    BatchedRun(const RecordWindow& window, const ScanRoots& roots, std::uint32_t start, std::uint32_t end)
        : Start(start), End(end), window(window), roots(roots)
    {
    }

    bool RecordOf(std::uint32_t member, FileRecord& record) override
    {
        window.Get(Start + member, record);
        return true;
    }
    const ScanRoots& Roots() const override { return roots; }
    void Skipped(Skip what, const std::string& path, std::string_view reason) override
    {
        Skips.Keep(what, path, reason);
    }
    void ReadingFrom(std::uint32_t) override {}

    const std::uint32_t Start, End;
    RunGroups Groups;
    StepResult Status = StepResult::Completed;
    KeptSkips Skips;

private:
    const RecordWindow& window;
    const ScanRoots& roots;
};

std::uint64_t WindowBudget(const SizeIndex& index)
{
    std::uint64_t list = 0;
    for (const SizeIndexEntry& entry : index)
        list += entry.Length;
    return std::clamp(list / 4, smallestWindow, largestWindow);
}

class Comparison : public RunMembers {
public:
    Comparison(const ScanSettings& settings, AFile& list, SizeIndex& index, const ScanRoots& roots, ScanHost& host)
        : settings(settings),
          list(list),
          index(index),
          roots(roots),
          host(host),
          n(static_cast<std::uint32_t>(index.size())),
          windowBudget(WindowBudget(index)),
          rootLooks(roots.Count(), 0),
          readAhead(roots)
    {
    }

    bool RecordOf(std::uint32_t member, FileRecord& record) override { return RecordAt(runStart + member, record); }
    const ScanRoots& Roots() const override { return roots; }
    void Skipped(Skip what, const std::string& path, std::string_view reason) override
    {
        host.Skipped(what, path, reason);
    }
    void ReadingFrom(std::uint32_t member) override { ReadAheadFrom(runStart + member); }

    StepResult Run()
    {
        ScanPercent = 0;
        FilesCounter = 0;
        for (std::uint32_t start = 0; start < n;) {
            std::uint32_t end = RunEnd(start);
            StepResult status = StepResult::Completed;
            if (IsEmptyRun(start))
                status = PublishEmpty(start, end);
            else
                status = CompareBatch(start, end);
            if (status != StepResult::Completed)
                return status;
            start = end;
        }
        ScanPercent = 100;
        return StepResult::Completed;
    }

private:
    std::uint32_t RunEnd(std::uint32_t start) const
    {
        std::uint32_t end = start + 1;
        while (end < n && index[end].Size == index[start].Size)
            ++end;
        return end;
    }

    bool IsEmptyRun(std::uint32_t start) const { return index[start].Size == 0 && settings.ProcessEmpty; }

    // Whether the window holds every record the run's grouping reads.
    bool WindowHoldsRun(std::uint32_t start, std::uint32_t end) const
    {
        if (end - start < 2)
            return true;
        for (std::uint32_t p = start; p < end; ++p) {
            if (index[p].Length != 0 && !window.Holds(p))
                return false;
        }
        return true;
    }

    // Whether the comparison reads the record of the position at all.
    bool NeedsRecord(std::uint32_t position) const
    {
        const std::uint64_t size = index[position].Size;
        if (size == 0 && settings.ProcessEmpty)
            return true;
        return (position > 0 && index[position - 1].Size == size) || (position + 1 < n && index[position + 1].Size == size);
    }

    // Fetches the records of the runs from start on, whole runs as many as
    // the budget holds (of a run larger than that, its first records),
    // unless the window holds start's already.
    bool FetchRecordsFrom(std::uint32_t start)
    {
        if (window.Holds(start))
            return true;
        std::vector<std::uint32_t> positions;
        std::uint64_t total = 0;
        for (std::uint32_t run = start; run < n;) {
            std::uint32_t end = run + 1;
            while (end < n && index[end].Size == index[run].Size)
                ++end;
            const std::size_t before = positions.size();
            std::uint64_t added = 0;
            for (std::uint32_t p = run; p < end; ++p) {
                if (!NeedsRecord(p) || index[p].Length == 0)
                    continue;
                if (before == 0 && total + added + index[p].Length > largestWindow && !positions.empty())
                    break;
                added += index[p].Length;
                positions.push_back(p);
            }
            if (before != 0 && total + added > windowBudget) {
                positions.resize(before);
                break;
            }
            total += added;
            run = end;
        }
        if (window.Load(list, index, positions))
            return true;
        ReportUnreadableFileList();
        return false;
    }

    // Gives the reader ahead the files from position start on whose records
    // are at hand, as far as it takes them, while reading ahead pays.
    void ReadAheadFrom(std::uint32_t start)
    {
        readAhead.Reached(start);
        if (!readAhead.Wanted())
            return;
        FileRecord record;
        for (readAheadNext = std::max(readAheadNext, start); readAheadNext < n; ++readAheadNext) {
            const std::uint32_t p = readAheadNext;
            if (!NeedsRecord(p) || index[p].Size == 0)
                continue;
            if (!window.Holds(p) || !readAhead.Takes(p, index[p].Size))
                break;
            window.Get(p, record);
            readAhead.Add(p, record);
        }
    }

    bool RecordAt(std::uint32_t position, FileRecord& record)
    {
        if (window.Holds(position)) {
            window.Get(position, record);
            return true;
        }
        if (!FetchFileRecord(list, index[position].Offset, record, index[position].Length)) {
            ReportUnreadableFileList();
            return false;
        }
        return true;
    }

    void Publish(ResultList target, std::uint32_t position, const FileRecord& record, bool sameGroup)
    {
        PublishEntry(host, target, record.Path, sameGroup, index[position].Size, record.Identity,
                     index[position].Offset, index[position].Length);
        index[position].Done = 1;
    }

    // Whether the record's root still is, by its path, the folder walked:
    // files were read through the folder held open, and are listed by its
    // path. Each root is looked at once per publication (the groups of a run
    // of one size, published together, or a run of empty files), and again
    // after a pause; the host hears of the first that is not.
    bool RootStillWalked(const FileRecord& record)
    {
        if (record.Root >= rootLooks.size()) {
            host.Skipped(Skip::ChangedRoot, record.Path, "not below a scanned folder");
            return false;
        }
        if (rootLooks[record.Root] == publication)
            return true;
        std::string reason;
        if (!roots.StillWalked(record.Root, reason)) {
            host.Skipped(Skip::ChangedRoot, roots.Name(record.Root), reason);
            return false;
        }
        rootLooks[record.Root] = publication;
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
        if (!FetchRecordsFrom(start))
            return StepResult::Failed;
        ++publication;
        FileRecord record;
        for (std::uint32_t p = start; p < end; ++p) {
            if (WaitWhilePaused())
                ++publication;
            if (!RecordAt(p, record) || !RootStillWalked(record))
                return StepResult::Failed;
            Publish(ResultList::Empty, p, record, false);
        }
        return StepResult::Completed;
    }

    StepResult CompareRun(std::uint32_t start, std::uint32_t end)
    {
        runStart = start;
        RunGroups run;
        if (end - start > 1) {
            if (!FetchRecordsFrom(start))
                return StepResult::Failed;
            const StepResult grouped = GroupRunByContent(index[start].Size, end - start, *this, run);
            if (grouped != StepResult::Completed)
                return grouped;
        }
        return PublishRun(start, end, run);
    }

    // The runs from start on grouped side by side, whose records the window
    // holds: small runs up to batchFiles files in all, or larger runs of
    // about the first one's length that may be grouped beside another, an
    // even number of them, so that no core is left with a run alone at the
    // end. Empty when the first is a larger run without such neighbours.
    std::deque<BatchedRun> BatchFrom(std::uint32_t start)
    {
        std::deque<BatchedRun> runs;
        const std::uint32_t first = RunEnd(start) - start;
        const bool large = first > batchedRun;
        std::uint32_t files = 0;
        for (std::uint32_t from = start; from < n && (large ? runs.size() < largeBatchRuns : files < batchFiles);) {
            const std::uint32_t to = RunEnd(from);
            const std::uint32_t count = to - from;
            if (IsEmptyRun(from) || !WindowHoldsRun(from, to))
                break;
            if (large ? count < first / 2 || count > first * 2 || !GroupsBesideAnother(index[from].Size, count)
                      : count > batchedRun)
                break;
            runs.emplace_back(window, roots, from, to);
            files += count;
            from = to;
        }
        if (large && runs.size() % 2 == 1)
            runs.pop_back();
        return runs;
    }

    // Groups the runs of a batch from start on (see BatchFrom), then
    // publishes them in order; end becomes the end of the last.
    StepResult CompareBatch(std::uint32_t start, std::uint32_t& end)
    {
        if (!FetchRecordsFrom(start))
            return StepResult::Failed;
        std::deque<BatchedRun> runs = BatchFrom(start);
        // A run too large for the window, or without neighbours of its
        // length, is compared alone, on both cores.
        if (runs.empty())
            return CompareRun(start, end);
        ReadAheadFrom(start);
        const bool alone = runs.size() == 1;
        ForEachOnBothCores(runs.size(), [&](std::size_t r) {
            BatchedRun& run = runs[r];
            if (run.End - run.Start > 1)
                run.Status = GroupRunByContent(index[run.Start].Size, run.End - run.Start, run, run.Groups, alone);
        });
        for (const BatchedRun& run : runs) {
            run.Skips.TellTo(host);
            if (run.Status != StepResult::Completed)
                return run.Status;
            const StepResult status = PublishRun(run.Start, run.End, run.Groups);
            if (status != StepResult::Completed)
                return status;
        }
        end = runs.back().End;
        return StepResult::Completed;
    }

    // Publishes the groups found in the run from start to end, and counts
    // its positions.
    StepResult PublishRun(std::uint32_t start, std::uint32_t end, const RunGroups& run)
    {
        std::vector<int> groupLedBy(end - start, -1);
        for (std::size_t g = 0; g < run.Groups.size(); ++g)
            groupLedBy[run.Groups[g].front()] = static_cast<int>(g);

        ++publication;
        for (std::uint32_t p = start; p < end; ++p) {
            if (WaitWhilePaused())
                ++publication;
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

    // Publishes the whole group, or nothing of it when a root of its files
    // has moved.
    bool PublishGroup(std::uint32_t start, const std::vector<std::uint32_t>& group)
    {
        std::vector<FileRecord> records(group.size());
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!RecordAt(start + group[i], records[i]))
                return false;
        }
        for (const FileRecord& record : records) {
            if (!RootStillWalked(record))
                return false;
        }
        for (std::size_t i = 0; i < group.size(); ++i)
            Publish(ResultList::Identical, start + group[i], records[i], i > 0);
        return true;
    }

    const ScanSettings& settings;
    AFile& list;
    SizeIndex& index;
    const ScanRoots& roots;
    ScanHost& host;
    const std::uint32_t n;
    const std::uint64_t windowBudget;
    std::uint32_t runStart = 0;
    std::uint64_t publication = 0;  // counts the groups and runs of empty files published
    std::vector<std::uint64_t> rootLooks;  // by root: the publication it was last looked at for
    RecordWindow window;
    ReadAhead readAhead;
    std::uint32_t readAheadNext = 0;  // the first position not yet given to it
};

}  // namespace

StepResult CompareContents(const ScanSettings& settings, AFile& list, SizeIndex& index, const ScanRoots& roots,
                           ScanHost& host)
{
    NewHashKeys();
    return Comparison(settings, list, index, roots, host).Run();
}
