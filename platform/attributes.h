// How this layer makes up file attributes from what the file system holds.
// Private to platform/.
#pragma once

#include "platform/fileio.h"
#include "platform/findfile.h"
#include "platform/wintypes.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

// True when the device holds a virtual file system (proc, sysfs, devtmpfs,
// ...), which is never entered; path is a folder on it. The answer for each
// device is kept.
bool IsVirtualFileSystem(dev_t device, const char* path);

// What attributes depend on besides the entry itself: who looks, and where
// the temporary folder is. Taken once for a folder's entries, not per entry.
struct Viewpoint {
    uid_t User;
    gid_t Group;
    std::string TempFolder;
};
Viewpoint CurrentViewpoint();

// The attributes of the entry named name, at path (its full path), described
// by stx (taken without following a symbolic link), as seen from viewpoint.
DWORD AttributesOf(std::string_view path, std::string_view name, const struct statx& stx, const Viewpoint& viewpoint);

// What the statx fields FindFirstFileA asks for.
constexpr unsigned FindDataMask = STATX_BASIC_STATS | STATX_BTIME;

// Fills data for the entry named name at path from stx, as the find
// functions describe an entry.
void DescribeEntry(std::string_view path, const char* name, const struct statx& stx, const Viewpoint& viewpoint,
                   WIN32_FIND_DATAA* data);

// Fills information from stx, taken of an open file with at least
// OpenFileDataMask, as GetFileInformationByHandle describes it.
constexpr unsigned OpenFileDataMask = STATX_BASIC_STATS | STATX_BTIME;
void DescribeOpenFile(const struct statx& stx, BY_HANDLE_FILE_INFORMATION& information);

}  // namespace platform
