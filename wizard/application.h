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
