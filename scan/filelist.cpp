/*
 * Packs file records into the list's fixed little-endian layout and reads them back, least
 * significant byte first whatever the machine's order. EncodeFileRecord writes a zeroed 48-byte
 * header and then the path. On reading, FileRecordLength vets the path length first, so
 * DecodeFileRecord, ReadFileRecord and FetchFileRecord refuse a record that is too long or runs
 * past the bytes at hand before copying anything.
 */
#include "scan/filelist.h"

#include "support/boxes.h"

#include <array>

namespace {

void Put16(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Low word first: 0x0000000100000002 puts 2 in bytes 0-3 and 1 in bytes 4-7, as Get64 expects.
void Put64(unsigned char* at, std::uint64_t value)
{
    Put32(at, static_cast<std::uint32_t>(value));
    Put32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

std::uint32_t Get16(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
}

std::uint32_t Get32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
        | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint64_t Get64(const unsigned char* at)
{
    return static_cast<std::uint64_t>(Get32(at + 4)) << 32 | Get32(at);
}

}  // namespace

namespace {

// Joins the two 32-bit halves of a FILETIME into one 64-bit value, high half on top.
std::uint64_t TimeOf(const FILETIME& time)
{
    return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

FileIdentity IdentityOf(const WIN32_FIND_DATAA& entry)
{
    return FileIdentity{entry.ullVolumeId, entry.ullFileId, TimeOf(entry.ftLastWriteTime)};
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    return FileIdentity{information.ullVolumeId,
                        static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
                        TimeOf(information.ftLastWriteTime)};
}

void EncodeFileRecord(const FileRecord& record, std::string& out)
{
    // Value-initialised, so the reserved bytes 2-3 and 20-23 stay zero.
    std::array<unsigned char, FileRecordHeaderSize> header{};
    Put16(&header[0], static_cast<std::uint32_t>(record.Path.size()));
    // The size is split: a size of 0x100000005 stores 5 at offset 4 and 1 at offset 12.
    Put32(&header[4], static_cast<std::uint32_t>(record.Size));
    Put32(&header[8], record.Index);
    Put32(&header[12], static_cast<std::uint32_t>(record.Size >> 32));
    Put32(&header[16], record.Root);
    Put64(&header[24], record.Identity.Device);
    Put64(&header[32], record.Identity.FileId);
    Put64(&header[40], record.Identity.Modified);
    out.append(reinterpret_cast<const char*>(header.data()), header.size());
    out.append(record.Path);
}

std::uint32_t FileRecordLength(const unsigned char* bytes)
{
    // A path length above MaxRecordPath marks a malformed header. A real record is never 0 long
    // because the 48-byte header always counts: a 10-byte path gives 58.
    const std::uint32_t length = Get16(&bytes[0]);
    return length > MaxRecordPath ? 0 : static_cast<std::uint32_t>(FileRecordSize(length));
}

std::uint64_t FileSizeInRecord(const unsigned char* bytes)
{
    return static_cast<std::uint64_t>(Get32(&bytes[12])) << 32 | Get32(&bytes[4]);
}

bool DecodeFileRecord(const unsigned char* bytes, std::size_t available, FileRecord& record, std::uint32_t& length)
{
    if (available < FileRecordHeaderSize)
        return false;
    length = FileRecordLength(bytes);
    // The whole record must lie within available before the path is copied, so a record cut off at
    // the end of the bytes is refused.
    if (length == 0 || length > available)
        return false;
    record.Size = FileSizeInRecord(bytes);
    record.Index = Get32(&bytes[8]);
    record.Root = Get32(&bytes[16]);
    record.Identity = FileIdentity{Get64(&bytes[24]), Get64(&bytes[32]), Get64(&bytes[40])};
    record.Path.assign(reinterpret_cast<const char*>(bytes) + FileRecordHeaderSize, length - FileRecordHeaderSize);
    return true;
}

bool WriteFileRecord(AFile& list, const FileRecord& record)
{
    std::string bytes;
    EncodeFileRecord(record, bytes);
    return list.Write(bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool ReadFileRecord(AFile& list, FileRecord& record)
{
    std::array<unsigned char, FileRecordHeaderSize + MaxRecordPath> bytes;
    DWORD got = 0;
    if (!list.Read(bytes.data(), FileRecordHeaderSize, &got) || got != FileRecordHeaderSize)
        return false;
    const std::uint32_t length = FileRecordLength(bytes.data());
    if (length == 0)
        return false;
    std::uint32_t decoded = 0;
    // When got falls short of the path's length, DecodeFileRecord sees too few bytes and refuses
    // the record.
    return list.Read(&bytes[FileRecordHeaderSize], length - FileRecordHeaderSize, &got)
        && DecodeFileRecord(bytes.data(), FileRecordHeaderSize + got, record, decoded);
}

bool FetchFileRecord(AFile& list, std::uint64_t offset, FileRecord& record, std::uint32_t length)
{
    std::array<unsigned char, FileRecordHeaderSize + MaxRecordPath> window;
    // With no known length it asks for the longest possible record; near the list's end got falls
    // short, which is fine while the record itself lies whole within it.
    const DWORD wanted = length != 0 && length <= window.size() ? length : static_cast<DWORD>(window.size());
    DWORD got = 0;
    std::uint32_t decoded = 0;
    return list.ReadAt(offset, window.data(), wanted, &got) && DecodeFileRecord(window.data(), got, record, decoded);
}

void ReportUnreadableFileList()
{
    ErrorBox("There is an error when try to read data from temp file. Please, restart the application and try again.",
             "Samefold");
}
