// The file list read back from its start in large blocks: a few reads for
// the whole list, not two per record.
#pragma once

#include "support/afile.h"

#include <cstdint>
#include <memory>

class FileListReader {
public:
    // Rewinds the list; a failed rewind is reported by the file and reading
    // goes on from where the position is.
    explicit FileListReader(AFile& list);

    // The size of the next record and its whole length. False when a read
    // failed (reported by the file) or the record is incomplete or malformed.
    bool Next(std::uint64_t& size, std::uint32_t& length);

private:
    // Moves what is left of the block to its start and reads more after it.
    bool Refill();
    // Reads until count bytes from the next record on are at hand.
    bool Holds(std::size_t count);

    AFile& list;
    std::unique_ptr<unsigned char[]> block;
    std::size_t begin = 0;  // of the next record in block
    std::size_t end = 0;  // of the bytes read into block
    bool atEnd = false;  // the list has nothing more to read
};
