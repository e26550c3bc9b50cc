// What the scan engine needs from a user interface. The worker calls these
// on its own thread and goes on only when a call has returned: a desktop
// host runs each one on its interface thread and blocks the worker meanwhile;
// the command-line host and the tests answer directly.
#pragma once

#include "platform/fileidentity.h"
#include "platform/wintypes.h"
#include "scan/scansettings.h"

#include <cstdint>
#include <string_view>

enum class ResultList {
    Identical,  // the groups of identical files
    Empty,  // the empty files, one group each
};

// What a scan passed over.
enum class Skip {
    UnreadableFolder,
    UnreadableFile,
    ChangedFile,  // no longer the file listed, or changed while it was read
    // A root whose path no longer leads to the folder walked: nothing under
    // it is published, and the scan ends stopped.
    ChangedRoot,
};

// One result entry on its way to a list.
struct PendingEntry {
    ResultList List;
    std::string_view Path;  // the file's exact bytes; valid for the length of the call
    bool SameGroup;  // belongs to the group of the entry added just before it to the same list
    std::uint64_t Size;
    // The file the scan compared, so that a later command can tell it from
    // whatever bears its name by then.
    FileIdentity Identity;
    // Where the file's record lies in the scan's file list, for a host that
    // keeps no path of its own and reads it back from there.
    std::uint64_t ListOffset = 0;
    std::uint32_t ListLength = 0;
};

class ScanHost {
public:
    virtual ~ScanHost() = default;

    // The options, read once at the start of the loading step.
    virtual ScanSettings ReadSettings() = 0;
    virtual void AddResultEntry(const PendingEntry& entry) = 0;
    // Called after each step, just before the worker looks for a stop request.
    virtual void StepBarrier() = 0;
    // The scan's file list, open, once the last step has published all it
    // will, just before the scan closes it: a host that reads paths back
    // from it later keeps a handle of its own. Nothing by default.
    virtual void FileListDone(HANDLE /*list*/) {}
    // Exactly one of these ends every scan.
    virtual void ScanFinished() = 0;
    virtual void ScanStopped() = 0;
    // A folder or file the scan passes over, or the root that ends it;
    // reason says why. Nothing by default: the failure log has the details.
    virtual void Skipped(Skip /*what*/, std::string_view /*path*/, std::string_view /*reason*/) {}
};
