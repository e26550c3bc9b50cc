#include "wizard/application.h"

#include "platform/endings.h"
#include "results/programicon.h"
#include "support/areg.h"
#include "support/boxes.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// The number of the first ending signal; 0 before one came.
std::atomic<int> firstEndingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

// From the signal handler to the event loop: the handler writes a byte into
// [1], the interface thread reads [0]. Made once and kept open, so a handler
// that runs at any moment writes into a live pipe.
std::array<int, 2> wakeUp{-1, -1};

// Only what a signal handler may do: a lock-free atomic and a write that
// never blocks (a full pipe already holds a wake-up).
void NoteEndingSignal(int number)
{
    const int savedErrno = errno;
    int none = 0;
    firstEndingSignal.compare_exchange_strong(none, number);
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    errno = savedErrno;
}

// False when there is no pipe to wake the event loop with: the signals then
// keep their default action.
bool CatchEndingSignals()
{
    if (wakeUp[0] == -1 && ::pipe2(wakeUp.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    platform::CatchEndingSignals(NoteEndingSignal);
    return true;
}

// How long a close waits for a dialog's event loop to end before it looks
// again.
constexpr int closeRetryMilliseconds = 10;

}  // namespace

SamefoldApplication::SamefoldApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Samefold"));
    // Every window carries it.
    setWindowIcon(ProgramIcon());
    // Desktops that match windows to menu entries by name (Wayland) find the
    // installed entry and its icon.
    setDesktopFileName(QStringLiteral("io.github.korvath.Samefold"));
}

bool SamefoldApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("");
    }
    return false;
}

void ShowException(const char* what)
{
    ErrorBox(what, "Samefold");
}

void PrepareSettings()
{
    AReg settings;
    settings.CreateKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS);
}

void KeepLargeBlocksMapped()
{
    // A bound set here is one glibc never moves.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
}

EndingSignals::EndingSignals(QWidget& window) : mainWindow(window)
{
    if (!CatchEndingSignals())
        return;
    auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndingSignals::SignalArrived);
}

int EndingSignals::ExitStatus(int status)
{
    const int number = firstEndingSignal;
    return number != 0 ? 128 + number : status;
}

void EndingSignals::SignalArrived()
{
    std::array<char, 64> bytes;
    while (::read(wakeUp[0], bytes.data(), bytes.size()) > 0) {
    }
    // A second signal while the program closes changes nothing: the close
    // under way deletes the temporary file.
    if (closing)
        return;
    closing = true;
    CloseProgram();
}

void EndingSignals::CloseProgram()
{
    // Closing the main window waits for the scan to end, and the scan may be
    // waiting for the very dialog whose loop would hold that close: the
    // dialog goes first, answered as its close button answers it (No,
    // Cancel), and the main window closes once its loop has ended.
    if (QThread::currentThread()->loopLevel() != 1) {
        QWidget* open = QApplication::activePopupWidget();
        if (open == nullptr)
            open = QApplication::activeModalWidget();
        if (open != nullptr && open != &mainWindow && !open->close())
            open->hide();
        QTimer::singleShot(closeRetryMilliseconds, this, &EndingSignals::CloseProgram);
        return;
    }
    mainWindow.close();
}
