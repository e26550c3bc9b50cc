#include "scan/recordwindow.h"

#include <algorithm>
#include <memory>

namespace {

// One read takes at most this much, and spans a gap between two wanted
// records only when the gap is this small: reading it costs less than
// another call.
constexpr std::uint64_t largestRead = 1u << 20;
constexpr std::uint64_t largestGap = 16u << 10;

struct Wanted {
    std::uint64_t Offset;
    std::uint32_t Length;
    std::uint32_t Position;
};

}  // namespace

bool RecordWindow::Load(AFile& list, const SizeIndex& index, const std::vector<std::uint32_t>& positions)
{
    slots.clear();
    bytes.clear();
    if (positions.empty())
        return true;
    first = positions.front();
    slots.assign(positions.back() - first + 1, none);
    std::vector<Wanted> wanted;
    wanted.reserve(positions.size());
    std::uint64_t total = 0;
    for (std::uint32_t p : positions) {
        wanted.push_back(Wanted{index[p].Offset, static_cast<std::uint32_t>(index[p].Length), p});
        total += index[p].Length;
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.Offset < b.Offset; });
    bytes.reserve(total);
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(largestRead + FileRecordSize(MaxRecordPath));
    for (std::size_t start = 0; start < wanted.size();) {
        // The records one read takes: those that follow closely enough.
        std::size_t end = start + 1;
        std::uint64_t readEnd = wanted[start].Offset + wanted[start].Length;
        while (end < wanted.size() && wanted[end].Offset <= readEnd + largestGap
               && wanted[end].Offset + wanted[end].Length - wanted[start].Offset <= largestRead) {
            readEnd = std::max(readEnd, wanted[end].Offset + wanted[end].Length);
            ++end;
        }
        const std::uint64_t from = wanted[start].Offset;
        DWORD got = 0;
        if (!list.ReadAt(from, buffer.get(), static_cast<DWORD>(readEnd - from), &got)) {
            slots.clear();
            return false;
        }
        for (std::size_t w = start; w < end; ++w) {
            const std::uint64_t at = wanted[w].Offset - from;
            // The record must be whole and have the length the index knows.
            if (at + wanted[w].Length > got || FileRecordLength(&buffer[at]) != wanted[w].Length) {
                slots.clear();
                return false;
            }
            slots[wanted[w].Position - first] = static_cast<std::uint32_t>(bytes.size());
            bytes.insert(bytes.end(), &buffer[at], &buffer[at] + wanted[w].Length);
        }
        start = end;
    }
    return true;
}

bool RecordWindow::Holds(std::uint32_t position) const
{
    return position >= first && position - first < slots.size() && slots[position - first] != none;
}

void RecordWindow::Get(std::uint32_t position, FileRecord& record) const
{
    const unsigned char* at = bytes.data() + slots[position - first];
    std::uint32_t length = 0;
    DecodeFileRecord(at, FileRecordLength(at), record, length);
}
