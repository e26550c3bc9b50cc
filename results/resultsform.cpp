/*
 * Builds and drives the results window. It binds the two result models to their views and wires
 * buttons, menu actions and shortcuts to the command slots. It keeps the caption, command states
 * and details panel in step with the active tab and the selection. Scan publications arrive
 * through AddResultEntry, AddResultEntries, ScanFinished and ClearLists. While a LongCommand
 * object lives, commandRunning is set, so each of those calls is queued as a closure in
 * heldBackChanges and replayed in order when the command ends. currentList, reset on every tab
 * change, decides which model the caption, the group steps and most commands act on.
 */
#include "results/resultsform.h"

#include "results/deletionform.h"
#include "results/filedetails.h"
#include "results/helpform.h"
#include "results/longcommand.h"
#include "results/quickintroform.h"
#include "results/resultlistview.h"
#include "support/areg.h"
#include "support/boxes.h"
#include "support/numbertext.h"
#include "support/shellhelpers.h"
#include "support/windowplacement.h"

#include "ui_resultsform.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

// Starting widths of columns 1 and 2; SizeFileNameColumn gives column 0 whatever the viewport has
// left after these sections.
constexpr int FileSizeWidth = 90;
constexpr int GroupIdWidth = 60;
// While the window is shown, entries published one by one reach the lists at
// most this often (milliseconds), so that a long scan does not lay out and
// repaint a list for every entry.
constexpr int ShownAnnouncementDelay = 50;

}  // namespace

// The two models are members handed to the views by address in SetUpList, so each view's model
// keeps one fixed object for the window's life.
TfrmResults::TfrmResults(TfrmDeletion& deletionWindow, TfrmHelp& helpDialog, TfrmQuickIntro& quickIntroDialog,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(std::make_unique<Ui::TfrmResults>()),
      deletion(deletionWindow),
      help(helpDialog),
      quickIntro(quickIntroDialog),
      identicalFiles(true),
      emptyFiles(false),
      tmrQI(this)
{
    // setupUi must run first, since SetUpList and SetUpMenus reach ui's widgets and actions.
    ui->setupUi(this);
    SetUpList(ui->lstResultsC, identicalFiles);
    SetUpList(ui->lstResultsZS, emptyFiles);
    // currentList must be set before UpdateListCommands, which compares it with lstResultsC; the
    // identical-files list counts as active until pcResultsChange runs on the first show.
    currentList = ui->lstResultsC;
    SetUpMenus();
    UpdateListCommands();

    tmrQI.setObjectName(QStringLiteral("tmrQI"));
    // One second after FormShow starts it, the timeout runs tmrQITimer; hideEvent stops it if the
    // window closes first.
    tmrQI.setInterval(1000);
    // Its tick shows the quick introduction once per showing.
    tmrQI.setSingleShot(true);

    // Help and the quick introduction.
    connect(ui->cmdHelp, &QPushButton::clicked, this, &TfrmResults::cmdHelpClick);
    connect(&tmrQI, &QTimer::timeout, this, &TfrmResults::tmrQITimer);

    // Only the identical-files header is clickable, and any column's click runs the same Sort of
    // that model.
    ui->lstResultsC->header()->setSectionsClickable(true);
    connect(ui->lstResultsC->header(), &QHeaderView::sectionClicked, this, &TfrmResults::lstResultsCColumnClick);
    connect(ui->pcResults, &QTabWidget::currentChanged, this, &TfrmResults::pcResultsChange);
    connect(ui->cmdDeleteSelectedFromList, &QPushButton::clicked, this, &TfrmResults::cmdDeleteSelectedFromListClick);
    connect(ui->cmdExportTo, &QPushButton::clicked, this, &TfrmResults::cmdExportToClick);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->mnuSelectCopies, &QAction::triggered, this, &TfrmResults::mnuSelectCopiesClick);
    connect(ui->cmdSelectGroup, &QAction::triggered, this, &TfrmResults::cmdSelectGroupClick);
    connect(ui->mnuRemoveFromList, &QAction::triggered, this, &TfrmResults::mnuRemoveFromListClick);
    connect(ui->mnuSelectCopiesInEveryGroup, &QAction::triggered, this,
            &TfrmResults::mnuSelectCopiesInEveryGroupClick);
    connect(ui->mnuClearChecks, &QAction::triggered, this, &TfrmResults::mnuClearChecksClick);
    connect(ui->mnuUndoDeletion, &QAction::triggered, this, &TfrmResults::mnuUndoDeletionClick);
    connect(ui->mnuDeleteFile, &QAction::triggered, this, &TfrmResults::cmdDeleteClick);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &TfrmResults::cmdDeleteClick);
    connect(ui->mnuDeleteCopies, &QAction::triggered, this, &TfrmResults::cmdDeleteCopiesClick);
    connect(ui->cmdDeleteCopies, &QPushButton::clicked, this, &TfrmResults::cmdDeleteCopiesClick);
    connect(ui->mnuDeleteGroup, &QAction::triggered, this, &TfrmResults::mnuDeleteGroupClick);
    connect(ui->cmdDeleteChecked, &QPushButton::clicked, this, &TfrmResults::cmdDeleteCheckedClick);
    connect(ui->ExportListToCSV, &QAction::triggered, this, &TfrmResults::ExportListToCSVClick);
    connect(ui->cmdOpenFolder, &QPushButton::clicked, this, &TfrmResults::cmdOpenFolderClick);
    connect(ui->mnuOpenFolder, &QAction::triggered, this, &TfrmResults::mnuOpenFolderClick);
    connect(ui->cmdExecute, &QPushButton::clicked, this, &TfrmResults::cmdExecuteClick);
    connect(ui->mnuExecuteFile, &QAction::triggered, this, &TfrmResults::cmdExecuteClick);
    // A double click reaches cmdExecuteClick after the press has already selected the row under
    // the pointer in eventFilter, so the opened file is the clicked one; only the identical-files
    // list is connected.
    connect(ui->lstResultsC, &QAbstractItemView::doubleClicked, this, &TfrmResults::cmdExecuteClick);

    // Centred within the available area of the screen the window is on.
    CentreWindow(*this, screen()->availableGeometry());
}

TfrmResults::~TfrmResults() = default;

// Serves both views: the lambdas capture list and model, so each handler knows which view and
// model fired.
void TfrmResults::SetUpList(ResultListView* list, ResultListModel& model)
{
    list->setModel(&model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Base and text colours are forced to white and black, whatever the platform palette says.
    QPalette colours = list->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    list->setPalette(colours);

    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->resizeSection(ResultListModel::FileNameColumn, 450);
    header->resizeSection(ResultListModel::FileSizeColumn, FileSizeWidth);
    header->resizeSection(ResultListModel::GroupIdColumn, GroupIdWidth);

    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Action states are refreshed by popupListItemPopup just before the menu opens, and the click
    // point is mapped from viewport to screen coordinates.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& position) {
        popupListItemPopup();
        popupListItem->popup(list->viewport()->mapToGlobal(position));
    });
    // Mouse and resize events land on the viewport, not the view, so the filter watches the
    // viewport; eventFilter matches watched against each list's viewport.
    list->viewport()->installEventFilter(this);

    // Each newly selected row reads its file for the details panel, except while ReselectAfter
    // restores a selection with reselecting set.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, list](const QItemSelection& selected) {
                if (reselecting)
                    return;
                for (const QItemSelectionRange& range : selected) {
                    for (int row = range.top(); row <= range.bottom(); ++row)
                        lstResultsCSelectItem(list, row);
                }
            });

    // The caption follows only the model of the active tab, but UpdateListCommands runs for either
    // model, since it reads identicalFiles.Count() and the journal.
    const auto countChanged = [this, &model] {
        if (&model == &CurrentModel())
            UpdateCaptionCount();
        UpdateListCommands();
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this, countChanged);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, countChanged);
    connect(&model, &QAbstractItemModel::modelReset, this, countChanged);
}

void TfrmResults::SetUpMenus()
{
    // The menus only list ui's actions, so one action serves the popup, its button twin and its
    // shortcut, and shares one enabled state.
    popupListItem = new QMenu(this);
    popupListItem->setObjectName(QStringLiteral("popupListItem"));
    popupListItem->addActions({ui->mnuDeleteFile, ui->mnuUndoDeletion});
    popupListItem->addSeparator();
    popupListItem->addActions({ui->mnuSelectCopies, ui->cmdSelectGroup, ui->mnuSelectCopiesInEveryGroup,
                               ui->mnuClearChecks, ui->mnuDeleteCopies, ui->mnuDeleteGroup});
    popupListItem->addSeparator();
    popupListItem->addActions({ui->mnuExecuteFile, ui->mnuOpenFolder});
    popupListItem->addSeparator();
    popupListItem->addAction(ui->mnuRemoveFromList);

    // Shortcuts work while a list has the keyboard focus.
    for (QAction* action : popupListItem->actions()) {
        if (action->shortcut().isEmpty())
            continue;
        // WidgetWithChildrenShortcut ties a key to the list that has focus; adding each action to
        // both lists makes the key work on either tab.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ui->lstResultsC->addAction(action);
        ui->lstResultsZS->addAction(action);
    }
    // A hidden action takes no shortcuts, yet Control+G must reach the hidden
    // "Delete all files in the group": a key of its own passes it on.
    auto* deleteGroupKey = new QAction(this);
    deleteGroupKey->setObjectName(QStringLiteral("mnuDeleteGroupKey"));
    deleteGroupKey->setShortcut(ui->mnuDeleteGroup->shortcut());
    deleteGroupKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The extra action only forwards: triggering mnuDeleteGroup runs its own connected slot.
    connect(deleteGroupKey, &QAction::triggered, ui->mnuDeleteGroup, &QAction::trigger);
    ui->lstResultsC->addAction(deleteGroupKey);
    ui->lstResultsZS->addAction(deleteGroupKey);

    popupExportTo = new QMenu(this);
    popupExportTo->setObjectName(QStringLiteral("popupExportTo"));
    popupExportTo->addActions({ui->ExportListToCSV, ui->ExportListToText});
}

ResultListView* TfrmResults::lstResultsC() const
{
    return ui->lstResultsC;
}

ResultListView* TfrmResults::lstResultsZS() const
{
    return ui->lstResultsZS;
}

// Any view other than lstResultsZS, null included, maps to identicalFiles.
ResultListModel& TfrmResults::ModelOf(const ResultListView* list)
{
    return list == ui->lstResultsZS ? emptyFiles : identicalFiles;
}

const ResultListModel& TfrmResults::ModelOf(const ResultListView* list) const
{
    return list == ui->lstResultsZS ? emptyFiles : identicalFiles;
}

HWND TfrmResults::Handle()
{
    return reinterpret_cast<HWND>(static_cast<QWidget*>(this));
}

// ---- Publishing --------------------------------------------------------------

void TfrmResults::AddResultEntry(ResultListView* list, const QByteArray& path, bool sameGroup, std::uint64_t size,
                                 const FileIdentity& identity)
{
    // The call is captured with copies of all its arguments and replayed by ~LongCommand; by then
    // commandRunning is false, so the replay goes through instead of queueing again.
    if (commandRunning) {
        heldBackChanges.push_back([=, this] { AddResultEntry(list, path, sameGroup, size, identity); });
        return;
    }
    ModelOf(list).Add(path, sameGroup, size, identity);
    // The caption changes only when the entry went to the list on the active tab.
    if (list == currentList)
        UpdateCaptionCount();
}

// The whole published vector is copied into the queued closure, so the caller's vector may go away
// before the replay.
void TfrmResults::AddResultEntries(const std::vector<PublishedEntry>& published)
{
    if (commandRunning) {
        heldBackChanges.push_back([published, this] { AddResultEntries(published); });
        return;
    }
    // Append adds without notifying the views; the two AnnounceAdded calls below then tell each
    // model's view once for the whole batch.
    for (const PublishedEntry& entry : published)
        (entry.List == ResultList::Empty ? emptyFiles : identicalFiles)
            .Append(entry.Path, entry.SameGroup, entry.Size, entry.Identity);
    // Both models announce even when the batch touched only one of them, e.g. three identical
    // entries and no empty ones.
    identicalFiles.AnnounceAdded();
    emptyFiles.AnnounceAdded();
    UpdateCaptionCount();
}

void TfrmResults::ScanFinished()
{
    if (commandRunning) {
        heldBackChanges.push_back([this] { ScanFinished(); });
        return;
    }
    // Only identicalFiles is sorted; the empty-files list keeps publication order, and both
    // viewports are repainted.
    identicalFiles.Sort();
    ui->lstResultsC->viewport()->update();
    ui->lstResultsZS->viewport()->update();
}

void TfrmResults::ClearLists()
{
    if (commandRunning) {
        heldBackChanges.push_back([this] { ClearLists(); });
        return;
    }
    identicalFiles.Clear();
    emptyFiles.Clear();
}

TfrmResults::LongCommand::LongCommand(TfrmResults& resultsWindow) : window(resultsWindow)
{
    // A plain flag, set for the object's lifetime; AddResultEntry, AddResultEntries, ScanFinished
    // and ClearLists all test it.
    window.commandRunning = true;
}

TfrmResults::LongCommand::~LongCommand()
{
    // Cleared before the replay so the replayed calls apply rather than re-queue.
    window.commandRunning = false;
    std::vector<std::function<void()>> changes;
    // Swapping empties the member first, so the replay walks a local vector and the next command
    // starts with no old changes.
    changes.swap(window.heldBackChanges);
    for (const std::function<void()>& change : changes)
        change();
}

// ---- List state ----------------------------------------------------------------

void TfrmResults::UpdateCaptionCount()
{
    // E.g. 12 entries on the empty-files tab give "Results (12 items in the current list)".
    setWindowTitle(QStringLiteral("Results (%1 items in the current list)").arg(CurrentModel().Count()));
}

void TfrmResults::ShiftGroupNumbers(int position)
{
    CurrentModel().ShiftGroupNumbers(position);
}

void TfrmResults::DropOrphanOfGroup(std::uint32_t group)
{
    CurrentModel().DropOrphanOfGroup(group);
}

void TfrmResults::PruneSingletons()
{
    // The selected row is read before pruning, because pruning shifts rows; the Survivors returned
    // then map it to its new place.
    const int selected = SelectedRow(currentList);
    ReselectAfter(currentList, selected, CurrentModel().PruneSingletons());
}

int TfrmResults::SelectedRow(const ResultListView* list) const
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // -1 when nothing is selected; otherwise the first selected row, the only one under
    // SingleSelection.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmResults::SelectRow(ResultListView* list, int row)
{
    const QModelIndex index = ModelOf(list).index(row, 0);
    // ClearAndSelect with Rows fires selectionChanged, which reads the file's details unless
    // reselecting is set.
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

// After a bulk removal the selected entry, if it is left, is selected again
// where it now stands; its file is not read again.
void TfrmResults::ReselectAfter(ResultListView* list, int oldRow, const Survivors& survivors)
{
    // No selection before the removal means nothing to restore.
    if (oldRow < 0)
        return;
    // survivors holds the old row numbers of kept entries in ascending order, which lower_bound
    // needs; the new row is oldRow's position in it. E.g. {0,2,5,7} with oldRow 5 gives row 2,
    // while oldRow 3 is absent and leaves nothing selected.
    const auto found = std::lower_bound(survivors.begin(), survivors.end(), static_cast<std::size_t>(oldRow));
    if (found == survivors.end() || *found != static_cast<std::size_t>(oldRow))
        return;
    // Set only around SelectRow, so the selectionChanged handler skips rereading the file.
    reselecting = true;
    SelectRow(list, static_cast<int>(found - survivors.begin()));
    reselecting = false;
}

// ---- Showing, sizing, tabs -------------------------------------------------------

void TfrmResults::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows and hides from the window system, such as restoring a minimised window, change neither
    // the announcement delay nor the timer.
    if (event->spontaneous())
        return;
    // While shown, each list hears of new entries at most every 50 ms; when hidden the delay is 0.
    identicalFiles.SetAnnouncementDelay(ShownAnnouncementDelay);
    emptyFiles.SetAnnouncementDelay(ShownAnnouncementDelay);
    FormShow();
}

void TfrmResults::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    identicalFiles.SetAnnouncementDelay(0);
    emptyFiles.SetAnnouncementDelay(0);
    // The quick introduction greets an open window, not one closed within
    // its first second.
    tmrQI.stop();
}

void TfrmResults::FormShow()
{
    // Re-reads the tab index so currentList, caption and command states match the visible tab
    // before anything else runs.
    pcResultsChange(ui->pcResults->currentIndex());
    SizeFileNameColumn(ui->lstResultsC);
    SizeFileNameColumn(ui->lstResultsZS);
    // Sets the Delete buttons from the current selection; the first row, when there is one, is
    // then selected, which reads its file.
    lstResultsCClick();
    if (CurrentModel().Count() > 0)
        SelectRow(currentList, 0);
    tmrQI.start();
}

void TfrmResults::pcResultsChange(int index)
{
    // Index 1 is the empty-files tab; any other index, including -1 when no tab is current,
    // selects the identical-files list.
    currentList = index == 1 ? ui->lstResultsZS : ui->lstResultsC;
    UpdateCaptionCount();
    UpdateListCommands();
}

// Unlike the menu's other items, which take their state when the menu
// opens, these follow the lists, so that their keys work from the start.
void TfrmResults::UpdateListCommands()
{
    // Select copies in every group needs the identical-files tab and at least one entry; undo
    // needs a journal entry.
    ui->mnuSelectCopiesInEveryGroup->setEnabled(currentList == ui->lstResultsC && identicalFiles.Count() > 0);
    ui->mnuUndoDeletion->setEnabled(!journal.empty());
}

void TfrmResults::SizeFileNameColumn(ResultListView* list)
{
    QHeaderView* header = list->header();
    const int rest = header->sectionSize(ResultListModel::FileSizeColumn)
        + header->sectionSize(ResultListModel::GroupIdColumn);
    // E.g. a 700-pixel viewport with sections of 90 and 60 gives column 0 550 pixels; the max
    // keeps it from going negative in a tiny window.
    header->resizeSection(ResultListModel::FileNameColumn, std::max(0, list->viewport()->width() - rest));
    if (list == ui->lstResultsC)
        ui->lblFileName->setFixedWidth(std::max(0, list->width() - 100));
}

bool TfrmResults::eventFilter(QObject* watched, QEvent* event)
{
    for (ResultListView* list : {ui->lstResultsC, ui->lstResultsZS}) {
        if (watched != list->viewport())
            continue;
        switch (event->type()) {
        case QEvent::Resize:
            SizeFileNameColumn(list);
            break;
        case QEvent::MouseButtonPress:
            // A press of any button selects before the view handles it, so a right click's menu
            // sees the row under the pointer selected.
            lstResultsCMouseDown(list, static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            // Only a left release on the identical-files list refreshes the Delete buttons.
            if (list == ui->lstResultsC && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                lstResultsCClick();
            break;
        default:
            break;
        }
    }
    // The base filter's answer is returned, so the view still receives every event it watched.
    return QWidget::eventFilter(watched, event);
}

void TfrmResults::lstResultsCMouseDown(ResultListView* list, const QPoint& position)
{
    const QModelIndex index = list->indexAt(position);
    // A press on empty space keeps the old selection.
    if (index.isValid())
        SelectRow(list, index.row());
}

// ---- Commands ----------------------------------------------------------------------

void TfrmResults::lstResultsCClick()
{
    const bool selected = SelectedRow(currentList) >= 0;
    ui->cmdDelete->setEnabled(selected);
    // Delete copies stays off on the empty-files list.
    ui->cmdDeleteCopies->setEnabled(selected && currentList != ui->lstResultsZS);
}

void TfrmResults::lstResultsCColumnClick(int)
{
    identicalFiles.Sort();
}

void TfrmResults::popupListItemPopup()
{
    const bool selected = SelectedRow(currentList) >= 0;
    const bool identical = currentList == ui->lstResultsC;
    // Remove, Open folder and Delete need a selection; Execute and Delete copies also need the
    // identical-files tab.
    for (QAction* action : {ui->mnuRemoveFromList, ui->mnuOpenFolder, ui->mnuDeleteFile})
        action->setEnabled(selected);
    for (QAction* action : {ui->mnuExecuteFile, ui->mnuDeleteCopies})
        action->setEnabled(selected && identical);
}

void TfrmResults::cmdExportToClick()
{
    const QPushButton* button = ui->cmdExportTo;
    // The menu opens at the button's bottom edge, 5 pixels in from its right, and focus goes back
    // to the list so its shortcuts work.
    popupExportTo->popup(button->mapToGlobal(QPoint(button->width() - 5, button->height())));
    currentList->setFocus();
}

void TfrmResults::CheckGroupOfSelected(bool withSelected)
{
    const int row = SelectedRow(currentList);
    // withSelected false ticks the group's other entries (Select copies); true ticks the selected
    // one too (Select group).
    if (row >= 0)
        CurrentModel().CheckGroupAround(row, withSelected);
}

void TfrmResults::mnuSelectCopiesClick()
{
    CheckGroupOfSelected(false);
}

void TfrmResults::cmdSelectGroupClick()
{
    CheckGroupOfSelected(true);
}

void TfrmResults::mnuRemoveFromListClick()
{
    const int row = SelectedRow(currentList);
    if (row < 0)
        return;
    // The group is read before removal, since the row then holds another entry or none.
    const std::uint32_t group = CurrentModel().Entry(row).group;
    // Clearing the selection first keeps the removal from moving it onto another row and reading
    // that file.
    ForgetSelection(currentList);
    CurrentModel().RemoveEntry(row);
    // Run after the removal, so the model can see whether the group now has a single entry left.
    DropOrphanOfGroup(group);
}

void TfrmResults::cmdOpenFolderClick()
{
    const int row = SelectedRow(currentList);
    if (row >= 0)
        ShowInFileManager(CurrentModel().Entry(row).path);
}

void TfrmResults::mnuOpenFolderClick()
{
    cmdOpenFolderClick();
}

void TfrmResults::cmdExecuteClick()
{
    const int row = SelectedRow(currentList);
    if (row >= 0)
        OpenWithShell(CurrentModel().Entry(row).path);
}

// ---- Details -------------------------------------------------------------------------

void TfrmResults::lstResultsCSelectItem(ResultListView* list, int row)
{
    // The path is copied before the file is read.
    const QByteArray path(ModelOf(list).Entry(row).path);
    const FileDetails details = ReadFileDetails(path);
    ui->imgFileIcon->setPixmap(details.icon.isNull() ? QPixmap() : details.icon.pixmap(32, 32));
    ui->lblFileType->setText(details.typeName);
    // When the file could not be opened, size and dates keep the previous entry's text; type, icon
    // and name are still updated.
    if (details.opened) {
        // SizeText(size, false) yields Latin-1 bytes, converted here for the label.
        ui->lblFileSize->setText(QString::fromLatin1(SizeText(details.size, false).Data()));
        ui->lblFileCreated->setText(details.created);
        ui->lblFileChanged->setText(details.changed);
        ui->lblFileOpened->setText(details.accessed);
    }
    ui->lblFileName->setText(QFile::decodeName(path));
}

// ---- Help and the quick introduction --------------------------------------------

void TfrmResults::cmdHelpClick()
{
    // Modal: the results window waits until Help closes.
    help.exec();
}

void TfrmResults::tmrQITimer()
{
    tmrQI.stop();
    // Opened, never created: the program prepares the key at start-up.
    // Registry failures are silent; an unreadable choice shows the intro.
    AReg settings;
    settings.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS);
    DWORD dontShow = 0;
    settings.ReadDword("DontShowQI", dontShow);
    // dontShow stays 0 when the read fails, so the introduction shows.
    if (dontShow == 0) {
        quickIntro.exec();
        // Stores the inverse of the dialog's Tag(): Tag 0 writes 1, which stops later showings;
        // any other Tag writes 0.
        settings.WriteDword("DontShowQI", quickIntro.Tag() == 0 ? 1 : 0);
    }
    settings.Close();
}
