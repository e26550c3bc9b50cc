// Whether a file about to go still has a copy that stays: another file, still
// the one a scan compared, holding the same bytes right now.
#pragma once

#include "platform/fileidentity.h"

#include <string>

namespace platform {

// Whether the file at path (its exact bytes; a link is never followed) is
// still expected (a regular file with the recorded device, file number, last
// write time and size), is not the open file itself (two names of one file are
// no copy of each other), and holds exactly the bytes of the file open on
// descriptor, both read from their starts to their ends now. Each file is read
// once, in large blocks; the descriptor's file position is not used.
bool IsIdenticalCopy(int descriptor, const std::string& path, const ExpectedFile& expected);

}  // namespace platform
