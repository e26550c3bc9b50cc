// Scans one tree through the wizard (drawn off screen unless a platform is
// chosen) and with samefold-scan, in turns, and prints the best time of each
// and their ratio: with the results window hidden, then shown. Then scans
// once more and pauses and resumes it again and
// again while it publishes, printing how long the window took to answer the
// click and how long the worker took to stop counting.
//
// usage: wizard_bench TREE SAMEFOLD-SCAN [RUNS]

#include "platform/folderbrowser.h"
#include "platform/messagebox.h"
#include "scan/scanstate.h"
#include "support/areg.h"
#include "wizard/application.h"
#include "wizard/programwindows.h"
#include "wizard/scanframe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

QAbstractButton* Button(const QWidget& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (button == nullptr) {
        std::fprintf(stderr, "no button %s\n", name);
        std::exit(1);
    }
    return button;
}

void Click(const QWidget& window, const char* name)
{
    QTest::mouseClick(Button(window, name), Qt::LeftButton);
}

void WaitForScanEnd(TfrmMain& wizard)
{
    while (wizard.frameScan().ScanActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// From wherever the wizard stands to a started scan of the listed folder.
void StartScan(TfrmMain& wizard)
{
    if (wizard.Step() == 5)
        Click(wizard, "cmdScanAgain");
    while (wizard.Step() < 4)
        Click(wizard, "cmdNext");
    Click(wizard, "cmdNext");
}

double SecondsOf(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double TimeCommandLine(const QString& program, const QString& tree)
{
    QElapsedTimer timer;
    timer.start();
    QProcess scan;
    scan.setStandardOutputFile(QProcess::nullDevice());
    scan.start(program, {tree});
    scan.waitForFinished(-1);
    if (scan.exitStatus() != QProcess::NormalExit || scan.exitCode() != 0) {
        std::fprintf(stderr, "samefold-scan failed\n");
        std::exit(1);
    }
    return SecondsOf(timer);
}

double TimeWizard(TfrmMain& wizard)
{
    QElapsedTimer timer;
    timer.start();
    StartScan(wizard);
    WaitForScanEnd(wizard);
    return SecondsOf(timer);
}

// Waits until FilesCounter has not moved for 50 ms; returns when it last
// moved, in milliseconds after start.
double WhenCountingStopped(const QElapsedTimer& start)
{
    std::uint32_t last = FilesCounter;
    double moved = static_cast<double>(start.nsecsElapsed()) / 1e6;
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < 50) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (FilesCounter != last) {
            last = FilesCounter;
            moved = static_cast<double>(start.nsecsElapsed()) / 1e6;
            still.restart();
        }
    }
    return moved;
}

// Pauses and resumes a publishing scan until it ends; prints the worst times.
void MeasurePause(TfrmMain& wizard, const TfrmResults& results)
{
    StartScan(wizard);
    QAbstractButton* pause = Button(wizard, "cmdPauseScan");
    double worstAnswer = 0;
    double worstHold = 0;
    int pauses = 0;
    while (wizard.frameScan().ScanActive()) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 150 && wizard.frameScan().ScanActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (ScanStep != StepComparing || results.ModelOf(results.lstResultsC()).Count() == 0)
            continue;
        // The click goes through the event queue, behind whatever the window
        // is busy with, as a person's click does.
        QElapsedTimer clicked;
        clicked.start();
        const QPoint centre = pause->rect().center();
        QCoreApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonPress, centre, pause->mapToGlobal(centre),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                           pause->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                                                           Qt::NoModifier));
        while (!ScanPaused() && wizard.frameScan().ScanActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!wizard.frameScan().ScanActive())
            break;
        const double answered = static_cast<double>(clicked.nsecsElapsed()) / 1e6;
        worstAnswer = std::max(worstAnswer, answered);
        worstHold = std::max(worstHold, WhenCountingStopped(clicked));
        ++pauses;
        Click(wizard, "cmdPauseScan");
    }
    WaitForScanEnd(wizard);
    std::printf("pause while publishing (%d times): answered within %.1f ms, counting stopped within %.1f ms\n",
                pauses, worstAnswer, worstHold);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: wizard_bench TREE SAMEFOLD-SCAN [RUNS]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string tree = argv[1];
    const QString commandLine = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

    // Settings of its own: the person's stay untouched, and the quick
    // introduction, a modal dialog, is declined before it can wait for a click.
    QTemporaryDir settingsHome;
    ::setenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit().constData(), 1);
    AReg settings;
    settings.CreateKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS);
    settings.WriteDword("DontShowQI", 1);
    settings.Close();

    QApplication application(argc, argv);
    // The program's own allocator policy, set as it sets it at start-up.
    KeepLargeBlocksMapped();
    SetFolderBrowserHandler([tree](HWND, const char*, UINT) { return std::optional<std::string>(tree); });
    // "Scan another location" is answered Yes; any other box is worth a look.
    SetMessageBoxHandler([](HWND, const char* text, const char*, UINT) {
        if (std::string_view(text).find("scan again") == std::string_view::npos)
            std::fprintf(stderr, "box: %s\n", text);
        return IDYES;
    });

    ProgramWindows windows;
    windows.main.show();
    Click(windows.main, "cmdNext");
    Click(windows.main, "cmdAddLocation");

    // First as after the program starts; then a second scan with the results
    // of the first on screen, which the new entries reach as they come.
    for (const bool shown : {false, true}) {
        if (shown)
            windows.results.showMaximized();
        double bestWizard = 1e300;
        double bestCommandLine = 1e300;
        for (int run = 0; run < runs; ++run) {
            bestCommandLine = std::min(bestCommandLine, TimeCommandLine(commandLine, QString::fromStdString(tree)));
            bestWizard = std::min(bestWizard, TimeWizard(windows.main));
        }
        std::printf("results window %s: %d entries in groups, %d empty files\n", shown ? "shown" : "hidden",
                    windows.results.ModelOf(windows.results.lstResultsC()).Count(),
                    windows.results.ModelOf(windows.results.lstResultsZS()).Count());
        std::printf("  samefold-scan %.3f s, wizard %.3f s, ratio %.2f\n", bestCommandLine, bestWizard,
                    bestWizard / bestCommandLine);
    }
    MeasurePause(windows.main, windows.results);
    return 0;
}
