// Undoing a deletion: its files come back from the Trash to their own
// places, never over anything there, and the list comes back as it stood
// before the command, with its numbers, ticks and order.
#include "results/backgroundwork.h"
#include "results/deletionform.h"
#include "results/longcommand.h"
#include "results/resultsform.h"
#include "results/trashsession.h"

#include <QSet>

#include <algorithm>

namespace {

// Puts each file back; true for those that are back.
std::vector<bool> RestoreFiles(const std::vector<platform::TrashedFile>& files,
                               const std::function<void(int)>& progress)
{
    std::vector<bool> back(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        progress(static_cast<int>(i * 95 / files.size()));
        back[i] = platform::RestoreFromTrash(files[i]) == platform::RestoreOutcome::Restored;
    }
    return back;
}

}  // namespace

void TfrmResults::mnuUndoDeletionClick()
{
    if (journal.empty())
        return;
    DeletionRecord record = std::move(journal.back());
    journal.pop_back();
    ResultListModel& model = *record.list;

    std::vector<QByteArray> notBack;
    deletion.ShowTopmost(QStringLiteral("Undo"), QStringLiteral("Putting files back..."));
    {
        const LongCommand command(*this);
        const std::function<void(int)> progress = deletion.ProgressFromBackground();
        std::vector<bool> back;
        RunInBackground([&] { back = RestoreFiles(record.files, progress); });
        for (std::size_t i = 0; i < back.size(); ++i) {
            if (!back[i])
                notBack.push_back(QByteArray::fromStdString(record.files[i].OriginalPath));
        }
        // The list of another scan has nothing of these files to put back.
        if (model.CanRewindTo(record.before)) {
            model.RewindTo(record.before);
            RemoveEntriesOf(model, notBack);
        }
    }
    deletion.close();
    const bool rewindable = std::any_of(journal.begin(), journal.end(), [&model](const DeletionRecord& other) {
        return other.list == &model && model.CanRewindTo(other.before);
    });
    if (!rewindable)
        model.ForgetHistory();
    UpdateListCommands();
    ReportFiles(notBack, "were not put back because they are no longer in the Trash or their place is taken");
}

// The entries of files that stayed in the Trash (or found their place
// taken) leave the list again, as a deletion would take them.
void TfrmResults::RemoveEntriesOf(ResultListModel& model, const std::vector<QByteArray>& paths)
{
    if (paths.empty())
        return;
    const QSet<QByteArray> gone(paths.begin(), paths.end());
    std::vector<bool> leaving(static_cast<std::size_t>(model.Count()), false);
    for (int row = 0; row < model.Count(); ++row)
        leaving[static_cast<std::size_t>(row)] = gone.contains(model.Entry(row).path);
    model.RemoveMarked(leaving, &model == &identicalFiles);
}
