// The freedesktop Trash, which stands in for the shell's Recycle Bin: a file
// goes into the Trash of its own file system with a record of where it came
// from, so that any file manager can put it back. Nothing is ever deleted
// for good.
#pragma once

#include "platform/fileidentity.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class TrashOutcome {
    Moved,  // the file is in a Trash folder, with its record
    NotTheFile,  // the path no longer leads to the expected file; nothing moved
    Refused,  // the caller's check kept the file where it is; nothing moved
    Failed,  // nothing moved; the last error says why
};

// Asked about the file about to go, open for reading on descriptor, once it
// has been found to be the expected file and just before it moves: false
// keeps it where it is.
using TrashCheck = std::function<bool(int descriptor)>;

// Where a moved file lies in the Trash: enough to put it back.
struct TrashedFile {
    std::string OriginalPath;  // exact bytes
    std::string FilesFolder;  // the Trash's "files" folder
    std::string InfoFolder;  // its "info" folder
    std::string Name;  // the file's name in FilesFolder; its record is Name + ".trashinfo" in InfoFolder
    FileIdentity Identity;  // the file moved
    std::uint64_t Size = 0;
};

enum class RestoreOutcome {
    Restored,  // back at its original path, its record gone
    NotInTrash,  // the Trash no longer holds that file under its name
    PlaceTaken,  // something bears its name now, or its folder is gone or is a link
    Failed,  // the last error says why
};

// Moves the file at path (its exact bytes; no length limit but the
// system's) into the Trash: the home Trash ($XDG_DATA_HOME/Trash, its folders
// made when missing) when the file lies on the same file system, otherwise
// the Trash at the top of the file's own file system ($topdir/.Trash/$uid or
// $topdir/.Trash-$uid). The move goes ahead only while path names a regular
// file, not a link, that still is expected, unchanged; a file found changed
// at the last moment goes back where it was. A link is never followed.
// With check, the file is opened and the move goes ahead only when check
// says yes. trashed, when given, learns where a moved file went.
TrashOutcome MoveToTrash(const std::string& path, const ExpectedFile& expected, const TrashCheck& check = {},
                         TrashedFile* trashed = nullptr);

// Moves a file that MoveToTrash moved back to its original path and removes
// its record. Nothing is ever overwritten: the name must be free, and the
// folders on the way are entered without following links, so a link planted
// in place of one of them is never followed.
RestoreOutcome RestoreFromTrash(const TrashedFile& file);

// The home Trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash;
// empty when neither variable is set.
std::string HomeTrashFolder();

}  // namespace platform
