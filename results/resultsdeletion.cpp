// The results window's deletions: each file goes to the Trash, one at a
// time, away from the interface thread. A file goes only while an unchanged,
// identical copy of it stays on disk, unless the person chose to delete a
// whole group. Its entry leaves the list with the group numbers kept
// consistent, and the command is journaled so that it can be undone.
#include "results/backgroundwork.h"
#include "results/deletionform.h"
#include "results/longcommand.h"
#include "results/resultlistview.h"
#include "results/resultsform.h"
#include "results/trashsession.h"

#include "platform/messagebox.h"
#include "support/boxes.h"

#include "ui_resultsform.h"

#include <string>

namespace {

const char* const TrashQuestion = "Are you sure you want to move this file to the Trash?";
const char* const TrashQuestionCaption = "Move to Trash";
const char* const CopiesQuestion
    = "Are you sure you want to delete all copies of selected file from the disk?";
const char* const GroupQuestion = "Are you sure you want to delete the group of selected file from the disk?\n"
                                  "All files of this group including selected file will be deleted. Continue?";
const char* const CheckedQuestion = "Are you sure you want to delete all selected files to the Recycle Bin?";
const char* const NothingChecked = "0 files selected. Please select files you want to delete by putting ticks to them.";

// The first entry from the top with that group number.
int FirstOfGroup(const ResultListModel& model, std::uint32_t group)
{
    int row = 0;
    while (row < model.Count() && model.Entry(row).group != group)
        ++row;
    return row;
}

// The other members of row's group; with uncheckedOnly, just those that a
// deletion of the checked files leaves on disk.
std::vector<const ResultEntry*> CopiesAround(const ResultEntries& entries, std::size_t row, bool uncheckedOnly)
{
    std::vector<const ResultEntry*> copies;
    const GroupRun run = GroupRunAround(entries, row);
    for (std::size_t i = run.first; i < run.end; ++i) {
        if (i != row && !(uncheckedOnly && entries[i].checked))
            copies.push_back(&entries[i]);
    }
    return copies;
}

std::string WholeGroupsQuestion(std::size_t groups)
{
    return "Every file of " + std::to_string(groups)
        + " groups is checked. Deleting them leaves no copy of those files. Delete them anyway?";
}

}  // namespace

bool TfrmResults::TrashAgreed(bool quiet)
{
    // Without the quiet flags the Trash asks its own question first.
    return quiet || !ui->cbSC->isChecked()
        || MessageBoxA(Handle(), TrashQuestion, TrashQuestionCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::vector<QByteArray> TfrmResults::RunDeletion(const std::function<void(TrashSession&)>& send,
                                                 const std::function<void()>& change)
{
    ResultListModel& model = CurrentModel();
    TrashSession session;
    {
        const LongCommand command(*this);
        RunInBackground([&] { send(session); });
        DeletionRecord record{&model, {}, session.Moved()};
        if (!record.files.empty())
            record.before = model.MarkHistory();
        change();
        if (!record.files.empty())
            journal.push_back(std::move(record));
    }
    UpdateListCommands();
    return session.HeldBack();
}

void TfrmResults::ForgetSelection(ResultListView* list)
{
    list->selectionModel()->clear();
    lstResultsCClick();
}

void TfrmResults::cmdDeleteClick()
{
    const int row = SelectedRow(currentList);
    if (row < 0 || !TrashAgreed(false))
        return;
    ResultListModel& model = CurrentModel();
    const bool identical = currentList == ui->lstResultsC;
    bool left = false;
    const std::vector<QByteArray> heldBack = RunDeletion(
        [&](TrashSession& session) {
            const ResultEntries& entries = model.Entries();
            const std::size_t at = static_cast<std::size_t>(row);
            left = session.Send(entries[at], identical ? CopiesAround(entries, at, false)
                                                       : std::vector<const ResultEntry*>(), identical);
        },
        [&] {
            if (!left)
                return;
            const std::uint32_t group = model.Entry(row).group;
            ForgetSelection(currentList);
            model.RemoveEntry(row);
            DropOrphanOfGroup(group);
            currentList->viewport()->update();
        });
    ReportHeldBack(heldBack);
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

// withSelected: the selected file goes too, and nothing holds back the
// group's last file (the person chose to delete the whole group); otherwise
// it stays on disk, each copy goes only while it is identical to it, and its
// entry leaves the list.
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
    int end = first;
    while (end < model.Count() && model.Entry(end).group == group)
        ++end;
    const bool copyNeeded = !withSelected && currentList == ui->lstResultsC;
    ForgetSelection(currentList);
    std::vector<bool> gone(static_cast<std::size_t>(end - first), false);
    const std::vector<QByteArray> heldBack = RunDeletion(
        [&](TrashSession& session) {
            const ResultEntries& entries = model.Entries();
            const std::vector<const ResultEntry*> kept{&entries[static_cast<std::size_t>(selected)]};
            for (int position = first; position < end; ++position) {
                if (position != selected || withSelected)
                    gone[static_cast<std::size_t>(position - first)]
                        = session.Send(entries[static_cast<std::size_t>(position)], kept, copyNeeded);
            }
        },
        [&] {
            for (int position = end - 1; position >= first; --position) {
                if (!gone[static_cast<std::size_t>(position - first)])
                    continue;
                model.RemoveEntry(position);
                if (position < selected)
                    --selected;
            }
            if (!withSelected)
                model.RemoveEntry(selected);
            CloseGroupAfterDeletion(group, first);
            currentList->viewport()->update();
        });
    ReportHeldBack(heldBack);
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
    ResultListView* list = currentList;
    ResultListModel& model = ModelOf(list);
    const bool identical = list == ui->lstResultsC;
    // Every entry of the empty-files list is a group of its own: only
    // groups of identical files have a copy to keep.
    std::size_t wholeGroups = 0;
    const std::vector<bool> inWholeGroup = identical ? WholeGroupsChecked(model.Entries(), wholeGroups)
                                                     : std::vector<bool>(model.Entries().size(), false);
    const bool wholeGroupsGo
        = wholeGroups == 0 || AskYesNo(WholeGroupsQuestion(wholeGroups).c_str(), "Samefold", Handle());

    const int selected = SelectedRow(list);
    bool anyChecked = false;
    std::vector<bool> leaving;
    BeginBulkRemoval(list);
    const std::function<void(int)> progress = deletion.ProgressFromBackground();
    const std::vector<QByteArray> heldBack = RunDeletion(
        [&](TrashSession& session) {
            const ResultEntries& entries = model.Entries();
            const auto leaves = [&](std::size_t row) {
                anyChecked = true;
                if (!identical || inWholeGroup[row])
                    return (!identical || wholeGroupsGo) && session.Send(entries[row], {}, false);
                return session.Send(entries[row], CopiesAround(entries, row, true), true);
            };
            leaving = DecideCheckedRemovals(entries, leaves, progress);
        },
        [&] { RemoveMarkedEntries(list, selected, leaving); });
    EndBulkRemoval(list);
    ReportHeldBack(heldBack);
    if (!anyChecked)
        InfoBox(NothingChecked, "Information");
}

void TfrmResults::cmdDeleteSelectedFromListClick()
{
    if (ui->cbSC->isChecked()
        && !AskYesNo("Are you sure you want to delete all the checked files from the list?", "Samefold", Handle()))
        return;
    ResultListView* list = currentList;
    const int selected = SelectedRow(list);
    bool anyChecked = false;
    BeginBulkRemoval(list);
    const std::vector<bool> leaving = DecideCheckedRemovals(
        ModelOf(list).Entries(),
        [&](std::size_t) {
            anyChecked = true;
            return true;
        },
        [this](int percent) { deletion.SetProgress(percent); });
    RemoveMarkedEntries(list, selected, leaving);
    EndBulkRemoval(list);
    if (!anyChecked)
        InfoBox(NothingChecked, "Information");
}

void TfrmResults::BeginBulkRemoval(ResultListView* list)
{
    list->setUpdatesEnabled(false);
    deletion.ShowTopmost();
}

void TfrmResults::RemoveMarkedEntries(ResultListView* list, int selected, const std::vector<bool>& leaving)
{
    ReselectAfter(list, selected, ModelOf(list).RemoveMarked(leaving, list == ui->lstResultsC));
}

void TfrmResults::EndBulkRemoval(ResultListView* list)
{
    list->setUpdatesEnabled(true);
    list->viewport()->update();
    deletion.close();
}
