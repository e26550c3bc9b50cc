// Deleting from the results window into a real Trash: which questions come,
// where the files go, what the list looks like after, and what happens when
// a file cannot go or is no longer the file the scan compared.
#include "results/resultsform.h"
#include "tests/results/results_window.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>

namespace {

const char* const TrashQuestion = "Are you sure you want to move this file to the Trash?";
const char* const CopiesQuestion = "Are you sure you want to delete all copies of selected file from the disk?";
const char* const GroupQuestion = "Are you sure you want to delete the group of selected file from the disk?\n"
                                  "All files of this group including selected file will be deleted. Continue?";
const char* const CheckedQuestion = "Are you sure you want to delete all selected files to the Recycle Bin?";

std::vector<std::string> Texts(const std::vector<RecordedBox>& boxes)
{
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes)
        texts.push_back(box.text);
    return texts;
}

class DeletionTest : public ResultsWindowTest {
public:
    // The operations in the tables below reach the window through these.
    using ResultsWindowTest::Check;
    using ResultsWindowTest::identical;
    using ResultsWindowTest::window;
    void Select(int row) { Click(identical, row); }

protected:
    // Names in the home Trash's files folder, sorted.
    std::vector<std::string> Trashed() const
    {
        std::vector<std::string> names;
        if (!PathExists(TrashFolder() + "/files"))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(TrashFolder() + "/files"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A fresh list and an empty Trash for the next case of a table.
    void Reset(const std::vector<int>& groups, bool confirm)
    {
        std::filesystem::remove_all(TrashFolder());
        window.ClearLists();
        PublishGroups(groups);
        ShowWindow();
        Control<QCheckBox>("cbSC")->setChecked(confirm);
    }

    std::string PathAt(int row) const { return window.ModelOf(identical).Entry(row).path.toStdString(); }
};

// ---- Delete file -------------------------------------------------------------------

TEST_F(DeletionTest, DeleteFileSendsTheFileToTheTrashAfterOnlyTheTrashsQuestion)
{
    for (const bool confirm : {true, false}) {
        const std::size_t boxesBefore = boxes.Boxes().size();
        Reset({2, 2, 2}, confirm);  // 3 3 | 2 2 | 1 1
        Select(2);
        const std::string path = PathAt(2);
        if (confirm)
            boxes.Answer(IDYES);
        Control<QAction>("mnuDeleteFile")->trigger();

        const std::vector<RecordedBox> all = boxes.Boxes();
        const std::vector<RecordedBox> asked(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end());
        if (confirm) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].text, TrashQuestion);
            EXPECT_EQ(asked[0].caption, "Move to Trash");
            EXPECT_EQ(asked[0].type, MB_YESNO | MB_ICONQUESTION);
        } else {
            EXPECT_TRUE(asked.empty());
        }
        EXPECT_FALSE(PathExists(path)) << confirm;
        EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-1"}));
        EXPECT_EQ(ReadWholeFile(TrashFolder() + "/info/g2-1.trashinfo").find("Path=" + path + "\n"), 13u);
        // Its pair partner is no group alone; the group after moves up.
        EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g1-1", "g1-2"}));
        EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2}));
        EXPECT_EQ(SelectedRow(identical), -1);
    }
}

TEST_F(DeletionTest, DeleteFileAnsweredNoAtTheTrashsQuestionChangesNothing)
{
    Reset({2, 2}, true);
    Select(1);
    const std::string path = PathAt(1);
    Control<QAction>("mnuDeleteFile")->trigger();
    EXPECT_EQ(Texts(boxes.Boxes()), (std::vector<std::string>{TrashQuestion}));
    EXPECT_TRUE(PathExists(path));
    EXPECT_TRUE(Trashed().empty());
    EXPECT_EQ(window.ModelOf(identical).Count(), 4);
}

TEST_F(DeletionTest, DeleteFileOnAGroupOfThreeLeavesTheOtherTwo)
{
    Reset({2, 3, 2}, false);  // 3 3 | 2 2 2 | 1 1
    Select(3);
    window.cmdDeleteClick();
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g2-1", "g2-3", "g1-1", "g1-2"}));
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-2"}));
}

// ---- The group operations ------------------------------------------------------------

TEST_F(DeletionTest, DeleteCopiesTrashesTheOthersAndTakesTheKeptFileOffTheList)
{
    Reset({2, 3, 2}, false);
    Select(3);
    const std::string kept = PathAt(3);
    Control<QAction>("mnuDeleteCopies")->trigger();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-1", "g2-3"}));
    EXPECT_TRUE(PathExists(kept));
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g1-1", "g1-2"}));
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DeletionTest, DeleteGroupRaisesOnlyTheEntriesAfterTheGroup)
{
    for (const int selected : {2, 3, 4}) {  // the first, middle and last of 2 2 2
        Reset({2, 3, 2}, false);
        Select(selected);
        identical->setFocus();
        QTest::keyClick(identical, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-1", "g2-2", "g2-3"})) << selected;
        EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g1-1", "g1-2"})) << selected;
        EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2})) << selected;
    }
}

struct Operation {
    const char* what;
    const char* question;  // its own question, asked while cbSC is checked
    std::function<void(DeletionTest&)> run;
};

TEST_F(DeletionTest, EachQuietOperationAsksItsOwnQuestionOnlyWhileConfirmationIsOn)
{
    const Operation operations[] = {
        {"Delete copies", CopiesQuestion, [](DeletionTest& t) { t.window.cmdDeleteCopiesClick(); }},
        {"Delete group", GroupQuestion, [](DeletionTest& t) { t.window.mnuDeleteGroupClick(); }},
        {"Delete files", CheckedQuestion, [](DeletionTest& t) { t.window.cmdDeleteCheckedClick(); }},
    };
    for (const Operation& operation : operations) {
        for (const int answer : {IDNO, IDYES, 0}) {  // 0: confirmation off
            const std::size_t boxesBefore = boxes.Boxes().size();
            Reset({2, 2}, answer != 0);
            Select(0);
            Check(identical, {0, 1});
            if (answer != 0)
                boxes.Answer(answer);
            operation.run(*this);
            const std::vector<RecordedBox> all = boxes.Boxes();
            const std::vector<RecordedBox> asked(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end());
            if (answer == 0) {
                EXPECT_TRUE(asked.empty()) << operation.what;
            } else {
                ASSERT_EQ(asked.size(), 1u) << operation.what;
                EXPECT_EQ(asked[0].text, operation.question);
                EXPECT_EQ(asked[0].caption, "Samefold");
                EXPECT_EQ(asked[0].type, MB_ICONWARNING | MB_YESNO);
            }
            EXPECT_EQ(Trashed().empty(), answer == IDNO) << operation.what << " " << answer;
        }
    }
}

// ---- Delete files --------------------------------------------------------------------

TEST_F(DeletionTest, DeleteFilesTrashesTheCheckedOnesAndKeepsGroupsNumbered)
{
    struct Case {
        const char* what;
        std::vector<int> groups;
        std::vector<int> checked;
        std::vector<std::string> trashed;
        std::vector<std::string> names;
        std::vector<std::uint32_t> numbers;
    };
    const Case cases[] = {
        {"both of a middle pair", {2, 2, 2}, {2, 3}, {"g2-1", "g2-2"}, {"g3-1", "g3-2", "g1-1", "g1-2"}, {3, 3, 2, 2}},
        {"one of three", {2, 3, 2}, {3}, {"g2-2"},
         {"g3-1", "g3-2", "g2-1", "g2-3", "g1-1", "g1-2"}, {3, 3, 2, 2, 1, 1}},
        {"one of a pair: the other is pruned", {2, 2}, {0}, {"g2-1"}, {"g1-1", "g1-2"}, {2, 2}},
    };
    for (const Case& c : cases) {
        Reset(c.groups, false);
        Check(identical, c.checked);
        Control<QPushButton>("cmdDeleteChecked")->click();
        EXPECT_EQ(Trashed(), c.trashed) << c.what;
        EXPECT_EQ(Names(identical), c.names) << c.what;
        EXPECT_EQ(Groups(identical), c.numbers) << c.what;
        EXPECT_EQ(window.windowTitle(),
                  QStringLiteral("Results (%1 items in the current list)").arg(c.names.size()))
            << c.what;
        EXPECT_FALSE(deletion.isVisible());
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DeletionTest, DeleteFilesOnTheEmptyFilesListPrunesNothing)
{
    PublishEmptyFiles(4);
    ShowWindow();
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    Control<QCheckBox>("cbSC")->setChecked(false);
    Check(empty, {1, 2});
    Control<QPushButton>("cmdDeleteChecked")->click();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"e2", "e3"}));
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"e1", "e4"}));
    EXPECT_EQ(Groups(empty), (std::vector<std::uint32_t>{1, 6}));
}

TEST_F(DeletionTest, DeleteFilesWithNothingCheckedSaysSo)
{
    Reset({2, 2}, false);
    Control<QPushButton>("cmdDeleteChecked")->click();
    EXPECT_EQ(Texts(boxes.Boxes()),
              (std::vector<std::string>{
                  "0 files selected. Please select files you want to delete by putting ticks to them."}));
    EXPECT_TRUE(Trashed().empty());
}

// ---- Files that do not go ------------------------------------------------------------

std::string SystemFailure(const std::string& path)
{
    return "File " + path + " wasn't deleted because of system failure.";
}

std::string ChangedSinceTheScan(const std::string& path)
{
    return "File " + path + " wasn't deleted because it has changed since the scan.";
}

// Rewrites a file in place after the scan: same size, another content and
// time.
void Rewrite(const std::string& path)
{
    std::string content = ReadWholeFile(path);
    content[0] = 'Y';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const utimbuf later{2'000'000'000, 2'000'000'000};
    ::utime(path.c_str(), &later);
}

TEST_F(DeletionTest, AFileThatCannotGoIsReportedByNameAndItsEntryStays)
{
    struct Case {
        const char* what;
        std::vector<int> groups;
        int blocked;  // the row whose file cannot go
        std::function<void(DeletionTest&)> run;
        std::vector<std::string> trashed;
        std::vector<std::string> names;
        std::vector<std::uint32_t> numbers;
    };
    const Case cases[] = {
        {"Delete file", {2, 2}, 1, [](DeletionTest& t) { t.Select(1), t.window.cmdDeleteClick(); }, {},
         {"g2-1", "g2-2", "g1-1", "g1-2"}, {2, 2, 1, 1}},
        {"Delete files, one of a group of three failing", {2, 3}, 1,
         [](DeletionTest& t) {
             t.Check(t.identical, {0, 1, 3});
             t.window.cmdDeleteCheckedClick();
         },
         {"g1-1", "g2-1"}, {"g2-2", "g2-3"}, {2, 2}},
        // The members that stayed keep their group; one alone goes as an
        // orphan, and only then do the entries after it move up.
        {"Delete group, one of three failing", {2, 3, 2}, 3,
         [](DeletionTest& t) { t.Select(2), t.window.cmdDeleteGroupClick(); },
         {"g2-1", "g2-3"}, {"g3-1", "g3-2", "g1-1", "g1-2"}, {3, 3, 2, 2}},
        {"Delete copies, one of two copies failing", {2, 3, 2}, 4,
         [](DeletionTest& t) { t.Select(3), t.window.cmdDeleteCopiesClick(); }, {"g2-1"},
         {"g3-1", "g3-2", "g1-1", "g1-2"}, {3, 3, 2, 2}},
    };
    for (const Case& c : cases) {
        const std::size_t boxesBefore = boxes.Boxes().size();
        Reset(c.groups, false);
        const std::string blocked = PathAt(c.blocked);
        const ScopedImmutable immovable(blocked);
        if (!immovable.Active())
            GTEST_SKIP() << "no immutable files here (needs root on ext4)";
        Check(identical, {c.blocked});
        c.run(*this);
        const std::vector<RecordedBox> all = boxes.Boxes();
        ASSERT_EQ(all.size(), boxesBefore + 1) << c.what;
        EXPECT_EQ(all.back().text, SystemFailure(blocked)) << c.what;
        EXPECT_EQ(all.back().caption, "Samefold");
        EXPECT_EQ(all.back().type, MB_ICONERROR | MB_OK);
        EXPECT_TRUE(PathExists(blocked)) << c.what;
        EXPECT_EQ(Trashed(), c.trashed) << c.what;
        EXPECT_EQ(Names(identical), c.names) << c.what;
        EXPECT_EQ(Groups(identical), c.numbers) << c.what;
        const ResultListModel& model = window.ModelOf(identical);
        for (int row = 0; row < model.Count(); ++row) {
            if (model.Entry(row).path.toStdString() == blocked) {
                EXPECT_TRUE(model.Entry(row).checked) << c.what;
            }
        }
    }
}

TEST_F(DeletionTest, TwoMembersThatStayKeepTheirGroupAndNothingMovesUp)
{
    Reset({2, 3, 2}, false);
    const ScopedImmutable first(PathAt(2));
    const ScopedImmutable last(PathAt(4));
    if (!first.Active() || !last.Active())
        GTEST_SKIP() << "no immutable files here (needs root on ext4)";
    Select(3);
    window.cmdDeleteGroupClick();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-2"}));
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g2-1", "g2-3", "g1-1", "g1-2"}));
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

TEST_F(DeletionTest, ATrashThatCannotBeMadeFailsEveryDeletion)
{
    const std::string blocker = tree.Write("not-a-folder", "");
    const ScopedEnv unusable("XDG_DATA_HOME", blocker + "/share");
    Reset({2, 2}, false);
    Check(identical, {0, 1});
    window.cmdDeleteCheckedClick();
    EXPECT_EQ(Texts(boxes.Boxes()), (std::vector<std::string>{SystemFailure(PathAt(0)), SystemFailure(PathAt(1))}));
    EXPECT_EQ(Checks(identical), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(PathExists(PathAt(0)));
    EXPECT_FALSE(PathExists(tree.Path("files"))) << "nothing lands under the current folder";
}

TEST_F(DeletionTest, AFileChangedSinceTheScanIsNotTrashed)
{
    const std::function<void(DeletionTest&)> operations[] = {
        [](DeletionTest& t) { t.window.cmdDeleteClick(); },
        [](DeletionTest& t) { t.window.cmdDeleteCheckedClick(); },
    };
    for (const auto& run : operations) {
        Reset({2}, false);
        Select(0);
        Check(identical, {0});
        const std::string edited = PathAt(0);
        Rewrite(edited);
        const std::string content = ReadWholeFile(edited);
        run(*this);
        EXPECT_EQ(Texts(boxes.Boxes()).back(), ChangedSinceTheScan(edited));
        EXPECT_EQ(ReadWholeFile(edited), content);
        EXPECT_EQ(Names(identical).front(), "g1-1");
        EXPECT_TRUE(Trashed().empty());
    }
}

// ---- The selection after a removal ---------------------------------------------------

TEST_F(DeletionTest, RemovingFromTheListWithDelTwiceRemovesOnlyTheChosenEntry)
{
    Reset({3, 3}, false);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Select(1);
    const QString shown = Control<QLabel>("lblFileName")->text();
    identical->setFocus();
    QTest::keyClick(identical, Qt::Key_Delete);
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g2-1", "g2-3", "g1-1", "g1-2", "g1-3"}));
    EXPECT_EQ(SelectedRow(identical), -1);
    QTest::keyClick(identical, Qt::Key_Delete);
    EXPECT_EQ(window.ModelOf(identical).Count(), 5);
    EXPECT_EQ(Control<QLabel>("lblFileName")->text(), shown) << "the details keep what they showed";
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
