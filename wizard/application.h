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
