// The temporary folder and new temporary files in it.
#pragma once

#include "platform/wintypes.h"

#include <string>

// $TMPDIR, or "/tmp/", always with a trailing "/". Returns the length
// written; when nBufferLength is too small, the length needed including the
// terminator, and nothing is written.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

// With uUnique 0: creates a new, empty file named from the first three
// characters of lpPrefixString, four hexadecimal digits and ".tmp" in
// lpPathName, and leaves its full path in lpTempFileName, which must hold
// MAX_PATH bytes; returns the number used, or 0 on failure (a name that would
// not fit in MAX_PATH is ERROR_FILENAME_EXCED_RANGE). With another uUnique
// only the name is formed, nothing is created.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

namespace platform {

// What GetTempPathA gives, as a string.
std::string TempFolder();

// Creates a new, empty file in folder, readable by its owner only, named as
// GetTempFileNameA names one, and returns it open for reading and writing;
// its full path goes to name. The file is never reopened by name, so
// nothing put in its place can be opened instead; the folder's path may be
// as long as the system allows. INVALID_HANDLE_VALUE with the last error set
// on failure.
HANDLE CreateTempFile(const std::string& folder, const char* prefix, std::string& name);

// Why no temporary file can be created in folder, in the system's words
// ("No such file or directory"); empty when one can. Leaves no file behind.
std::string TempFolderProblem(const std::string& folder);

}  // namespace platform
