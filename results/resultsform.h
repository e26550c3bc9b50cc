// The results window: the identical-files list and the empty-files list on
// two tabs, the details of the selected file, and the list commands. Every
// command acts on CurrentList(), the list of the active tab.
//
// The scan engine fills the lists through AddResultEntry or AddResultEntries
// on the user-interface thread, then calls ScanFinished; a stopped scan
// leaves the lists as they are, unsorted. ClearLists empties both when a new
// scan starts.
#pragma once

#include "platform/wintypes.h"
#include "results/deletionrecord.h"
#include "results/groupsteps.h"
#include "results/resultlistmodel.h"
#include "scan/scanhost.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;

// One published entry on its way into a list.
struct PublishedEntry {
    ResultList List;
    QByteArray Path;  // the file's exact bytes
    bool SameGroup;  // belongs to the group of the entry added just before it to the same list
    std::uint64_t Size;
    FileIdentity Identity;  // the file the scan compared
};
class ResultListView;
class TfrmDeletion;
class TfrmHelp;
class TfrmQuickIntro;
class TrashSession;

namespace Ui {
class TfrmResults;
}

class TfrmResults : public QWidget {
    Q_OBJECT

public:
    // deletion: the progress window that the bulk operations show; help and
    // quickIntro: the dialogs of "Help" and of the quick-intro timer.
    TfrmResults(TfrmDeletion& deletion, TfrmHelp& help, TfrmQuickIntro& quickIntro, QWidget* parent = nullptr);
    ~TfrmResults() override;

    ResultListView* lstResultsC() const;  // identical files
    ResultListView* lstResultsZS() const;  // empty files
    ResultListView* CurrentList() const { return currentList; }
    ResultListModel& ModelOf(const ResultListView* list);
    const ResultListModel& ModelOf(const ResultListView* list) const;
    ResultListModel& CurrentModel() { return ModelOf(currentList); }
    const ResultListModel& CurrentModel() const { return ModelOf(currentList); }

    // Appends one published entry to list (lstResultsC() or lstResultsZS()):
    // path is the file's exact bytes; sameGroup says it belongs to the group
    // of the entry added just before it to that list. Never re-orders. O(1).
    // While the window is shown, the list view learns of new entries in
    // batches, at most 50 ms later.
    void AddResultEntry(ResultListView* list, const QByteArray& path, bool sameGroup, std::uint64_t size,
                        const FileIdentity& identity = {});
    // Appends entries published one after another, in their order, as
    // AddResultEntry one by one would; the lists learn of them and the
    // caption changes once for all. O(entries).
    void AddResultEntries(const std::vector<PublishedEntry>& entries);
    // The lists' part of the end of a scan: orders the identical-files list;
    // the empty-files list stays in publication order.
    void ScanFinished();
    void ClearLists();

    // "Results (<count> items in the current list)". Run after every change
    // of the current list and every tab change.
    void UpdateCaptionCount();
    // The group steps on CurrentList(); the single ones are O(n), the pruning
    // one pass.
    void ShiftGroupNumbers(int position);
    void DropOrphanOfGroup(std::uint32_t group);
    void PruneSingletons();

public slots:
    void mnuSelectCopiesClick();
    void cmdSelectGroupClick();
    void mnuRemoveFromListClick();
    void cmdDeleteSelectedFromListClick();
    void cmdDeleteClick();
    void cmdDeleteCopiesClick();
    void mnuDeleteGroupClick();
    void cmdDeleteGroupClick();
    void cmdDeleteCheckedClick();
    // Ticks the copies of every group of the identical-files list by the
    // rule the person chooses in "Select copies"; one pass.
    void mnuSelectCopiesInEveryGroupClick();
    // Unticks every entry of the current list; one pass.
    void mnuClearChecksClick();
    // Puts back the files of the latest deletion not yet undone, and the
    // list as it stood before it.
    void mnuUndoDeletionClick();
    void ExportListToCSVClick();
    void cmdOpenFolderClick();
    void mnuOpenFolderClick();
    void cmdExecuteClick();
    void cmdExportToClick();
    void lstResultsCClick();
    void lstResultsCColumnClick(int column);
    void pcResultsChange(int index);
    void popupListItemPopup();
    // Fills the details panel from the file of list's entry at row.
    void lstResultsCSelectItem(ResultListView* list, int row);

    // Help and the quick introduction.
    void cmdHelpClick();
    // Once per showing: the quick introduction, unless the person declined
    // it ("DontShowQI" set); their answer is stored when it closes.
    void tmrQITimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpList(ResultListView* list, ResultListModel& model);
    void SetUpMenus();
    void FormShow();
    // Column 0 takes the width that columns 1 and 2 leave.
    void SizeFileNameColumn(ResultListView* list);
    // Any mouse button down selects the entry under the pointer.
    void lstResultsCMouseDown(ResultListView* list, const QPoint& position);
    int SelectedRow(const ResultListView* list) const;
    void SelectRow(ResultListView* list, int row);
    void CheckGroupOfSelected(bool withSelected);
    void ReselectAfter(ResultListView* list, int oldRow, const Survivors& survivors);
    // Before a command removes the selected entry: no entry stays selected,
    // and no other file is read.
    void ForgetSelection(ResultListView* list);

    // The Trash's own question before a deletion that is not quiet: true
    // when the deletion may go ahead.
    bool TrashAgreed(bool quiet);
    // Runs send, which sends files of the current list to the Trash, in the
    // background while the person's input waits; then runs change, which
    // takes the entries of the files that left. A command that moved files
    // goes into the journal, for undo. Returns the files held back for want
    // of an unchanged copy.
    std::vector<QByteArray> RunDeletion(const std::function<void(TrashSession&)>& send,
                                        const std::function<void()>& change);
    void DeleteGroupOfSelected(bool withSelected, const char* question);
    void CloseGroupAfterDeletion(std::uint32_t group, int first);
    // The frame of the bulk removals (Delete files, Delete from the list):
    // the list frozen and the deletion window up until the end.
    void BeginBulkRemoval(ResultListView* list);
    void EndBulkRemoval(ResultListView* list);
    // The entries marked leaving go, then, on the identical-files list, the
    // groups left with one entry; the entry that was selected stays
    // selected if it is left. Linear in the list's length.
    void RemoveMarkedEntries(ResultListView* list, int selected, const std::vector<bool>& leaving);
    // The entries of model whose paths are given leave it, with the groups
    // left with one entry on the identical-files list.
    void RemoveEntriesOf(ResultListModel& model, const std::vector<QByteArray>& paths);
    // The state of the commands that follow the lists and the journal rather
    // than the menu's opening.
    void UpdateListCommands();
    HWND Handle();

    // While a long command runs, the person's input waits (see InputHold)
    // and what a scan publishes is held back until it ends.
    class LongCommand;

    std::unique_ptr<Ui::TfrmResults> ui;
    TfrmDeletion& deletion;
    TfrmHelp& help;
    TfrmQuickIntro& quickIntro;
    ResultListModel identicalFiles;
    ResultListModel emptyFiles;
    ResultListView* currentList;
    QMenu* popupListItem;
    QMenu* popupExportTo;
    QTimer tmrQI;
    // Set while a bulk operation puts the selection back: the file is not
    // read again.
    bool reselecting = false;
    // The save dialog proposes the name chosen last time.
    std::string lastExportName;
    bool commandRunning = false;
    // What a scan published while a long command ran, in order.
    std::vector<std::function<void()>> heldBackChanges;
    // Every deletion of this run that moved files, the latest last.
    std::vector<DeletionRecord> journal;
};
