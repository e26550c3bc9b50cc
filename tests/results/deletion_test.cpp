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
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Each expected text is compared whole with EXPECT_EQ, so a single changed character in the
// window's wording fails the test; this one is the only box Delete file raises, and only while
// confirmation is on.
const char* const TrashQuestion = "Are you sure you want to move this file to the Trash?";
const char* const CopiesQuestion = "Are you sure you want to delete all copies of selected file from the disk?";
const char* const GroupQuestion = "Are you sure you want to delete the group of selected file from the disk?\n"
                                  "All files of this group including selected file will be deleted. Continue?";
const char* const CheckedQuestion = "Are you sure you want to delete all selected files to the Recycle Bin?";

// The one question Delete files asks before anything moves when some groups have every file
// checked; groups is how many such groups there are, e.g. 2 when both 3s and both 1s of 3 3 | 2 2
// 2 | 1 1 are checked.
std::string WholeGroupsQuestion(int groups)
{
    return "Every file of " + std::to_string(groups)
        + " groups is checked. Deleting them leaves no copy of those files. Delete them anyway?";
}

// Keeps only the text of each recorded box, so a whole sequence of boxes can be checked with one
// comparison.
std::vector<std::string> Texts(const std::vector<RecordedBox>& boxes)
{
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes)
        texts.push_back(box.text);
    return texts;
}

// The using-declarations put these fixture members in public scope, so the lambdas in the case
// tables below, which only get a DeletionTest&, can call them.
class DeletionTest : public ResultsWindowTest {
public:
    // The operations in the tables below reach the window through these.
    using ResultsWindowTest::Check;
    using ResultsWindowTest::identical;
    using ResultsWindowTest::window;
    // Clicks a row of the identical list, making it the file that Delete file, Delete copies and
    // Delete group act on.
    void Select(int row) { Click(identical, row); }

};

// ---- Delete file -------------------------------------------------------------------

TEST_F(DeletionTest, DeleteFileSendsTheFileToTheTrashAfterOnlyTheTrashsQuestion)
{
    // Each pass runs the same deletion with confirmation on, then off; the second argument of
    // Reset sets whether questions are asked.
    for (const bool confirm : {true, false}) {
        // Recorded boxes pile up across passes, so the count is taken first and only this pass's
        // boxes are checked below.
        const std::size_t boxesBefore = boxes.Boxes().size();
        // Row 2 is the first file of the middle pair, g2-1.
        Reset({2, 2, 2}, confirm);  // 3 3 | 2 2 | 1 1
        Select(2);
        const std::string path = PathAt(2);
        // An answer is queued only when a question will come; with confirmation off no box may
        // appear at all.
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
        // Offset 13 is the length of the "[Trash Info]\n" header, so the Path line must directly
        // follow it and hold the original path.
        EXPECT_EQ(ReadWholeFile(TrashFolder() + "/info/g2-1.trashinfo").find("Path=" + path + "\n"), 13u);
        // Its pair partner is no group alone; the group after moves up.
        EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g1-1", "g1-2"}));
        // The middle group is gone, so the former group 1 now carries number 2: the group below
        // the removed one takes its number.
        EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2}));
        EXPECT_EQ(SelectedRow(identical), -1);
    }
}

// No answer is queued here, so the question gets no Yes and the file must stay where it is.
TEST_F(DeletionTest, DeleteFileAnsweredNoAtTheTrashsQuestionChangesNothing)
{
    Reset({2, 2}, true);
    Select(1);
    const std::string path = PathAt(1);
    Control<QAction>("mnuDeleteFile")->trigger();
    EXPECT_EQ(Texts(boxes.Boxes()), (std::vector<std::string>{TrashQuestion}));
    EXPECT_TRUE(PathExists(path));
    EXPECT_TRUE(Trashed().empty());
    // All four entries stay: the list is untouched when the deletion is refused.
    EXPECT_EQ(window.ModelOf(identical).Count(), 4);
}

// Row 3 is g2-2. The two members left still form a group, so no entry is pruned and no group
// number changes.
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
    // Row 3, g2-2, is the file kept; g2-1 and g2-3 go to the Trash, and g2-2 leaves the list
    // because it would be a group of one.
    Reset({2, 3, 2}, false);
    Select(3);
    const std::string kept = PathAt(3);
    Control<QAction>("mnuDeleteCopies")->trigger();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-1", "g2-3"}));
    EXPECT_TRUE(PathExists(kept));
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g1-1", "g1-2"}));
    EXPECT_EQ(Groups(identical), (std::vector<std::uint32_t>{3, 3, 2, 2}));
    // Confirmation is off, so Delete copies must run without a single box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DeletionTest, DeleteGroupRaisesOnlyTheEntriesAfterTheGroup)
{
    // Selecting the first, middle and last member shows the group's extent is found in both
    // directions from the selected row; Ctrl+G reaches Delete group through its shortcut.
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

// One command of the table below, together with the question it must ask when confirmation is on.
struct Operation {
    const char* what;
    const char* question;  // its own question, asked while cbSC is checked
    std::function<void(DeletionTest&)> run;
};

// Row 0 is both selected and checked, so each command has something to act on: a selected file for
// copies and group, a checked one for Delete files. In a group of two, one checked file is not a
// whole group, so no extra question comes first.
TEST_F(DeletionTest, EachQuietOperationAsksItsOwnQuestionOnlyWhileConfirmationIsOn)
{
    const Operation operations[] = {
        {"Delete copies", CopiesQuestion, [](DeletionTest& t) { t.window.cmdDeleteCopiesClick(); }},
        {"Delete group", GroupQuestion, [](DeletionTest& t) { t.window.mnuDeleteGroupClick(); }},
        {"Delete files", CheckedQuestion, [](DeletionTest& t) { t.window.cmdDeleteCheckedClick(); }},
    };
    for (const Operation& operation : operations) {
        // With 0, confirmation is off and no answer is queued; with IDNO or IDYES it is on and
        // that answer is given.
        for (const int answer : {IDNO, IDYES, 0}) {  // 0: confirmation off
            const std::size_t boxesBefore = boxes.Boxes().size();
            Reset({2, 2}, answer != 0);
            Select(0);
            Check(identical, {0});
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
            // Every pass must trash something except when the answer is No, which must leave the
            // Trash empty.
            EXPECT_EQ(Trashed().empty(), answer == IDNO) << operation.what << " " << answer;
        }
    }
}

// ---- Delete files --------------------------------------------------------------------

TEST_F(DeletionTest, DeleteFilesTrashesTheCheckedOnesAndKeepsGroupsNumbered)
{
    // One run of Delete files: the group sizes for Reset, the rows checked, and the Trash
    // contents, names and group numbers expected afterwards.
    struct Case {
        const char* what;
        std::vector<int> groups;
        std::vector<int> checked;
        std::vector<std::string> trashed;
        std::vector<std::string> names;
        std::vector<std::uint32_t> numbers;
        // A whole group checked is asked about first; the answer is Yes.
        std::vector<std::string> asked;
    };
    // In the first case rows 2 and 3 are the whole middle pair, hence one whole-group question. In
    // the last, g2-1 goes and its partner g2-2 leaves the list without being trashed, so g1 moves
    // up to number 2.
    const Case cases[] = {
        {"both of a middle pair", {2, 2, 2}, {2, 3}, {"g2-1", "g2-2"}, {"g3-1", "g3-2", "g1-1", "g1-2"}, {3, 3, 2, 2},
         {WholeGroupsQuestion(1)}},
        {"one of three", {2, 3, 2}, {3}, {"g2-2"},
         {"g3-1", "g3-2", "g2-1", "g2-3", "g1-1", "g1-2"}, {3, 3, 2, 2, 1, 1}, {}},
        {"one of a pair: the other is pruned", {2, 2}, {0}, {"g2-1"}, {"g1-1", "g1-2"}, {2, 2}, {}},
    };
    for (const Case& c : cases) {
        Reset(c.groups, false);
        Check(identical, c.checked);
        // The Yes is queued before boxesBefore is counted; only the boxes that actually appear are
        // compared.
        if (!c.asked.empty())
            boxes.Answer(IDYES);
        const std::size_t boxesBefore = boxes.Boxes().size();
        Control<QPushButton>("cmdDeleteChecked")->click();
        const std::vector<std::string> all = Texts(boxes.Boxes());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end()), c.asked)
            << c.what;
        EXPECT_EQ(Trashed(), c.trashed) << c.what;
        EXPECT_EQ(Names(identical), c.names) << c.what;
        EXPECT_EQ(Groups(identical), c.numbers) << c.what;
        // The title counts the entries left, so it must follow both the trashed entries and the
        // pruned ones.
        EXPECT_EQ(window.windowTitle(),
                  QStringLiteral("Results (%1 items in the current list)").arg(c.names.size()))
            << c.what;
        // The deletion window must be hidden again once the command has ended.
        EXPECT_FALSE(deletion.isVisible());
    }
}

// On the empty-files list, checked entries go to the Trash, but the entries left are never pruned,
// even though no pair remains.
TEST_F(DeletionTest, DeleteFilesOnTheEmptyFilesListPrunesNothing)
{
    PublishEmptyFiles(4);
    ShowWindow();
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    // Confirmation off, so the click runs without a question.
    Control<QCheckBox>("cbSC")->setChecked(false);
    Check(empty, {1, 2});
    Control<QPushButton>("cmdDeleteChecked")->click();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"e2", "e3"}));
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"e1", "e4"}));
    EXPECT_EQ(Groups(empty), (std::vector<std::uint32_t>{1, 6}));
}

// Even with confirmation off, clicking with no file checked brings one box and moves nothing.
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
    // Changes the first byte and keeps the length, so the file must not be empty. The new access
    // and modification time lies well after the scan, so both content and time differ from what
    // the scan saw.
    std::string content = ReadWholeFile(path);
    content[0] = 'Y';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const utimbuf later{2'000'000'000, 2'000'000'000};
    ::utime(path.c_str(), &later);
}

// The blocked file is made immutable, so trashing it fails. It is also checked, so the test can
// confirm its tick survives the failure wherever its entry is still listed.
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
    // For "Delete files" with layout 2 2 2 | 1 1, checking rows 0, 1 and 3 ticks g2-1, g2-2
    // (blocked) and g1-1. g2-1 and g1-1 go, g1-2 is left alone and pruned, and g2-2 and g2-3 stay
    // as a pair.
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
        // When the immutable flag cannot be set, the case is skipped rather than failed, because
        // the failure it needs cannot be produced.
        const ScopedImmutable immovable(blocked);
        if (!immovable.Active())
            GTEST_SKIP() << "no immutable files here (needs root on ext4)";
        Check(identical, {c.blocked});
        c.run(*this);
        const std::vector<RecordedBox> all = boxes.Boxes();
        // Exactly one new box per case: the system-failure report naming the blocked path, with an
        // error icon and only OK.
        ASSERT_EQ(all.size(), boxesBefore + 1) << c.what;
        EXPECT_EQ(all.back().text, SystemFailure(blocked)) << c.what;
        EXPECT_EQ(all.back().caption, "Samefold");
        EXPECT_EQ(all.back().type, MB_ICONERROR | MB_OK);
        EXPECT_TRUE(PathExists(blocked)) << c.what;
        EXPECT_EQ(Trashed(), c.trashed) << c.what;
        EXPECT_EQ(Names(identical), c.names) << c.what;
        EXPECT_EQ(Groups(identical), c.numbers) << c.what;
        // Scans the list for the blocked path; if its entry is still there, it must still be
        // ticked.
        const ResultListModel& model = window.ModelOf(identical);
        for (int row = 0; row < model.Count(); ++row) {
            if (std::string(model.Entry(row).path) == blocked) {
                EXPECT_TRUE(model.Entry(row).checked) << c.what;
            }
        }
    }
}

// Rows 2 and 4, the first and last of the middle group, cannot move. Only g2-2 is trashed, and
// g2-1 and g2-3 remain a group of two with their numbers. Each failure raises its own box, two in
// all.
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
    // XDG_DATA_HOME is pointed below a regular file, so no Trash folder can be created under it.
    const std::string blocker = tree.Write("not-a-folder", "");
    const ScopedEnv unusable("XDG_DATA_HOME", blocker + "/share");
    Reset({2, 2}, false);
    Check(identical, {0, 1});
    boxes.Answer(IDYES);
    window.cmdDeleteCheckedClick();
    // Both members of the pair are checked, so the whole-group question comes first and is
    // answered Yes; then each file gets its own failure report.
    EXPECT_EQ(Texts(boxes.Boxes()), (std::vector<std::string>{WholeGroupsQuestion(1), SystemFailure(PathAt(0)),
                                                              SystemFailure(PathAt(1))}));
    EXPECT_EQ(Checks(identical), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(PathExists(PathAt(0)));
    // The deletion must not fall back to building a Trash in some other folder; no "files" folder
    // may appear.
    EXPECT_FALSE(PathExists(tree.Path("files"))) << "nothing lands under the current folder";
}

TEST_F(DeletionTest, AFileChangedSinceTheScanIsNotTrashed)
{
    // Both Delete file and Delete files must check a file against the scan before moving it.
    const std::function<void(DeletionTest&)> operations[] = {
        [](DeletionTest& t) { t.window.cmdDeleteClick(); },
        [](DeletionTest& t) { t.window.cmdDeleteCheckedClick(); },
    };
    for (const auto& run : operations) {
        Reset({2}, false);
        Select(0);
        Check(identical, {0});
        const std::string edited = PathAt(0);
        // Row 0 is rewritten after the scan, so its content and time no longer match what was
        // compared; row 1 stays as it was.
        Rewrite(edited);
        const std::string content = ReadWholeFile(edited);
        run(*this);
        EXPECT_EQ(Texts(boxes.Boxes()).back(), ChangedSinceTheScan(edited));
        // The refused file keeps its rewritten content: it is neither moved nor altered.
        EXPECT_EQ(ReadWholeFile(edited), content);
        EXPECT_EQ(Names(identical).front(), "g1-1");
        EXPECT_TRUE(Trashed().empty());
    }
}

// ---- Never the last copy --------------------------------------------------------------

std::string HeldBackBox(const std::vector<std::string>& paths, std::size_t count)
{
    // count can be larger than the number of paths listed, because the box names only some of the
    // files it counts.
    std::string text = std::to_string(count) + " files were not deleted because no unchanged copy of them would remain:";
    for (const std::string& path : paths)
        text += "\n" + path;
    return text;
}

// Rewrites a file in place with other bytes of the same length and puts its
// times back to the nanosecond: to its status it is the file the scan saw.
void RewriteUnnoticed(const std::string& path)
{
    // Takes the status before the write so the access and modification times can be restored to
    // the nanosecond afterwards.
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string content = ReadWholeFile(path);
    // Changes only the last byte, so the size matches the scan and only comparing the content can
    // tell the file has changed. The file must not be empty.
    content.back() = 'Z';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// What happens to the file that was to stay, after the scan and before the
// deletion.
struct Mishap {
    // Names the mishap for the failure messages. befall gets the kept path and the path of one
    // copy, since one mishap needs both.
    const char* what;
    std::function<void(const std::string& kept, const std::string& copy)> befall;
};

// Each mishap must stop both checked copies. In the last, the kept path is removed and then made a
// second name of the first copy, so it is no longer a separate copy that would remain.
const Mishap KeptFileMishaps[] = {
    {"edited, its size and time put back", [](const std::string& kept, const std::string&) { RewriteUnnoticed(kept); }},
    {"edited", [](const std::string& kept, const std::string&) { Rewrite(kept); }},
    {"deleted", [](const std::string& kept, const std::string&) { std::filesystem::remove(kept); }},
    {"replaced by a second name of a copy",
     [](const std::string& kept, const std::string& copy) {
         std::filesystem::remove(kept);
         std::filesystem::create_hard_link(copy, kept);
     }},
};

TEST_F(DeletionTest, CopiesGoOnlyWhileTheFileLeftUncheckedIsUnchangedAndTheSame)
{
    // Deletes the group's three files before each Reset, so a link, removal or edit from the
    // previous mishap cannot carry into the next pass.
    const auto removeFiles = [this] {
        for (const char* name : {"g1-1", "g1-2", "g1-3"})
            std::filesystem::remove(tree.Path(name));
    };
    for (const Mishap& mishap : KeptFileMishaps) {
        const std::size_t boxesBefore = boxes.Boxes().size();
        removeFiles();
        // Row 0 is the only unchecked file and so the only one that would remain; the mishap
        // strikes it after the scan and before the command.
        Reset({3}, false);  // 1 1 1, the first left unchecked
        Check(identical, {1, 2});
        const std::vector<std::string> copies{PathAt(1), PathAt(2)};
        const std::string copyContent = ReadWholeFile(copies[0]);
        // The copy's content is read before the mishap, so the check can tell a copy was neither
        // moved nor written through a hard link.
        mishap.befall(PathAt(0), copies[0]);
        window.cmdDeleteCheckedClick();

        // Nothing goes to the Trash, the copies are intact, the list and ticks are unchanged, and
        // one box names both held-back copies.
        EXPECT_TRUE(Trashed().empty()) << mishap.what;
        for (const std::string& copy : copies)
            EXPECT_EQ(ReadWholeFile(copy), copyContent) << mishap.what;
        EXPECT_EQ(Names(identical), (std::vector<std::string>{"g1-1", "g1-2", "g1-3"})) << mishap.what;
        EXPECT_EQ(Checks(identical), (std::vector<bool>{false, true, true})) << mishap.what;
        const std::vector<std::string> all = Texts(boxes.Boxes());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end()),
                  (std::vector<std::string>{HeldBackBox(copies, 2)}))
            << mishap.what;
    }
    // Untouched, it lets both copies go, and nobody is told anything.
    const std::size_t boxesBefore = boxes.Boxes().size();
    // The same run without a mishap is the control: both copies go and no box appears.
    removeFiles();
    Reset({3}, false);
    Check(identical, {1, 2});
    window.cmdDeleteCheckedClick();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g1-2", "g1-3"}));
    EXPECT_EQ(boxes.Boxes().size(), boxesBefore);
}

TEST_F(DeletionTest, ACopyGoesWhileAnyOtherMemberThatStaysVouchesForIt)
{
    // The rows named in changed are rewritten unnoticed after the scan. heldBack names the files
    // that must stay and be listed in a single box.
    struct Case {
        const char* what;
        std::vector<int> changed;  // rows rewritten unnoticed after the scan
        std::function<void(DeletionTest&)> run;
        std::vector<std::string> trashed;
        std::vector<std::string> heldBack;
    };
    // With 1 1 1: deleting g1-2 while only g1-1 changed still goes, because g1-3 vouches for it.
    // Once g1-1 and g1-3 both changed, nothing vouches and it is held back. Delete copies keeping
    // the changed g1-1 holds back both copies.
    const Case cases[] = {
        {"Delete file, one other member changed", {0}, [](DeletionTest& t) { t.Select(1), t.window.cmdDeleteClick(); },
         {"g1-2"}, {}},
        {"Delete file, every other member changed", {0, 2},
         [](DeletionTest& t) { t.Select(1), t.window.cmdDeleteClick(); }, {}, {"g1-2"}},
        {"Delete files, two left unchecked, one changed", {0},
         [](DeletionTest& t) {
             t.Check(t.identical, {2});
             t.window.cmdDeleteCheckedClick();
         },
         {"g1-3"}, {}},
        {"Delete copies, the selected file changed", {0},
         [](DeletionTest& t) { t.Select(0), t.window.cmdDeleteCopiesClick(); }, {}, {"g1-2", "g1-3"}},
        // The person chose to delete the whole group: nothing holds it back.
        {"Delete group, a member changed", {0}, [](DeletionTest& t) { t.Select(1), t.window.cmdDeleteGroupClick(); },
         {"g1-1", "g1-2", "g1-3"}, {}},
    };
    for (const Case& c : cases) {
        const std::size_t boxesBefore = boxes.Boxes().size();
        Reset({3}, false);
        std::vector<std::string> heldBackPaths;
        // Names become full paths before the run, so existence can still be checked after a file
        // has gone.
        for (const std::string& name : c.heldBack)
            heldBackPaths.push_back(tree.Path(name));
        for (const int row : c.changed)
            RewriteUnnoticed(PathAt(row));
        c.run(*this);
        EXPECT_EQ(Trashed(), c.trashed) << c.what;
        for (const std::string& path : heldBackPaths)
            EXPECT_TRUE(PathExists(path)) << c.what;
        const std::vector<std::string> all = Texts(boxes.Boxes());
        const std::vector<std::string> asked(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end());
        // A box is expected only when something was held back, and its count is the number of
        // held-back paths.
        EXPECT_EQ(asked, heldBackPaths.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{HeldBackBox(heldBackPaths, heldBackPaths.size())})
            << c.what;
    }
}

TEST_F(DeletionTest, EveryFileOfAGroupCheckedIsAskedAboutOnceAndNoKeepsThatGroup)
{
    // Either answer must raise exactly one question for the two whole groups together, never one
    // box per group.
    for (const int answer : {IDNO, IDYES}) {
        const std::size_t boxesBefore = boxes.Boxes().size();
        Reset({2, 3, 2}, false);  // 3 3 | 2 2 2 | 1 1
        // Rows 0 and 1 are group 3 and rows 5 and 6 are group 1, both whole; row 2 is g2-1, one
        // file of three.
        Check(identical, {0, 1, 2, 5, 6});  // both 3s, one 2, both 1s
        boxes.Answer(answer);
        window.cmdDeleteCheckedClick();
        const std::vector<std::string> all = Texts(boxes.Boxes());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end()),
                  (std::vector<std::string>{WholeGroupsQuestion(2)}));
        // Yes trashes all five checked files. No keeps the two whole groups with their ticks, yet
        // still trashes g2-1, since g2-2 and g2-3 stay behind for it.
        if (answer == IDYES) {
            EXPECT_EQ(Trashed(), (std::vector<std::string>{"g1-1", "g1-2", "g2-1", "g3-1", "g3-2"}));
            EXPECT_EQ(Names(identical), (std::vector<std::string>{"g2-2", "g2-3"}));
        } else {
            EXPECT_EQ(Trashed(), (std::vector<std::string>{"g2-1"}));
            EXPECT_EQ(Names(identical), (std::vector<std::string>{"g3-1", "g3-2", "g2-2", "g2-3", "g1-1", "g1-2"}));
            EXPECT_EQ(Checks(identical), (std::vector<bool>{true, true, false, false, true, true}));
        }
    }
}

TEST_F(DeletionTest, OneBoxNamesTheFirstTenFilesHeldBackAndCountsThemAll)
{
    // One group of thirteen: row 0 is left unchecked and changed unnoticed, so none of the twelve
    // checked copies has an unchanged copy to remain.
    Reset({13}, false);
    std::vector<int> copies;
    for (int row = 1; row < 13; ++row)
        copies.push_back(row);
    Check(identical, copies);
    std::vector<std::string> named;
    for (int row = 1; row <= 10; ++row)
        named.push_back(PathAt(row));
    RewriteUnnoticed(PathAt(0));
    window.cmdDeleteCheckedClick();
    // A single box names rows 1 to 10 only, while its count still says 12.
    EXPECT_EQ(Texts(boxes.Boxes()), (std::vector<std::string>{HeldBackBox(named, 12)}));
    EXPECT_EQ(boxes.Boxes()[0].caption, "Samefold");
    EXPECT_TRUE(Trashed().empty());
}

// An empty file on the empty-files list goes to the Trash without any copy being checked and
// without any box.
TEST_F(DeletionTest, AnEmptyFileNeedsNoCopyToGo)
{
    PublishEmptyFiles(3);
    ShowWindow();
    Control<QTabWidget>("pcResults")->setCurrentIndex(1);
    Control<QCheckBox>("cbSC")->setChecked(false);
    Click(empty, 1);
    window.cmdDeleteClick();
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"e2"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// ---- While a deletion runs ------------------------------------------------------------

// The files are compared and moved away from the interface thread, which
// meanwhile keeps the deletion window up, drops the person's input and
// holds back what a scan publishes until the command has ended.
TEST_F(DeletionTest, WhileFilesGoTheListCannotChangeAndTheWindowStaysAlive)
{
    // Rows 1, 2 and 4 are checked: g2-2, g2-3 and g1-2. g2-2 is immutable, so its failure box is
    // the point at which the test steps in.
    Reset({2, 3}, false);  // 2 2 2 | 1 1
    Check(identical, {1, 2, 4});
    const std::string stuckPath = PathAt(1);
    const ScopedImmutable stuck(stuckPath);
    if (!stuck.Active())
        GTEST_SKIP() << "no immutable files here (needs root on ext4)";
    bool onInterfaceThread = true;
    bool deletionShown = false;
    int countDuring = -1;
    // The hook runs as each box is about to be answered; the only box here is the failure report.
    // Finding it off the interface thread shows the files are being handled on another thread.
    boxes.BeforeAnswering([&](const RecordedBox&) {
        onInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (onInterfaceThread)
            return;
        // BlockingQueuedConnection runs the lambda on the window's thread and holds the deleting
        // thread until it returns. The Del key, the remove-from-list button and the published
        // entry all land while the command is still running.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                deletionShown = deletion.isVisible();
                identical->setFocus();
                QTest::keyClick(identical, Qt::Key_Delete);
                QTest::mouseClick(Control<QPushButton>("cmdDeleteSelectedFromList"), Qt::LeftButton);
                const std::string path = tree.Write("late", "late");
                window.AddResultEntries({PublishedEntry{ResultList::Empty, QByteArray::fromStdString(path), false, 0,
                                                        IdentityOfFile(path)}});
                // Read inside the lambda, so it shows the empty list before the command has ended:
                // the published entry must not be there yet.
                countDuring = window.ModelOf(empty).Count();
            },
            Qt::BlockingQueuedConnection);
    });
    window.cmdDeleteCheckedClick();
    // The hook is cleared so it cannot act on boxes raised later.
    boxes.BeforeAnswering({});

    EXPECT_FALSE(onInterfaceThread);
    EXPECT_TRUE(deletionShown);
    EXPECT_EQ(countDuring, 0) << "what a scan publishes waits for the command";
    // Once the command is over, the entry that was held back is on the empty list.
    EXPECT_EQ(window.ModelOf(empty).Count(), 1);
    EXPECT_EQ(Texts(boxes.Boxes()), (std::vector<std::string>{SystemFailure(stuckPath)}));
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"g1-2", "g2-3"}));
    // g1-1 is pruned as a lone member, while g2-1 and the stuck g2-2 remain as a pair.
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g2-1", "g2-2"}));
}

// ---- The selection after a removal ---------------------------------------------------

TEST_F(DeletionTest, RemovingFromTheListWithDelTwiceRemovesOnlyTheChosenEntry)
{
    Reset({3, 3}, false);
    // The window must be active before keys are sent, or the Del presses may not reach the list.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Select(1);
    const QString shown = Control<QLabel>("lblFileName")->text();
    identical->setFocus();
    QTest::keyClick(identical, Qt::Key_Delete);
    // Del takes g2-2 off the list without trashing it (no box, no question). The two members left
    // stay as a group, and no row is selected afterwards.
    EXPECT_EQ(Names(identical), (std::vector<std::string>{"g2-1", "g2-3", "g1-1", "g1-2", "g1-3"}));
    EXPECT_EQ(SelectedRow(identical), -1);
    QTest::keyClick(identical, Qt::Key_Delete);
    // With nothing selected, the second Del removes nothing; the count stays 5.
    EXPECT_EQ(window.ModelOf(identical).Count(), 5);
    EXPECT_EQ(Control<QLabel>("lblFileName")->text(), shown) << "the details keep what they showed";
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
