// Records of the file list for a stretch of the size index, fetched in a
// few large reads in the order they lie in the list instead of one read per
// record in the order of the index.
#pragma once

#include "scan/filelist.h"
#include "scan/sizeindex.h"
#include "support/afile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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

    std::uint32_t first = 0;  // the position slots[0] stands for
    std::vector<std::uint32_t> slots;  // where each position's record starts in bytes, or none
    // The records, back to back; room for held bytes is kept between loads
    // and never cleared: every byte held was read.
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t room = 0;
};
