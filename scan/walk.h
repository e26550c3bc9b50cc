// Step 1 of a scan: walking the roots and writing the file list.
#pragma once

#include "platform/folder.h"
#include "scan/bothcores.h"
#include "scan/listwriter.h"
#include "scan/roots.h"
#include "scan/scanhost.h"
#include "scan/scansettings.h"
#include "scan/steps.h"
#include "scan/walkahead.h"
#include "support/afile.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One scan's walk over all its roots. Each folder is read through its open
// parent, never through a link, and each file is listed with its identity
// when met. The walk remembers the folders it entered and the files with
// several names it listed, so that a folder reached twice (given twice,
// nested roots, bind mounts) is walked once and a file is listed under the
// first path met only. Files the settings name as ignored are never listed.
// Folders it cannot read go to the host's Skipped.
//
// However deep the tree, the walk holds only the nearest folders on its way
// down open; those above are set aside and opened again, by their identity,
// when the walk comes back to them.
class FolderWalk {
public:
    // The roots walked are kept open in roots.
    FolderWalk(const ScanSettings& settings, AFile& list, std::string windowsDir, ScanRoots& roots, ScanHost& host);

    // Walks one root depth first, pre-order, appending a record for every
    // file that passes the filters and counting it in FilesCounter. Stopped
    // on a stop request (looked for at every entry), Failed when a record
    // could not be written (the person has been told): either way no
    // further root is to be walked.
    StepResult WalkRoot(const std::string& root);

private:
    using FileNumber = std::pair<std::uint64_t, std::uint64_t>;  // device, file number

    // A folder on the way from the root down to the one being read.
    struct Level {
        platform::Folder Folder;  // not open for the root, which roots holds, nor while set aside
        std::unique_ptr<platform::FolderEntries> Entries;
        std::string Path;  // ending in "/"
        FileNumber Identity;
    };

    // Walks the open root, whose path is prefix; ahead reads ahead below it.
    StepResult WalkTree(std::uint32_t root, const std::string& prefix, WalkAhead& ahead);
    // Goes down into folder, whose path (ending in "/") and identity are
    // given; false when it cannot be read (the host has been told).
    bool Enter(platform::Folder folder, std::string path, FileNumber identity, WalkAhead& ahead);
    // Leaves the deepest folder for the one above, which reads on.
    void Leave();
    // Opens a folder set aside again, where its reading stopped; false when
    // it is no longer where the walk can find it (last error set).
    bool Resume(std::size_t level);
    // How a folder's entries are described on the other core while the
    // walk lists the first of them; nullptr on a single core.
    platform::HandOver DescribeAhead();
    const platform::Folder& FolderAt(std::size_t level) const;
    bool IsExcludedFolder(const std::string& fullPath) const;
    bool IsIgnored(const WIN32_FIND_DATAA& entry) const;
    bool AcceptsFile(const WIN32_FIND_DATAA& entry, std::uint64_t size);
    bool AddRecord(const std::string& fullPath, const WIN32_FIND_DATAA& entry, std::uint32_t root);
    // Tells the host of a folder that cannot be read, with the last error.
    void SkipFolder(const std::string& path);
    // The person hears that the list could not be written, and FilesCounter
    // counts only the records that reached it.
    void ReportUnwritableList();

    // Declared before levels: entries handed to it are settled by their
    // folders before it goes.
    OtherCore describer;
    const ScanSettings& settings;
    FileListWriter list;
    const std::string windowsDir;
    ScanRoots& roots;
    ScanHost& host;
    std::set<FileNumber> enteredFolders;
    std::set<FileNumber> listedLinkedFiles;
    // The root walked and the folders down to the one being read; those
    // before firstOpen are set aside.
    std::uint32_t walkedRoot = 0;
    std::vector<Level> levels;
    std::size_t firstOpen = 0;
};
