/*
 * Walks the list's record sizes and lengths from a 256 KiB buffer, reading more only when the next
 * record is not whole in it.
 */
#include "scan/listreader.h"

#include "scan/filelist.h"

#include <cstring>

namespace {

constexpr std::size_t blockSize = 256u << 10;

}  // namespace

FileListReader::FileListReader(AFile& fileList) : list(fileList), block(new unsigned char[blockSize])
{
    list.SeekB(0);
}

bool FileListReader::Refill()
{
    if (atEnd)
        return false;
    std::memmove(block.get(), block.get() + begin, end - begin);
    end -= begin;
    begin = 0;
    DWORD got = 0;
    if (!list.Read(block.get() + end, static_cast<DWORD>(blockSize - end), &got))
        return false;
    // A read shorter than the space offered means the list is exhausted, and later refills return
    // false without reading.
    atEnd = got < blockSize - end;
    end += got;
    return true;
}

bool FileListReader::Holds(std::size_t count)
{
    // Ends, because a record is at most 4143 bytes, far below the block, so after the move there
    // is room to read.
    while (end - begin < count) {
        if (!Refill())
            return false;
    }
    return true;
}

bool FileListReader::Next(std::uint64_t& size, std::uint32_t& length)
{
    if (!Holds(FileRecordHeaderSize))
        return false;
    const std::uint32_t whole = FileRecordLength(block.get() + begin);
    if (whole == 0 || !Holds(whole))
        return false;
    size = FileSizeInRecord(block.get() + begin);
    length = whole;
    begin += whole;
    return true;
}
