// Exporting the current list to CSV: the file byte for byte, the name rules,
// and every way the export can end.
#include "results/resultsform.h"
#include "tests/results/results_window.h"

#include <QAction>
#include <QTabWidget>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Every field is quoted and every row ends in CRLF.
const char* const Header = "\"File Path\",\"File Size\",\"Group Id\"\r\n";
const char* const Exported = "The list was successfully exported";
const char* const ExportFailed = "An error has occurred while trying to create file. The exporting is terminated.";

// The using-declarations make these public so the case lambdas below, which take an ExportTest&,
// can reach them from outside the class.
class ExportTest : public ResultsWindowTest {
public:
    // The cases below fill the window through these.
    using ResultsWindowTest::Control;
    using ResultsWindowTest::identical;
    using ResultsWindowTest::PublishEmptyFiles;
    using ResultsWindowTest::window;

protected:
    // Runs "CSV file" with the save dialog answered by name.
    void ExportAs(const std::optional<std::string>& name)
    {
        // The queued answer is used by the next save dialog; nullopt and the empty string are the
        // two non-names used below.
        boxes.SaveAs(name);
        Control<QAction>("ExportListToCSV")->trigger();
    }

    // One "caption: text" entry per recorded box, in the order shown.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
};

TEST_F(ExportTest, TheFileHoldsTheCurrentListAsDisplayed)
{
    // A quote, a comma and a newline in one name; the expected row doubles the quotes and keeps
    // the newline inside the quoted field.
    const std::string odd = tree.Write("a \"quoted\", odd\nname", "");
    const std::string half = tree.Write("half", "");
    const std::string big = tree.Write("big", "");
    const std::string bigCopy = tree.Write("big copy", "");
    struct Case {
        const char* what;
        std::function<void(ExportTest&)> fill;
        std::string content;
    };
    const Case cases[] = {
        {"an empty list", [](ExportTest&) {}, Header},
        // Published 512 first, so the ordered list shows group 2 above 1.
        {"sizes and the numbers as displayed",
         [&](ExportTest& t) {
             // Within each size the first entry passes false and the second true, so the four
             // files form two groups of two.
             t.window.AddResultEntry(t.identical, QByteArray::fromStdString(odd), false, 512);
             t.window.AddResultEntry(t.identical, QByteArray::fromStdString(half), true, 512);
             t.window.AddResultEntry(t.identical, QByteArray::fromStdString(big), false, 1536);
             t.window.AddResultEntry(t.identical, QByteArray::fromStdString(bigCopy), true, 1536);
             t.window.ScanFinished();
         },
         std::string(Header) + "\"" + big + "\",\"1.50 Kb\",\"2\"\r\n" + "\"" + bigCopy + "\",\"1.50 Kb\",\"2\"\r\n"
             + "\"" + tree.Path("a \"\"quoted\"\", odd\nname") + "\",\"512\",\"1\"\r\n" + "\"" + half
             + "\",\"512\",\"1\"\r\n"},
        {"the empty-files list",
         [](ExportTest& t) {
             t.PublishEmptyFiles(2);
             // The export writes the list on the current tab; index 1 is the empty-files list,
             // each file in its own group with size 0.
             t.Control<QTabWidget>("pcResults")->setCurrentIndex(1);
         },
         std::string(Header) + "\"" + tree.Path("e1") + "\",\"0\",\"1\"\r\n" + "\"" + tree.Path("e2")
             + "\",\"0\",\"2\"\r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Cleared so that rows from an earlier case do not carry into the next file.
        window.ClearLists();
        c.fill(*this);
        const std::string target = tree.Path("list" + std::to_string(++n) + ".csv");
        ExportAs(target);
        EXPECT_EQ(ReadWholeFile(target), c.content) << c.what;
        EXPECT_EQ(Texts().back(), std::string("Information: ") + Exported) << c.what;
    }
}

TEST_F(ExportTest, CsvIsAddedUnlessTheNameEndsInItInAnyCase)
{
    // The ".csv" test ignores case, and only the final suffix counts, so "a.csv.bak" still gets
    // one added.
    const std::pair<const char*, const char*> names[] = {
        {"a.CSV", "a.CSV"},          {"b.Csv", "b.Csv"},          {"list", "list.csv"},
        {"list.txt", "list.txt.csv"}, {"a.csv.bak", "a.csv.bak.csv"},
    };
    for (const auto& [chosen, written] : names) {
        ExportAs(tree.Path(chosen));
        EXPECT_EQ(ReadWholeFile(tree.Path(written)), Header) << chosen;
    }
    EXPECT_FALSE(PathExists(tree.Path("list"))) << "only the name with .csv is written";
}

TEST_F(ExportTest, TheDialogProposesTheLastNameAndCancelWritesNothing)
{
    const std::string first = tree.Path("first");
    ExportAs(first);
    ASSERT_TRUE(PathExists(first + ".csv"));
    ::unlink((first + ".csv").c_str());
    // Neither a cancelled dialog nor an empty name writes a file or shows a message.
    ExportAs(std::nullopt);
    ExportAs(std::string());

    const std::vector<SaveDialogRequest> dialogs = boxes.SaveDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].Filter, "*.CSV|*.csv");
    EXPECT_EQ(dialogs[0].FileName, "");
    EXPECT_TRUE(dialogs[0].OverwritePrompt);
    // The second dialog proposes the name as chosen, without the ".csv" the export added.
    EXPECT_EQ(dialogs[1].FileName, first) << "the name as the dialog returned it";
    EXPECT_FALSE(PathExists(first + ".csv"));
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "only the first export's message";
}

TEST_F(ExportTest, AFileUnderTheLongerNameIsNotReplacedUnasked)
{
    // The dialog's own overwrite prompt covered only "list", so the export has to ask itself about
    // "list.csv".
    const std::string kept = tree.Write("list.csv", "keep me");
    ExportAs(tree.Path("list"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kept + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadWholeFile(kept), "keep me");

    // The queued yes lets the second export replace the kept file.
    boxes.Answer(IDYES);
    ExportAs(tree.Path("list"));
    EXPECT_EQ(ReadWholeFile(kept), Header);
}

TEST_F(ExportTest, AFileThatCannotBeCreatedEndsTheExportWithItsMessage)
{
    // A plain file used as a folder cannot hold the target, so creating it fails.
    const std::string notAFolder = tree.Write("plain", "");
    const std::string locked = tree.MakeFolder("locked");
    const ScopedImmutable immutable(locked);
    std::vector<std::string> targets = {notAFolder + "/list.csv"};
    // The immutable folder is tested only when the flag could be applied.
    if (immutable.Active())
        targets.push_back(locked + "/list.csv");
    for (const std::string& target : targets) {
        const std::size_t before = boxes.Boxes().size();
        ExportAs(target);
        const std::vector<RecordedBox> shown = boxes.Boxes();
        // The file layer's own report, then the export's.
        ASSERT_EQ(shown.size(), before + 2) << target;
        EXPECT_EQ(shown.back().caption, "Error");
        EXPECT_EQ(shown.back().text, ExportFailed);
        EXPECT_FALSE(PathExists(target));
    }
}

}  // namespace
