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

bool WriteFileRecord(AFile& list, const FileRecord& record)
{
    std::array<unsigned char, FileRecordHeaderSize> header{};
    Put16(&header[0], static_cast<std::uint32_t>(record.Path.size()));
    Put32(&header[4], static_cast<std::uint32_t>(record.Size));
    Put32(&header[8], record.Index);
    Put32(&header[12], static_cast<std::uint32_t>(record.Size >> 32));
    Put32(&header[16], record.Root);
    Put64(&header[24], record.Identity.Device);
    Put64(&header[32], record.Identity.FileId);
    Put64(&header[40], record.Identity.Modified);
    return list.Write(header.data(), FileRecordHeaderSize)
        && list.Write(record.Path.data(), static_cast<DWORD>(record.Path.size()));
}

namespace {

// The record described by the header, whose path follows it in path;
// false when the header is malformed or the path incomplete.
bool DecodeRecord(const unsigned char* header, const char* path, std::uint32_t pathBytes, FileRecord& record)
{
    const std::uint32_t length = Get16(&header[0]);
    if (length > MaxRecordPath || length > pathBytes)
        return false;
    record.Size = static_cast<std::uint64_t>(Get32(&header[12])) << 32 | Get32(&header[4]);
    record.Index = Get32(&header[8]);
    record.Root = Get32(&header[16]);
    record.Identity = FileIdentity{Get64(&header[24]), Get64(&header[32]), Get64(&header[40])};
    record.Path.assign(path, length);
    return true;
}

}  // namespace

bool ReadFileRecord(AFile& list, FileRecord& record)
{
    std::array<unsigned char, FileRecordHeaderSize> header{};
    DWORD got = 0;
    if (!list.Read(header.data(), FileRecordHeaderSize, &got) || got != FileRecordHeaderSize)
        return false;
    const std::uint32_t length = Get16(&header[0]);
    if (length > MaxRecordPath)
        return false;
    std::array<char, MaxRecordPath> path;
    return list.Read(path.data(), length, &got) && DecodeRecord(header.data(), path.data(), got, record);
}

bool FetchFileRecord(AFile& list, std::uint64_t offset, FileRecord& record)
{
    std::array<unsigned char, FileRecordHeaderSize + MaxRecordPath> window;
    DWORD got = 0;
    if (!list.ReadAt(offset, window.data(), static_cast<DWORD>(window.size()), &got) || got < FileRecordHeaderSize)
        return false;
    return DecodeRecord(window.data(), reinterpret_cast<const char*>(window.data()) + FileRecordHeaderSize,
                        got - FileRecordHeaderSize, record);
}

void ReportUnreadableFileList()
{
    ErrorBox("There is an error when try to read data from temp file. Please, restart the application and try again.",
             "Samefold");
}
