// Whole scans on a worker thread: how they end, stop, pause and clean up.
#include "tests/scan/whole_scan.h"

#include <chrono>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Tests existence only, using access with F_OK.
bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

class ScanThreadTest : public WholeScanTest {
protected:
    // Two pairs of equal content in different folders, one file with unique content and one empty
    // file. A whole scan should publish the four paired files as identical and the empty file
    // apart, five entries in all.
    void SetUp() override
    {
        WholeScanTest::SetUp();
        tree.Write("root/a1", "alpha");
        tree.Write("root/sub/a2", "alpha");
        tree.Write("root/b1", "bravo!");
        tree.Write("root/b2", "bravo!");
        tree.Write("root/c", "charlie");
        tree.Write("root/empty", "");
    }

    void Scan() { WholeScanTest::Scan({tree.Path("root")}); }

    // Counts the entries published to the identical list; each comparison adds as 0 or 1.
    std::size_t IdenticalEntries() const
    {
        std::size_t count = 0;
        for (const Published& entry : host.Entries)
            count += entry.List == ResultList::Identical;
        return count;
    }
};

TEST_F(ScanThreadTest, AScanRunsItsStepsAndFinishes)
{
    Scan();
    EXPECT_EQ(host.Finished, 1);
    EXPECT_EQ(host.Stopped, 0);
    // One barrier after each of the three steps (listing, sorting and comparing), which the stop
    // cases below number 1 to 3.
    EXPECT_EQ(host.Barriers, 3);
    EXPECT_EQ(IdenticalEntries(), 4u);
    EXPECT_EQ(host.Entries.size(), 5u);
    EXPECT_FALSE(ScanRunning);
    EXPECT_EQ(ScanStep, StepIdle);
    // Finishing returns the step to idle with the percentage at 100, while the text of the last
    // step stays in place.
    EXPECT_EQ(ScanPercent, 100);
    EXPECT_EQ(StepText.Get(), "3 Step of 4: Comparing files...");
    EXPECT_TRUE(boxes.Boxes().empty());

    // The list stays until the next scan starts, which makes a new one.
    const std::string first = TempFileName.Get();
    // The list file is named with the sfq prefix inside the tree's tmp folder; rfind from position
    // 0 is a prefix test.
    EXPECT_EQ(first.rfind(tree.Path("tmp/sfq"), 0), 0u) << first;
    EXPECT_TRUE(Exists(first));
    // Starting a second scan removes the first scan's list and makes a new one. DeleteScanTempFile
    // removes the current list and clears the stored name.
    Scan();
    const std::string second = TempFileName.Get();
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
    DeleteScanTempFile();
    EXPECT_FALSE(Exists(second));
    EXPECT_EQ(TempFileName.Get(), "");
}

TEST_F(ScanThreadTest, AStopInAnyStepEndsTheScanStopped)
{
    struct Case {
        const char* when;
        // Installs, on the fresh host or on the global progress listener, the hook that raises
        // StopRequested at one point of the scan. lastStep is the step that ScanStep must still
        // show afterwards.
        std::function<void(RecordingHost&)> arrange;
        std::uint16_t lastStep;
    };
    // Barrier hooks assign n == k, so the flag rises only at the k-th barrier. The sorting
    // listener keeps an earlier true value through ||.
    const Case cases[] = {
        {"while listing files", [](RecordingHost& h) { h.OnReadSettings = [] { StopRequested = true; }; }, StepLoading},
        {"after listing", [](RecordingHost& h) { h.OnBarrier = [](int n) { StopRequested = n == 1; }; }, StepLoading},
        {"while sorting",
         [](RecordingHost&) { SetProgressListener([] { StopRequested = StopRequested || ScanStep == StepAnalysing; }); },
         StepAnalysing},
        {"after sorting", [](RecordingHost& h) { h.OnBarrier = [](int n) { StopRequested = n == 2; }; }, StepAnalysing},
        {"while comparing", [](RecordingHost& h) { h.OnEntry = [](const Published&) { StopRequested = true; }; },
         StepComparing},
        {"after comparing", [](RecordingHost& h) { h.OnBarrier = [](int n) { StopRequested = n == 3; }; },
         StepComparing},
    };
    for (const Case& c : cases) {
        // A fresh host for each case drops the previous case's hooks and counts.
        host = RecordingHost{};
        c.arrange(host);
        Scan();
        // The progress listener is global, so it is cleared here; otherwise it would stop every
        // later case and test.
        SetProgressListener(nullptr);
        EXPECT_EQ(host.Stopped, 1) << c.when;
        EXPECT_EQ(host.Finished, 0) << c.when;
        EXPECT_FALSE(StopRequested) << c.when << ": cleared, so a new scan can start";
        EXPECT_FALSE(ScanRunning) << c.when;
        EXPECT_EQ(ScanStep, c.lastStep) << c.when;
    }
}

TEST_F(ScanThreadTest, PauseHoldsTheWorkerUntilResume)
{
    // Pausing from the settings read holds the worker before it lists any file.
    host.OnReadSettings = [] { PauseScan(); };
    ScanThread scan(host, {tree.Path("root")});
    scan.Start();
    // Polls until the worker reports itself paused in the loading step, so the checks below run
    // only while it is held.
    while (!(ScanPaused() && ScanStep == StepLoading))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // For about 200 ms the paused worker must neither count a file nor end the scan.
    for (int look = 0; look < 20; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(FilesCounter, 0u);
        EXPECT_TRUE(ScanRunning);
    }
    ResumeScan();
    scan.Join();
    EXPECT_EQ(host.Finished, 1);
    EXPECT_EQ(host.Entries.size(), 5u);
}

TEST_F(ScanThreadTest, NoTemporaryFileMeansNoScan)
{
    // With TMPDIR naming a folder that does not exist, the list file cannot be created. The scan
    // then stops before its first barrier and shows exactly one box.
    ScopedEnv missing("TMPDIR", tree.Path("no such folder"));
    Scan();
    EXPECT_EQ(host.Stopped, 1);
    EXPECT_EQ(host.Barriers, 0);
    EXPECT_FALSE(ScanRunning);
    const std::vector<RecordedBox> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Samefold");
    EXPECT_EQ(shown[0].text, "Temp file wasn't created. The process will be terminated.");
}

// The scan never lists its own temporary file, even when the temporary
// folder lies in a scanned one (the file is empty while the walk meets it),
// nor a file the settings ignore, under any of its names.
TEST_F(ScanThreadTest, TheScansOwnFilesAreNeverListed)
{
    // Every case runs with TMPDIR inside root/tmp, so the walk meets the scan's own list file
    // while it is still empty. With empty files compared, that file would otherwise pair with
    // root/empty.
    const std::string root = tree.Path("root");
    tree.MakeFolder("root/tmp");
    const std::string again = tree.Path("root/sub/b1-again");
    const FileIdentity b1 = IdentityOfFile(tree.Path("root/b1"));
    const std::set<std::string> pairs = {root + "/a1", root + "/sub/a2", root + "/b1", root + "/b2"};
    struct Case {
        const char* name;
        bool processEmpty;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ignored;
        bool secondName;  // b1 has another name too
        std::set<std::string> identical;
        std::set<std::string> empty;
    };
    // In the third case b1 is ignored by its device and file id. Its second name, b1-again, shares
    // that identity and is dropped too, which leaves b2 without a partner, so only a1 and a2
    // remain identical.
    const Case cases[] = {
        {"the temporary file in the scanned folder, empty files apart", true, {}, false, pairs, {root + "/empty"}},
        {"the temporary file in the scanned folder, empty files compared", false, {}, false, pairs, {}},
        {"a file ignored, with another name", true, {{b1.Device, b1.FileId}}, true, {root + "/a1", root + "/sub/a2"},
         {root + "/empty"}},
    };
    const ScopedEnv inside("TMPDIR", tree.Path("root/tmp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingHost{};
        host.Settings.ProcessEmpty = c.processEmpty;
        host.Settings.IgnoredFiles = c.ignored;
        // The link is made just before the scan and removed right after it, so the extra name
        // exists only in the case that asks for it.
        if (c.secondName) {
            ASSERT_EQ(::link(tree.Path("root/b1").c_str(), again.c_str()), 0);
        }
        Scan();
        ::unlink(again.c_str());
        // The list file must lie inside the scanned tmp folder, or the case would not test what it
        // names.
        ASSERT_EQ(TempFileName.Get().rfind(tree.Path("root/tmp/"), 0), 0u);
        std::set<std::string> identical, empty;
        for (const Published& entry : host.Entries)
            (entry.List == ResultList::Identical ? identical : empty).insert(entry.Path);
        EXPECT_EQ(host.Finished, 1);
        EXPECT_EQ(identical, c.identical);
        EXPECT_EQ(empty, c.empty);
        // The streamed path is evaluated only when the expectation fails, that is, when Skips is
        // not empty, so front() is never called on an empty vector.
        EXPECT_TRUE(host.Skips.empty()) << host.Skips.front().Path;
    }
}

// A list that cannot be read back, while the index is built or during the
// comparison, ends the scan stopped: what was found is no finished scan.
TEST_F(ScanThreadTest, AnUnreadableListEndsTheScanSoundly)
{
    const std::string unreadable =
        "There is an error when try to read data from temp file. Please, restart the application and try again.";
    // Cutting the list to 20 bytes after listing makes building the size index fail, so nothing is
    // published and one box is shown.
    host.OnBarrier = [](int n) {
        if (n == 1) {
            ASSERT_EQ(::truncate(TempFileName.Get().c_str(), 20), 0);
        }
    };
    Scan();
    EXPECT_EQ(host.Stopped, 1);
    EXPECT_TRUE(host.Entries.empty());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, unreadable);

    // In the second run, emptying the list after sorting makes the comparison fail. The box count
    // reaches two because the responder keeps the first run's box.
    host = RecordingHost{};
    host.OnBarrier = [](int n) {
        if (n == 2) {
            ASSERT_EQ(::truncate(TempFileName.Get().c_str(), 0), 0);
        }
    };
    Scan();
    EXPECT_EQ(host.Stopped, 1);
    EXPECT_EQ(host.Finished, 0);
    // Only the first two barriers are reached, and the percentage stays below 100 because the
    // comparison never completes.
    EXPECT_EQ(host.Barriers, 2);
    EXPECT_LT(ScanPercent, 100);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, unreadable);
}

}  // namespace
