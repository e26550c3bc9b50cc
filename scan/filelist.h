// The file list: the scan's temporary file, one record per accepted file,
// back to back, little-endian, in the order the walk accepted them.
//
//   offset 0   2 bytes  PathLength   length of the path, no terminator
//   offset 2   2 bytes  reserved     0
//   offset 4   4 bytes  Size         low 32 bits of the file's size
//   offset 8   4 bytes  Index        the record's 0-based position in the list
//   offset 12  4 bytes  SizeHigh     high 32 bits of the file's size
//   offset 16  4 bytes  Root         which of the scan's roots it lies under
//   offset 20  4 bytes  reserved     0
//   offset 24  8 bytes  Device       }
//   offset 32  8 bytes  FileId       } the file's identity when it was listed
//   offset 40  8 bytes  Modified     }
//   offset 48  PathLength bytes      the full path
//
// A filler block ends the list; no reader interprets it.
#pragma once

#include "platform/fileidentity.h"
#include "support/afile.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::uint32_t FileRecordHeaderSize = 48;
constexpr std::uint32_t FileListFillerSize = 300;
// The longest path a record holds: the system's own limit.
constexpr std::uint32_t MaxRecordPath = 4095;

// The identity a folder entry or an open file shows now.
FileIdentity IdentityOf(const WIN32_FIND_DATAA& entry);
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information);

struct FileRecord {
    std::uint64_t Size = 0;
    std::uint32_t Index = 0;
    std::uint32_t Root = 0;
    FileIdentity Identity;
    std::string Path;
};

// Appends the record's bytes to out.
void EncodeFileRecord(const FileRecord& record, std::string& out);

// The record at the start of bytes, of which available are at hand; its
// whole length goes to length. False when the header is malformed or the
// record does not lie whole within available.
bool DecodeFileRecord(const unsigned char* bytes, std::size_t available, FileRecord& record, std::uint32_t& length);

// The length of the record whose header starts at bytes (at least
// FileRecordHeaderSize of them), or 0 when the header is malformed.
std::uint32_t FileRecordLength(const unsigned char* bytes);
// The file size in the record whose header starts at bytes.
std::uint64_t FileSizeInRecord(const unsigned char* bytes);

// Appends one record with one write; false after the write's failure report.
bool WriteFileRecord(AFile& list, const FileRecord& record);

// Reads the record that starts at the current position. False when a read
// failed (reported by the file) or the record is incomplete or malformed.
bool ReadFileRecord(AFile& list, FileRecord& record);

// Reads the record at offset with one read of length bytes, the record's
// whole length when known (0: the longest record's); the file position
// stays where it was.
bool FetchFileRecord(AFile& list, std::uint64_t offset, FileRecord& record, std::uint32_t length = 0);

// Tells the user that the file list could not be read back.
void ReportUnreadableFileList();

// The size of the record of a path of this length.
constexpr std::uint64_t FileRecordSize(std::size_t pathLength)
{
    return FileRecordHeaderSize + pathLength;
}
