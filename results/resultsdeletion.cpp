// The results window's deletions: each file goes to the Trash, one at a
// time, and its entry leaves the list with the group numbers kept
// consistent.
#include "results/deletionform.h"
#include "results/resultsform.h"

#include "platform/messagebox.h"
#include "platform/trash.h"
#include "support/astr.h"
#include "support/boxes.h"
#include "support/shellhelpers.h"

#include "ui_resultsform.h"

#include <QTreeView>

namespace {

const char* const TrashQuestion = "Are you sure you want to move this file to the Trash?";
const char* const TrashQuestionCaption = "Move to Trash";
const char* const CopiesQuestion
    = "Are you sure you want to delete all copies of selected file from the disk?";
const char* const GroupQuestion = "Are you sure you want to delete the group of selected file from the disk?\n"
                                  "All files of this group including selected file will be deleted. Continue?";
const char* const CheckedQuestion = "Are you sure you want to delete all selected files to the Recycle Bin?";

void ReportNotDeleted(const QByteArray& path, RecycleResult result)
{
    AStr text(result == RecycleResult::Changed ? "File %f wasn't deleted because it has changed since the scan."
                                               : "File %f wasn't deleted because of system failure.");
    text.ReplaceAll("%f", path.constData());
    ErrorBox(text.Data(), "Samefold");
}

// Whether entry's file has left the disk after the attempt that gave result;
// a failure is reported. A declined question leaves the file, and a file
// reported gone but still there keeps its entry.
bool FileLeft(const ResultEntry& entry, RecycleResult result)
{
    if (result == RecycleResult::Failed || result == RecycleResult::Changed) {
        ReportNotDeleted(entry.path, result);
        return false;
    }
    return result == RecycleResult::Sent && !IsExistingFile(entry.path.constData());
}

// The first entry from the top with that group number.
int FirstOfGroup(const ResultListModel& model, std::uint32_t group)
{
    int row = 0;
    while (row < model.Count() && model.Entry(row).group != group)
        ++row;
    return row;
}

}  // namespace

RecycleResult TfrmResults::SendToRecycleBin(const ResultEntry& entry, bool quiet)
{
    // Without the quiet flags the Trash asks its own question first.
    if (!quiet && ui->cbSC->isChecked()
        && MessageBoxA(Handle(), TrashQuestion, TrashQuestionCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return RecycleResult::Aborted;
    switch (platform::MoveToTrash(entry.path.toStdString(), platform::ExpectedFile{entry.identity, entry.size})) {
    case platform::TrashOutcome::Moved:
        return RecycleResult::Sent;
    case platform::TrashOutcome::NotTheFile:
        return RecycleResult::Changed;
    case platform::TrashOutcome::Failed:
        break;
    }
    return RecycleResult::Failed;
}

bool TfrmResults::TrashQuietly(const ResultEntry& entry)
{
    return FileLeft(entry, SendToRecycleBin(entry, true));
}

void TfrmResults::ForgetSelection(QTreeView* list)
{
    list->selectionModel()->clear();
    lstResultsCClick();
}

void TfrmResults::cmdDeleteClick()
{
    const int row = SelectedRow(currentList);
    if (row < 0)
        return;
    const ResultEntry entry = CurrentModel().Entry(row);
    if (!FileLeft(entry, SendToRecycleBin(entry, false)))
        return;
    ForgetSelection(currentList);
    CurrentModel().RemoveEntry(row);
    DropOrphanOfGroup(entry.group);
    currentList->viewport()->update();
}

void TfrmResults::cmdDeleteCopiesClick()
{
    DeleteGroupOfSelected(false, CopiesQuestion);
}

void TfrmResults::mnuDeleteGroupClick()
{
    cmdDeleteGroupClick();
}

void TfrmResults::cmdDeleteGroupClick()
{
    DeleteGroupOfSelected(true, GroupQuestion);
}

// withSelected: the selected file goes too; otherwise it stays on disk and
// only its entry leaves the list.
void TfrmResults::DeleteGroupOfSelected(bool withSelected, const char* question)
{
    int selected = SelectedRow(currentList);
    if (selected < 0)
        return;
    if (ui->cbSC->isChecked() && !AskYesNo(question, "Samefold", Handle()))
        return;
    ResultListModel& model = CurrentModel();
    const std::uint32_t group = model.Entry(selected).group;
    const int first = FirstOfGroup(model, group);
    ForgetSelection(currentList);
    for (int position = first; position < model.Count() && model.Entry(position).group == group;) {
        if ((position == selected && !withSelected) || !TrashQuietly(model.Entry(position))) {
            ++position;
            continue;
        }
        model.RemoveEntry(position);
        if (position < selected)
            --selected;
    }
    if (!withSelected)
        model.RemoveEntry(selected);
    CloseGroupAfterDeletion(group, first);
    currentList->viewport()->update();
}

// The members whose files stayed keep their group; one left alone is no
// group and leaves the list too. Only when the group has left do the entries
// after it move up a number.
void TfrmResults::CloseGroupAfterDeletion(std::uint32_t group, int first)
{
    ResultListModel& model = CurrentModel();
    int remaining = 0;
    while (first + remaining < model.Count() && model.Entry(first + remaining).group == group)
        ++remaining;
    if (remaining == 1)
        model.RemoveEntry(first);
    if (remaining <= 1)
        model.ShiftGroupNumbers(first);
}

void TfrmResults::cmdDeleteCheckedClick()
{
    if (ui->cbSC->isChecked() && !AskYesNo(CheckedQuestion, "Samefold", Handle()))
        return;
    RemoveCheckedEntries([this](const ResultEntry& entry) { return TrashQuietly(entry); });
}

void TfrmResults::RemoveCheckedEntries(const std::function<bool(const ResultEntry&)>& leaves)
{
    QTreeView* list = currentList;
    ResultListModel& model = ModelOf(list);
    const int selected = SelectedRow(list);
    bool anyChecked = false;

    list->setUpdatesEnabled(false);
    deletion.ShowTopmost();
    // Every file is dealt with, and every failure reported, before the list
    // changes in one step.
    const std::vector<bool> leaving = DecideCheckedRemovals(
        model.Entries(),
        [&](const ResultEntry& entry) {
            anyChecked = true;
            return leaves(entry);
        },
        [this](int percent) { deletion.SetProgress(percent); });
    ReselectAfter(list, selected, model.RemoveMarked(leaving, list == ui->lstResultsC));
    list->setUpdatesEnabled(true);
    list->viewport()->update();
    deletion.close();

    if (!anyChecked)
        InfoBox("0 files selected. Please select files you want to delete by putting ticks to them.", "Information");
}
