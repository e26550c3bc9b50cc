// Which file a path led to: the device and file number name the file whatever
// its names; the last write time tells a file rewritten in place.
#pragma once

#include <cstdint>

struct stat;

struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t FileId = 0;
    std::uint64_t Modified = 0;  // 100 ns units since 1601

    bool operator==(const FileIdentity&) const = default;
};

namespace platform {

// The file a later step expects to find where the scan found it.
struct ExpectedFile {
    FileIdentity Identity;
    std::uint64_t Size = 0;
};

// The identity a file's status shows, in the units a scan records.
FileIdentity IdentityOfStatus(const struct stat& status);

// Whether the status is of the expected file: a regular file (not a link)
// with its identity and size.
bool IsExpected(const struct stat& status, const ExpectedFile& expected);

// Whether two statuses are of one file, whatever names led to them.
bool IsSameFile(const struct stat& one, const struct stat& other);

}  // namespace platform
