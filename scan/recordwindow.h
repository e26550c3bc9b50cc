// Records of the file list for a stretch of the size index, fetched in a
// few large reads in the order they lie in the list instead of one read per
// record in the order of the index.
#pragma once

#include "scan/filelist.h"
#include "scan/sizeindex.h"
#include "support/afile.h"

#include <cstdint>
#include <vector>

class RecordWindow {
public:
    // Fetches the records of the given positions of index (ascending),
    // forgetting those held before. False when a read failed (reported by
    // the file) or a record is incomplete or malformed; then none is held.
    bool Load(AFile& list, const SizeIndex& index, const std::vector<std::uint32_t>& positions);

    bool Holds(std::uint32_t position) const;
    // The record of a position it holds.
    void Get(std::uint32_t position, FileRecord& record) const;

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    struct Wanted {
        std::uint64_t Offset;
        std::uint32_t Length;
        std::uint32_t Position;
    };
    // One read of the list: the wanted records from Start to End (in the
    // list's order), Length bytes from the first one's offset.
    struct Read {
        std::size_t Start, End;
        std::uint64_t Length;
    };
    // The reads that take the wanted records, in the list's order.
    static std::vector<Read> ReadsOf(const std::vector<Wanted>& wanted);
    // Reads and checks the records of one read and puts them in their
    // places; false when the read failed or a record is not whole. A failed
    // read is reported by the list only when reported is set: the report is
    // made on one thread.
    bool Take(AFile& list, const std::vector<Wanted>& wanted, const Read& read, bool reported);

    std::uint32_t first = 0;  // the position slots[0] stands for
    std::vector<std::uint32_t> slots;  // where each position's record starts in bytes, or none
    std::vector<unsigned char> bytes;  // the records, back to back
};
