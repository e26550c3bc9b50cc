// Ways out of the desktop program that its windows do not offer: the signals
// that end a process, and standard descriptors left closed by whoever started
// it. Each leaves no temporary file, a person's files as they were, and an
// exit status that tells what happened.
#include "tests/wizard/wizard_window.h"

#include "scan/scanstate.h"
#include "support/dialogboxes.h"
#include "wizard/application.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Every signal whose default action ends a process for a reason outside it.
constexpr std::array endingSignals{SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM,
                                   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// How long a program may take to start or to end before the test gives up on
// it: a guard against a hang, far above the time either takes.
constexpr auto patience = 60s;

std::string SignalName(int number)
{
    return std::string("SIG") + ::sigabbrev_np(number);
}

// What a wait status says, for a failure message.
std::string Described(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by " + SignalName(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

std::string ExitedWith(int code)
{
    return "exit status " + std::to_string(code);
}

// The desktop program, as this build made it.
std::string ProgramPath()
{
    return SAMEFOLD_PROGRAM;
}

// A desktop session of its own for a started program: home (its current
// folder), temporary, settings and runtime folders, and files for its
// standard input and output.
struct Session {
    FileTree tree;
    std::string home = tree.MakeFolder("home");
    std::string tmp = tree.MakeFolder("tmp");
    std::string input = tree.Write("input", "");
    std::string output = tree.Path("output");

    std::vector<std::string> Environment() const
    {
        const std::string runtime = tree.MakeFolder("runtime");
        ::chmod(runtime.c_str(), 0700);
        return {"PATH=/usr/bin:/bin",
                "HOME=" + home,
                "TMPDIR=" + tmp,
                "XDG_CONFIG_HOME=" + tree.Path("config"),
                "XDG_DATA_HOME=" + tree.Path("data"),
                "XDG_CACHE_HOME=" + tree.Path("cache"),
                "XDG_RUNTIME_DIR=" + runtime,
                "QT_QPA_PLATFORM=offscreen",
                "LC_ALL=C.UTF-8"};
    }

    // The scan's temporary files left behind.
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        for (const QString& name : QDir(QString::fromStdString(tmp)).entryList({QStringLiteral("sfq*.tmp")}))
            names.push_back(name.toStdString());
        return names;
    }
};

// Starts the program in the session, with every ending signal at its default
// action as a desktop starts it, and the standard descriptors in closed shut;
// returns its process id.
pid_t StartProgram(const Session& session, const std::vector<int>& closed)
{
    const std::string program = ProgramPath();
    const std::vector<std::string> environment = session.Environment();
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // Only what may run after a fork in a process with threads.
    const int in = ::open(session.input.c_str(), O_RDONLY);
    const int out = ::open(session.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || ::chdir(session.home.c_str()) != 0)
        ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::close(in);
    ::close(out);
    for (const int descriptor : closed)
        ::close(descriptor);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int number : endingSignals)
        ::signal(number, SIG_DFL);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
}

// The signals a process catches, from its status in /proc; 0 once it is gone.
std::uint64_t CaughtSignals(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

bool CatchesEveryEndingSignal(pid_t process)
{
    const std::uint64_t caught = CaughtSignals(process);
    for (const int number : endingSignals) {
        if ((caught & (std::uint64_t{1} << (number - 1))) == 0)
            return false;
    }
    return true;
}

// Waits until the program has set up its windows and catches the ending
// signals; false when it ended or never got there.
bool WaitUntilReady(pid_t process)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!CatchesEveryEndingSignal(process)) {
        int status = 0;
        if (::waitpid(process, &status, WNOHANG) == process || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The process's wait status; a process that does not end is killed and
// reported as such.
int WaitForEnd(pid_t process)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (::waitpid(process, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(process, SIGKILL);
            ::waitpid(process, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(10ms);
    }
    return status;
}

// What a descriptor of the process leads to.
std::string DescriptorTarget(pid_t process, int descriptor)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(
        "/proc/" + std::to_string(process) + "/fd/" + std::to_string(descriptor), error);
    return error ? "(closed)" : target.string();
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    }
};

// Idle on its first page, the program ends on each signal with 128 plus the
// signal's number, as a shell reports a command a signal stopped, and a
// person's own "ERROR.log" in its current folder stays as it was.
TEST_F(DesktopProgram, EachEndingSignalEndsItWithItsOwnStatus)
{
    for (const int number : endingSignals) {
        SCOPED_TRACE(SignalName(number));
        const Session session;
        const std::string log = session.tree.Write("home/ERROR.log", "a list of my own errors\n");
        const pid_t program = StartProgram(session, {});
        ASSERT_TRUE(WaitUntilReady(program)) << "it never caught them\n" << Contents(session.output);
        ASSERT_EQ(::kill(program, number), 0);
        EXPECT_EQ(Described(WaitForEnd(program)), ExitedWith(128 + number)) << Contents(session.output);
        EXPECT_EQ(session.TempFiles(), std::vector<std::string>{});
        EXPECT_EQ(Contents(log), "a list of my own errors\n");
    }
}

// A standard descriptor left closed is open on /dev/null once the program
// runs, so no file it opens later takes that number; one left open is kept.
TEST_F(DesktopProgram, ClosedStandardDescriptorsAreOpenedOnDevNull)
{
    const std::vector<std::vector<int>> cases = {{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
                                                 {STDERR_FILENO},
                                                 {STDIN_FILENO},
                                                 {STDOUT_FILENO, STDERR_FILENO}};
    for (const std::vector<int>& closed : cases) {
        const Session session;
        const pid_t program = StartProgram(session, closed);
        ASSERT_TRUE(WaitUntilReady(program)) << "it never caught the ending signals";
        for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
            const bool wasClosed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
            const std::string opened = descriptor == STDIN_FILENO ? session.input : session.output;
            SCOPED_TRACE("descriptor " + std::to_string(descriptor) + (wasClosed ? " closed" : " open"));
            EXPECT_EQ(DescriptorTarget(program, descriptor), wasClosed ? "/dev/null" : opened);
        }
        ::kill(program, SIGTERM);
        EXPECT_EQ(Described(WaitForEnd(program)), ExitedWith(128 + SIGTERM));
    }
}

// The same machinery in a process of its own, forked from a wizard that
// stands on the Scanning page, so that a signal comes at a chosen moment of
// a scan: the child runs the event loop as the program does and ends with
// the status the program would end with.
class EndingSignalsMidScan : public WizardTest {
protected:
    // The child's own ways to fail, apart from 128 plus a signal's number.
    static constexpr int NoTemporaryFile = 3;
    static constexpr int Hung = 4;

    // What is open when the signal comes.
    enum class OpenDialog { None, ExitQuestion, ScanErrorBox };

    EndingSignalsMidScan()
    {
        for (int i = 0; i < 20; ++i) {
            const std::string name = "folder" + std::to_string(i % 4) + "/file" + std::to_string(i);
            tree.Write(name, std::string(1024, static_cast<char>('a' + i % 3)));
        }
    }

    // Starts a scan and sends the signals to the process itself: the first
    // one while the scan is held at its first position in the size index
    // (its temporary file written) or when the dialog is up, the others once
    // the program has begun to stop the scan. Never returns.
    [[noreturn]] void ScanAndSignal(const std::vector<int>& sequence, OpenDialog dialog)
    {
        std::thread([] {
            std::this_thread::sleep_for(patience);
            ::_exit(Hung);
        }).detach();
        for (const int number : endingSignals)
            ::signal(number, SIG_DFL);
        const EndingSignals endings(wizard);
        if (dialog != OpenDialog::None)
            InstallDialogBoxes();
        if (dialog == OpenDialog::ScanErrorBox)
            ::setenv("TMPDIR", temp.Path("no such folder").c_str(), 1);

        std::atomic<bool> held{false};
        SetProgressListener([&] {
            if (held.exchange(true))
                return;
            if (!PathExists(TempFileName.Get()))
                ::_exit(NoTemporaryFile);
            if (dialog == OpenDialog::None)
                ::kill(::getpid(), sequence.front());
            while (!StopRequested)
                std::this_thread::sleep_for(1ms);
            for (std::size_t i = 1; i < sequence.size(); ++i)
                ::kill(::getpid(), sequence[i]);
        });
        // A timer's slot is not run again while it runs, and asking waits in
        // the slot: one timer asks, another signals.
        QTimer ask;
        QObject::connect(&ask, &QTimer::timeout, &wizard, [&] {
            if (dialog == OpenDialog::ExitQuestion && held) {
                ask.stop();
                wizard.cmdCancelClick();
            }
        });
        QTimer signalWhenUp;
        QObject::connect(&signalWhenUp, &QTimer::timeout, &wizard, [&] {
            if (dialog != OpenDialog::None && QApplication::activeModalWidget() != nullptr) {
                signalWhenUp.stop();
                ::kill(::getpid(), sequence.front());
            }
        });
        ask.start(5);
        signalWhenUp.start(5);
        StartScan();
        ::_exit(EndingSignals::ExitStatus(QApplication::exec()));
    }

    void SetUp() override
    {
        ToScanningStep({tree.Path()});
        savedStyle = GTEST_FLAG_GET(death_test_style);
        // The child must share this process's folders and windows.
        GTEST_FLAG_SET(death_test_style, "fast");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, savedStyle); }

    std::string savedStyle;
};

TEST_F(EndingSignalsMidScan, EachSignalStopsTheScanAndDeletesItsTemporaryFile)
{
    std::vector<std::vector<int>> cases;
    for (const int number : endingSignals)
        cases.push_back({number});
    // A second signal while the scan stops cuts nothing short.
    cases.push_back({SIGTERM, SIGINT});
    cases.push_back({SIGHUP, SIGHUP, SIGTERM});
    for (const std::vector<int>& sequence : cases) {
        std::string names;
        for (const int number : sequence)
            names += SignalName(number) + " ";
        SCOPED_TRACE(names);
        EXPECT_EXIT(ScanAndSignal(sequence, OpenDialog::None), ::testing::ExitedWithCode(128 + sequence.front()), "");
        EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    }
}

// A dialog up when the signal comes is closed first, and the program still
// ends: the exit question while the scan runs, and the scan's own error box,
// which the scan waits on.
TEST_F(EndingSignalsMidScan, AnOpenDialogIsClosedAndTheProgramStillEnds)
{
    const struct {
        const char* what;
        OpenDialog dialog;
    } cases[] = {
        {"the exit question", OpenDialog::ExitQuestion},
        {"the scan's error box", OpenDialog::ScanErrorBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(ScanAndSignal({SIGTERM}, c.dialog), ::testing::ExitedWithCode(128 + SIGTERM), "");
        EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    }
}

}  // namespace
