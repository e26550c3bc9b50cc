#include "cli/pathsinorder.h"

#include "scan/filelist.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// A read takes at most largestRead, and spans a gap between two wanted
// records only when it is small enough that reading it costs less than
// another call.
constexpr std::uint64_t largestRead = 1u << 20;
constexpr std::uint64_t largestGap = 16u << 10;

// Reads the records of entries first to last (placed at their starts in
// window) from the list, in the order they lie there.
bool ReadWindow(AFile& list, std::size_t first, const std::vector<std::uint64_t>& starts,
                const std::function<ListPlace(std::size_t)>& placeOf, unsigned char* window, unsigned char* buffer)
{
    std::vector<std::uint32_t> byOffset(starts.size());
    std::iota(byOffset.begin(), byOffset.end(), 0u);
    std::vector<ListPlace> places(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k)
        places[k] = placeOf(first + k);
    std::sort(byOffset.begin(), byOffset.end(),
              [&](std::uint32_t a, std::uint32_t b) { return places[a].Offset < places[b].Offset; });
    for (std::size_t start = 0; start < byOffset.size();) {
        const std::uint64_t from = places[byOffset[start]].Offset;
        std::uint64_t readEnd = from + places[byOffset[start]].Length;
        std::size_t end = start + 1;
        while (end < byOffset.size()) {
            const ListPlace& next = places[byOffset[end]];
            if (next.Offset > readEnd + largestGap || next.Offset + next.Length - from > largestRead)
                break;
            readEnd = std::max(readEnd, next.Offset + next.Length);
            ++end;
        }
        DWORD got = 0;
        if (!list.ReadAt(from, buffer, static_cast<DWORD>(readEnd - from), &got))
            return false;
        for (std::size_t i = start; i < end; ++i) {
            const ListPlace& place = places[byOffset[i]];
            const std::uint64_t at = place.Offset - from;
            if (at + place.Length > got || FileRecordLength(buffer + at) != place.Length)
                return false;
            std::memcpy(window + starts[byOffset[i]], buffer + at, place.Length);
        }
        start = end;
    }
    return true;
}

}  // namespace

bool ForEachPathInOrder(AFile& list, std::size_t count, const std::function<ListPlace(std::size_t)>& placeOf,
                        const std::function<bool(std::size_t, std::string_view)>& visit, std::uint64_t windowBudget)
{
    const auto window = std::make_unique_for_overwrite<unsigned char[]>(windowBudget + FileRecordSize(MaxRecordPath));
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(largestRead + FileRecordSize(MaxRecordPath));
    std::vector<std::uint64_t> starts;
    for (std::size_t first = 0; first < count;) {
        starts.clear();
        std::uint64_t total = 0;
        for (std::size_t k = first; k < count; ++k) {
            const std::uint32_t length = placeOf(k).Length;
            if (length < FileRecordHeaderSize || length > FileRecordSize(MaxRecordPath))
                return false;
            if (k > first && total + length > windowBudget)
                break;
            starts.push_back(total);
            total += length;
        }
        if (!ReadWindow(list, first, starts, placeOf, window.get(), buffer.get()))
            return false;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const unsigned char* record = window.get() + starts[i];
            const std::string_view path(reinterpret_cast<const char*>(record) + FileRecordHeaderSize,
                                        FileRecordLength(record) - FileRecordHeaderSize);
            if (!visit(first + i, path))
                return true;
        }
        first += starts.size();
    }
    return true;
}
