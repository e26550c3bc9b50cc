// The failure log "ERROR.log" and the error box, byte for byte.
#include "platform/lasterror.h"
#include "platform/messagebox.h"
#include "support/afile.h"
#include "support/areg.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace {

// The separator line that opens the system block and each record.
const std::string dashes(50, '-');

// Reads the log in binary so the CR LF line ends compare exactly as written. A missing log yields
// an empty string.
std::string ReadLog()
{
    std::ifstream log("ERROR.log", std::ios::binary);
    std::ostringstream content;
    content << log.rdbuf();
    return content.str();
}

bool LogExists()
{
    return ::access("ERROR.log", F_OK) == 0;
}

// Builds the header the log should start with from uname. The release is read as three dotted
// numbers, and any part sscanf does not read stays 0, so a release of "5.15" prints as 5.15.0.
std::string ExpectedSystemBlock()
{
    utsname names{};
    ::uname(&names);
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
    return dashes + "\r\nSystem information\r\n" + dashes + "\r\n" + names.sysname + " " + std::to_string(major) + "."
        + std::to_string(minor) + "." + std::to_string(build) + " (" + names.version + ")";
}

// Hour, day and month are unpadded, the minute has two digits and the year four. For example, 9:05
// on 3 March 2010 gives "[9:05 - 3.3.2010]".
std::string TimeStampAt(std::time_t moment)
{
    std::tm local{};
    ::localtime_r(&moment, &local);
    char text[48];
    std::snprintf(text, sizeof text, "[%d:%02d - %d.%d.%04d]", local.tm_hour, local.tm_min, local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

// The expected record for a failed read-only open of path. It begins with a line break and dashes
// and has no trailing line end, so records follow the system block and each other directly.
std::string OpenFailureRecord(const std::string& stamp, const std::string& path)
{
    return "\r\n" + dashes + "\r\n" + stamp + " - #2 The system cannot find the file specified.\r\n\r\n"
        + "AFile::Open() = INVALID_HANDLE_VALUE\r\n"
        + "     CreateFile(FileName,AccessMode,ShareMode,NULL,OpenMode,Flags+Attrs,NULL)\r\n"
        + "\r\nFileName = \"" + path + "\"" + "\r\nAccessMode = -2147483648" + "\r\nShareMode = 1"
        + "\r\nOpenMode = 3" + "\r\nFlags = 0" + "\r\nAttrs = 128";
}

class FailureLog : public ::testing::Test {
protected:
    FileTree tree;
    // The log is named relative to the working directory, so moving into the tree keeps ERROR.log
    // inside the test's own folder.
    ScopedCurrentDirectory inTree{tree.Path()};
    BoxResponder boxes;

    // Opens a missing file for reading, as the details panel does; returns the
    // record that this must have logged, for the minute it happened in.
    std::string FailToOpen(const std::string& path, bool& matchedEither, const std::string& logBefore)
    {
        AFile file;
        file.AccessMode = AFile::GENERIC_READ;
        const std::string before = TimeStampAt(std::time(nullptr));
        EXPECT_FALSE(file.Open(path.c_str()));
        const std::string after = TimeStampAt(std::time(nullptr));
        const std::string log = ReadLog();
        const std::string logged = log.substr(std::min(log.size(), logBefore.size()));
        matchedEither = logged == OpenFailureRecord(before, path) || logged == OpenFailureRecord(after, path);
        return logged;
    }
};

TEST_F(FailureLog, FailedOpenWritesTheSystemBlockAndTheRecord)
{
    const std::string missing = tree.Path("no such file.bin");
    bool matched = false;
    const std::string record = FailToOpen(missing, matched, ExpectedSystemBlock());
    EXPECT_TRUE(matched) << record;
    EXPECT_EQ(ReadLog().substr(0, ExpectedSystemBlock().size()), ExpectedSystemBlock());

    // One error box per failure, with the error text and an error icon.
    const std::vector<RecordedBox> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "AFile::Open()");
    EXPECT_EQ(shown[0].text, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(shown[0].type, MB_ICONERROR | MB_OK);
}

TEST_F(FailureLog, ASecondFailureAddsOnlyItsRecord)
{
    AFile first;
    first.AccessMode = AFile::GENERIC_READ;
    first.Open(tree.Path("a").c_str());
    const std::string afterFirst = ReadLog();

    // The second failure comes from the same object: constructing another
    // would remove the log.
    const std::string stamp = TimeStampAt(std::time(nullptr));
    first.Open(tree.Path("b").c_str());
    const std::string log = ReadLog();
    // The first failure's text must stay untouched as the prefix of the log.
    ASSERT_EQ(log.substr(0, afterFirst.size()), afterFirst);
    const std::string added = log.substr(afterFirst.size());
    // The system block is written only when the log is new, so the second failure adds just its
    // record.
    EXPECT_EQ(added.find("System information"), std::string::npos);
    EXPECT_TRUE(added == OpenFailureRecord(stamp, tree.Path("b"))
                || added == OpenFailureRecord(TimeStampAt(std::time(nullptr)), tree.Path("b")))
        << added;
}

TEST_F(FailureLog, LastErrorZeroIsAnUnknownSystemError)
{
    AFile file;
    // ReportFailure is called directly with a last error of 0. The log then shows "#0 Unknown
    // system error", and ParamText is left empty afterwards.
    file.ErrorHandler.CallText.Assign("ReadFile(hFile,lpBuffer,BytesToRead,&BytesToRead,NULL)");
    SetLastError(0);
    file.ErrorHandler.ReportFailure("Read()", "NULL");
    const std::string log = ReadLog();
    EXPECT_NE(log.find("] - #0 Unknown system error\r\nAFile::Read() = NULL\r\n"), std::string::npos) << log;
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Unknown system error");
    EXPECT_TRUE(file.ErrorHandler.ParamText.Equals(""));
}

TEST_F(FailureLog, ClearedErrorBoxStillLogs)
{
    AFile file;
    // With the box turned off, the failure is still logged.
    file.ErrorHandler.ShowErrorBox = false;
    EXPECT_FALSE(file.Open(tree.Path("missing").c_str()));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_NE(ReadLog().find("AFile::Open() = INVALID_HANDLE_VALUE"), std::string::npos);
}

TEST_F(FailureLog, ConstructingAnyWrapperRemovesTheLog)
{
    // A fatal assertion inside the lambda returns only from the lambda, not from the test.
    auto leaveALog = [&] {
        AFile file;
        file.Open(tree.Path("missing").c_str());
        ASSERT_TRUE(LogExists());
    };
    leaveALog();
    { AFile file; }
    EXPECT_FALSE(LogExists());
    leaveALog();
    { AReg key; }
    EXPECT_FALSE(LogExists());
}

// Once removed, the log is removed again only after this process may have
// written it: a log put there by another run meanwhile stays.
TEST_F(FailureLog, OnlyALogThisProcessMayHaveWrittenIsRemovedAgain)
{
    { AFile first; }
    // This file starts with the system block, so it looks like the program's own log. It survives
    // anyway, because this process has written nothing since the first removal.
    const std::string otherRun = ExpectedSystemBlock() + "\r\n" + dashes + "\r\nanother run's record";
    tree.Write("ERROR.log", otherRun);
    { AFile second; }
    EXPECT_EQ(ReadLog(), otherRun);
    {
        AFile file;
        file.ErrorHandler.ShowErrorBox = false;
        // Now this process has written to the log, so the next construction removes it again.
        file.Open(tree.Path("missing").c_str());
    }
    { AFile third; }
    EXPECT_FALSE(LogExists());
}

// What lies under the log's name decides whether it is the program's: only a
// log that begins with its system block (or none at all) is written and
// removed; any other file is a person's, and failures are then not logged.
TEST_F(FailureLog, APersonsFileUnderTheLogsNameIsNeverWrittenOrRemoved)
{
    // A log of the program's own, with an earlier record after its system block.
    const std::string ownLog = ExpectedSystemBlock() + OpenFailureRecord("[9:05 - 3.3.2010]", "/earlier");
    struct Case {
        const char* what;
        std::optional<std::string> before;  // nothing: no such file
        bool own;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true},
        {"the program's own log", ownLog, true},
        {"a person's file", "my own notes\n", false},
        {"a person's empty file", "", false},
        {"a person's file that starts with the dashes", dashes + "\r\nShopping list\r\n", false},
        {"the system block's first line alone", dashes + "\r\nSystem", false},
    };
    const std::string missing = tree.Path("missing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink("ERROR.log");
        BoxResponder caseBoxes;
        AFile reporter;
        reporter.AccessMode = AFile::GENERIC_READ;
        reporter.ErrorHandler.ShowErrorBox = false;
        // With the error box off, the only box that can appear is the one announcing a log that
        // could not be used.
        reporter.ErrorHandler.ShowLogFailures = true;
        if (c.before)
            tree.Write("ERROR.log", *c.before);

        const std::string before = TimeStampAt(std::time(nullptr));
        EXPECT_FALSE(reporter.Open(missing.c_str()));
        const std::string after = TimeStampAt(std::time(nullptr));
        const std::string log = ReadLog();
        if (c.own) {
            // When nothing was there, the kept prefix is the freshly written system block.
            const std::string kept = c.before.value_or(ExpectedSystemBlock());
            ASSERT_EQ(log.substr(0, kept.size()), kept);
            const std::string added = log.substr(kept.size());
            EXPECT_TRUE(added == OpenFailureRecord(before, missing) || added == OpenFailureRecord(after, missing))
                << added;
            EXPECT_TRUE(caseBoxes.Boxes().empty());
        } else {
            // A file that is not the program's is left byte for byte, and the failure is announced
            // instead of logged.
            EXPECT_EQ(log, *c.before);
            const std::vector<RecordedBox> shown = caseBoxes.Boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "Couldn't open a log file. Maybe its directory is protected or damaged.");
        }

        { AFile next; }
        // The next construction removes only the program's own log; a person's file stays,
        // unchanged.
        EXPECT_EQ(LogExists(), !c.own);
        if (!c.own) {
            EXPECT_EQ(ReadLog(), *c.before);
        }
    }
}

TEST_F(FailureLog, ALogThatCannotBeOpenedIsAnnouncedOnlyWhenAskedFor)
{
    AFile file;
    file.ErrorHandler.ShowErrorBox = false;
    // The log is pointed into a folder that does not exist, so it can never be opened. With
    // ShowLogFailures as it stands at this point, no box appears.
    file.ErrorHandler.LogName.Assign(tree.Path("no folder/ERROR.log").c_str());
    file.Open(tree.Path("missing").c_str());
    EXPECT_TRUE(boxes.Boxes().empty());

    file.ErrorHandler.ShowLogFailures = true;
    file.Open(tree.Path("missing").c_str());
    const std::vector<RecordedBox> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].text, "Couldn't open a log file. Maybe its directory is protected or damaged.");
}

// Two threads reporting at once: every record lands whole, none overwrites another.
TEST_F(FailureLog, RecordsFromTwoThreadsAtOnceAreAllKept)
{
    // Each thread fails 200 opens on its own object, so 400 records are expected.
    constexpr int perThread = 200;
    // Both objects exist before the threads start: a construction removes the log.
    AFile left, right;
    left.ErrorHandler.ShowErrorBox = right.ErrorHandler.ShowErrorBox = false;
    std::thread a([&] {
        for (int i = 0; i < perThread; ++i)
            left.Open(tree.Path("left").c_str());
    });
    std::thread b([&] {
        for (int i = 0; i < perThread; ++i)
            right.Open(tree.Path("right").c_str());
    });
    a.join();
    b.join();
    const std::string log = ReadLog();
    // Counts occurrences by stepping one character past each match.
    auto count = [&](const std::string& needle) {
        std::size_t found = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("FileName = \"" + tree.Path("left") + "\""), std::size_t{perThread});
    EXPECT_EQ(count("FileName = \"" + tree.Path("right") + "\""), std::size_t{perThread});
    // A record starts with dashes followed by a timestamp bracket. The system block's dashes are
    // followed by "System", so they are not counted.
    EXPECT_EQ(count("\r\n" + dashes + "\r\n["), std::size_t{2 * perThread});
    // Only one system block appears, even though both threads found the log new.
    EXPECT_EQ(count("System information"), 1u) << "both threads found the log new";
}

// A link planted under the log's name is not followed: the file it points
// at is never written.
TEST_F(FailureLog, ALinkPlantedAsTheLogIsNotFollowed)
{
    const std::string victim = tree.Write("victim", "keep");
    AFile file;
    file.ErrorHandler.ShowErrorBox = false;
    // The link is made under the relative log name, inside the tree that is the working directory.
    ASSERT_EQ(::symlink(victim.c_str(), "ERROR.log"), 0);
    EXPECT_FALSE(file.Open(tree.Path("missing").c_str()));
    std::ifstream kept(victim, std::ios::binary);
    // The file the link points at still holds only what it held before.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    // The link is a person's too: the next wrapper leaves it.
    { AFile next; }
    EXPECT_TRUE(PathExists(tree.Path("ERROR.log")));
}

// A program that keeps no log neither removes nor writes one.
TEST_F(FailureLog, TurnedOffTheLogIsLeftAsItIs)
{
    tree.Write("ERROR.log", "the person's own");
    // Logging is turned off before the wrapper is constructed, so the construction does not remove
    // the file either. It is turned back on afterwards for the tests that follow.
    UseFailureLog(false);
    {
        AFile file;
        file.ErrorHandler.ShowErrorBox = false;
        EXPECT_FALSE(file.Open(tree.Path("missing").c_str()));
    }
    UseFailureLog(true);
    EXPECT_EQ(ReadLog(), "the person's own");
}

}  // namespace
