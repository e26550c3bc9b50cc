// The freedesktop Trash, which stands in for the shell's Recycle Bin: a file
// goes into the Trash of its own file system with a record of where it came
// from, so that any file manager can put it back. Nothing is ever deleted
// for good.
#pragma once

#include "platform/fileidentity.h"

#include <cstdint>
#include <string>

namespace platform {

enum class TrashOutcome {
    Moved,  // the file is in a Trash folder, with its record
    NotTheFile,  // the path no longer leads to the expected file; nothing moved
    Failed,  // nothing moved; the last error says why
};

// The file a move to the Trash expects to find.
struct ExpectedFile {
    FileIdentity Identity;
    std::uint64_t Size = 0;
};

// Moves the file at path (its exact bytes; no length limit but the
// system's) into the Trash: the home Trash ($XDG_DATA_HOME/Trash, its folders
// made when missing) when the file lies on the same file system, otherwise
// the Trash at the top of the file's own file system ($topdir/.Trash/$uid or
// $topdir/.Trash-$uid). The move goes ahead only while path names a regular
// file, not a link, that still is expected, unchanged; a file found changed
// at the last moment goes back where it was. A link is never followed.
TrashOutcome MoveToTrash(const std::string& path, const ExpectedFile& expected);

// The home Trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash;
// empty when neither variable is set.
std::string HomeTrashFolder();

}  // namespace platform
