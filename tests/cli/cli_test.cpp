// samefold-scan run as a user runs it: a real tree, a real process.
#include "tests/common/file_tree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct ScanRun {
    int status = -1;
    std::string out;
    std::string err;
};

// What one of the program's standard descriptors is.
enum class Stream {
    Inherited,  // this test's own
    Captured,  // a pipe this test reads into ScanRun
    Closed,  // as after ">&-"
    ClosedPipe,  // a pipe whose reader has gone, as after "| head" once head has ended
    File,  // RunOptions::streamFile, created or emptied
};

// How the program is started, besides its arguments.
struct RunOptions {
    std::string folder;  // the current folder, unless empty
    bool unprivileged = false;  // as nobody, when this process is root
    rlim_t fileSizeLimit = RLIM_INFINITY;  // no file it writes may grow past this
    std::function<void(pid_t)> whileRunning;  // runs once it has started
    // Standard input, output and error.
    std::array<Stream, 3> streams{Stream::Inherited, Stream::Captured, Stream::Captured};
    std::string streamFile;  // for a stream that is a File
    int ignoredSignal = 0;  // ignored from the start, as nohup ignores hang-up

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
    static RunOptions WithStream(int descriptor, Stream stream, std::string file = {})
    {
        RunOptions options;
        options.streams[static_cast<std::size_t>(descriptor)] = stream;
        options.streamFile = std::move(file);
        return options;
    }
};

// samefold-scan where an unprivileged user can run it. The build may lie in
// a folder only its owner can enter (a home folder, mode 0700), so a copy
// of the program, one static file, goes to a folder open to everyone.
std::string ReachableProgram()
{
    static QTemporaryDir folder;
    static const std::string program = [] {
        const QString copy = folder.path() + QStringLiteral("/samefold-scan");
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        QFile::copy(QStringLiteral(SAMEFOLD_SCAN), copy);
        ::chmod(QFile::encodeName(copy).constData(), 0755);
        return QFile::encodeName(copy).toStdString();
    }();
    return program;
}

// In the child: connects standard descriptor fd as stream says (closing
// comes last, so that no other descriptor takes a closed one's number).
void Connect(int fd, Stream stream, int capture, const std::string& file)
{
    int closedPipe[2];
    switch (stream) {
    case Stream::Inherited:
    case Stream::Closed:
        break;
    case Stream::Captured:
        ::dup2(capture, fd);
        break;
    case Stream::ClosedPipe:
        if (::pipe(closedPipe) == 0) {
            ::close(closedPipe[0]);
            ::dup2(closedPipe[1], fd);
            ::close(closedPipe[1]);
        }
        break;
    case Stream::File: {
        const int opened = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(opened, fd);
        ::close(opened);
        break;
    }
    }
}

// Runs samefold-scan with the arguments; TMPDIR is set to tmp.
ScanRun RunScan(const std::vector<std::string>& arguments, const std::string& tmp, const RunOptions& options = {})
{
    const std::string program = options.unprivileged ? ReachableProgram() : SAMEFOLD_SCAN;
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
            Connect(fd, options.streams[fd], fd == STDERR_FILENO ? errPipe[1] : outPipe[1], options.streamFile);
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
            if (options.streams[fd] == Stream::Closed)
                ::close(fd);
        }
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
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
        // A shell starts a command with the pipe's signal at its default.
        ::signal(SIGPIPE, SIG_DFL);
        if (options.ignoredSignal != 0)
            ::signal(options.ignoredSignal, SIG_IGN);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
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

// The names in a folder, links and all.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string LinkText(const std::string& path)
{
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A small file system on a folder for as long as it lives, when this
// process may mount one.
class SmallFileSystem {
public:
    SmallFileSystem(std::string where, const char* size) : folder(std::move(where))
    {
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted)
            ::umount(folder.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted; }

private:
    std::string folder;
    bool mounted = false;
};

// Writes to path until the file system holding it is full.
void FillUp(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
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

    // Enough files that a scan is still under way when a test acts on it.
    void MakeTheScanLong() const
    {
        for (int i = 0; i < 8000; ++i)
            tree.Write("root/many/d" + std::to_string(i / 500) + "/f" + std::to_string(i), std::to_string(i % 97));
    }

    // Sends the signal once the scan has made its file list, that is, while
    // it is under way; sent tells whether it could, or whether the scan
    // ended before this test saw it (a busy machine may hold the test back).
    std::function<void(pid_t)> SignalWhenUnderWay(int signal, bool& sent) const
    {
        return [this, signal, &sent](pid_t child) {
            sent = false;
            for (;;) {
                if (!QDir(QString::fromStdString(tmp)).entryList({QStringLiteral("sfq*")}).isEmpty()) {
                    sent = ::kill(child, signal) == 0;
                    return;
                }
                // Whether the child has ended, without collecting it.
                siginfo_t ended{};
                if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0
                    || ended.si_pid == child)
                    return;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        };
    }

    // Runs the scan and signals it while it is under way; a run that ended
    // before the test saw it is run again, after prepare, which also runs
    // before the first.
    ScanRun RunSignalledWhenUnderWay(const std::vector<std::string>& arguments, RunOptions options, int signal,
                                     const std::function<void()>& prepare = [] {}) const
    {
        bool sent = false;
        options.whileRunning = SignalWhenUnderWay(signal, sent);
        for (int attempt = 0; attempt < 5; ++attempt) {
            prepare();
            const ScanRun run = RunScan(arguments, tmp, options);
            if (sent)
                return run;
        }
        ADD_FAILURE() << "the scan always ended before it was seen under way";
        return {};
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

// Every signal whose default would end the program stops the scan at its
// next look instead: its temporary file goes, no new output is left, a file
// that -o named stays as it was, and the status tells the signal.
TEST_F(CliTest, AStopSignalEndsTheScanCleanly)
{
    MakeTheScanLong();
    const std::string output = tree.Path("out.csv");
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                             SIGVTALRM, SIGPROF}) {
        for (const bool outputExisted : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (outputExisted ? ", over a file" : ", a new file"));
            const ScanRun run = RunSignalledWhenUnderWay({"-o", output, root}, {}, signal, [&] {
                ::unlink(output.c_str());
                if (outputExisted)
                    tree.Write("out.csv", "the old list");
            });
            EXPECT_EQ(run.status, 128 + signal) << run.err;
            EXPECT_FALSE(SaysWhatItFound(run.err)) << run.err;
            if (outputExisted)
                EXPECT_EQ(Contents(output), "the old list");
            else
                EXPECT_FALSE(Exists(output));
            const std::set<std::string> left = Entries(tree.Path());
            EXPECT_EQ(left, (std::set<std::string>{"root", "tmp", outputExisted ? "out.csv" : "tmp"}));
            ExpectNoTemporaryFileLeft();
            ::unlink(output.c_str());
        }
    }
}

// A signal that was ignored when the program started, as nohup ignores
// hang-up, stays ignored: the scan goes on to its end.
TEST_F(CliTest, ASignalIgnoredFromTheStartStaysIgnored)
{
    MakeTheScanLong();
    RunOptions options;
    options.ignoredSignal = SIGHUP;
    const ScanRun run = RunSignalledWhenUnderWay({root}, options, SIGHUP);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SaysWhatItFound(run.err)) << run.err;
    EXPECT_EQ(run.out.rfind(header, 0), 0u) << "the list follows";
    ExpectNoTemporaryFileLeft();
}

// Results or messages that meet a pipe nobody reads any more end the run
// as the pipe's signal would, without a word: no temporary file, no output.
TEST_F(CliTest, APipeThatNobodyReadsEndsTheRunQuietly)
{
    const std::string output = tree.Path("out.csv");
    RunOptions ignoringThePipe = RunOptions::WithStream(STDOUT_FILENO, Stream::ClosedPipe);
    ignoringThePipe.ignoredSignal = SIGPIPE;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        RunOptions options;
        std::string said;
    };
    const Case cases[] = {
        {"the results", {root}, RunOptions::WithStream(STDOUT_FILENO, Stream::ClosedPipe), treeSummary},
        {"the results, the pipe's signal ignored", {root}, ignoringThePipe, treeSummary},
        {"the messages", {"-o", output, root}, RunOptions::WithStream(STDERR_FILENO, Stream::ClosedPipe), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScanRun run = RunScan(c.arguments, tmp, c.options);
        EXPECT_EQ(run.status, 128 + SIGPIPE) << run.err;
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(Exists(output));
        ExpectNoTemporaryFileLeft();
    }
}

// A closed standard descriptor is never taken by a file the run opens:
// no message lands in the output, and results sent nowhere are no failure.
TEST_F(CliTest, AClosedStandardDescriptorTakesNoFile)
{
    const std::string output = tree.Path("out.csv");
    const std::string missing = tree.Path("missing");
    const std::string told = "samefold-scan: cannot read folder " + missing + ": No such file or directory\n";
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        SCOPED_TRACE(fd);
        const ScanRun run = RunScan({"-o", output, missing, root}, tmp, RunOptions::WithStream(fd, Stream::Closed));
        EXPECT_EQ(run.status, 1) << "a folder was missing";
        const std::string list = Contents(output);
        EXPECT_EQ(Lines(list).size(), 6u) << list;
        EXPECT_EQ(list.rfind(header, 0), 0u) << list;
        EXPECT_EQ(run.err, fd == STDERR_FILENO ? "" : told + treeSummary);
        ExpectNoTemporaryFileLeft();
    }
    const ScanRun nowhere = RunScan({root}, tmp, RunOptions::WithStream(STDOUT_FILENO, Stream::Closed));
    EXPECT_EQ(nowhere.status, 0) << nowhere.err;
    EXPECT_EQ(nowhere.err, treeSummary);
}

// The run's own files are never listed, wherever they lie. While the scan
// runs, a new output is empty and would be listed with the other empty
// files; an output that replaces one of two copies would be reported with
// its twin, and then overwritten.
TEST_F(CliTest, TheRunsOwnFilesAreNeverListed)
{
    tree.Write("root/twin1", "twins");
    const std::string twin = root + "/twin2";
    const std::string inTree = root + "/sub/list.csv";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        RunOptions options;
        std::string own;  // the run's file in the tree
        std::string list;  // where the list goes; empty: standard output
        std::size_t lines;
    };
    // The tree's groups: three "same", two of 2000 bytes, the twins, the
    // two empty files; and a line for the header.
    const Case cases[] = {
        {"-o a new file, empty files compared", {"--no-empty", "-o", inTree, root}, {}, inTree, inTree, 10},
        {"-o a new file, empty files listed", {"--empty", "-o", inTree, root}, {}, inTree, inTree, 3},
        {"-o one of two copies", {"-o", twin, root}, {}, twin, twin, 6},
        {"standard output to a file",
         {"--no-empty", root},
         RunOptions::WithStream(STDOUT_FILENO, Stream::File, inTree),
         inTree,
         inTree,
         10},
        {"standard error to a file",
         {"--no-empty", root},
         RunOptions::WithStream(STDERR_FILENO, Stream::File, inTree),
         inTree,
         "",
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Write("root/twin2", "twins");
        ::unlink(inTree.c_str());
        const ScanRun run = RunScan(c.arguments, tmp, c.options);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string list = c.list.empty() ? run.out : Contents(c.list);
        const std::vector<std::string> lines = Lines(list);
        EXPECT_EQ(lines.size(), c.lines) << list;
        EXPECT_EQ(list.find(c.own), std::string::npos) << list;
        EXPECT_EQ(list.find(".samefold-scan"), std::string::npos) << list;
        ExpectNoTemporaryFileLeft();
    }
}

// -o replaces the file it names whole, through any links, keeping the
// file's permissions and, where the program may give a file away (as root),
// its owner; the links stay as they were, and nothing else is left in the
// folder. A new file is made as any new file is.
TEST_F(CliTest, AnOutputReplacesTheFileItNamesThroughLinks)
{
    const mode_t umask = ::umask(0);
    ::umask(umask);
    // Root can give the old list to another user, whose it must stay.
    const uid_t oldOwner = ::geteuid() == 0 ? 65534 : ::geteuid();
    struct Case {
        const char* named;
        const char* holder;  // the file that then holds the list
        bool replaced;  // whether the holder was there before
    };
    const Case cases[] = {
        {"list.csv", "list.csv", true},  {"new.csv", "new.csv", false},    {"link", "list.csv", true},
        {"chain", "list.csv", true},     {"dangling", "made.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const std::string folder = tree.MakeFolder(std::string("out-") + c.named);
        const std::string old = tree.Write(std::string("out-") + c.named + "/list.csv", "the old list");
        ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
        ASSERT_EQ(::chown(old.c_str(), oldOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::symlink("list.csv", (folder + "/link").c_str()), 0);
        ASSERT_EQ(::symlink((folder + "/link").c_str(), (folder + "/chain").c_str()), 0);
        ASSERT_EQ(::symlink("made.csv", (folder + "/dangling").c_str()), 0);
        std::set<std::string> names = Entries(folder);
        names.insert(c.holder);

        const ScanRun run = RunScan({"-o", folder + "/" + c.named, root}, tmp);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string holder = folder + "/" + c.holder;
        const std::string list = Contents(holder);
        EXPECT_EQ(Lines(list).size(), 6u) << list;
        EXPECT_EQ(list.rfind(header, 0), 0u) << list;
        struct stat st {};
        ASSERT_EQ(::stat(holder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.replaced ? 0640 : 0666 & ~umask);
        EXPECT_EQ(st.st_uid, c.replaced ? oldOwner : ::geteuid());
        EXPECT_EQ(Entries(folder), names);
        EXPECT_EQ(LinkText(folder + "/link"), "list.csv");
        EXPECT_EQ(LinkText(folder + "/chain"), folder + "/link");
        EXPECT_EQ(LinkText(folder + "/dangling"), "made.csv");
    }
}

// An output that cannot be written whole, on a full disk, leaves the file
// it would have replaced as it was, byte for byte, and the link to it.
TEST_F(CliTest, AFailedOutputLeavesTheOldFileAsItWas)
{
    const std::string small = tree.MakeFolder("small");
    const SmallFileSystem full(small, "16k");
    if (!full.Mounted())
        GTEST_SKIP() << "a small file system needs the right to mount one";
    const std::string old = tree.Write("small/list.csv", "the old list");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("list.csv", (small + "/link").c_str()), 0);
    FillUp(small + "/filler");
    for (const char* named : {"list.csv", "link"}) {
        SCOPED_TRACE(named);
        const ScanRun run = RunScan({"-o", small + "/" + named, root}, tmp);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, treeSummary + "samefold-scan: cannot write " + small + "/" + named
                               + ": No space left on device\n");
        EXPECT_EQ(Contents(old), "the old list");
        EXPECT_EQ(ModeOf(old), 0640u);
        EXPECT_EQ(LinkText(small + "/link"), "list.csv");
        EXPECT_EQ(Entries(small), (std::set<std::string>{"filler", "link", "list.csv"}));
    }
}

// A temporary folder that cannot take the scan's file is named with the
// system's reason before the scan, and no output is made.
TEST_F(CliTest, ATemporaryFolderThatCannotBeUsedIsNamedWithItsReason)
{
    const std::string output = tree.Path("out.csv");
    const std::string file = tree.Write("a file", "");
    const std::string closed = tree.MakeFolder("closed");
    ASSERT_EQ(::chmod(tree.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    struct Case {
        std::string folder;
        RunOptions options;
        const char* reason;
    };
    const Case cases[] = {
        {tree.Path("missing"), {}, "No such file or directory"},
        {file, {}, "Not a directory"},
        {closed, RunOptions::Unprivileged(), "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const ScanRun run = RunScan({"-o", output, root}, c.folder, c.options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "samefold-scan: cannot create a temporary file in " + c.folder + "/: " + c.reason + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(Exists(output));
    }
}

}  // namespace
