#include "scan/recordwindow.h"

#include "scan/bothcores.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// One read takes at most this much, and spans a gap between two wanted
// records only when the gap is this small: reading it costs less than
// another call. Each core keeps a buffer of the largest read.
constexpr std::uint64_t largestRead = 256u << 10;
constexpr std::uint64_t largestGap = 16u << 10;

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
    for (std::uint32_t p : positions)
        wanted.push_back(Wanted{index[p].Offset, static_cast<std::uint32_t>(index[p].Length), p});
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.Offset < b.Offset; });
    // Each record's place among the bytes held, in the order of the list.
    std::uint64_t total = 0;
    for (const Wanted& record : wanted) {
        slots[record.Position - first] = static_cast<std::uint32_t>(total);
        total += record.Length;
    }
    bytes.resize(total);
    const std::vector<Read> reads = ReadsOf(wanted);
    // Both cores read: copying the list from the page cache is most of the
    // time a fetch takes. A read that failed there is read again here, where
    // a failure is reported.
    std::vector<char> failed(reads.size(), 0);
    ForEachOnBothCores(reads.size(), [&](std::size_t r) { failed[r] = Take(list, wanted, reads[r], false) ? 0 : 1; });
    for (std::size_t r = 0; r < reads.size(); ++r) {
        if (failed[r] && !Take(list, wanted, reads[r], true)) {
            slots.clear();
            bytes.clear();
            return false;
        }
    }
    return true;
}

std::vector<RecordWindow::Read> RecordWindow::ReadsOf(const std::vector<Wanted>& wanted)
{
    std::vector<Read> reads;
    for (std::size_t start = 0; start < wanted.size();) {
        // The records one read takes: those that follow closely enough.
        std::size_t end = start + 1;
        std::uint64_t readEnd = wanted[start].Offset + wanted[start].Length;
        while (end < wanted.size() && wanted[end].Offset <= readEnd + largestGap
               && wanted[end].Offset + wanted[end].Length - wanted[start].Offset <= largestRead) {
            readEnd = std::max(readEnd, wanted[end].Offset + wanted[end].Length);
            ++end;
        }
        reads.push_back(Read{start, end, readEnd - wanted[start].Offset});
        start = end;
    }
    return reads;
}

bool RecordWindow::Take(AFile& list, const std::vector<Wanted>& wanted, const Read& read, bool reported)
{
    // One buffer per thread, kept, and left uninitialised: only the pages
    // reads reach are ever touched.
    thread_local const std::unique_ptr<unsigned char[]> buffer =
        std::make_unique_for_overwrite<unsigned char[]>(largestRead + FileRecordSize(MaxRecordPath));
    const std::uint64_t from = wanted[read.Start].Offset;
    DWORD got = 0;
    if (reported) {
        if (!list.ReadAt(from, buffer.get(), static_cast<DWORD>(read.Length), &got))
            return false;
    } else {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        if (!ReadFile(list.hFile, buffer.get(), static_cast<DWORD>(read.Length), &got, &at))
            return false;
    }
    for (std::size_t w = read.Start; w < read.End; ++w) {
        const std::uint64_t at = wanted[w].Offset - from;
        // The record must be whole and have the length the index knows.
        if (at + wanted[w].Length > got || FileRecordLength(&buffer[at]) != wanted[w].Length)
            return false;
        std::memcpy(&bytes[slots[wanted[w].Position - first]], &buffer[at], wanted[w].Length);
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
