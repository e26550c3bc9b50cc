#include "scan/sizeindex.h"

#include "scan/filelist.h"
#include "scan/listreader.h"
#include "scan/scanstate.h"
#include "support/permute.h"
#include "support/radixsort.h"

#include <algorithm>
#include <numeric>
#include <utility>

static_assert(FileRecordSize(MaxRecordPath) <= MaxIndexedLength, "every record's length fits an index entry");

namespace {

// Fills index from the n records that follow the start of the list.
StepResult ReadRecords(AFile& list, SizeIndex& index, std::uint32_t n)
{
    FileListReader reader(list);
    std::uint64_t offset = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint64_t size = 0;
        std::uint32_t length = 0;
        if (!reader.Next(size, length) || offset > MaxIndexedOffset || length > MaxIndexedLength) {
            ReportUnreadableFileList();
            return StepResult::Failed;
        }
        index[i] = SizeIndexEntry{size, offset, length, 0};
        offset += length;
        WaitWhilePaused();
        if (StopRequested)
            return StepResult::Stopped;
    }
    return StepResult::Completed;
}

// The entries (by place) ordered by size, equal sizes by place.
std::vector<std::uint32_t> PlacesBySize(const SizeIndex& index)
{
    std::vector<std::uint32_t> order(index.size());
    std::iota(order.begin(), order.end(), 0u);
    RadixSort(order, [&index](std::uint32_t place) { return index[place].Size; });
    return order;
}

}  // namespace

// The selection sort picks the entries of one size in the order of where
// they stand when the first of them is picked: an entry of the smallest size
// left moves only when it is picked, and each exchange sends the entry it
// displaces, always a larger one, to the picked one's place. So the entries
// are taken size by size, each size's places sorted once, and the exchanges
// replayed on a map of who stands where: an ordinary sort and a pass,
// instead of a search for the smallest entry at every position.
bool SortLikeSelection(SizeIndex& index, const std::function<bool(std::uint32_t position)>& atPosition)
{
    const auto n = static_cast<std::uint32_t>(index.size());
    std::vector<std::uint32_t> bySize = PlacesBySize(index);  // entries by first place
    const auto sizeAt = [&](std::uint32_t k) { return index[bySize[k]].Size; };
    std::vector<std::uint32_t> standing(n);  // by place: the entry (by first place) there now
    std::vector<std::uint32_t> placeOf(n);  // by entry: where it stands now
    std::iota(standing.begin(), standing.end(), 0u);
    std::iota(placeOf.begin(), placeOf.end(), 0u);
    std::vector<std::uint32_t> places;
    bool completed = true;
    for (std::uint32_t first = 0; first < n && completed;) {
        std::uint32_t end = first + 1;
        while (end < n && sizeAt(end) == sizeAt(first))
            ++end;
        places.clear();
        for (std::uint32_t k = first; k < end; ++k)
            places.push_back(placeOf[bySize[k]]);
        std::sort(places.begin(), places.end());
        for (std::uint32_t k = 0; k < places.size(); ++k) {
            const std::uint32_t i = first + k, m = places[k];
            if (m != i) {
                const std::uint32_t displaced = standing[i], picked = standing[m];
                standing[i] = picked;
                placeOf[picked] = i;
                standing[m] = displaced;
                placeOf[displaced] = m;
            }
            if (!atPosition(i)) {
                completed = false;
                break;
            }
        }
        first = end;
    }
    bySize = {};
    placeOf = {};
    // Stopped early, the index stands as the exchanges so far left it.
    PermuteInPlace(index, standing);
    return completed;
}

StepResult AnalyseSizes(AFile& list, SizeIndex& index, std::uint32_t n)
{
    ScanPercent = 0;
    FilesCounter = 0;
    index.assign(n, SizeIndexEntry{0, 0, 0, 0});
    const StepResult read = ReadRecords(list, index, n);
    if (read != StepResult::Completed)
        return read;
    const bool sorted = SortLikeSelection(index, [n](std::uint32_t i) {
        ReportPosition(static_cast<std::int32_t>(std::uint64_t{100} * i / n));
        WaitWhilePaused();
        return !StopRequested;
    });
    if (!sorted)
        return StepResult::Stopped;
    ScanPercent = 100;
    return StepResult::Completed;
}
