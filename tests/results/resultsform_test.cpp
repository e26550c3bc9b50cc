/*
 * Drives a shown results window through its buttons, menus, shortcuts and direct slot calls, then
 * checks layout, captions, ordering, check marks and removals row by row. Each test builds its
 * lists with the fixture's helpers: PublishGroups writes groups of real files, which come highest
 * group first once the scan ends, and PublishEmptyFiles writes one-file groups. Results are read
 * back through Names, Groups and Checks, and message boxes are captured by the fixture's responder
 * instead of being shown. A test picks a box's answer with Answer before the click that raises it.
 */
#include "results/resultsform.h"
#include "tests/results/results_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The exact box texts, compared whole against what the responder captured.
const char* const Confirmation = "Are you sure you want to delete all the checked files from the list?";
const char* const NothingChecked
    = "0 files selected. Please select files you want to delete by putting ticks to them.";

// For example, Caption(5) gives "Results (5 items in the current list)"; it counts only the list
// whose tab is current.
QString Caption(int count)
{
    return QStringLiteral("Results (%1 items in the current list)").arg(count);
}

// ---- Layout and start state -----------------------------------------------------

struct ButtonCase {
    // Object name the button is found by. The other fields are the caption, visibility, enabled
    // state and tooltip it must show once the window is shown.
    const char* name;
    const char* caption;
    bool visible;
    bool enabled;
    const char* hint;
};

TEST_F(ResultsWindowTest, ButtonsStartAsLaidOut)
{
    ShowWindow();
    // The two single-entry delete buttons start hidden and disabled. An empty hint means the
    // button carries no tooltip at all.
    const ButtonCase cases[] = {
        {"cmdDelete", "Delete selected", false, false,
         "Press the button to delete selected file. Other files of the group will not be deleted."},
        {"cmdDeleteCopies", "Delete copies", false, false,
         "Press the button to delete all dublicates of a selected file. This selected file will be removed from "
         "the list but not from disk."},
        {"cmdDeleteChecked", "Delete files", true, true,
         "Press the button to delete all selected files to the Recycle Bin."},
        {"cmdDeleteSelectedFromList", "Delete from the list", true, true,
         "Press the button to delete all selected files. They will be removed from the list but not from disk."},
        {"cmdOpenFolder", "Open file folder", true, true, ""},
        {"cmdExecute", "Execute", true, true, ""},
        {"cmdHelp", "Help", true, true, ""},
        {"cmdExportTo", "Export to...", true, true, ""},
        {"cmdClose", "Close", true, true, ""},
    };
    for (const ButtonCase& c : cases) {
        const QPushButton* button = Control<QPushButton>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption)) << c.name;
        EXPECT_EQ(button->isVisible(), c.visible) << c.name;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.hint)) << c.name;
    }
    // Execute is the only button checked for a bold font, and the deletion confirmation box starts
    // ticked.
    EXPECT_TRUE(Control<QPushButton>("cmdExecute")->font().bold());
    EXPECT_TRUE(Control<QCheckBox>("cbSC")->isChecked());
    EXPECT_EQ(Control<QCheckBox>("cbSC")->text(), QStringLiteral("Show confirmation dialog at file deletion"));
}

TEST_F(ResultsWindowTest, StartsWithItsTabsColumnsAndEmptyDetails)
{
    // The window is never shown here, so this is its state as constructed.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Results"));
    const QTabWidget* tabs = Control<QTabWidget>("pcResults");
    EXPECT_EQ(tabs->currentWidget(), Control<QWidget>("tsContent"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Identical files"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Empty files"));
    EXPECT_EQ(window.CurrentList(), identical);
    for (ResultListView* list : {identical, empty}) {
        // Columns 1 and 2 have fixed widths of 90 and 60; column 0 gets what is left.
        EXPECT_EQ(list->header()->sectionSize(1), 90);
        EXPECT_EQ(list->header()->sectionSize(2), 60);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    for (const char* label : {"lblFileSize", "lblFileType", "lblFileCreated", "lblFileChanged", "lblFileOpened",
                              "lblFileName"})
        EXPECT_EQ(Control<QLabel>(label)->text(), QStringLiteral("-")) << label;
    // The one-second timer exists from construction but only starts when the window is shown.
    const QTimer* timer = Control<QTimer>("tmrQI");
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(ResultsWindowTest, NeverGetsSmallerThan782By571)
{
    // The constructed size equals the minimum: a smaller resize is clamped back, and a larger one
    // is kept.
    EXPECT_EQ(window.size(), QSize(782, 571));
    ShowWindow();
    window.resize(500, 300);
    EXPECT_EQ(window.size(), QSize(782, 571));
    window.resize(1000, 700);
    EXPECT_EQ(window.size(), QSize(1000, 700));
}

TEST_F(ResultsWindowTest, FileNameColumnFillsWhatTheOthersLeave)
{
    PublishGroups({2, 2});
    ShowWindow();
    for (const QSize size : {QSize(782, 571), QSize(1200, 800)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        // 90 + 60 = 150, so column 0 spans the viewport width minus 150. processEvents first lets
        // the layout follow the resize.
        EXPECT_EQ(identical->header()->sectionSize(0), identical->viewport()->width() - 150) << size.width();
        EXPECT_EQ(Control<QLabel>("lblFileName")->width(), identical->width() - 100) << size.width();
    }
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The empty-files list is measured after its tab becomes current and events have run.
    EXPECT_EQ(empty->header()->sectionSize(0), empty->viewport()->width() - 150);
}

// ---- Showing, tabs and the caption --------------------------------------------

TEST_F(ResultsWindowTest, ShowingCountsSelectsTheFirstEntryAndStartsTheTimer)
{
    PublishGroups({2, 3});
    PublishEmptyFiles(4);
    ShowWindow();
    // 2 + 3 = 5 identical-file rows; the 4 empty files are not counted while the identical tab is
    // current.
    EXPECT_EQ(window.windowTitle(), Caption(5));
    EXPECT_EQ(SelectedRow(identical), 0);
    EXPECT_TRUE(Control<QTimer>("tmrQI")->isActive());
    // The hidden delete buttons are refreshed before the first entry is
    // selected, and then by clicks: copies only on the identical-files list.
    EXPECT_FALSE(Control<QPushButton>("cmdDelete")->isEnabled());
    // Row 1 is an identical file, so both hidden delete buttons become enabled.
    Click(identical, 1);
    EXPECT_TRUE(Control<QPushButton>("cmdDelete")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("cmdDeleteCopies")->isEnabled());

    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    EXPECT_EQ(window.CurrentList(), empty);
    EXPECT_EQ(window.windowTitle(), Caption(4));
    Click(empty, 0);
    // The click handler is called directly after clicking the empty-files list. With that list
    // current, Delete copies stays disabled.
    window.lstResultsCClick();
    EXPECT_TRUE(Control<QPushButton>("cmdDelete")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("cmdDeleteCopies")->isEnabled());
    Control<QTabWidget>("pcResults")->setCurrentIndex(0);
    EXPECT_EQ(window.windowTitle(), Caption(5));
}

TEST_F(ResultsWindowTest, ShowingAnEmptyListCountsZeroAndSelectsNothing)
{
    ShowWindow();
    // With nothing to select, SelectedRow reports -1 and Delete stays off.
    EXPECT_EQ(window.windowTitle(), Caption(0));
    EXPECT_EQ(SelectedRow(identical), -1);
    EXPECT_FALSE(Control<QPushButton>("cmdDelete")->isEnabled());
}

TEST_F(ResultsWindowTest, CaptionFollowsEveryChangeOfTheCurrentList)
{
    PublishGroups({2, 3});
    ShowWindow();
    PublishEmptyFiles(2);
    EXPECT_EQ(window.windowTitle(), Caption(5)) << "another list's change leaves the count alone";
    // false opens a new one-member group at the end, so the count rises from 5 to 6.
    window.AddResultEntry(identical, QByteArray::fromStdString(tree.Write("late", "x")), false, 1);
    EXPECT_EQ(window.windowTitle(), Caption(6));
    // After ScanFinished the rows are g2 (0 to 2), then g1 (3, 4), then "late". Removing row 3
    // leaves g1-2 alone, and it goes too: 6 - 2 = 4.
    Click(identical, 3);  // one of the pair g1
    window.mnuRemoveFromListClick();
    EXPECT_EQ(window.windowTitle(), Caption(4)) << "the pair went with its orphan";
    window.ClearLists();
    EXPECT_EQ(window.windowTitle(), Caption(0));
}

TEST_F(ResultsWindowTest, WhileShownPublishedEntriesReachTheListInBatches)
{
    ShowWindow();
    // Every entry has size 7; true joins the previous entry's group.
    const auto publish = [this](const char* name, bool sameGroup) {
        window.AddResultEntry(identical, QByteArray::fromStdString(tree.Write(name, "")), sameGroup, 7);
    };
    publish("a1", false);
    publish("a2", true);
    publish("b1", false);
    EXPECT_EQ(window.windowTitle(), Caption(3)) << "the count is at once";
    EXPECT_EQ(identical->model()->rowCount(), 0) << "the view is told a moment later";
    // qWaitFor polls with events processed until the batch reaches the model or its default
    // timeout passes.
    EXPECT_TRUE(QTest::qWaitFor([this] { return identical->model()->rowCount() == 3; }));

    // Any other change tells the view of everything first.
    publish("b2", true);
    // The b group was published second, so it has the higher number and comes first once ordered.
    window.ScanFinished();
    EXPECT_EQ(identical->model()->rowCount(), 4);
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"b1", "b2", "a1", "a2"}));

    // A hidden window's lists are told at once.
    window.hide();
    publish("c1", false);
    EXPECT_EQ(identical->model()->rowCount(), 5);
}

TEST_F(ResultsWindowTest, AClosedWindowKeepsItsListsAndChecks)
{
    PublishGroups({2});
    ShowWindow();
    Check(identical, {1});
    // Close only hides the window; the models and their check marks survive the next show.
    Control<QPushButton>("cmdClose")->click();
    EXPECT_FALSE(window.isVisible());
    ShowWindow();
    EXPECT_EQ(Checks(identical), (std::vector<bool>{false, true}));
}

// ---- Publishing and ordering ----------------------------------------------------

TEST_F(ResultsWindowTest, OnlyTheEndOfAScanOrdersTheIdenticalFilesList)
{
    // Names come from the count before each add: s0 to s3. Only s1 and s3 pass true, so the groups
    // are {s0, s1} at 10 bytes and {s2, s3} at 20 bytes, and the ordered list puts group 2 first.
    for (const int size : {10, 10, 20, 20}) {
        const std::string name = "s" + std::to_string(window.ModelOf(identical).Count());
        window.AddResultEntry(identical, QByteArray::fromStdString(tree.Write(name, "")), size == 20 && name == "s3"
                                                                                              ? true
                                                                                              : name == "s1",
                              static_cast<std::uint64_t>(size));
    }
    PublishEmptyFiles(3);
    // A stopped scan leaves both lists in publication order.
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
    window.ScanFinished();
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"s2", "s3", "s0", "s1"}));
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"e1", "e2", "e3"}));
    // Each empty file is numbered as its own group, in publication order.
    EXPECT_EQ(Groups(empty), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(ResultsWindowTest, HeaderClicksReorderOnlyTheIdenticalFilesList)
{
    PublishGroups({2, 2});
    PublishEmptyFiles(3);
    // Entries arrive after the end of the scan would stand unordered...
    window.AddResultEntry(identical, QByteArray::fromStdString(tree.Write("big1", "")), false, 500);
    window.AddResultEntry(identical, QByteArray::fromStdString(tree.Write("big2", "")), true, 500);
    ShowWindow();
    const std::vector<std::string> ordered = {"big1", "big2", "g2-1", "g2-2", "g1-1", "g1-2"};
    // ...until a click on any header orders them, the same way every time.
    for (const int section : {0, 1, 2, 2}) {
        // Each click lands 5 pixels into the section. Section 2 is clicked twice so that a
        // repeated click is shown not to reverse the order.
        QTest::mouseClick(identical->header()->viewport(), Qt::LeftButton, {},
                          QPoint(identical->header()->sectionViewportPosition(section) + 5, 5));
        EXPECT_EQ(Names(identical), ordered) << "section " << section;
    }
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    // A header click on the empty-files list leaves its order unchanged.
    QTest::mouseClick(empty->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"e1", "e2", "e3"}));
}

// ---- Selection and the context menu --------------------------------------------

TEST_F(ResultsWindowTest, AnyMouseButtonSelectsTheRowUnderThePointer)
{
    PublishGroups({2, 3});
    ShowWindow();
    // Right and middle clicks select the row as the left button does.
    for (const auto& [button, row] : {std::pair{Qt::RightButton, 3}, std::pair{Qt::MiddleButton, 1},
                                      std::pair{Qt::LeftButton, 4}}) {
        Click(identical, row, button);
        EXPECT_EQ(SelectedRow(identical), row);
    }
}

struct MenuCase {
    const char* what;
    bool emptyFilesList;
    // selected chooses between right-clicking row 1 and a point near the bottom-left of the
    // viewport, below every row.
    bool selected;
    // Delete file, Execute, Open folder, Remove from the list.
    bool deleteFile, execute, openFolder, remove;
};

TEST_F(ResultsWindowTest, ContextMenuEnablesWhatTheSelectionAllows)
{
    PublishGroups({2});
    PublishEmptyFiles(2);
    ShowWindow();
    // Execute stays disabled on the empty-files list even with a row selected. Both selection
    // commands stay enabled in every case.
    const MenuCase cases[] = {
        {"identical, selected", false, true, true, true, true, true},
        {"identical, nothing selected", false, false, false, false, false, false},
        {"empty files, selected", true, true, true, false, true, true},
        {"empty files, nothing selected", true, false, false, false, false, false},
    };
    QMenu* menu = Control<QMenu>("popupListItem");
    for (const MenuCase& c : cases) {
        Control<QTabWidget>("pcResults")->setCurrentIndex(c.emptyFilesList ? 1 : 0);
        ResultListView* list = c.emptyFilesList ? empty : identical;
        // Clearing first keeps the previous case's row from carrying over when the click lands on
        // no row.
        list->clearSelection();
        RightClick(list, c.selected ? QPoint(list->visualRect(list->model()->index(1, 1)).center())
                                    : QPoint(5, list->viewport()->height() - 5));
        EXPECT_EQ(SelectedRow(list), c.selected ? 1 : -1) << c.what;
        ASSERT_TRUE(menu->isVisible()) << c.what;
        EXPECT_EQ(Control<QAction>("mnuDeleteFile")->isEnabled(), c.deleteFile) << c.what;
        EXPECT_EQ(Control<QAction>("mnuExecuteFile")->isEnabled(), c.execute) << c.what;
        EXPECT_EQ(Control<QAction>("mnuOpenFolder")->isEnabled(), c.openFolder) << c.what;
        EXPECT_EQ(Control<QAction>("mnuRemoveFromList")->isEnabled(), c.remove) << c.what;
        EXPECT_TRUE(Control<QAction>("mnuSelectCopies")->isEnabled()) << c.what;
        EXPECT_TRUE(Control<QAction>("cmdSelectGroup")->isEnabled()) << c.what;
        // Closed so the next right click opens the menu anew.
        menu->close();
    }
}

TEST_F(ResultsWindowTest, ContextMenuHoldsItsItemsAndShortcuts)
{
    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible;
    };
    const Item items[] = {
        {"mnuDeleteFile", "Delete file", "", true},
        {"mnuUndoDeletion", "Undo last deletion", "Ctrl+Z", true},
        {"mnuSelectCopies", "Select copies of the file", "Shift+A", true},
        {"cmdSelectGroup", "Select all files in the group", "Ctrl+A", true},
        {"mnuSelectCopiesInEveryGroup", "Select copies in every group...", "Ctrl+Shift+A", true},
        {"mnuClearChecks", "Clear all check marks", "Ctrl+Shift+N", true},
        {"mnuDeleteCopies", "Delete all copies of the file", "", false},
        {"mnuDeleteGroup", "Delete all files in the group", "Ctrl+G", false},
        {"mnuExecuteFile", "Execute", "Ctrl+E", true},
        {"mnuOpenFolder", "Open folder of the file", "", true},
        {"mnuRemoveFromList", "Remove from the list", "Del", true},
    };
    std::vector<const QAction*> inMenu;
    // Separators are skipped so the remaining actions compare in order; hidden actions still
    // count.
    for (const QAction* action : Control<QMenu>("popupListItem")->actions()) {
        if (!action->isSeparator())
            inMenu.push_back(action);
    }
    ASSERT_EQ(inMenu.size(), std::size(items));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(inMenu[i]->objectName(), QString::fromLatin1(items[i].name));
        EXPECT_EQ(inMenu[i]->text(), QString::fromLatin1(items[i].caption));
        // An empty shortcut string gives an empty QKeySequence, meaning the item has no shortcut.
        EXPECT_EQ(inMenu[i]->shortcut(), QKeySequence(QString::fromLatin1(items[i].shortcut))) << items[i].name;
        EXPECT_EQ(inMenu[i]->isVisible(), items[i].visible) << items[i].name;
    }
}

TEST_F(ResultsWindowTest, ShortcutsActOnTheFocusedList)
{
    PublishGroups({2, 3, 2});
    ShowWindow();
    // The shortcuts only reach the list once the window is active, so the test waits for that.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // With groups {2, 3, 2}, row 3 is g2-2. Shift+A ticks its copies (rows 2 and 4) but not row 3,
    // and Ctrl+A then adds row 3 itself.
    Click(identical, 3);
    identical->setFocus();

    QTest::keyClick(identical, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(Checks(identical), (std::vector<bool>{false, false, true, false, true, false, false}));
    QTest::keyClick(identical, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Checks(identical), (std::vector<bool>{false, false, true, true, true, false, false}));

    // The hidden "Delete all files in the group" still answers Control+G.
    QSignalSpy deleteGroup(Control<QAction>("mnuDeleteGroup"), &QAction::triggered);
    QTest::keyClick(identical, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(deleteGroup.count(), 1);

    // Delete removes row 3 from the list only. The group of three keeps two members, so no numbers
    // change.
    QTest::keyClick(identical, Qt::Key_Delete);
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2, 1, 1}));
}

TEST_F(ResultsWindowTest, ExportMenuOpensAtTheButtonsCorner)
{
    PublishGroups({2});
    ShowWindow();
    // Moving to the corner makes room below the button. The menu opens 5 pixels left of the
    // button's right edge at its bottom, and focus goes back to the identical-files list.
    window.move(0, 0);
    QPushButton* button = Control<QPushButton>("cmdExportTo");
    button->click();
    QMenu* menu = Control<QMenu>("popupExportTo");
    ASSERT_TRUE(menu->isVisible());
    const QPoint corner = button->mapToGlobal(QPoint(button->width() - 5, button->height()));
    ASSERT_TRUE(menu->screen()->availableGeometry().contains(QRect(corner, menu->size())))
        << "the menu fits below the button on the off-screen display";
    EXPECT_EQ(menu->pos(), corner);
    EXPECT_EQ(QApplication::focusWidget(), identical);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("CSV file"));
    EXPECT_TRUE(menu->actions()[0]->isVisible());
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Text file"));
    // The export menu holds two actions, and only the CSV one is visible.
    EXPECT_FALSE(menu->actions()[1]->isVisible());
    menu->close();
}

// ---- Checking ------------------------------------------------------------------

TEST_F(ResultsWindowTest, SelectCopiesAndSelectGroupWorkAroundTheSelectedEntry)
{
    PublishGroups({2, 3, 2});  // rows: 3 3 | 2 2 2 | 1 1
    PublishEmptyFiles(3);
    ShowWindow();
    // Row 3 is g2-2, the middle member of the three-member group.
    Click(identical, 3);
    window.mnuSelectCopiesClick();
    EXPECT_EQ(Checks(identical), (std::vector<bool>{false, false, true, false, true, false, false}));
    window.cmdSelectGroupClick();
    EXPECT_EQ(Checks(identical), (std::vector<bool>{false, false, true, true, true, false, false}));

    // Each empty file is a group of its own.
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    // With no other member in its group, Select copies ticks nothing, and Select group ticks only
    // the row itself.
    Click(empty, 1);
    window.mnuSelectCopiesClick();
    EXPECT_EQ(Checks(empty), (std::vector<bool>{false, false, false}));
    window.cmdSelectGroupClick();
    EXPECT_EQ(Checks(empty), (std::vector<bool>{false, true, false}));
}

TEST_F(ResultsWindowTest, SelectionCommandsWithoutASelectionDoNothing)
{
    PublishGroups({2, 2});
    ShowWindow();
    // With no selection, all three commands return without changing checks or rows.
    identical->clearSelection();
    window.mnuSelectCopiesClick();
    window.cmdSelectGroupClick();
    window.mnuRemoveFromListClick();
    EXPECT_EQ(Checks(identical), (std::vector<bool>(4, false)));
    EXPECT_EQ(window.ModelOf(identical).Count(), 4);
}

// ---- Removing single entries -------------------------------------------------

TEST_F(ResultsWindowTest, RemovingOneOfAPairTakesTheOtherAndRaisesTheRest)
{
    PublishGroups({2, 2, 2});  // 3 3 | 2 2 | 1 1
    ShowWindow();
    // Row 2 is g2-1. Its pair g2-2 is pruned with it, g1's number rises from 1 to 2, and g3 keeps
    // 3.
    Click(identical, 2);
    window.mnuRemoveFromListClick();
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g1-1", "g1-2"}));
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2}));
    EXPECT_TRUE(boxes.Boxes().empty()) << "no confirmation";
}

TEST_F(ResultsWindowTest, RemovingOneOfThreeLeavesTheOtherTwo)
{
    // Row 3 is g2-2. g2-1 and g2-3 remain, still numbered 2.
    PublishGroups({2, 3, 2});
    ShowWindow();
    Click(identical, 3);
    window.mnuRemoveFromListClick();
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g2-1", "g2-3", "g1-1", "g1-2"}));
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2, 1, 1}));
}

// ---- Delete from the list ----------------------------------------------------

TEST_F(ResultsWindowTest, DeleteFromTheListAsksFirstAndNoKeepsEverything)
{
    PublishGroups({2, 2});
    ShowWindow();
    // Rows 0 and 1 are all of g2. The first click records the box and removes nothing.
    Check(identical, {0, 1});
    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Samefold");
    EXPECT_EQ(boxes.Boxes()[0].text, Confirmation);
    // The box type is compared as the OR of its icon and button flags.
    EXPECT_EQ(boxes.Boxes()[0].type, MB_ICONWARNING | MB_YESNO);
    EXPECT_EQ(window.ModelOf(identical).Count(), 4);

    // With Yes set before the second click, the ticked g2 rows go.
    boxes.Answer(IDYES);
    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g1-1", "g1-2"}));
}

TEST_F(ResultsWindowTest, DeleteFromTheListWithoutConfirmationAsksNothing)
{
    PublishGroups({2, 2});
    ShowWindow();
    // With confirmation off, no box appears. Ticking row 3 (g1-2) removes it, and its pair g1-1 is
    // pruned, leaving 2.
    Control<QCheckBox>("cbSC")->setChecked(false);
    Check(identical, {3});
    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(window.ModelOf(identical).Count(), 2);
}

struct DeleteCase {
    const char* what;
    std::vector<int> groups;
    std::vector<int> checked;
    std::vector<std::string> names;
    std::vector<std::uint32_t> numbers;
};

TEST_F(ResultsWindowTest, DeleteFromTheListKeepsGroupsWholeAndNumbered)
{
    // In "one of a pair", row 2 is g2-1: g2-2 is pruned after it and g1 is renumbered to 2. In
    // "everything", the list ends empty with Caption(0).
    const DeleteCase cases[] = {
        {"a whole middle group", {2, 2, 2}, {2, 3}, {"g3-1", "g3-2", "g1-1", "g1-2"}, {3, 3, 2, 2}},
        {"one of a pair: pruned after", {2, 2, 2}, {2}, {"g3-1", "g3-2", "g1-1", "g1-2"}, {3, 3, 2, 2}},
        {"one of three", {2, 3, 2}, {3}, {"g3-1", "g3-2", "g2-1", "g2-3", "g1-1", "g1-2"}, {3, 3, 2, 2, 1, 1}},
        {"everything", {2, 2}, {0, 1, 2, 3}, {}, {}},
    };
    for (const DeleteCase& c : cases) {
        // Each case starts from cleared lists. Showing an already shown window only waits for it
        // to be exposed again.
        window.ClearLists();
        PublishGroups(c.groups);
        ShowWindow();
        Control<QCheckBox>("cbSC")->setChecked(false);
        Check(identical, c.checked);
        Control<QPushButton>("cmdDeleteSelectedFromList")->click();
        EXPECT_EQ(Names(identical), c.names) << c.what;
        EXPECT_EQ(Groups(identical), c.numbers) << c.what;
        EXPECT_EQ(window.windowTitle(), Caption(static_cast<int>(c.names.size()))) << c.what;
        // The deletion window is hidden again after each removal.
        EXPECT_FALSE(deletion.isVisible());
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ResultsWindowTest, DeleteFromTheEmptyFilesListPrunesNothing)
{
    PublishEmptyFiles(4);
    ShowWindow();
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    Control<QCheckBox>("cbSC")->setChecked(false);
    // Rows 1 and 2 are e2 and e3. e4 had number 4 and rises by one for each of the two removed
    // groups: 4 + 2 = 6.
    Check(empty, {1, 2});
    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"e1", "e4"}));
    // Each removed file was a group of its own: the numbers after it rose.
    EXPECT_EQ(Groups(empty), (std::vector<std::uint32_t>{1, 6}));
    // The count is refreshed after this change too.
    EXPECT_EQ(window.windowTitle(), Caption(2));
}

TEST_F(ResultsWindowTest, DeleteFromTheListWithNothingCheckedSaysSo)
{
    PublishGroups({2, 2});
    ShowWindow();
    Control<QCheckBox>("cbSC")->setChecked(false);
    // Counts Show events on the deletion window through an event filter. The filter returns false,
    // so each event still reaches that window.
    int shows = 0;
    struct ShowCounter : QObject {
        int* count;
        explicit ShowCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                ++*count;
            return false;
        }
    } counter(&shows);
    deletion.installEventFilter(&counter);

    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    EXPECT_EQ(shows, 1) << "the deletion window flashes up";
    EXPECT_FALSE(deletion.isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Information");
    EXPECT_EQ(boxes.Boxes()[0].text, NothingChecked);
    EXPECT_EQ(boxes.Boxes()[0].type, MB_ICONINFORMATION | MB_OK);
    EXPECT_EQ(window.ModelOf(identical).Count(), 4);
}

TEST_F(ResultsWindowTest, DeleteFromTheListMovesTheGauge)
{
    PublishGroups({2, 2, 2, 2});
    ShowWindow();
    Control<QCheckBox>("cbSC")->setChecked(false);
    Check(identical, {4, 5});  // i = 4 of 8 gives 47; then 4 of 7 gives 54
    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    // The bar keeps the value from the last step, so 54 is expected rather than 47.
    EXPECT_EQ(deletion.findChild<QProgressBar*>(QStringLiteral("pbDel"))->value(), 54);
}

TEST_F(ResultsWindowTest, TheSelectedEntryStaysSelectedWhereItNowStands)
{
    PublishGroups({2, 2, 2});
    ShowWindow();
    // Row 4 is g1-1. Removing the ticked g3 rows 0 and 1 moves it up to row 2.
    Click(identical, 4);
    Control<QCheckBox>("cbSC")->setChecked(false);
    Check(identical, {0, 1});
    // Its file is not read again: were it gone, no box would appear.
    ASSERT_EQ(::unlink(window.ModelOf(identical).Entry(4).path), 0);
    Control<QPushButton>("cmdDeleteSelectedFromList")->click();
    EXPECT_EQ(SelectedRow(identical), 2);
    EXPECT_EQ(Names(identical)[2], "g1-1");
    EXPECT_TRUE(boxes.Boxes().empty());
}

// ---- Ticks for every group at once ---------------------------------------------------

// Answers the "Select copies" dialog that opens next: clicks the radio
// button named rule, then presses OK, or Cancel when cancel is set.
void AnswerSelectCopies(const char* rule, bool cancel = false)
{
    // The shortcut blocks inside the modal dialog's own event loop. A zero-time timer fires inside
    // that loop, once the dialog is the active modal widget.
    QTimer::singleShot(0, [rule, cancel] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select copies"));
        auto* button = dialog->findChild<QRadioButton*>(QString::fromLatin1(rule));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));  // on its circle
        QTest::mouseClick(dialog->findChild<QPushButton*>(cancel ? QStringLiteral("cmdCancel") : QStringLiteral("cmdOK")),
                          Qt::LeftButton);
    });
}

TEST_F(ResultsWindowTest, SelectCopiesInEveryGroupTicksByTheRuleAndLeavesTheEmptyFilesAlone)
{
    // Two groups whose newest member is not the first; times set by hand.
    const std::uint64_t times[] = {5, 9, 7, 3, 8};
    const bool sameGroup[] = {false, true, true, false, true};
    for (int i = 0; i < 5; ++i) {
        const std::string path = tree.Write("f" + std::to_string(i), "same");
        FileIdentity identity = IdentityOfFile(path);
        // Every file has the same 4-byte content; only the modification times set here tell the
        // members apart.
        identity.Modified = times[i];
        window.AddResultEntry(identical, QByteArray::fromStdString(path), sameGroup[i], 4, identity);
    }
    window.ScanFinished();  // f3 f4 | f0 f1 f2
    PublishEmptyFiles(2);
    ShowWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Check(identical, {0});
    // Ticks placed beforehand: row 0 (f3) in the identical list and row 1 in the empty-files list,
    // which the rule must leave as they are.
    Check(empty, {1});

    AnswerSelectCopies("rbKeepNewest", true);
    identical->setFocus();
    QTest::keyClick(identical, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Checks(identical), (std::vector<bool>{true, false, false, false, false})) << "Cancel changes nothing";

    // The window is activated again after the cancelled dialog so the next shortcut reaches the
    // list.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    identical->setFocus();
    AnswerSelectCopies("rbKeepNewest");
    QTest::keyClick(identical, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"f3", "f4", "f0", "f1", "f2"}));
    EXPECT_EQ(Checks(identical), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(Checks(empty), (std::vector<bool>{false, true}));
}

TEST_F(ResultsWindowTest, SelectCopiesInEveryGroupServesAListOfIdenticalFilesWithEntries)
{
    QAction* selectEverywhere = Control<QAction>("mnuSelectCopiesInEveryGroup");
    // The action is enabled only while the identical-files list is current and has entries.
    EXPECT_FALSE(selectEverywhere->isEnabled()) << "nothing listed yet";
    PublishGroups({2});
    PublishEmptyFiles(1);
    ShowWindow();
    EXPECT_TRUE(selectEverywhere->isEnabled());
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    EXPECT_FALSE(selectEverywhere->isEnabled()) << "the empty-files list has no copies";
    Control<QTabWidget>("pcResults")->setCurrentIndex(0);
    window.ClearLists();
    EXPECT_FALSE(selectEverywhere->isEnabled());
}

TEST_F(ResultsWindowTest, ClearAllCheckMarksUnticksTheCurrentListOnly)
{
    PublishGroups({2, 3});
    PublishEmptyFiles(2);
    ShowWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Check(identical, {0, 2, 4});
    Check(empty, {0, 1});
    identical->setFocus();
    // Control+Shift+N clears only the focused identical-files list. The menu action then clears
    // the empty-files list once its tab is current.
    QTest::keyClick(identical, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Checks(identical), std::vector<bool>(5, false));
    EXPECT_EQ(Checks(empty), (std::vector<bool>{true, true}));

    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    Control<QAction>("mnuClearChecks")->trigger();
    EXPECT_EQ(Checks(empty), (std::vector<bool>{false, false}));
}

}  // namespace
