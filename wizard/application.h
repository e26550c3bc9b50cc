// The application object of the desktop program: an exception that escapes
// an event handler is shown in an error box and the program goes on.
#pragma once

#include <QApplication>

class SamefoldApplication : public QApplication {
    Q_OBJECT

public:
    SamefoldApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The error box of an exception; what is empty for one that says nothing.
void ShowException(const char* what);

// What the program prepares before any window exists: the settings key is
// created when it is missing, so that choices stored in it last.
void PrepareSettings();

// Blocks of 1 MiB and more are mapped on their own and go back to the system
// when freed, for the whole run. glibc otherwise raises that bound to the
// largest such block freed so far (a scan's size index: 16 MB at a million
// files), and from then on carves the large blocks of later scans and lists
// out of the heap, where a list of a million entries, built around their
// holes, keeps some 30 MB resident that nothing uses. Smaller blocks, the
// scan's read buffers among them, stay in the heap, where they are cheaper
// to get. Up to 1 MiB freed at the top of a heap stays too: the walk frees
// and takes back about a hundred KiB every few hundred names, and the
// kernel would clear those pages again each time.
void KeepLargeBlocksMapped();

// Every signal whose default action ends the process (hang-up, Ctrl-C,
// quit, a broken pipe, termination, the user signals, timers and limits)
// ends the program the way closing its main window does: a running scan
// stops and its temporary file goes. A question still open is answered as
// its own close button answers it. The signals are caught from construction
// to the end of the process, so one that comes while the program cleans up
// does not cut that short; a signal ignored when the program started stays
// ignored. One object at a time.
class EndingSignals : public QObject {
    Q_OBJECT

public:
    explicit EndingSignals(QWidget& mainWindow);

    // The program's exit status once its event loop returned status: 128
    // plus the number of the first ending signal, when one came.
    static int ExitStatus(int status);

private:
    // Runs on the interface thread when the handler has noted a signal.
    void SignalArrived();
    // Closes the main window from the program's own event loop, after
    // closing the dialog or menu whose loop runs inside it.
    void CloseProgram();

    QWidget& mainWindow;
    bool closing = false;
};
