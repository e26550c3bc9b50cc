// Undoing deletions: the files come back from a real Trash to their own
// places, never over anything, and the lists come back as they stood.
#include "tests/results/results_window.h"

#include <QAction>
#include <QCheckBox>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

namespace {

// Fixture whose helpers take snapshots of both result lists and of the files on disk, so each test
// can set up a state, delete, undo and then compare whole snapshots instead of single fields.
class UndoTest : public ResultsWindowTest {
protected:
    using Whole = std::vector<std::tuple<std::string, std::uint32_t, bool, std::string>>;

    // Every entry of list: path, group number, tick, "Group Id" text.
    Whole WholeList(ResultListView* list) const
    {
        Whole whole;
        const ResultListModel& model = window.ModelOf(list);
        // Rows are copied in list order, so a snapshot comparison also fails when entries come
        // back in another order or under another group.
        for (int row = 0; row < model.Count(); ++row) {
            const ResultEntry& entry = model.Entry(row);
            whole.emplace_back(std::string(entry.path), entry.group, entry.checked, std::to_string(entry.groupId));
        }
        return whole;
    }

    // The content of every file of both lists, by path.
    std::map<std::string, std::string> Contents() const
    {
        std::map<std::string, std::string> contents;
        // Keyed by path in a sorted map, so this comparison checks file contents only and ignores
        // row order; a path in both lists is read once.
        for (ResultListView* list : {identical, empty}) {
            const ResultListModel& model = window.ModelOf(list);
            for (int row = 0; row < model.Count(); ++row) {
                const std::string path = std::string(model.Entry(row).path);
                contents[path] = ReadWholeFile(path);
            }
        }
        return contents;
    }

    // Ticks every member of every group but its first.
    void CheckCopies()
    {
        const ResultListModel& model = window.ModelOf(identical);
        // Starts at row 1 and compares each row with the one above, so it relies on a group's
        // members being adjacent: with groups 3 3 | 2 2 2, rows 1, 3 and 4 get ticked.
        for (int row = 1; row < model.Count(); ++row) {
            if (model.Entry(row).group == model.Entry(row - 1).group)
                window.ModelOf(identical).SetChecked(row, true);
        }
    }

    // Counts the entries directly inside the named Trash subfolder; a missing folder counts as 0
    // rather than letting directory_iterator throw.
    std::size_t InTrash(const char* part) const
    {
        const std::string folder = TrashFolder() + "/" + part;
        if (!PathExists(folder))
            return 0;
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }

    QAction* Undo() { return Control<QAction>("mnuUndoDeletion"); }
};

// 300 groups of 4 or 5 files, all but the first of each checked: 1,000 files.
std::vector<int> ThreeHundredGroups()
{
    std::vector<int> groups;
    // 100 groups of 5 and 200 of 4 give 500 + 800 = 1,300 files; ticking all but each first gives
    // 400 + 600 = 1,000.
    for (int g = 0; g < 300; ++g)
        groups.push_back(g < 100 ? 5 : 4);
    return groups;
}

TEST_F(UndoTest, UndoingDeleteFilesPutsEveryFileAndBothListsBackAsTheyWere)
{
    PublishEmptyFiles(3);
    Reset(ThreeHundredGroups(), false);
    CheckCopies();
    window.ModelOf(empty).SetChecked(1, true);
    const Whole identicalBefore = WholeList(identical);
    const Whole emptyBefore = WholeList(empty);
    const std::map<std::string, std::string> contentsBefore = Contents();
    EXPECT_FALSE(Undo()->isEnabled());

    window.cmdDeleteCheckedClick();
    // The count equals the ticked copies of the identical list alone, 400 + 600.
    ASSERT_EQ(InTrash("files"), 1000u);
    EXPECT_EQ(window.ModelOf(identical).Count(), 0) << "every group was left with one file";
    EXPECT_TRUE(Undo()->isEnabled());

    Undo()->trigger();
    EXPECT_EQ(WholeList(identical), identicalBefore);
    EXPECT_EQ(WholeList(empty), emptyBefore);
    EXPECT_EQ(Contents(), contentsBefore);
    // After the undo, both the stored files and their info records must be gone from the Trash.
    EXPECT_EQ(InTrash("files"), 0u);
    EXPECT_EQ(InTrash("info"), 0u);
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
    // 1,300 is the full identical list from ThreeHundredGroups, which must be back in the title.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Results (%1 items in the current list)").arg(1300));
}

TEST_F(UndoTest, TwoUndosInARowGoBackCommandByCommand)
{
    Reset({3, 2, 2}, false);  // 3 3 | 2 2 | 1 1 1
    const Whole original = WholeList(identical);
    Click(identical, 0);
    window.cmdDeleteClick();  // g3-1: the pair goes from the list
    // After the g3 pair left, rows read 2 2 1 1 1, so row 3 is the second member of group 1.
    window.ModelOf(identical).SetChecked(3, true);  // g1-2
    const Whole afterFirst = WholeList(identical);
    window.cmdDeleteCheckedClick();

    Undo()->trigger();
    EXPECT_EQ(WholeList(identical), afterFirst);
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g3-1"}));
    EXPECT_TRUE(Undo()->isEnabled());
    Undo()->trigger();
    // The tick made after the first deletion stays: ticks are not undone.
    Whole expected = original;
    // In the original rows 3 3 2 2 1 1 1, row 5 is that same g1-2, the only entry whose tick
    // differs.
    std::get<2>(expected[5]) = true;
    EXPECT_EQ(WholeList(identical), expected);
    EXPECT_TRUE(Trashed().empty());
    EXPECT_FALSE(Undo()->isEnabled());
}

TEST_F(UndoTest, AFileThatCannotComeBackStaysWhereItIsAndIsNamed)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const std::string& inTrash)> meanwhile;
        bool inTrashAfter;
    };
    const Case cases[] = {
        {"its place is taken", [](const std::string& path, const std::string&) { std::ofstream(path) << "new"; }, true},
        {"it was removed from the Trash",
         [](const std::string&, const std::string& inTrash) { std::filesystem::remove(inTrash); }, false},
    };
    for (const Case& c : cases) {
        const std::size_t boxesBefore = boxes.Boxes().size();
        // Taken first because message boxes pile up over both cases; exactly one more is expected
        // each time.
        Reset({3, 3}, false);  // 2 2 2 | 1 1 1
        window.ModelOf(identical).SetChecked(1, true);
        window.ModelOf(identical).SetChecked(2, true);
        const Whole before = WholeList(identical);
        const std::string lost = PathAt(1);
        const std::string back = PathAt(2);
        window.cmdDeleteCheckedClick();
        // Row 1 went to the Trash as g2-2; each case spoils either its original place or its Trash
        // copy before the undo.
        c.meanwhile(lost, TrashFolder() + "/files/g2-2");

        Undo()->trigger();
        const std::vector<RecordedBox> all = boxes.Boxes();
        ASSERT_EQ(all.size(), boxesBefore + 1) << c.what;
        EXPECT_EQ(all.back().text,
                  "1 files were not put back because they are no longer in the Trash or their place is taken:\n" + lost)
            << c.what;
        EXPECT_EQ(all.back().caption, "Samefold");
        EXPECT_EQ(ReadWholeFile(back), std::string(20, 'x')) << c.what;
        // A taken place leaves the Trash copy where it is; a copy removed from the Trash leaves
        // nothing there.
        EXPECT_EQ(PathExists(TrashFolder() + "/files/g2-2"), c.inTrashAfter) << c.what;
        if (c.inTrashAfter) {
            EXPECT_EQ(ReadWholeFile(lost), "new") << c.what;
        }
        // The list is as before but for the entry of the file that stayed away.
        Whole expected = before;
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(WholeList(identical), expected) << c.what;
        // Clears the leftover file so the next case's Reset starts from a clean tree.
        std::filesystem::remove(lost);
    }
}

TEST_F(UndoTest, ListChangesMadeAfterADeletionAreUndoneWithIt)
{
    Reset({2, 2, 2}, false);  // 3 3 | 2 2 | 1 1
    window.ModelOf(identical).SetChecked(3, true);
    const Whole before = WholeList(identical);
    // Rows are 3 3 2 2 1 1, so row 3 is g2-2; its group drops to one file and leaves the list.
    window.cmdDeleteCheckedClick();  // g2-2; its pair leaves the list
    Click(identical, 0);
    window.mnuRemoveFromListClick();  // the g3 pair leaves the list too
    // Only the g1 pair is left, so the undo must bring back both pairs, one removed by the
    // deletion and one by the menu.
    ASSERT_EQ(window.ModelOf(identical).Count(), 2);

    Undo()->trigger();
    EXPECT_EQ(WholeList(identical), before);
}

TEST_F(UndoTest, AfterANewScanTheFilesComeBackAndTheNewListStays)
{
    Reset({2, 2}, false);
    window.ModelOf(identical).SetChecked(1, true);
    const std::string path = PathAt(1);
    window.cmdDeleteCheckedClick();
    ASSERT_FALSE(PathExists(path));

    // The lists are replaced by a new scan, so the undo only restores files and keeps the new
    // list.
    window.ClearLists();
    PublishGroups({3});
    const Whole newList = WholeList(identical);
    Undo()->trigger();
    EXPECT_TRUE(PathExists(path));
    EXPECT_EQ(WholeList(identical), newList);
    EXPECT_FALSE(Undo()->isEnabled());
}

TEST_F(UndoTest, ADeletionThatMovedNothingLeavesNothingToUndo)
{
    Reset({2}, true);
    Click(identical, 0);
    window.cmdDeleteClick();  // the Trash's question, answered No
    EXPECT_FALSE(Undo()->isEnabled());
    Control<QCheckBox>("cbSC")->setChecked(false);
    window.ModelOf(identical).SetChecked(0, true);
    // Overwriting the other member leaves row 0 without an unchanged copy, so its deletion is held
    // back and nothing is moved.
    std::ofstream(PathAt(1)) << "changed!!!";
    window.cmdDeleteCheckedClick();  // no unchanged copy: held back
    EXPECT_FALSE(Undo()->isEnabled());
}

}  // namespace
