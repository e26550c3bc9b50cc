// The Scanning and Results pages with real scans: progress, pause, stop,
// the end of a scan and the results it leaves.
#include "tests/wizard/wizard_window.h"

#include "cli/resultcollector.h"
#include "results/resultlistview.h"
#include "scan/publish.h"
#include "scan/scanstate.h"
#include "scan/scansummary.h"
#include "scan/scanthread.h"
#include "wizard/scanframe.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace {

// Each case starts from its own progress with a threshold of 2 and calls AdvanceLoadingGauge once
// per tick. Progress and threshold carry over between the ticks of one case. For a million files
// the expected 57 is 19 steps of 3: the threshold doubles from 2 up to 524288, all below a
// million, and 1048576 is above it. Two files never pass a threshold of 2, so the gauge stays at
// 0.
TEST(LoadingGauge, ClimbsThreePerDoublingAndStopsBelowNinetySix)
{
    struct Case {
        const char* name;
        int progress;
        std::uint32_t files;
        int ticks;
        int expected;
    };
    const Case cases[] = {
        {"two files do not pass the first threshold", 0, 2, 10, 0},
        {"one step per tick at most", 0, 1'000'000, 1, 3},
        {"a million files end at 57", 0, 1'000'000, 100, 57},
        {"four billion files stop at 96", 0, 4'000'000'000u, 100, 96},
        {"at 95 the gauge stays", 95, 4'000'000'000u, 10, 95},
    };
    for (const Case& test : cases) {
        // SCOPED_TRACE adds the case name to any failure in this iteration.
        SCOPED_TRACE(test.name);
        int progress = test.progress;
        // Reset for every case, so no case depends on where the previous one left the threshold.
        std::uint32_t threshold = 2;
        for (int tick = 0; tick < test.ticks; ++tick)
            AdvanceLoadingGauge(progress, test.files, threshold);
        EXPECT_EQ(progress, test.expected);
    }
}

// Sets the shared scan state for a test and puts it back after.
class ScopedScanState {
public:
    ScopedScanState(std::uint16_t step, std::int32_t percent, std::uint32_t files, const std::string& text)
    {
        // The shared scan globals are set as a scan would leave them, so the page's timer can be
        // tested without a worker.
        Set(step, percent, files, text);
    }
    // Restores the idle state on scope exit, also when an ASSERT ends the test early, so ScanStep,
    // ScanPercent, FilesCounter and StepText do not reach later tests.
    ~ScopedScanState() { Set(StepIdle, 0, 0, {}); }
    static void Set(std::uint16_t step, std::int32_t percent, std::uint32_t files, const std::string& text)
    {
        ScanStep = step;
        ScanPercent = percent;
        FilesCounter = files;
        StepText.Set(text);
    }
};

class ScanPageTest : public WizardTest {
protected:
    TframeScan& page() { return wizard.frameScan(); }
    // Looked up by object name. OnPage limits a search to this page because other parts of the
    // wizard reuse names such as lblStepInfo; the steps tests find one inside panStepInfo.
    QWidget* scanPage() { return Control<QWidget>("TframeScan"); }
    template <typename T>
    T* OnPage(const char* name)
    {
        return Control<T>(name, scanPage());
    }

    // files files in folders of 100; about one in three is unique, the rest
    // fall into groups of equal content.
    void WriteManyFiles(int files)
    {
        for (int i = 0; i < files; ++i) {
            // Each folder takes 100 consecutive indices; for i = 250 the file is many/d2/f250.
            const std::string folder = "many/d" + std::to_string(i / 100) + "/f" + std::to_string(i);
            // Length 10 + i % 50 and letter 'a' + i % 7 repeat together every 350 indices, so
            // files whose indices differ by a multiple of 350 share content: i = 1 and i = 351
            // both hold 11 'b' characters.
            std::string content(10 + i % 50, static_cast<char>('a' + i % 7));
            // Every third index is appended to the content; i = 3 holds 13 'd' characters followed
            // by 3.
            if (i % 3 == 0)
                content += std::to_string(i);
            tree.Write(folder, content);
        }
    }

    // The lists the engine makes of the same tree, one entry at a time.
    ResultCollector ScanDirectly(const std::vector<std::string>& roots)
    {
        // Runs the engine on its own thread with default settings, outside the wizard, and joins
        // it; the returned collector is the reference the wizard's lists are compared with.
        ResultCollector collector{ScanSettings{}};
        ScanThread scan(collector, roots);
        scan.Start();
        scan.Join();
        return collector;
    }

    // Reduces entries to (path, group) pairs, the shape Rows returns for a list view, so the two
    // compare in order with EXPECT_EQ.
    static std::vector<std::pair<std::string, std::uint32_t>> Expected(const std::vector<CollectedEntry>& entries)
    {
        std::vector<std::pair<std::string, std::uint32_t>> rows;
        for (const CollectedEntry& entry : entries)
            rows.emplace_back(entry.Path, entry.Group);
        return rows;
    }

    // Starts a scan and holds it before its first file: the worker waits for
    // its settings until this thread handles events, so Pause comes first.
    void StartPaused()
    {
        StartScan();
        // Pause is pressed only after the worker has set ScanRunning.
        while (!ScanRunning)
            std::this_thread::yield();
        Click("cmdPauseScan");
        // An ASSERT in a helper returns only from the helper, so the calling test goes on after a
        // failure here.
        ASSERT_TRUE(ScanPaused());
    }

    // The text, wrapped at word boundaries as the label wraps it, needs no
    // more room than the label has.
    static void ExpectShownWhole(const QLabel* label, const QString& text)
    {
        EXPECT_TRUE(label->wordWrap());
        // contentsRect leaves out the label's frame and margins, so this is the room the text
        // really has.
        const QRect room = label->contentsRect();
        // With TextWordWrap, boundingRect breaks the text within the room's width and reports the
        // height the lines need.
        const QRect needed =
            QFontMetrics(label->font()).boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        EXPECT_LE(needed.width(), room.width()) << text.toStdString();
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
    }

    // The Scanning step with no scan: step 4, Stop and Pause hidden, Back and Next usable, an
    // empty gauge and labels, and the scan timer stopped.
    void ExpectIdleLook()
    {
        EXPECT_EQ(wizard.Step(), 4);
        EXPECT_FALSE(OnPage<QWidget>("cmdStopScan")->isVisible());
        EXPECT_FALSE(OnPage<QWidget>("cmdPauseScan")->isVisible());
        EXPECT_TRUE(Button("cmdBack")->isEnabled());
        EXPECT_TRUE(Button("cmdNext")->isEnabled());
        EXPECT_EQ(OnPage<QProgressBar>("pbMain")->value(), 0);
        EXPECT_TRUE(OnPage<QLabel>("lblAdditPInfo")->text().isEmpty());
        EXPECT_TRUE(OnPage<QLabel>("lblStepInfo")->text().isEmpty());
        EXPECT_FALSE(page().findChild<QTimer*>(QStringLiteral("tmrScan"))->isActive());
    }
};

TEST_F(ScanPageTest, TheTimerShowsTheStateAndKeepsTheCountInsideTheGauge)
{
    // Only reaches the Scanning step with the tree as root; nothing is started.
    ToScanningStep({tree.Path()});
    const ScopedScanState state(StepComparing, 42, 123456789, "3 Step of 4: Comparing files...");
    const QRect gauge = OnPage<QProgressBar>("pbMain")->geometry();
    QLabel* count = OnPage<QLabel>("lblAdditPInfo");
    for (std::uint32_t files : {123456789u, 7u}) {
        FilesCounter = files;
        // The timer's handler is called directly, so the test does not wait for the timer to fire.
        page().tmrScanTimer();
        EXPECT_EQ(count->text().toStdString(), std::to_string(files) + " files processed");
        // For both the nine-digit and the one-digit count, the label's right edge is 5 pixels
        // inside the gauge's right edge, so the text grows leftward.
        EXPECT_EQ(count->geometry().right(), gauge.right() - 5);
    }
    EXPECT_EQ(OnPage<QProgressBar>("pbMain")->value(), 42);
    EXPECT_EQ(OnPage<QLabel>("lblStepInfo")->text().toStdString(), "3 Step of 4: Comparing files...");
}

TEST_F(ScanPageTest, AFinishedScanListsTheGroupsAndTheEmptyFilesInTheirOrder)
{
    tree.Write("a/one.txt", "the same words");
    tree.Write("b/one-copy.txt", "the same words");
    for (const char* name : {"c/x.bin", "c/y.bin", "d/z.bin"})
        tree.Write(name, std::string(300, 'x'));
    tree.Write("d/alone.bin", std::string(300, 'y'));
    tree.Write("e/empty1", "");
    tree.Write("f/empty2", "");
    // Run before the wizard's scan of the same tree; its lists give the order the wizard must
    // show.
    const ResultCollector expected = ScanDirectly({tree.Path()});

    ToScanningStep({tree.Path()});
    StartScan();
    EXPECT_TRUE(OnPage<QWidget>("lblScanInProgress")->isVisible());
    EXPECT_FALSE(OnPage<QWidget>("lblDescr")->isVisible());
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_FALSE(OnPage<QWidget>("cmdStopScan")->isVisible());
    EXPECT_FALSE(OnPage<QWidget>("cmdPauseScan")->isVisible());

    Click("cmdShowResults");
    EXPECT_TRUE(windows.results.isVisible());
    EXPECT_TRUE(windows.results.windowState() & Qt::WindowMaximized);

    const auto identical = Rows(windows.results.lstResultsC());
    EXPECT_EQ(identical, Expected(expected.IdenticalInListOrder()));
    // The larger group first, each group together.
    ASSERT_EQ(identical.size(), 5u);
    const std::set<std::string> large{identical[0].first, identical[1].first, identical[2].first};
    EXPECT_EQ(large, (std::set<std::string>{tree.Path("c/x.bin"), tree.Path("c/y.bin"), tree.Path("d/z.bin")}));
    EXPECT_EQ(std::set<std::string>({identical[3].first, identical[4].first}),
              (std::set<std::string>{tree.Path("a/one.txt"), tree.Path("b/one-copy.txt")}));
    // The first and third rows share a group number, so the three large copies sit together; the
    // fourth row belongs to another group.
    EXPECT_EQ(identical[0].second, identical[2].second);
    EXPECT_NE(identical[2].second, identical[3].second);

    // Five is the row count of the identical list alone; the two empty files are not counted.
    EXPECT_EQ(windows.results.windowTitle().toStdString(), "Results (5 items in the current list)");

    const auto empty = Rows(windows.results.lstResultsZS());
    EXPECT_EQ(empty, Expected(expected.EmptyFiles()));
    EXPECT_EQ(empty.size(), 2u);

    // Closed and shown again: still the one window, maximised.
    windows.results.close();
    Click("cmdShowResults");
    Click("cmdShowResults");
    EXPECT_TRUE(windows.results.isVisible());
    EXPECT_TRUE(windows.results.windowState() & Qt::WindowMaximized);
}

// The Results page sums up each finished scan from the lists it left.
TEST_F(ScanPageTest, TheResultsPageSaysWhatTheScanFound)
{
    // Two groups of different sizes, a file without a copy and two empty
    // files: the copies take 2 × 1500 + 14 bytes.
    for (const char* name : {"a/1.bin", "b/2.bin", "b/3.bin"})
        tree.Write(name, std::string(1500, 'x'));
    tree.Write("a/words.txt", "the same words");
    tree.Write("c/words.txt", "the same words");
    tree.Write("c/alone.txt", "without a copy");
    const std::string empty1 = tree.Write("e/empty1", "");
    const std::string empty2 = tree.Write("f/empty2", "");
    ToScanningStep({tree.Path()});
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_EQ(wizard.Step(), 5);
    const QLabel* summary = Control<QLabel>("lblSummary");
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    // The group of three 1500-byte files has two copies and the 14-byte pair has one: 2 × 1500 +
    // 14 = 3014 bytes, and 3014 / 1024 = 2.943, shown as 2.94 Kb.
    EXPECT_EQ(summary->text().toStdString(),
              "Found 2 groups of identical files; the copies take 2.94 Kb. 2 empty files were listed apart.");
    ExpectShownWhole(summary, summary->text());

    // The next scan, without empty files and with one more copy, is summed
    // up anew.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(empty1)));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(empty2)));
    tree.Write("d/words.txt", "the same words");
    // Scan again asks first, so the answer is set before the click.
    boxes.Answer(IDYES);
    Click("cmdScanAgain");
    ASSERT_EQ(wizard.Step(), 1);
    // The roots chosen earlier stay, so Next through steps 2 to 4 reaches the Scanning step.
    for (int step = 2; step <= 4; ++step)
        Click("cmdNext");
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_EQ(wizard.Step(), 5);
    // A third 14-byte copy adds 14 bytes: 3028 / 1024 = 2.957, shown as 2.96 Kb.
    EXPECT_EQ(summary->text().toStdString(), "Found 2 groups of identical files; the copies take 2.96 Kb.");
    ExpectShownWhole(summary, summary->text());
}

// Nine-digit counts and sizes still fit the summary's own line, between the
// page's text and its buttons.
TEST_F(ScanPageTest, TheLongestSummaryFitsOnTheResultsPage)
{
    const QLabel* summary = Control<QLabel>("lblSummary");
    ASSERT_NE(summary, nullptr);
    // The ull suffix keeps the product in unsigned long long. 999'999'999 × 1024 × 1024 is about
    // 1.05 × 10^15, which would overflow int arithmetic.
    const ScanSummary longest{999'999'999, 999'999'999ull * 1024 * 1024, 999'999'999};
    ExpectShownWhole(summary, QString::fromStdString(SummaryText(longest)));

    const QRect text = Control<QWidget>("lblDone")->geometry();
    const QRect showResults = Control<QWidget>("cmdShowResults")->geometry();
    const QRect scanAgain = Control<QWidget>("cmdScanAgain")->geometry();
    // From top to bottom: the page's text, the summary, Show results, Scan again. Each one starts
    // below the one before.
    EXPECT_GT(summary->geometry().top(), text.bottom());
    EXPECT_GT(showResults.top(), summary->geometry().bottom());
    EXPECT_GT(scanAgain.top(), showResults.bottom());
    EXPECT_LE(summary->geometry().right(), summary->parentWidget()->width());
}

// The identity the scan recorded is the one a deletion checks: a copy as the
// scan compared it goes to the Trash, one edited since does not.
TEST_F(ScanPageTest, AScannedCopyGoesToTheTrashAndOneEditedSinceStays)
{
    const FileTree trashHome;
    // With XDG_DATA_HOME inside trashHome, the home trash of the freedesktop.org trash
    // specification is trashHome/Trash, where the test looks for the file.
    const ScopedEnv dataHome("XDG_DATA_HOME", trashHome.Path());
    const std::string copy = tree.Write("a/copy.txt", "the same words");
    tree.Write("b/original.txt", "the same words");
    const std::string edited = tree.Write("c/edited.bin", std::string(300, 'x'));
    tree.Write("d/twin.bin", std::string(300, 'x'));
    ToScanningStep({tree.Path()});
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    Click("cmdShowResults");
    windows.results.findChild<QCheckBox*>(QStringLiteral("cbSC"))->setChecked(false);
    // Appending after the scan makes edited.bin differ from what the scan recorded; its twin stays
    // as scanned.
    std::ofstream(edited, std::ios::app) << "an edit";

    ResultListModel& model = windows.results.ModelOf(windows.results.lstResultsC());
    for (int row = 0; row < model.Count(); ++row) {
        const std::string path = std::string(model.Entry(row).path);
        // Only copy.txt and edited.bin are checked; every other row is set unchecked explicitly.
        model.SetChecked(row, path == copy || path == edited);
    }
    windows.results.cmdDeleteCheckedClick();

    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(trashHome.Path("Trash/files/copy.txt"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(edited)));
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, "File " + edited + " wasn't deleted because it has changed since the scan.");
    // The list had four rows in two pairs. After copy.txt goes, two rows remain, so its original
    // is not listed without a copy.
    EXPECT_EQ(Rows(windows.results.lstResultsC()).size(), 2u) << "the edited file and its twin stay";
}

TEST_F(ScanPageTest, ALargeScanEndsWithExactlyTheListsOfOneByOnePublication)
{
    WriteManyFiles(6000);
    const ResultCollector expected = ScanDirectly({tree.Path()});
    // With over 3000 identical entries, the wizard's lists receive thousands of one-by-one
    // publications; they are compared in list order, not as sets.
    ASSERT_GT(expected.IdenticalInListOrder().size(), 3000u);

    ToScanningStep({tree.Path()});
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(Rows(windows.results.lstResultsC()), Expected(expected.IdenticalInListOrder()));
}

TEST_F(ScanPageTest, APublishedEntryIsListedWhileTheWorkerIsBusyElsewhere)
{
    // The page and the results window are driven through a DesktopScanHost from a thread of the
    // test's own, in place of a real scan.
    DesktopScanHost host(page(), windows.results);
    std::promise<void> release;
    std::thread worker([&] {
        // ReadSettings needs the main thread to handle events, as StartPaused explains; qWaitFor
        // below handles them.
        host.ReadSettings();
        PublishEntry(host, ResultList::Identical, "/data/a", false, 5, {});
        // Comparing a long run of files, say: nothing more is published.
        release.get_future().wait();
    });
    const ResultListModel& list = windows.results.ModelOf(windows.results.lstResultsC());
    // qWaitFor processes events until the list holds the entry, failing after 5000 ms. The worker
    // is still blocked then, so the entry arrived without a later publication or the worker's end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.Count() == 1; }, 5000));
    // Released before join; joining first would wait forever on the blocked worker.
    release.set_value();
    worker.join();
}

TEST_F(ScanPageTest, PauseHoldsTheScanAndResumeLetsItGoOn)
{
    WriteManyFiles(3000);
    ToScanningStep({tree.Path()});
    StartPaused();
    QAbstractButton* pause = OnPage<QAbstractButton>("cmdPauseScan");
    EXPECT_EQ(pause->text().toStdString(), "Resume");
    EXPECT_TRUE(pause->font().bold());
    EXPECT_FALSE(OnPage<QWidget>("cmdStopScan")->isEnabled());

    // Two reads 300 ms apart must agree: a paused worker counts no files, yet the scan stays
    // active.
    QTest::qWait(300);
    const std::uint32_t held = FilesCounter;
    QTest::qWait(300);
    EXPECT_EQ(FilesCounter, held);
    EXPECT_TRUE(page().ScanActive());

    // The same button resumes; its label and bold font switch back and Stop becomes usable again.
    Click("cmdPauseScan");
    EXPECT_EQ(pause->text().toStdString(), "Pause");
    EXPECT_FALSE(pause->font().bold());
    EXPECT_TRUE(OnPage<QWidget>("cmdStopScan")->isEnabled());
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(wizard.Step(), 5);
}

// A folder put in the place of the scanned one while the scan runs lists
// nothing of either: the person is told which folder and why, and the page
// goes back to its idle look.
TEST_F(ScanPageTest, AFolderReplacedWhileItIsScannedStopsTheScanWithABox)
{
    WriteManyFiles(3000);
    const std::string root = tree.Path("many");
    ToScanningStep({root});
    StartPaused();
    Click("cmdPauseScan");  // Resume: the worker reads its settings here.
    // Handles events until the worker has counted a file, so the scan is inside the folder before
    // it is held.
    while (FilesCounter == 0)
        QCoreApplication::processEvents();
    PauseScan();
    ASSERT_TRUE(page().ScanActive()) << "the scan ended before it could be held";
    // While the scan is held, the scanned folder is moved aside and an empty folder takes its
    // path, so the resumed scan meets a different folder.
    std::filesystem::rename(root, root + "-moved");
    std::filesystem::create_directory(root);
    ResumeScan();
    ASSERT_TRUE(WaitForScanEnd());

    const std::vector<RecordedBox> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Samefold");
    // rfind from position 0 matches only at the start, so this checks that the text begins with
    // the sentence and the folder path.
    EXPECT_EQ(shown[0].text.rfind("The scan was stopped: the folder " + root, 0), 0u) << shown[0].text;
    ExpectIdleLook();
    // Nothing from either folder reaches the list.
    EXPECT_EQ(windows.results.ModelOf(windows.results.lstResultsC()).Count(), 0);
}

TEST_F(ScanPageTest, StopAnsweredNoGoesOnAndYesReturnsToTheIdleLook)
{
    WriteManyFiles(3000);
    ToScanningStep({tree.Path()});
    StartPaused();
    Click("cmdPauseScan");

    // No answer was set, so the box counts as No: StopRequested stays false and Stop stays usable.
    Click("cmdStopScan");
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, "Do you really want to stop scanning?");
    EXPECT_EQ(boxes.Boxes().back().caption, "Samefold");
    EXPECT_FALSE(StopRequested);
    EXPECT_TRUE(OnPage<QWidget>("cmdStopScan")->isEnabled());

    boxes.Answer(IDYES);
    Click("cmdStopScan");
    // Right after a confirmed Stop the button is disabled until the scan ends.
    EXPECT_FALSE(OnPage<QWidget>("cmdStopScan")->isEnabled());
    ASSERT_TRUE(WaitForScanEnd());
    ExpectIdleLook();
    // The in-progress label stays until the page is entered again.
    EXPECT_TRUE(OnPage<QWidget>("lblScanInProgress")->isVisible());
    // The flag is cleared when the scan ends, so the next scan below is not stopped at once.
    EXPECT_FALSE(StopRequested);

    // And a new scan starts at once.
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(wizard.Step(), 5);
}

TEST_F(ScanPageTest, ClosingTheWizardDuringAPausedScanEndsItAndLeavesNoTemporaryFile)
{
    WriteManyFiles(3000);
    ToScanningStep({tree.Path()});
    // Shown so that closing the wizard must end the program while another window is still open.
    windows.results.show();
    StartPaused();
    // During the scan there is one temporary file; after the program ends there must be none.
    EXPECT_EQ(TempFiles().size(), 1u);

    // Exits the loop with 99 after 30 s, so a hang fails the test instead of blocking it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    // Posted with a delay of 0, the close runs once exec below has started the loop.
    QTimer::singleShot(0, &wizard, [this] { wizard.close(); });
    // 0 means the program ended by itself, not by the guard.
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_FALSE(page().ScanActive());
    EXPECT_FALSE(ScanRunning);
    EXPECT_FALSE(ScanPaused());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ScanPageTest, ANewScanReplacesTheListsAndThePreviousTemporaryFile)
{
    tree.Write("a/1", "copy");
    tree.Write("a/2", "copy");
    ToScanningStep({tree.Path()});
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    Click("cmdShowResults");
    ASSERT_EQ(Rows(windows.results.lstResultsC()).size(), 2u);

    // No: the wizard stays; Yes: back to the start, the old lists still shown.
    Click("cmdScanAgain");
    EXPECT_EQ(boxes.Boxes().back().text,
              "Are you sure you want to scan again? All results of the current scanning will be lost.\nContninue?");
    EXPECT_EQ(wizard.Step(), 5);
    boxes.Answer(IDYES);
    Click("cmdScanAgain");
    EXPECT_EQ(wizard.Step(), 1);
    // After Yes the old lists stay until the next scan replaces them.
    EXPECT_EQ(Rows(windows.results.lstResultsC()).size(), 2u);

    // A third copy, so the next scan lists three rows.
    tree.Write("a/3", "copy");
    for (int step = 2; step <= 4; ++step)
        Click("cmdNext");
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(Rows(windows.results.lstResultsC()).size(), 3u);
    // One temporary file, not two: the new scan's file replaced the previous one.
    EXPECT_EQ(TempFiles().size(), 1u);
}

TEST_F(ScanPageTest, ATemporaryFileThatCannotBeCreatedReturnsThePageToIdle)
{
    // TMPDIR points at a folder inside temp that is never created, so the temporary file cannot be
    // made.
    const ScopedEnv nowhere("TMPDIR", temp.Path("missing"));
    ToScanningStep({tree.Path()});
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, "Temp file wasn't created. The process will be terminated.");
    ExpectIdleLook();
}

TEST_F(ScanPageTest, WithoutALocationScanOnlySaysSo)
{
    // Called directly on the page with no root chosen: one notice and no scan.
    page().cmdStartScanClick();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Please, add at least one path to scan and then try again.");
    EXPECT_FALSE(page().ScanActive());
}

}  // namespace
