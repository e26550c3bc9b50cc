#include "scan/recordreads.h"

#include "scan/bothcores.h"
#include "scan/filelist.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// One read takes at most this much, and spans a gap between two wanted
// records only when the gap is this small: reading it costs less than
// another call. Each core keeps a buffer of the largest read.
constexpr std::uint64_t largestRead = 256u << 10;
constexpr std::uint64_t largestGap = 16u << 10;

// One read of the list: the wanted records from Start to End, Length bytes
// from the first one's offset.
struct Read {
    std::size_t Start, End;
    std::uint64_t Length;
};

std::vector<Read> ReadsOf(const std::vector<WantedRecord>& wanted)
{
    std::vector<Read> reads;
    for (std::size_t start = 0; start < wanted.size();) {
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

// Makes one read and puts its records in their places; false when the read
// failed or a record is not whole. Only a reported read goes through the
// list's own reading, whose failure report is made on one thread.
bool Take(AFile& list, const std::vector<WantedRecord>& wanted, const Read& read, bool reported,
          unsigned char* destination)
{
    // Kept, and left uninitialised: only the pages reads reach are touched.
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
        // The record must be whole and have the length known for it.
        if (at + wanted[w].Length > got || FileRecordLength(&buffer[at]) != wanted[w].Length)
            return false;
        std::memcpy(destination + wanted[w].Into, &buffer[at], wanted[w].Length);
    }
    return true;
}

}  // namespace

bool ReadRecordsInto(AFile& list, const std::vector<WantedRecord>& wanted, unsigned char* destination)
{
    const std::vector<Read> reads = ReadsOf(wanted);
    // A read that failed on either core is made again here, where a failure
    // is reported.
    std::vector<char> failed(reads.size(), 0);
    ForEachOnBothCores(reads.size(),
                       [&](std::size_t r) { failed[r] = Take(list, wanted, reads[r], false, destination) ? 0 : 1; });
    for (std::size_t r = 0; r < reads.size(); ++r) {
        if (failed[r] && !Take(list, wanted, reads[r], true, destination))
            return false;
    }
    return true;
}
