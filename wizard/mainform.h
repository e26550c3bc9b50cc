// The wizard window: five steps (Welcome, Locations, Settings, Scanning,
// Results), the step indicator on the left and the buttons at the bottom.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>

#include <array>
#include <memory>

class StepShape;
class QLabel;
class QPushButton;
class TfrmAbout;
class TfrmFilter;
class TfrmResults;
class TframeParams;
class TframeResults;
class TframeScan;
class TframeSources;
class TframeWelcome;

namespace Ui {
class TfrmMain;
}

class TfrmMain : public QDialog {
    Q_OBJECT

public:
    static constexpr int StepCount = 5;

    // The other windows are reached only from event handlers, so they may be
    // constructed after this one (it is created first, as the main window).
    TfrmMain(TfrmResults& results, TfrmAbout& about, TfrmFilter& filter);
    ~TfrmMain() override;

    int Step() const { return step; }
    // Switches to step n (1 to 5). The way to Settings is refused, with a
    // notice, while no location is listed.
    void GoToStep(int n);
    // Captions, enabled states, the default button and the step label for
    // the current step.
    void UpdateButtons();
    // The scan page's switch for "< Back" and "Next >" while a scan runs;
    // switched on again, "Next >" takes the focus.
    void SetBackNextEnabled(bool enabled);

    TframeSources& frameSources() const { return *sources; }
    TframeScan& frameScan() const { return *scan; }

public slots:
    void cmdNextClick();
    void cmdBackClick();
    // Asks, then ends the program as closing the window does.
    void cmdCancelClick();
    void cmdAboutClick();

protected:
    // Ends a running scan, deletes the scan's temporary file and ends the
    // program, whatever other window is still open.
    void closeEvent(QCloseEvent* event) override;
    // Esc: the Cancel button.
    void reject() override;

private:
    void CreatePages(TfrmResults& results, TfrmFilter& filter);
    QWidget* Page(int n) const;
    // What Enter presses on the current step, wherever the focus is (but on
    // another push button): "Show Results" on the last step, "Next >" (or
    // "Scan") before it.
    QPushButton* DefaultButton() const;
    HWND Handle();

    std::unique_ptr<Ui::TfrmMain> ui;
    TfrmAbout& about;
    int step = 0;
    TframeWelcome* welcome = nullptr;
    TframeSources* sources = nullptr;
    TframeParams* params = nullptr;
    TframeScan* scan = nullptr;
    TframeResults* resultsPage = nullptr;
    std::array<StepShape*, StepCount> shapes{};
    std::array<QLabel*, StepCount> names{};
};
