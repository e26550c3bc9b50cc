// The command line's host of a scan: it keeps the published entries, numbered
// into groups as the results window numbers them. Of each entry it keeps only
// where its record lies in the scan's file list, and of each group its size:
// the paths are read back from the list, which it keeps open, when the
// entries are written.
#pragma once

#include "cli/pathsinorder.h"
#include "scan/scanhost.h"
#include "scan/scansummary.h"
#include "support/afile.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CollectedEntry {
    std::string Path;
    std::uint64_t Size;
    std::uint32_t Group;  // 1 for the first entry; the same as the entry before, or one more
};

// One entry as it is visited: the path is valid for the length of the call.
struct VisitedEntry {
    std::string_view Path;
    std::uint64_t Size;
    std::uint32_t Group;
};

using EntryVisitor = std::function<bool(const VisitedEntry&)>;

class ResultCollector : public ScanHost {
public:
    explicit ResultCollector(const ScanSettings& settings);

    ScanSettings ReadSettings() override;
    void AddResultEntry(const PendingEntry& entry) override;
    void StepBarrier() override {}
    void FileListDone(HANDLE list) override;
    void ScanFinished() override;
    void ScanStopped() override;
    // Names the folder or file on standard error, with the reason.
    void Skipped(Skip what, std::string_view path, std::string_view reason) override;

    bool Finished() const { return finished; }
    // Whether any folder or file was passed over.
    bool SkippedAny() const { return skippedAny; }

    // Visits the groups of identical files in the order the results window
    // shows them once the scan is over: largest files first, and among equal
    // sizes the higher group numbers first, each group in publication order.
    // Stops when visit returns false. False when the paths could not be read
    // back from the file list.
    bool VisitIdenticalInListOrder(const EntryVisitor& visit) const;
    // Visits the empty files in publication order, in the same way.
    bool VisitEmptyFiles(const EntryVisitor& visit) const;
    // The same entries, copied.
    std::vector<CollectedEntry> IdenticalInListOrder() const;
    std::vector<CollectedEntry> EmptyFiles() const;
    // What the published entries add up to.
    const ScanSummary& Summary() const { return summary; }

private:
    // The entries of one list, in publication order, by groups.
    struct Kept {
        struct Group {
            std::uint64_t Size;
            std::uint32_t First;  // its first entry
        };
        std::deque<std::uint64_t> places;  // offset in the file list, record length in the top 16 bits
        std::deque<Group> groups;  // group n is groups[n - 1]

        void Add(const PendingEntry& entry);
        // The list's entries in the given order of its groups.
        bool Visit(AFile* list, const std::vector<std::uint32_t>& groupOrder, const EntryVisitor& visit) const;
    };

    static std::vector<CollectedEntry> Copied(const std::function<bool(const EntryVisitor&)>& visiting);

    const ScanSettings settings;
    Kept identical;
    Kept empty;
    std::unique_ptr<AFile> list;  // the scan's file list, once it is done
    ScanSummary summary;
    bool finished = false;
    bool skippedAny = false;
};
