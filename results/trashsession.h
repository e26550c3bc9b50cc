// The file side of one deletion command, safe to run off the interface
// thread: it sends files to the Trash one at a time, keeping the rule that a
// file goes only while an unchanged, identical copy of it stays on disk, and
// keeps what the command reports afterwards and what an undo needs.
#pragma once

#include "platform/trash.h"
#include "results/resultentry.h"

#include <QByteArray>

#include <vector>

class TrashSession {
public:
    // Sends entry's file to the Trash; true when the file has left its
    // place. The file must still be the one the scan compared; with
    // needsCopy, one of copies (other members of its group that stay) must
    // also still be the file the scan compared and hold the same bytes at
    // that moment, or the file stays and is held back. A failure, or a file
    // changed since the scan, is reported at once in its own box.
    bool Send(const ResultEntry& entry, const std::vector<const ResultEntry*>& copies, bool needsCopy);

    // Where each moved file went, in the order they went.
    const std::vector<platform::TrashedFile>& Moved() const { return moved; }
    // The files held back for want of an unchanged copy, in order.
    const std::vector<QByteArray>& HeldBack() const { return heldBack; }

private:
    std::vector<platform::TrashedFile> moved;
    std::vector<QByteArray> heldBack;
};

// The one box after a command that held files back: how many, and the first
// ten of them. Nothing when none was.
void ReportHeldBack(const std::vector<QByteArray>& paths);

// One error box for a whole command: "<count> files <what>:" and the first
// ten paths, a line each. Nothing when paths is empty.
void ReportFiles(const std::vector<QByteArray>& paths, const char* what);
