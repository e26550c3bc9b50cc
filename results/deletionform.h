// The progress window of the bulk list operations: "Deleting selected
// files..." over a gauge from 0 to 100. It lives for the program's run; its
// gauge keeps its last value between runs.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfrmDeletion;
}

class TfrmDeletion : public QWidget {
    Q_OBJECT

public:
    // centreOn: the window it is centred on when shown (the screen if none).
    explicit TfrmDeletion(QWidget* centreOn = nullptr);
    ~TfrmDeletion() override;

    // Shows it, without blocking, above every other window, with its own
    // caption and label unless a command asks for others.
    void ShowTopmost(const QString& caption = QStringLiteral("Deleting"),
                     const QString& label = QStringLiteral("Deleting selected files..."));
    // Sets the gauge and draws it at once: the operation keeps the event
    // loop waiting until it ends.
    void SetProgress(int percent);
    // SetProgress for work running off the interface thread: safe to call
    // there, as often as it likes.
    std::function<void(int)> ProgressFromBackground();

private:
    std::unique_ptr<Ui::TfrmDeletion> ui;
    QWidget* centreOn;
};
