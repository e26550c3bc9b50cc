/*
 * Reads back entry paths in visiting order, k from 0 up. It splits the entries into consecutive
 * windows whose record lengths add up to at most the budget. ReadWindow then fetches each window's
 * records sorted by file offset, but writes each one at the buffer position computed for its
 * visiting order. visit then sees the paths in k order.
 */
#include "cli/pathsinorder.h"

#include "scan/filelist.h"
#include "scan/recordreads.h"
#include "support/radixsort.h"

#include <memory>
#include <vector>

namespace {

// Reads the records of entries first to last (placed at their starts in
// window) from the list, in the order they lie there.
bool ReadWindow(AFile& list, std::size_t first, const std::vector<std::uint64_t>& starts,
                const std::function<ListPlace(std::size_t)>& placeOf, unsigned char* window)
{
    // starts[k] is where record k goes in the window. Sorting by Offset changes only the order of
    // reading; each record keeps its destination.
    std::vector<WantedRecord> wanted(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const ListPlace place = placeOf(first + k);
        wanted[k] = WantedRecord{place.Offset, place.Length, starts[k]};
    }
    RadixSort(wanted, [](const WantedRecord& record) { return record.Offset; });
    return ReadRecordsInto(list, wanted, window);
}

}  // namespace

bool ForEachPathInOrder(AFile& list, std::size_t count, const std::function<ListPlace(std::size_t)>& placeOf,
                        const std::function<bool(std::size_t, std::string_view)>& visit, std::uint64_t windowBudget)
{
    // One largest record is added to the budget because a window's first record is always taken,
    // even when it alone exceeds the budget.
    const auto window = std::make_unique_for_overwrite<unsigned char[]>(windowBudget + FileRecordSize(MaxRecordPath));
    std::vector<std::uint64_t> starts;
    for (std::size_t first = 0; first < count;) {
        starts.clear();
        std::uint64_t total = 0;
        for (std::size_t k = first; k < count; ++k) {
            const std::uint32_t length = placeOf(k).Length;
            // A length outside header size..largest record is refused before any read, so no
            // record can run past the buffer.
            if (length < FileRecordHeaderSize || length > FileRecordSize(MaxRecordPath))
                return false;
            // k > first makes every window hold at least one entry, so the walk always moves on.
            // With a budget of 100 and lengths 60 and 50, the first window takes only the 60; the
            // 50 starts the next window.
            if (k > first && total + length > windowBudget)
                break;
            starts.push_back(total);
            total += length;
        }
        if (!ReadWindow(list, first, starts, placeOf, window.get()))
            return false;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const unsigned char* record = window.get() + starts[i];
            const std::string_view path(reinterpret_cast<const char*>(record) + FileRecordHeaderSize,
                                        FileRecordLength(record) - FileRecordHeaderSize);
            // A visitor that stops early is not a failure: the walk ends with true.
            if (!visit(first + i, path))
                return true;
        }
        first += starts.size();
    }
    return true;
}
