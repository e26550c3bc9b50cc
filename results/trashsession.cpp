/*
 * Moves files to the Trash one at a time through platform::MoveToTrash. When a copy must remain,
 * it passes a check that one of the staying copies is still identical to its scanned state. Each
 * outcome lands in the moved list or the held-back list, or raises an immediate error box.
 * ReportFiles gathers a whole list into one box that names at most NamedInBox paths.
 */
#include "results/trashsession.h"

#include "platform/identicalcopy.h"
#include "support/astr.h"
#include "support/boxes.h"
#include "support/shellhelpers.h"

#include <string>

namespace {

// How many held-back paths the box names; the count covers the rest.
constexpr std::size_t NamedInBox = 10;

platform::ExpectedFile ExpectedOf(const ResultEntry& entry)
{
    return platform::ExpectedFile{entry.identity, entry.size};
}

void ReportNotDeleted(const QByteArray& path, const char* text)
{
    AStr message(text);
    message.ReplaceAll("%f", path.constData());
    ErrorBox(message.Data(), "Samefold");
}

}  // namespace

bool TrashSession::Send(const ResultEntry& entry, const std::vector<const ResultEntry*>& copies, bool needsCopy)
{
    platform::TrashCheck vouched;
    if (needsCopy) {
        // MoveToTrash runs this check on the open file's descriptor; any one staying copy that
        // still matches is enough. Without needsCopy the check is left empty.
        vouched = [&copies](int descriptor) {
            for (const ResultEntry* copy : copies) {
                if (platform::IsIdenticalCopy(descriptor, copy->path, ExpectedOf(*copy)))
                    return true;
            }
            return false;
        };
    }
    platform::TrashedFile trashed;
    switch (platform::MoveToTrash(entry.path, ExpectedOf(entry), vouched, &trashed)) {
    case platform::TrashOutcome::Moved:
        moved.push_back(std::move(trashed));
        // A file reported gone but still there keeps its entry.
        return !IsExistingFile(entry.path);
    case platform::TrashOutcome::Refused:
        heldBack.emplace_back(entry.path);
        return false;
    case platform::TrashOutcome::NotTheFile:
        ReportNotDeleted(entry.path, "File %f wasn't deleted because it has changed since the scan.");
        return false;
    case platform::TrashOutcome::Failed:
        // Failed leaves the switch so it shares the report below with any outcome the cases do not
        // name.
        break;
    }
    ReportNotDeleted(entry.path, "File %f wasn't deleted because of system failure.");
    return false;
}

void ReportHeldBack(const std::vector<QByteArray>& paths)
{
    ReportFiles(paths, "were not deleted because no unchanged copy of them would remain");
}

void ReportFiles(const std::vector<QByteArray>& paths, const char* what)
{
    if (paths.empty())
        return;
    // The count covers every path, but only the first ten are listed: 25 paths give "25 files
    // <what>:" followed by ten lines.
    std::string text = std::to_string(paths.size()) + " files " + what + ":";
    for (std::size_t i = 0; i < paths.size() && i < NamedInBox; ++i)
        text += "\n" + paths[i].toStdString();
    ErrorBox(text.c_str(), "Samefold");
}
