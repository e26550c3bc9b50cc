#include "scan/contentgroups.h"

#include "platform/lasterror.h"
#include "scan/bothcores.h"
#include "scan/keptskips.h"
#include "scan/keyedhash.h"
#include "scan/scanstate.h"
#include "support/afile.h"
#include "support/radixsort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <numeric>
#include <tuple>
#include <string_view>

namespace {

// Files up to this size are read whole in the first pass when their run is
// small enough to keep; of the others only a head is read then.
constexpr std::uint64_t keptFileBytes = 8192;
constexpr std::uint64_t headBytes = 4096;
// Files read together at most; the rest of the process keeps far below the
// usual limit of 1024 open files.
constexpr std::size_t maxOpenTogether = 256;
// The blocks of the files read side by side share this budget, on each
// core. Small blocks cost little speed from a warm cache (they stay in the
// processor's cache while compared; the kernel reads ahead of them from
// disk) and keep the scan of a few large files near its start-up size:
// blocks of 128 KiB cost few-large 0.3 MB more at its peak for 5 % of its
// time.
constexpr std::uint64_t blockBudget = 64u << 10;
constexpr std::uint64_t smallestBlock = 32u << 10;
constexpr std::uint64_t largestBlock = 64u << 10;
// Heads are read this many members at a time: their records, and those of
// the next chunk, fetched meanwhile, are held.
constexpr std::uint32_t headChunk = 4096;
// From this many files on, heads are read folder by folder; from the second
// number on, on both cores.
constexpr std::size_t groupedFrom = 64;
constexpr std::size_t parallelFrom = 4;
// Partitions shared between both cores are fetched this many members at a
// time: their records are held meanwhile.
constexpr std::size_t sliceMembers = 4096;
// Small files of a run are kept whole after their first read, up to this much.
constexpr std::uint64_t keptBudget = 16u << 20;

using Members = std::vector<std::uint32_t>;
using Classes = std::vector<Members>;

std::atomic<CandidateHash> hashForTests{nullptr};
std::atomic<std::uint64_t> blocksCompared{0};

// The hash of length bytes; seed is 0, or the hash of the blocks before.
std::uint64_t HashOf(const char* bytes, std::uint64_t length, std::uint64_t seed)
{
    const CandidateHash hash = hashForTests.load(std::memory_order_relaxed);
    return hash != nullptr ? hash(bytes, length, seed) : KeyedHash(bytes, length, seed);
}

// A hash of the first bytes and of words spread over the rest: heads that
// differ mostly differ there, and a head it takes for equal is compared in
// full later anyway. Hashing every byte would cost more than reading them.
std::uint64_t SampleHashOf(const char* bytes, std::uint64_t length)
{
    constexpr std::uint64_t whole = 256, words = 32, word = 8;
    if (length <= whole + words * word)
        return HashOf(bytes, length, 0);
    std::array<char, whole + words * word> sample;
    std::memcpy(sample.data(), bytes, whole);
    const std::uint64_t step = (length - whole - word) / words;
    for (std::uint64_t i = 0; i < words; ++i)
        std::memcpy(&sample[whole + i * word], bytes + whole + step * (i + 1), word);
    return HashOf(sample.data(), sample.size(), 0);
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    return static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
}

const char* const ChangedReason = "it changed while the scan ran";

// A compared file, opened for reading only; its failures go to the log,
// never to a box, so they cannot interrupt the scan. One object may open
// several files in turn.
class ComparedFile {
public:
    ComparedFile() { file.ErrorHandler.ShowErrorBox = false; }

    // Comparable when the file opened below its root and is the file listed,
    // with the listed size; members hears of any other outcome.
    FileState Open(const FileRecord& record, RunMembers& members)
    {
        ReportBeforeOpen(record.Path);
        const platform::Folder* root = members.Roots().FolderOf(record);
        const std::string relative = members.Roots().RelativePath(record);
        if (root == nullptr || relative.empty()) {
            members.Skipped(Skip::UnreadableFile, record.Path, "not below a scanned folder");
            return FileState::CannotOpen;
        }
        return OpenAt(*root, relative, record, members);
    }

    // The same, for a file at relative below folder, a folder below its root.
    FileState OpenIn(const platform::Folder& folder, const std::string& relative, const FileRecord& record,
                     RunMembers& members)
    {
        ReportBeforeOpen(record.Path);
        return OpenAt(folder, relative, record, members);
    }

private:
    FileState OpenAt(const platform::Folder& folder, const std::string& relative, const FileRecord& record,
                     RunMembers& members)
    {
        if (!file.OpenBelow(folder, relative, record.Path.c_str(), &opened)) {
            members.Skipped(Skip::UnreadableFile, record.Path, platform::LastErrorReason());
            return FileState::CannotOpen;
        }
        path = record.Path;
        if (IdentityOf(opened) != record.Identity || SizeOf(opened) != record.Size) {
            ReportChanged(record.Path);
            members.Skipped(Skip::ChangedFile, record.Path, ChangedReason);
            Close();
            return FileState::NotComparable;
        }
        return FileState::Comparable;
    }

public:

    // Reads exactly length bytes; a short read means the file changed.
    bool ReadExactly(char* buffer, std::uint64_t length)
    {
        DWORD got = 0;
        return file.Read(buffer, static_cast<DWORD>(length), &got) && got == length;
    }

    // The same at offset; the file position stays where it was.
    bool ReadExactlyAt(std::uint64_t offset, char* buffer, std::uint64_t length)
    {
        DWORD got = 0;
        return file.ReadAt(offset, buffer, static_cast<DWORD>(length), &got) && got == length;
    }

    // Reads the whole file, of length bytes, into buffer, which has room for
    // one byte more: the read asks for that byte too, so a file that grew
    // since its open is seen without another look at its status.
    bool ReadWhole(char* buffer, std::uint64_t length, RunMembers& members)
    {
        DWORD got = 0;
        if (!ReadFileOnce(file.hFile, buffer, static_cast<DWORD>(length + 1), &got) || got < length)
            return false;
        if (got == length)
            return true;
        ReportChanged(path);
        members.Skipped(Skip::ChangedFile, path, ChangedReason);
        return false;
    }

    // After its last byte was read: true when the file's size and last
    // write time are still those of the open, so nothing followed the last
    // byte read. A file that grew or was written meanwhile was not compared
    // whole.
    bool Unchanged(RunMembers& members)
    {
        BY_HANDLE_FILE_INFORMATION now{};
        if (file.GetInformation(now) && IdentityOf(now) == IdentityOf(opened) && SizeOf(now) == SizeOf(opened))
            return true;
        ReportChanged(path);
        members.Skipped(Skip::ChangedFile, path, ChangedReason);
        return false;
    }

    void Close()
    {
        if (file.IsOpen)
            file.Close();
    }

    ~ComparedFile() { Close(); }

private:
    // The failure log's record of a file that is not the one listed.
    void ReportChanged(const std::string& name)
    {
        SetLastError(ERROR_FILE_INVALID);
        file.ErrorHandler.AddTextParam("FileName", name.c_str());
        file.ErrorHandler.CallText.Assign("GetFileInformationByHandle(hFile,&Information)");
        file.ErrorHandler.ReportFailure("Open()", "FALSE");
    }

    AFile file;
    std::string path;
    BY_HANDLE_FILE_INFORMATION opened{};
};

class RunGrouper {
public:
    RunGrouper(std::uint64_t size, std::uint32_t count, RunMembers& source, RunGroups& result, bool bothCores)
        : size(size), count(count), source(source), result(result), bothCores(bothCores)
    {
    }

    StepResult Run()
    {
        result.States.assign(count, FileState::Comparable);
        result.Groups.clear();
        StepResult status = SetAsideOtherNames();
        if (status != StepResult::Completed)
            return status;
        std::vector<std::uint64_t> heads(count, 0);
        status = ReadHeads(heads);
        if (status != StepResult::Completed)
            return status;
        const Classes partitions = PartitionByHash(EveryMember(), heads);
        status = SharedOut(partitions) ? GroupOnBothCores(partitions) : GroupOneByOne(partitions);
        std::sort(result.Groups.begin(), result.Groups.end());
        return status;
    }

    // Groups the members of one partition, all of them comparable, read side
    // by side: the work of a partition given to a core of its own.
    StepResult GroupTogether()
    {
        result.States.assign(count, FileState::Comparable);
        result.Groups.clear();
        return AddGroups(EveryMember());
    }

private:
    // The run's members, 0 to count - 1.
    Members EveryMember() const
    {
        Members every(count);
        std::iota(every.begin(), every.end(), 0u);
        return every;
    }

    // Waits out a pause; false on a stop request.
    static bool MayGoOn()
    {
        WaitWhilePaused();
        return !StopRequested;
    }

    // Opens a member that is still comparable.
    StepResult OpenMember(std::uint32_t member, ComparedFile& file)
    {
        if (result.States[member] != FileState::Comparable)
            return StepResult::Completed;
        FileRecord record;
        if (!source.RecordOf(member, record))
            return StepResult::Failed;
        result.States[member] = file.Open(record, source);
        return StepResult::Completed;
    }

    // Members listed as one file under several names (a name linked in while
    // the walk ran): only the first listed is compared.
    StepResult SetAsideOtherNames()
    {
        // Members in order of file number; only the few that share one are
        // told apart by device and list position.
        std::vector<std::uint64_t> fileIds(count);
        FileRecord record;
        for (std::uint32_t m = 0; m < count; ++m) {
            if (!MayGoOn())
                return StepResult::Stopped;
            if (!source.RecordOf(m, record))
                return StepResult::Failed;
            fileIds[m] = record.Identity.FileId;
        }
        Members byFileId = EveryMember();
        RadixSort(byFileId, [&fileIds](std::uint32_t m) { return fileIds[m]; });
        for (std::size_t start = 0; start < byFileId.size();) {
            std::size_t end = start + 1;
            while (end < byFileId.size() && fileIds[byFileId[end]] == fileIds[byFileId[start]])
                ++end;
            if (end - start >= 2) {
                const StepResult status = SetAsideLaterNames(&byFileId[start], end - start);
                if (status != StepResult::Completed)
                    return status;
            }
            start = end;
        }
        return StepResult::Completed;
    }

    // Of the members sharing one file number, those on a device already met
    // under a name listed before theirs.
    StepResult SetAsideLaterNames(const std::uint32_t* members, std::size_t sharing)
    {
        struct Listed {
            std::uint64_t Device;
            std::uint32_t Index, Member;
        };
        std::vector<Listed> listed;
        FileRecord record;
        for (std::size_t i = 0; i < sharing; ++i) {
            if (!source.RecordOf(members[i], record))
                return StepResult::Failed;
            listed.push_back(Listed{record.Identity.Device, record.Index, members[i]});
        }
        std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
            return std::tie(a.Device, a.Index) < std::tie(b.Device, b.Index);
        });
        for (std::size_t i = 1; i < listed.size(); ++i) {
            if (listed[i].Device == listed[i - 1].Device)
                result.States[listed[i].Member] = FileState::NotComparable;
        }
        return StepResult::Completed;
    }

    // The comparable members in partitions of two or more with equal hashes,
    // each in member order, the partitions in order of their first member.
    Classes PartitionByHash(const Members& members, const std::vector<std::uint64_t>& hashes) const
    {
        Members byHash;
        for (std::uint32_t m : members) {
            if (result.States[m] == FileState::Comparable)
                byHash.push_back(m);
        }
        // Stable: members of one hash stay in member order.
        RadixSort(byHash, [&hashes](std::uint32_t m) { return hashes[m]; });
        Classes partitions;
        for (std::size_t start = 0; start < byHash.size();) {
            std::size_t end = start + 1;
            while (end < byHash.size() && hashes[byHash[end]] == hashes[byHash[start]])
                ++end;
            if (end - start >= 2)
                partitions.emplace_back(byHash.begin() + static_cast<std::ptrdiff_t>(start),
                                        byHash.begin() + static_cast<std::ptrdiff_t>(end));
            start = end;
        }
        std::sort(partitions.begin(), partitions.end());
        return partitions;
    }

    StepResult GroupOneByOne(const Classes& partitions)
    {
        for (const Members& partition : partitions) {
            const StepResult status = GroupPartition(partition);
            if (status != StepResult::Completed)
                return status;
        }
        return StepResult::Completed;
    }

    // Whether the partitions are shared between both cores: many of them,
    // each small enough to be read side by side, none kept whole. One core
    // opening the members of thousands of small partitions in turn would
    // leave the other idle.
    bool SharedOut(const Classes& partitions) const
    {
        return bothCores && !keptWhole && size != 0 && partitions.size() >= parallelFrom
            && std::all_of(partitions.begin(), partitions.end(),
                           [](const Members& partition) { return partition.size() <= maxOpenTogether; });
    }

    // A partition grouped as a run of its own, on either core: its records
    // are fetched beforehand, and what it passes over is kept to be told in
    // partition order after.
    class Partition : public RunMembers {
    public:
        Partition(const Members& members, const ScanRoots& roots) : InRun(members), roots(roots) {}

        bool RecordOf(std::uint32_t member, FileRecord& record) override
        {
            record = Records[member];
            return true;
        }
        const ScanRoots& Roots() const override { return roots; }
        void Skipped(Skip what, const std::string& path, std::string_view reason) override
        {
            Skips.Keep(what, path, reason);
        }
        void ReadingFrom(std::uint32_t) override {}

        const Members& InRun;  // the run's members that make up this partition
        std::vector<FileRecord> Records;  // by index into InRun
        RunGroups Groups;  // in indexes into InRun
        StepResult Status = StepResult::Completed;
        KeptSkips Skips;

    private:
        const ScanRoots& roots;
    };

    // The partitions a slice at a time, so that the records held stay few.
    StepResult GroupOnBothCores(const Classes& partitions)
    {
        for (std::size_t from = 0; from < partitions.size();) {
            std::size_t to = from;
            for (std::size_t members = 0; to < partitions.size() && members < sliceMembers; ++to)
                members += partitions[to].size();
            const StepResult status = GroupSliceOnBothCores(partitions, from, to);
            if (status != StepResult::Completed)
                return status;
            from = to;
        }
        return StepResult::Completed;
    }

    StepResult GroupSliceOnBothCores(const Classes& partitions, std::size_t from, std::size_t to)
    {
        std::deque<Partition> parts;
        for (std::size_t p = from; p < to; ++p) {
            Partition& part = parts.emplace_back(partitions[p], source.Roots());
            part.Records.resize(part.InRun.size());
            for (std::size_t i = 0; i < part.InRun.size(); ++i) {
                if (!source.RecordOf(part.InRun[i], part.Records[i]))
                    return StepResult::Failed;
            }
        }
        ForEachOnBothCores(parts.size(), [&](std::size_t p) {
            Partition& part = parts[p];
            part.Status = RunGrouper(size, static_cast<std::uint32_t>(part.InRun.size()), part, part.Groups, false)
                              .GroupTogether();
        });
        for (const Partition& part : parts) {
            part.Skips.TellTo(source);
            for (std::size_t i = 0; i < part.InRun.size(); ++i)
                result.States[part.InRun[i]] = part.Groups.States[i];
            for (const Members& local : part.Groups.Groups) {
                Members group;
                for (std::uint32_t i : local)
                    group.push_back(part.InRun[i]);
                result.Groups.push_back(std::move(group));
            }
            if (part.Status != StepResult::Completed)
                return part.Status;
        }
        return StepResult::Completed;
    }

    // Hashes the first bytes of every member. A small file is read whole
    // then, and kept, unless the run is too large to keep them all; kept
    // files are not hashed. Large runs are read a chunk at a time.
    StepResult ReadHeads(std::vector<std::uint64_t>& heads)
    {
        keptWhole = size <= keptFileBytes && size * count <= keptBudget;
        kept.resize(keptWhole ? size * count : 0);
        std::vector<HeadRead> reads, next;
        StepResult gathered = GatherReads(0, std::min(count, headChunk), reads);
        for (std::uint32_t first = 0; first < count && gathered == StepResult::Completed;) {
            const std::uint32_t last = std::min(count, first + headChunk);
            source.ReadingFrom(first);
            // The next chunk's records are gathered while this chunk is
            // read, on either core, when the run has both: the other core
            // would wait for them otherwise.
            const auto gatherNext = [&] { gathered = GatherReads(last, std::min(count, last + headChunk), next); };
            const bool beside = bothCores && last < count;
            if (!ReadHeadsOf(reads, heads, beside ? gatherNext : std::function<void()>()))
                return StepResult::Stopped;
            if (!beside && last < count)
                gatherNext();
            reads.swap(next);
            next.clear();
            first = last;
        }
        return gathered;
    }

    // One member whose head is to be read, with its record.
    struct HeadRead {
        std::uint32_t Member = 0;
        FileRecord Record;
        std::string Relative;  // below its root; empty when it lies below none
        // What the members of a run hear of it, kept to be told in member order.
        bool Skipped = false;
        Skip What = Skip::UnreadableFile;
        std::string Reason;
    };

    // Tells of a member passed over by keeping it in its HeadRead.
    class KeptSkip : public RunMembers {
    public:
        KeptSkip(RunMembers& source, HeadRead& read) : source(source), read(read) {}
        bool RecordOf(std::uint32_t member, FileRecord& record) override { return source.RecordOf(member, record); }
        const ScanRoots& Roots() const override { return source.Roots(); }
        void ReadingFrom(std::uint32_t member) override { source.ReadingFrom(member); }
        void Skipped(Skip what, const std::string&, std::string_view reason) override
        {
            read.Skipped = true;
            read.What = what;
            read.Reason = reason;
        }

    private:
        RunMembers& source;
        HeadRead& read;
    };

    // The reads of the comparable members first to last, with their records.
    StepResult GatherReads(std::uint32_t first, std::uint32_t last, std::vector<HeadRead>& reads)
    {
        for (std::uint32_t m = first; m < last; ++m) {
            if (!MayGoOn())
                return StepResult::Stopped;
            if (result.States[m] != FileState::Comparable)
                continue;
            HeadRead& read = reads.emplace_back();
            read.Member = m;
            if (!source.RecordOf(m, read.Record))
                return StepResult::Failed;
            read.Relative = source.Roots().RelativePath(read.Record);
        }
        return StepResult::Completed;
    }

    // Reads the heads of reads. The files are opened folder by folder, each
    // folder once for all its files, and on both cores when there are many;
    // what is passed over is told in member order after. beside, when
    // given, is done meanwhile, by one core. False on a stop request.
    bool ReadHeadsOf(std::vector<HeadRead>& reads, std::vector<std::uint64_t>& heads,
                     const std::function<void()>& beside)
    {
        // Files are read in the order the walk listed them, which keeps a
        // folder's files together: each folder's files are read by one core,
        // the folder opened once, and the kernel finds the entries it looks
        // up next to each other. Few files are read in member order, as they
        // come. The reads stay in member order: only their order of reading
        // is sorted.
        std::vector<std::uint32_t> order(reads.size());
        std::iota(order.begin(), order.end(), 0u);
        std::vector<std::pair<std::uint32_t, std::string_view>> folders;  // by read: root and folder
        folders.reserve(reads.size());
        for (const HeadRead& read : reads)
            folders.emplace_back(read.Record.Root, FolderOf(read.Relative));
        const bool grouped = reads.size() >= groupedFrom;
        if (grouped)
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return reads[a].Record.Index < reads[b].Record.Index; });
        std::vector<std::pair<std::size_t, std::size_t>> batches;  // ranges of order
        for (std::size_t from = 0; from < order.size();) {
            std::size_t to = from + 1;
            while (grouped && to < order.size() && folders[order[to]] == folders[order[from]])
                ++to;
            batches.emplace_back(from, to);
            from = to;
        }
        std::atomic<bool> stopped{false};
        // Item 0 is what is done beside, when anything is.
        const std::size_t first = beside ? 0 : 1;
        const auto readBatch = [&](std::size_t item) {
            if (item == 0) {
                beside();
                return;
            }
            const auto [from, to] = batches[item - 1];
            if (!stopped && !ReadHeadsIn(reads, &order[from], to - from, folders[order[from]].second, heads))
                stopped = true;
        };
        if (bothCores && reads.size() >= parallelFrom) {
            ForEachOnBothCores(batches.size() + 1 - first, [&](std::size_t i) { readBatch(first + i); });
        } else {
            for (std::size_t item = first; item <= batches.size(); ++item)
                readBatch(item);
        }
        for (const HeadRead& read : reads) {
            if (read.Skipped)
                source.Skipped(read.What, read.Record.Path, read.Reason);
        }
        return !stopped;
    }

    static std::string_view FolderOf(const std::string& relative)
    {
        const std::string::size_type slash = relative.rfind('/');
        return slash == std::string::npos ? std::string_view() : std::string_view(relative).substr(0, slash);
    }

    // Reads the heads of the count reads named at batch, files of folder
    // (below their root) when there are several; false on a stop request.
    // Touches only those members' states, heads and kept bytes, so two cores
    // can read two batches at once.
    bool ReadHeadsIn(std::vector<HeadRead>& reads, const std::uint32_t* batch, std::size_t count,
                     std::string_view folder, std::vector<std::uint64_t>& heads)
    {
        const std::uint64_t length = keptWhole ? size : std::min(size, headBytes);
        std::vector<char> scratch(length + 1);
        ComparedFile file;
        const HeadRead& first = reads[batch[0]];
        const platform::Folder* root = source.Roots().FolderOf(first.Record);
        // A folder that cannot be opened leaves each file to tell why.
        const std::shared_ptr<const platform::Folder> near = count >= 2 && !folder.empty() && root != nullptr
            ? source.Roots().FolderBelow(first.Record.Root, folder)
            : nullptr;
        for (std::size_t k = 0; k < count; ++k) {
            if (!MayGoOn())
                return false;
            HeadRead& read = reads[batch[k]];
            const std::uint32_t m = read.Member;
            KeptSkip told(source, read);
            result.States[m] = near != nullptr && near->IsOpen()
                ? file.OpenIn(*near, read.Relative.substr(folder.size() + 1), read.Record, told)
                : file.Open(read.Record, told);
            if (result.States[m] != FileState::Comparable)
                continue;
            // A file kept whole is compared from these bytes only: it must
            // end where listed, which its open checked and the read's end
            // shows still holds. Kept bytes are split by comparing them;
            // only heads need a hash.
            if (keptWhole ? !file.ReadWhole(scratch.data(), length, told) : !file.ReadExactly(scratch.data(), length))
                result.States[m] = FileState::NotComparable;
            else if (keptWhole)
                std::memcpy(KeptBytes(m), scratch.data(), length);
            else
                heads[m] = SampleHashOf(scratch.data(), length);
            file.Close();
        }
        return true;
    }

    char* KeptBytes(std::uint32_t member) { return kept.data() + member * size; }

    StepResult GroupPartition(const Members& partition)
    {
        if (size == 0) {
            result.Groups.push_back(partition);  // nothing to compare: all alike
            return StepResult::Completed;
        }
        if (keptWhole) {
            for (Members& part : SplitByBytes(partition, [this](std::uint32_t m) { return KeptBytes(m); }, size, 2))
                result.Groups.push_back(std::move(part));
            return StepResult::Completed;
        }
        if (partition.size() <= maxOpenTogether)
            return AddGroups(partition);
        std::vector<std::uint64_t> hashes(count, 0);
        const StepResult hashed = HashWholeFiles(partition, hashes);
        if (hashed != StepResult::Completed)
            return hashed;
        for (const Members& part : PartitionByHash(partition, hashes)) {
            const StepResult status = AddGroups(part);
            if (status != StepResult::Completed)
                return status;
        }
        return StepResult::Completed;
    }

    // Adds the groups among members, found by comparing their bytes.
    StepResult AddGroups(const Members& members)
    {
        Classes ordered;
        // Files read side by side share the block budget.
        const std::uint64_t block = std::min(size, std::clamp(blockBudget / members.size(), smallestBlock, largestBlock));
        const StepResult status =
            members.size() <= maxOpenTogether ? OrderTogether(members, block, ordered) : OrderInRuns(members, ordered);
        if (status != StepResult::Completed)
            return status;
        for (const Members& alike : ordered) {
            if (alike.size() < 2)
                continue;
            Members group;
            std::copy_if(alike.begin(), alike.end(), std::back_inserter(group),
                         [this](std::uint32_t m) { return result.States[m] == FileState::Comparable; });
            if (group.size() >= 2)
                result.Groups.push_back(std::move(group));
        }
        return StepResult::Completed;
    }

    StepResult HashWholeFiles(const Members& members, std::vector<std::uint64_t>& hashes)
    {
        const std::uint64_t block = std::min(size, largestBlock);
        const auto buffer = std::make_unique_for_overwrite<char[]>(block);
        ComparedFile file;
        for (std::uint32_t m : members) {
            if (OpenMember(m, file) == StepResult::Failed)
                return StepResult::Failed;
            for (std::uint64_t offset = 0; offset < size && result.States[m] == FileState::Comparable;
                 offset += block) {
                if (!MayGoOn())
                    return StepResult::Stopped;
                const std::uint64_t length = std::min(block, size - offset);
                if (!file.ReadExactly(buffer.get(), length))
                    result.States[m] = FileState::NotComparable;
                else
                    hashes[m] = HashOf(buffer.get(), length, hashes[m]);
            }
            file.Close();
        }
        return StepResult::Completed;
    }

    // Files are compared in rounds of one block each: the last block first,
    // so that copies that differ only at their end (an appended record, a
    // trailer) are told apart before the rest is read, then the others from
    // the start.
    std::uint64_t RoundsOf(std::uint64_t block) const { return (size - 1) / block + 1; }

    std::uint64_t OffsetOf(std::uint64_t round, std::uint64_t block) const
    {
        return round == 0 ? (size - 1) / block * block : (round - 1) * block;
    }

    // Reads the members side by side, round by round, and orders them by
    // their bytes so read: classes of alike members, each in member order,
    // in the order of their bytes. A member that cannot be read, or that
    // changed, leaves; one that no other is like is read no further.
    StepResult OrderTogether(const Members& compared, std::uint64_t block, Classes& ordered)
    {
        std::vector<std::unique_ptr<ComparedFile>> files(compared.size());
        Members opened;  // indexes into compared
        for (std::uint32_t i = 0; i < compared.size(); ++i) {
            if (!MayGoOn())
                return StepResult::Stopped;
            files[i] = std::make_unique<ComparedFile>();
            if (OpenMember(compared[i], *files[i]) == StepResult::Failed)
                return StepResult::Failed;
            if (result.States[compared[i]] == FileState::Comparable)
                opened.push_back(i);
        }
        // A file read in one round is read whole with one call that asks
        // for a byte more, which shows that it still ends where listed: each
        // buffer has room for that byte.
        const bool oneRound = RoundsOf(block) == 1;
        const auto buffers = std::make_unique_for_overwrite<char[]>(compared.size() * (block + 1));
        auto bytesOf = [&](std::uint32_t i) { return buffers.get() + i * (block + 1); };

        Classes current;
        if (!opened.empty())
            current.push_back(opened);
        for (std::uint64_t round = 0; round < RoundsOf(block); ++round) {
            Members reading;
            for (const Members& alike : current) {
                if (alike.size() >= 2)
                    reading.insert(reading.end(), alike.begin(), alike.end());
            }
            if (reading.empty())
                break;
            if (!MayGoOn())
                return StepResult::Stopped;
            // Only the last block is read at its offset; the others follow
            // each other.
            const std::uint64_t offset = OffsetOf(round, block);
            const std::uint64_t length = std::min(block, size - offset);
            ReadBlocks(compared, reading, files, bytesOf, offset, length, round == 0 && offset != 0, oneRound);
            Classes next;
            for (Members& alike : current) {
                if (alike.size() < 2) {
                    next.push_back(std::move(alike));
                    continue;
                }
                Members alive;
                for (std::uint32_t i : alike) {
                    if (result.States[compared[i]] == FileState::Comparable)
                        alive.push_back(i);
                }
                for (Members& part : SplitByBytes(std::move(alive), bytesOf, length, 1))
                    next.push_back(std::move(part));
            }
            current = std::move(next);
        }
        // Every byte compared: only files still whole and unchanged are alike.
        for (const Members& alike : current) {
            Members positions;
            for (std::uint32_t i : alike) {
                if (alike.size() < 2 || oneRound || files[i]->Unchanged(source))
                    positions.push_back(compared[i]);
                else
                    result.States[compared[i]] = FileState::NotComparable;
            }
            if (!positions.empty())
                ordered.push_back(std::move(positions));
        }
        return StepResult::Completed;
    }

    // Reads the block at offset of each file named in reading (positioned,
    // when positioned, else where the file stands; whole, when the block is
    // the whole file); a file whose read fails or falls short, or that grew,
    // is no longer comparable. One core reads them all: blocks this small
    // are copied faster than a second core could be handed them.
    template <typename BytesOf>
    void ReadBlocks(const Members& compared, const Members& reading,
                    const std::vector<std::unique_ptr<ComparedFile>>& files, BytesOf bytesOf, std::uint64_t offset,
                    std::uint64_t length, bool positioned, bool whole)
    {
        for (std::uint32_t i : reading) {
            ComparedFile& file = *files[i];
            bool read = false;
            if (whole)
                read = file.ReadWhole(bytesOf(i), length, source);
            else if (positioned)
                read = file.ReadExactlyAt(offset, bytesOf(i), length);
            else
                read = file.ReadExactly(bytesOf(i), length);
            if (!read)
                result.States[compared[i]] = FileState::NotComparable;
        }
    }

    // Orders members too many to keep open together as OrderTogether does:
    // runs of maxOpenTogether are ordered side by side, then merged two by
    // two. Whatever the files hold, that costs O(N log N) comparisons of
    // blocks, where comparing all with one reference, then the rest with
    // the next, could cost N squared.
    StepResult OrderInRuns(const Members& members, Classes& ordered)
    {
        // One block size for every run, so that all are in one order.
        const std::uint64_t block = std::min(size, smallestBlock);
        std::vector<Classes> runs;
        for (std::size_t start = 0; start < members.size(); start += maxOpenTogether) {
            const std::size_t end = std::min(members.size(), start + maxOpenTogether);
            const Members chunk(members.begin() + static_cast<std::ptrdiff_t>(start),
                                members.begin() + static_cast<std::ptrdiff_t>(end));
            runs.emplace_back();
            const StepResult status = OrderTogether(chunk, block, runs.back());
            if (status != StepResult::Completed)
                return status;
        }
        while (runs.size() > 1) {
            std::vector<Classes> merged((runs.size() + 1) / 2);
            for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
                const StepResult status = MergeRuns(runs[r], runs[r + 1], block, merged[r / 2]);
                if (status != StepResult::Completed)
                    return status;
            }
            if (runs.size() % 2 == 1)
                merged.back() = std::move(runs.back());
            runs = std::move(merged);
        }
        if (!runs.empty())
            ordered = std::move(runs.front());
        return StepResult::Completed;
    }

    // The class at the front of a run being merged, its leader (the first
    // member that opened as the file listed) open.
    struct RunFront {
        explicit RunFront(Classes& run) : Run(run) {}

        Classes& Run;
        std::size_t At = 0;
        std::uint32_t Leader = 0;
        ComparedFile File;

        bool Done() const { return At == Run.size(); }
    };

    // Merges two runs in the order of their bytes; two classes whose leaders
    // are alike become one.
    StepResult MergeRuns(Classes& first, Classes& second, std::uint64_t block, Classes& merged)
    {
        RunFront a(first), b(second);
        StepResult status = OpenLeader(a);
        if (status == StepResult::Completed)
            status = OpenLeader(b);
        const auto buffers = std::make_unique_for_overwrite<char[]>(2 * block);
        while (status == StepResult::Completed && !a.Done() && !b.Done()) {
            int order = 0;
            status = CompareLeaders(a, b, block, buffers.get(), order);
            if (status != StepResult::Completed)
                break;
            const bool lostA = result.States[a.Leader] != FileState::Comparable;
            const bool lostB = result.States[b.Leader] != FileState::Comparable;
            if (lostA || lostB) {
                // The next member of the class leads: it holds the same bytes.
                if (lostA)
                    status = OpenLeader(a);
                if (lostB && status == StepResult::Completed)
                    status = OpenLeader(b);
                continue;
            }
            if (order == 0) {
                Members both;
                std::merge(first[a.At].begin(), first[a.At].end(), second[b.At].begin(), second[b.At].end(),
                           std::back_inserter(both));
                merged.push_back(std::move(both));
            } else {
                merged.push_back(std::move(order < 0 ? first[a.At] : second[b.At]));
            }
            if (order <= 0) {
                ++a.At;
                status = OpenLeader(a);
            }
            if (order >= 0 && status == StepResult::Completed) {
                ++b.At;
                status = OpenLeader(b);
            }
        }
        if (status != StepResult::Completed)
            return status;
        for (; !a.Done(); ++a.At)
            merged.push_back(std::move(first[a.At]));
        for (; !b.Done(); ++b.At)
            merged.push_back(std::move(second[b.At]));
        return StepResult::Completed;
    }

    // Opens the leader of the class at the front; a class left with no
    // member that opens is passed over.
    StepResult OpenLeader(RunFront& front)
    {
        front.File.Close();
        for (; !front.Done(); ++front.At) {
            for (std::uint32_t m : front.Run[front.At]) {
                if (OpenMember(m, front.File) == StepResult::Failed)
                    return StepResult::Failed;
                if (result.States[m] == FileState::Comparable) {
                    front.Leader = m;
                    return StepResult::Completed;
                }
            }
        }
        return StepResult::Completed;
    }

    // Compares the leaders of two fronts round by round: order below zero
    // when a's bytes come first, zero when they are alike and both files
    // unchanged. A leader that cannot be read, or that changed, is no longer
    // comparable, and order then tells nothing.
    StepResult CompareLeaders(RunFront& a, RunFront& b, std::uint64_t block, char* buffers, int& order)
    {
        char* const bytesA = buffers;
        char* const bytesB = buffers + block;
        for (std::uint64_t round = 0; round < RoundsOf(block); ++round) {
            if (!MayGoOn())
                return StepResult::Stopped;
            const std::uint64_t offset = OffsetOf(round, block);
            const std::uint64_t length = std::min(block, size - offset);
            if (!ReadLeader(a, offset, bytesA, length) || !ReadLeader(b, offset, bytesB, length))
                return StepResult::Completed;
            blocksCompared.fetch_add(1, std::memory_order_relaxed);
            order = std::memcmp(bytesA, bytesB, length);
            if (order != 0)
                return StepResult::Completed;
        }
        for (RunFront* front : {&a, &b}) {
            if (!front->File.Unchanged(source))
                result.States[front->Leader] = FileState::NotComparable;
        }
        return StepResult::Completed;
    }

    bool ReadLeader(RunFront& front, std::uint64_t offset, char* bytes, std::uint64_t length)
    {
        if (front.File.ReadExactlyAt(offset, bytes, length))
            return true;
        result.States[front.Leader] = FileState::NotComparable;
        return false;
    }

    // The parts of members whose blocks are alike, in the order of their
    // bytes, each in member order; parts of fewer than smallest members are
    // left out. Mostly all are alike: that costs one comparison each.
    template <typename BytesOf>
    static Classes SplitByBytes(Members members, BytesOf bytesOf, std::uint64_t length, std::size_t smallest)
    {
        std::uint64_t comparisons = 0;
        const auto order = [&](std::uint32_t a, std::uint32_t b) {
            ++comparisons;
            return std::memcmp(bytesOf(a), bytesOf(b), length);
        };
        Classes parts;
        const auto likeFirst = [&](std::uint32_t m) { return order(members[0], m) == 0; };
        const bool allAlike = members.size() < 2 || std::all_of(members.begin() + 1, members.end(), likeFirst);
        if (allAlike) {
            if (members.size() >= smallest)
                parts.push_back(std::move(members));
        } else {
            std::stable_sort(members.begin(), members.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return order(a, b) < 0; });
            for (std::size_t start = 0; start < members.size();) {
                std::size_t end = start + 1;
                while (end < members.size() && order(members[start], members[end]) == 0)
                    ++end;
                if (end - start >= smallest) {
                    Members part(members.begin() + static_cast<std::ptrdiff_t>(start),
                                 members.begin() + static_cast<std::ptrdiff_t>(end));
                    std::sort(part.begin(), part.end());
                    parts.push_back(std::move(part));
                }
                start = end;
            }
        }
        blocksCompared.fetch_add(comparisons, std::memory_order_relaxed);
        return parts;
    }

    const std::uint64_t size;
    const std::uint32_t count;
    RunMembers& source;
    RunGroups& result;
    const bool bothCores;
    // The whole content of every member, when the files are small.
    bool keptWhole = false;
    std::vector<char> kept;
};

}  // namespace

StepResult GroupRunByContent(std::uint64_t size, std::uint32_t count, RunMembers& members, RunGroups& result,
                             bool bothCores)
{
    return RunGrouper(size, count, members, result, bothCores).Run();
}

void SetCandidateHash(CandidateHash hash)
{
    hashForTests = hash;
}

std::uint64_t BlocksCompared()
{
    return blocksCompared;
}

bool GroupsBesideAnother(std::uint64_t size, std::uint32_t count)
{
    return size > keptFileBytes || size * count <= keptBudget / 2;
}
