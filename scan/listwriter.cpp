/*
 * Gathers encoded records in a string and writes them once it reaches 256 KiB.
 */
#include "scan/listwriter.h"

namespace {

constexpr std::size_t blockSize = 256u << 10;

}  // namespace

FileListWriter::FileListWriter(AFile& fileList) : list(fileList)
{
    // The extra room lets one more longest record pass blockSize without regrowing.
    block.reserve(blockSize + FileRecordSize(MaxRecordPath));
}

bool FileListWriter::Add(const FileRecord& record)
{
    EncodeFileRecord(record, block);
    ++gathered;
    return block.size() < blockSize || Flush();
}

bool FileListWriter::Flush()
{
    if (block.empty())
        return true;
    const bool ok = list.Write(block.data(), static_cast<DWORD>(block.size()));
    if (ok)
        written += gathered;
    // A failed write's records are dropped, not counted.
    gathered = 0;
    block.clear();
    return ok;
}
