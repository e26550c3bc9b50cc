// samefold-scan run as a user runs it: a real tree, a real process.
#include "tests/common/file_tree.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ScanRun {
    int status = -1;
    std::string out;
    std::string err;
};

// How the program is started, besides its arguments.
struct RunOptions {
    std::string folder;  // the current folder, unless empty
    bool unprivileged = false;  // as nobody, when this process is root
    rlim_t fileSizeLimit = RLIM_INFINITY;  // no file it writes may grow past this
    std::function<void(pid_t)> whileRunning;  // runs once it has started

    static RunOptions InFolder(std::string folder)
    {
        RunOptions options;
        options.folder = std::move(folder);
        return options;
    }
    static RunOptions Unprivileged()
    {
        RunOptions options;
        options.unprivileged = true;
        return options;
    }
    static RunOptions WithFileSizeLimit(rlim_t limit)
    {
        RunOptions options;
        options.fileSizeLimit = limit;
        return options;
    }
};

// Runs samefold-scan with the arguments; TMPDIR is set to tmp.
ScanRun RunScan(const std::vector<std::string>& arguments, const std::string& tmp, const RunOptions& options = {})
{
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0)
            ::_exit(126);
        constexpr uid_t nobody = 65534;
        if (options.unprivileged && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(126);
        if (options.fileSizeLimit != RLIM_INFINITY) {
            // A write past the limit then fails as on a full disk.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(SAMEFOLD_SCAN)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(SAMEFOLD_SCAN, argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (options.whileRunning)
        options.whileRunning(child);
    ScanRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// The lines of a CSV text, each with its CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

// The entry lines as groups: their "Group Id" in list order, and the set of
// lines of each (the order inside a group follows the file system's order of
// the folders' entries).
struct Grouped {
    std::vector<std::string> ids;
    std::map<std::string, std::set<std::string>> lines;
};

Grouped GroupLines(const std::vector<std::string>& entryLines)
{
    Grouped grouped;
    for (const std::string& line : entryLines) {
        const std::size_t idStart = line.rfind(",\"") + 2;
        const std::string id = line.substr(idStart, line.size() - idStart - 3);
        if (grouped.ids.empty() || grouped.ids.back() != id)
            grouped.ids.push_back(id);
        grouped.lines[id].insert(line);
    }
    return grouped;
}

const std::string header = "\"File Path\",\"File Size\",\"Group Id\"\r\n";

// What a finished scan of the test tree tells on standard error: the groups
// of "same" and of the 2000-byte files, whose copies take 3 × 4 - 4 + 2000
// bytes, and the two empty files.
const std::string treeSummary =
    "Found 2 groups of identical files; the copies take 1.96 Kb. 2 empty files were listed apart.\n";

bool SaysWhatItFound(const std::string& err)
{
    return err.find("Found ") != std::string::npos;
}

class CliTest : public ::testing::Test {
protected:
    FileTree tree;
    std::string root = tree.Path("root");
    std::string tmp = tree.MakeFolder("tmp");

    void SetUp() override
    {
        tree.Write("root/a.txt", "same");
        tree.Write("root/sub/b.txt", "same");
        tree.Write("root/say \"same\".txt", "same");
        tree.Write("root/c.bin", std::string(2000, 'c'));
        tree.Write("root/sub/deep/d.bin", std::string(2000, 'c'));
        tree.Write("root/e", "other");
        tree.Write("root/empty1", "");
        tree.Write("root/sub/empty2", "");
    }

    std::string Line(const std::string& relative, const std::string& size, const std::string& id) const
    {
        std::string path = root + "/" + relative;
        std::string quoted;
        for (char c : path)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return "\"" + quoted + "\",\"" + size + "\",\"" + id + "\"\r\n";
    }

    void ExpectNoTemporaryFileLeft() const
    {
        EXPECT_TRUE(QDir(QString::fromStdString(tmp)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

TEST_F(CliTest, WritesTheGroupsLargestFirst)
{
    const ScanRun run = RunScan({root}, tmp);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, treeSummary) << "only the sentence when standard error is not a terminal";
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], header);
    const Grouped grouped = GroupLines({lines.begin() + 1, lines.end()});
    EXPECT_EQ(grouped.ids, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(grouped.lines.at("2"), (std::set<std::string>{Line("c.bin", "1.95 Kb", "2"), Line("sub/deep/d.bin", "1.95 Kb", "2")}));
    EXPECT_EQ(grouped.lines.at("1"), (std::set<std::string>{Line("a.txt", "4", "1"), Line("sub/b.txt", "4", "1"),
                                                             Line("say \"same\".txt", "4", "1")}));
    ExpectNoTemporaryFileLeft();
}

TEST_F(CliTest, EmptyFilesOnTheirOwnOrAsAGroup)
{
    const ScanRun empty = RunScan({"--empty", root}, tmp);
    EXPECT_EQ(empty.status, 0);
    const std::vector<std::string> lines = Lines(empty.out);
    ASSERT_EQ(lines.size(), 3u) << empty.out;
    EXPECT_EQ(lines[0], header);
    // Each empty file is a group of its own, numbered in the order met.
    const std::set<std::string> listed = {lines[1], lines[2]};
    const std::set<std::string> emptyFirst = {Line("empty1", "0", "1"), Line("sub/empty2", "0", "2")};
    const std::set<std::string> emptySecond = {Line("empty1", "0", "2"), Line("sub/empty2", "0", "1")};
    EXPECT_TRUE(listed == emptyFirst || listed == emptySecond) << empty.out;
    EXPECT_EQ(GroupLines({lines[1], lines[2]}).ids, (std::vector<std::string>{"1", "2"}));

    const ScanRun together = RunScan({"--no-empty", root}, tmp);
    const std::vector<std::string> all = Lines(together.out);
    ASSERT_EQ(all.size(), 8u) << together.out;
    const Grouped grouped = GroupLines({all.begin() + 1, all.end()});
    EXPECT_EQ(grouped.ids, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(grouped.lines.at("1"), (std::set<std::string>{Line("empty1", "0", "1"), Line("sub/empty2", "0", "1")}));
}

// The sentence counts what the scan found, whichever list is written.
TEST_F(CliTest, AFinishedScanSaysWhatItFound)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    const Case cases[] = {
        {{root}, treeSummary},
        {{"--empty", root}, treeSummary},
        {{"--no-empty", root}, "Found 3 groups of identical files; the copies take 1.96 Kb.\n"},
        {{"--min-size", "5", root}, "Found 1 groups of identical files; the copies take 1.95 Kb.\n"},
        {{root + "/sub"},
         "Found 0 groups of identical files; the copies take 0 bytes. 1 empty files were listed apart.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ScanRun run = RunScan(c.arguments, tmp);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.said);
    }
}

TEST_F(CliTest, SizeBoundsAndOutputFile)
{
    const std::string output = tree.Path("out.csv");
    const ScanRun run = RunScan({"--min-size", "5", "--max-size=2000", "-o", output, root}, tmp);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::ifstream file(output, std::ios::binary);
    std::stringstream written;
    written << file.rdbuf();
    const std::vector<std::string> lines = Lines(written.str());
    ASSERT_EQ(lines.size(), 3u) << written.str();
    EXPECT_EQ(GroupLines({lines[1], lines[2]}).lines.at("1"),
              (std::set<std::string>{Line("c.bin", "1.95 Kb", "1"), Line("sub/deep/d.bin", "1.95 Kb", "1")}));
}

TEST_F(CliTest, AFolderThatCannotBeReadIsNamedAndTheOthersAreScanned)
{
    const std::string missing = tree.Path("no such folder");
    const ScanRun run = RunScan({missing, "/proc", root + "/sub"}, tmp);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read folder " + missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot read folder /proc"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 1u) << "sub holds no two identical files: " << run.out;
    ExpectNoTemporaryFileLeft();
}

TEST_F(CliTest, WrongUsageAndHelp)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* problem;
    };
    const Case cases[] = {
        {{"--bogus", root}, 2, "unknown option --bogus"},
        {{}, 2, "no folder given"},
        {{"--min-size", "ten", root}, 2, "--min-size needs a number of bytes"},
        {{"--max-size", "-1", root}, 2, "--max-size needs a number of bytes"},
        {{root, "-o"}, 2, "-o needs a file name"},
        {{"--min-size", "10", "--max-size", "9", root}, 2, "--min-size is above --max-size"},
    };
    for (const Case& c : cases) {
        const ScanRun run = RunScan(c.arguments, tmp);
        EXPECT_EQ(run.status, c.status) << c.problem;
        EXPECT_EQ(run.out, "") << c.problem;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: samefold-scan"), std::string::npos) << c.problem;
    }
    const ScanRun help = RunScan({"--help"}, tmp);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: samefold-scan", 0), 0u);
}

TEST_F(CliTest, RelativeFoldersGivePathsFromTheRootAndTheFoldersLogStays)
{
    const std::string log = tree.Write("ERROR.log", "the person's own log");
    const ScanRun run = RunScan({"./root", "missing"}, tmp, RunOptions::InFolder(tree.Path()));
    EXPECT_EQ(run.status, 1) << "a folder was missing";
    EXPECT_NE(run.err.find("cannot read folder " + tree.Path("missing") + ": No such file or directory"),
              std::string::npos)
        << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("\"" + root + "/", 0), 0u) << lines[i];
    EXPECT_EQ(Contents(log), "the person's own log");
    ExpectNoTemporaryFileLeft();
}

TEST_F(CliTest, AFolderThatCannotBeReadIsNamedWithItsReason)
{
    tree.Write("root/closed/x", "same");
    for (const std::string& folder : {tree.Path(), root, root + "/sub", root + "/sub/deep", tmp})
        ASSERT_EQ(::chmod(folder.c_str(), folder == tmp ? 0777 : 0755), 0);
    ASSERT_EQ(::chmod((root + "/closed").c_str(), 0), 0);
    const ScanRun run = RunScan({root}, tmp, RunOptions::Unprivileged());
    ::chmod((root + "/closed").c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "samefold-scan: cannot read folder " + root + "/closed: Permission denied\n" + treeSummary);
    EXPECT_EQ(Lines(run.out).size(), 6u) << "the rest is listed: " << run.out;
}

TEST_F(CliTest, AnOutputThatCannotBeCreatedIsToldBeforeTheScan)
{
    const ScanRun run = RunScan({"-o", tree.Path("no such folder/out.csv"), root}, tmp);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "samefold-scan: cannot create " + tree.Path("no such folder/out.csv")
                           + ": No such file or directory\n");
    ExpectNoTemporaryFileLeft();
}

// A scan that fails leaves no output: a file list that cannot be written
// (a size limit stands in for a full disk), an output that cannot be.
TEST_F(CliTest, NoFailureLeavesAnOutputThatLooksComplete)
{
    const std::string output = tree.Path("out.csv");
    const ScanRun listFull = RunScan({"-o", output, root}, tmp, RunOptions::WithFileSizeLimit(100));
    EXPECT_EQ(listFull.status, 1);
    EXPECT_NE(listFull.err.find("Can't write data to temp file"), std::string::npos) << listFull.err;
    EXPECT_FALSE(SaysWhatItFound(listFull.err)) << listFull.err;
    EXPECT_FALSE(Exists(output));
    ExpectNoTemporaryFileLeft();

    const ScanRun outputFull = RunScan({"-o", "/dev/full", root}, tmp);
    EXPECT_EQ(outputFull.status, 1);
    EXPECT_EQ(outputFull.err, treeSummary + "samefold-scan: cannot write /dev/full: No space left on device\n")
        << "the scan finished before the list could not be written";

    // A regular file on a full file system is removed, not left partial.
    const std::string small = tree.MakeFolder("small");
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "a small file system needs the right to mount one";
    tree.Write("small/filler", std::string(4096, 'f'));
    for (int i = 0; i < 50; ++i)
        tree.Write("root/many/" + std::to_string(i), "a copy");
    const ScanRun diskFull = RunScan({"-o", small + "/out.csv", root}, tmp);
    EXPECT_FALSE(Exists(small + "/out.csv"));
    ::umount(small.c_str());
    EXPECT_EQ(diskFull.status, 1);
    EXPECT_NE(diskFull.err.find("cannot write " + small + "/out.csv: No space left on device"), std::string::npos)
        << diskFull.err;
}

// Hang-up, Ctrl-C and termination stop the scan at its next look: its
// temporary file goes, no output is left, and the status tells the signal.
TEST_F(CliTest, AStopSignalEndsTheScanCleanly)
{
    for (int i = 0; i < 8000; ++i)
        tree.Write("root/many/d" + std::to_string(i / 500) + "/f" + std::to_string(i), std::to_string(i % 97));
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string output = tree.Path("out.csv");
        RunOptions options;
        // Once the scan has made its file list, it is under way.
        options.whileRunning = [this, signal](pid_t child) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (QDir(QString::fromStdString(tmp)).entryList({QStringLiteral("sfq*")}).isEmpty()
                   && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            ::kill(child, signal);
        };
        const ScanRun run = RunScan({"-o", output, root}, tmp, options);
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        EXPECT_FALSE(SaysWhatItFound(run.err)) << run.err;
        EXPECT_FALSE(Exists(output));
        ExpectNoTemporaryFileLeft();
    }
}

}  // namespace
