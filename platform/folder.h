// Folders held open, and what is reached through them. A scan enters every
// folder relative to its open parent and never through a symbolic link, and
// opens every listed file below the open root it was found under, again
// through no link: a folder or file swapped for a link while the scan runs
// cannot lead it anywhere else.
#pragma once

#include "platform/attributes.h"
#include "platform/fileio.h"
#include "platform/findfile.h"

#include <dirent.h>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at path. Links within the path are followed, as for
    // any name a person gives. Fails (last error set) for what is not a
    // folder, or a folder of a virtual file system (ERROR_ACCESS_DENIED).
    static Folder Open(const std::string& path);

    // Opens this folder's subfolder described by entry (found in it), whose
    // full path is path; refuses a link, and anything that is no longer the
    // folder entry describes (ERROR_FILE_INVALID).
    Folder OpenChild(const WIN32_FIND_DATAA& entry, const std::string& path) const;

    // Opens the folder at relative, a path below this folder, through no
    // symbolic link, to open several files in it at less cost than from
    // here. Not open (last error set) on failure.
    Folder OpenBelow(const std::string& relative) const;

    // Opens this folder's parent (its "..", which is never a link) when it
    // is still the folder with this device and file number: a walk that
    // closed a folder far above finds it again from below. Not open
    // otherwise (last error set; ERROR_FILE_INVALID for another folder).
    Folder OpenParent(ULONGLONG volume, ULONGLONG file) const;
    // Opens the folder at relative below this one, through no symbolic
    // link, when it is the folder with this device and file number. Not
    // open otherwise (last error set; ERROR_FILE_INVALID for another one).
    Folder OpenBelow(const std::string& relative, ULONGLONG volume, ULONGLONG file) const;

    // Whether path leads to this folder now, links within it followed as
    // Open follows them. False with the last error set: the system's reason
    // when it leads nowhere, ERROR_FILE_INVALID when it leads elsewhere.
    bool IsAt(const std::string& path) const;

    bool IsOpen() const { return fd >= 0; }
    int Descriptor() const { return fd; }
    // A directory stream with a descriptor of its own, so the folder stays
    // open; nullptr with the last error set.
    DIR* OpenStream() const;
    // A descriptor of its own for reading the folder's names; -1 with the
    // last error set.
    int OpenForNames() const;
    // The folder's device and file number.
    ULONGLONG VolumeId() const { return volumeId; }
    ULONGLONG FileId() const { return fileId; }

    // Opens the regular file at relative, a path below this folder, for
    // reading. No part of the path may be a symbolic link
    // (ERROR_CANT_RESOLVE_FILENAME), and nothing but a regular file is
    // opened. INVALID_HANDLE_VALUE with the last error set on failure.
    // information, when given, receives what GetFileInformationByHandle
    // tells of the open file, from the one look that checks its type.
    HANDLE OpenFileBelow(const std::string& relative, BY_HANDLE_FILE_INFORMATION* information = nullptr) const;

private:
    Folder(int descriptor, ULONGLONG volume, ULONGLONG file) : fd(descriptor), volumeId(volume), fileId(file) {}
    // The folder open on descriptor when it has this device and file number;
    // otherwise descriptor is closed.
    static Folder IfSame(int descriptor, ULONGLONG volume, ULONGLONG file);

    int fd = -1;
    ULONGLONG volumeId = 0;
    ULONGLONG fileId = 0;
};

// Gives work to another thread without waiting for it: the work may run
// soon, late or never, and keeps alive what it uses.
using HandOver = std::function<void(std::function<void()> work)>;

// The entries of an open folder, "." and ".." left out, described as
// FindFirstFileA describes them: links are not followed. Names are read a
// batch at a time. With handOver, the next batch is read while this one is
// handed out, and another thread describes a batch's entries while this one
// hands out the first of them; whichever comes to an entry first describes
// it, so the caller's own work on each entry and the describing go on side
// by side.
class FolderEntries {
public:
    // path: the folder's full path, which the attributes are judged by.
    FolderEntries(const Folder& folder, std::string path, HandOver handOver = nullptr);
    ~FolderEntries();
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    // False when the folder cannot be read (last error set).
    bool IsOpen() const { return descriptor >= 0; }
    // The next entry; false at the end (ERROR_NO_MORE_FILES) or when reading
    // fails (another last error).
    bool Next(WIN32_FIND_DATAA& entry);

    // Closes the folder and keeps where reading stands, so that a walk far
    // below holds no descriptor for this folder; Resume goes on from there.
    void SetAside();
    // Reads on where SetAside left off, from folder, the same folder opened
    // again. False when it cannot be read (last error set).
    bool Resume(const Folder& folder);

private:
    struct Batch;

    // Moves on to the next batch; false when none is left (last error set).
    bool Advance();
    // Reads the next batch of names and hands it over to be described;
    // nullptr when none is left (last error set).
    std::shared_ptr<Batch> ReadBatch();
    // Waits until no other thread describes an entry of the batch, so that
    // the folder may close; with describeRest, the entries no thread took
    // yet are described first, else they are left undescribed.
    static void Settle(const std::shared_ptr<Batch>& batch, bool describeRest);

    int descriptor = -1;  // the folder's, read for its names
    off_t position = 0;  // where reading stands while set aside
    bool readAny = false;  // whether names were read yet
    std::string path;
    Viewpoint viewpoint;
    HandOver handOver;
    std::shared_ptr<Batch> batch;  // shared with the thread handed it
    std::size_t next = 0;  // the next of the batch to hand out
    // With handOver: the batch after it, read while it is handed out, or
    // what ended the reading then.
    std::shared_ptr<Batch> ahead;
    DWORD aheadEnd = ERROR_SUCCESS;
};

}  // namespace platform
