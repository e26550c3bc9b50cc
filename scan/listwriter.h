// The file list written in large blocks: records gather in memory and go to
// the list a block at a time, so the walk makes a few writes, not one or
// two per file.
#pragma once

#include "scan/filelist.h"
#include "support/afile.h"

#include <cstdint>
#include <string>

class FileListWriter {
public:
    explicit FileListWriter(AFile& list);

    // Adds a record, writing the block when it is full; false after a
    // failed write's report. A failed write leaves the list without the
    // records of that block.
    bool Add(const FileRecord& record);
    // Writes what has gathered; false after the write's failure report.
    bool Flush();
    // How many records have reached the list whole.
    std::uint32_t Written() const { return written; }

private:
    AFile& list;
    std::string block;
    std::uint32_t gathered = 0;  // records in block
    std::uint32_t written = 0;
};
