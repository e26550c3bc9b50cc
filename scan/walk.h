// Step 1 of a scan: walking the roots and writing the file list.
#pragma once

#include "platform/folder.h"
#include "scan/listwriter.h"
#include "scan/roots.h"
#include "scan/scanhost.h"
#include "scan/scansettings.h"
#include "scan/steps.h"
#include "scan/walkahead.h"
#include "support/afile.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

// One scan's walk over all its roots. Each folder is read through its open
// parent, never through a link, and each file is listed with its identity
// when met. The walk remembers the folders it entered and the files with
// several names it listed, so that a folder reached twice (given twice,
// nested roots, bind mounts) is walked once and a file is listed under the
// first path met only. Folders it cannot read go to the host's Skipped.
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

    // path: the folder's path, ending in "/"; ahead reads ahead below the root.
    StepResult WalkFolder(const platform::Folder& folder, const std::string& path, std::uint32_t root,
                          WalkAhead& ahead);
    bool IsExcludedFolder(const std::string& fullPath) const;
    bool AcceptsFile(const WIN32_FIND_DATAA& entry, std::uint64_t size);
    bool AddRecord(const std::string& fullPath, const WIN32_FIND_DATAA& entry, std::uint32_t root);
    // Tells the host of a folder that cannot be read, with the last error.
    void SkipFolder(const std::string& path);
    // The person hears that the list could not be written, and FilesCounter
    // counts only the records that reached it.
    void ReportUnwritableList();

    const ScanSettings& settings;
    FileListWriter list;
    const std::string windowsDir;
    ScanRoots& roots;
    ScanHost& host;
    std::set<FileNumber> enteredFolders;
    std::set<FileNumber> listedLinkedFiles;
};
