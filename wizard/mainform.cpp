/*
 * The wizard window. The constructor stacks five pages in one grid cell of the page area. GoToStep
 * is the single switch between them: it hides every page and resets every step marker and name,
 * then highlights the chosen one. UpdateButtons then sets the captions, enabled states and default
 * button for that step. Next on step 4 starts the scan instead of moving on. Closing ends the
 * scan, deletes its temporary file and quits the application.
 */
#include "wizard/mainform.h"

#include "results/aboutform.h"
#include "scan/scanstate.h"
#include "support/boxes.h"
#include "support/windowplacement.h"
#include "wizard/paramsframe.h"
#include "wizard/resultsframe.h"
#include "wizard/scanframe.h"
#include "wizard/sourcesframe.h"
#include "wizard/stepshape.h"
#include "wizard/welcomeframe.h"

#include "ui_mainform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QScreen>

namespace {

const QColor StepNameColour(0x80, 0x80, 0x80);  // gray
const QColor CurrentStepNameColour(0x00, 0x00, 0x80);  // navy
const QColor StepInfoColour(Qt::blue);

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

TfrmMain::TfrmMain(TfrmResults& results, TfrmAbout& aboutBox, TfrmFilter& filter)
    // A dialog's border: a title and a close button, no resizing.
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmMain>()),
      about(aboutBox)
{
    ui->setupUi(this);
    setFixedSize(621, 402);
    QPalette white = ui->panStepInfo->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->panStepInfo->setPalette(white);
    SetTextColour(ui->lblStepInfo, StepInfoColour);
    // Index 0 holds step 1; every lookup uses n - 1.
    shapes = {ui->shpStep1, ui->shpStep2, ui->shpStep3, ui->shpStep4, ui->shpStep5};
    names = {ui->lblStepName1, ui->lblStepName2, ui->lblStepName3, ui->lblStepName4, ui->lblStepName5};

    connect(ui->cmdNext, &QPushButton::clicked, this, &TfrmMain::cmdNextClick);
    connect(ui->cmdBack, &QPushButton::clicked, this, &TfrmMain::cmdBackClick);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &TfrmMain::cmdCancelClick);
    connect(ui->cmdAbout, &QPushButton::clicked, this, &TfrmMain::cmdAboutClick);

    // FormCreate
    CreatePages(results, filter);
    // Step 1 is set before the window is centred and shown, so only the welcome page is visible
    // and the buttons already match step 1.
    GoToStep(1);

    CentreWindow(*this, screen()->availableGeometry());
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreatePages(TfrmResults& results, TfrmFilter& filter)
{
    QWidget* container = ui->panContainer;
    welcome = new TframeWelcome(container);
    sources = new TframeSources(container);
    params = new TframeParams(filter, container);
    // The scan page takes the sources and params pages by reference, so they are created before
    // it.
    scan = new TframeScan(*this, *sources, *params, results, container);
    resultsPage = new TframeResults(*this, results, container);
    // The pages share the page area; GoToStep shows one at a time.
    auto* layout = new QGridLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int n = 1; n <= StepCount; ++n)
        layout->addWidget(Page(n), 0, 0);
}

QWidget* TfrmMain::Page(int n) const
{
    const std::array<QWidget*, StepCount> pages{welcome, sources, params, scan, resultsPage};
    // n must be 1 to StepCount; the array lookup has no range check.
    return pages[static_cast<std::size_t>(n - 1)];
}

HWND TfrmMain::Handle()
{
    // The handle is the widget pointer itself, cast, for the boxes that take a window handle.
    return reinterpret_cast<HWND>(static_cast<QWidget*>(this));
}

void TfrmMain::GoToStep(int n)
{
    // Checked before anything changes, so a refused move leaves the page, the markers and the
    // buttons of the current step as they were.
    if (n == 3 && sources->Count() == 0) {
        InfoBox("Please, select at least one directory to scan.", "Samefold", Handle());
        return;
    }
    for (int page = 1; page <= StepCount; ++page) {
        Page(page)->hide();
        shapes[static_cast<std::size_t>(page - 1)]->SetPenWidth(1);
        SetTextColour(names[static_cast<std::size_t>(page - 1)], StepNameColour);
    }
    Page(n)->show();
    step = n;
    shapes[static_cast<std::size_t>(n - 1)]->SetPenWidth(2);
    SetTextColour(names[static_cast<std::size_t>(n - 1)], CurrentStepNameColour);
    // Each arrival at step 4 clears the scan page's progress.
    if (n == 4)
        scan->ResetProgress();
    UpdateButtons();
    // Focus left on a page that is now hidden would land on whichever
    // button follows it; the step starts where Enter leads on.
    DefaultButton()->setFocus();
}

void TfrmMain::UpdateButtons()
{
    // Everything is first reset to defaults that do not depend on the step, so "Scan", "Close" or
    // a disabled state from another step never lingers.
    ui->cmdNext->setEnabled(true);
    ui->cmdBack->setEnabled(true);
    ui->cmdCancel->setText(QStringLiteral("Cancel"));
    ui->cmdNext->setText(QStringLiteral("Next >"));
    ui->cmdBack->setText(QStringLiteral("< Back"));
    QFont font = ui->cmdNext->font();
    font.setBold(step == 4);
    ui->cmdNext->setFont(font);
    if (step == 4) {
        ui->cmdNext->setText(QStringLiteral("Scan"));
        scan->ShowReady();
    } else {
        if (step == 1)
            ui->cmdBack->setEnabled(false);
        // On the last step only Cancel, captioned Close, and the results page's own buttons stay
        // usable.
        if (step == StepCount) {
            ui->cmdNext->setEnabled(false);
            ui->cmdBack->setEnabled(false);
            ui->cmdCancel->setText(QStringLiteral("Close"));
        }
    }
    ui->lblStepInfo->setText(QStringLiteral("Step %1 of %2").arg(step).arg(StepCount));
    // The window has one default button, the one Enter presses.
    DefaultButton()->setDefault(true);
}

QPushButton* TfrmMain::DefaultButton() const
{
    return step == StepCount ? resultsPage->DefaultButton() : ui->cmdNext;
}

void TfrmMain::SetBackNextEnabled(bool enabled)
{
    ui->cmdBack->setEnabled(enabled);
    ui->cmdNext->setEnabled(enabled);
    // The focus left "Scan" when it was disabled; a stopped scan gives it
    // back, so that Enter scans again.
    if (enabled)
        DefaultButton()->setFocus();
}

void TfrmMain::cmdNextClick()
{
    // The step stays 4 here.
    if (step == 4)
        scan->cmdStartScanClick();
    else
        GoToStep(step + 1);
}

void TfrmMain::cmdBackClick()
{
    GoToStep(step - 1);
}

void TfrmMain::cmdCancelClick()
{
    if (AskYesNo("Are you sure you want to exit the application?", "Samefold", Handle()))
        close();
}

void TfrmMain::cmdAboutClick()
{
    about.exec();
}

void TfrmMain::reject()
{
    // Esc asks the same question instead of rejecting the dialog outright.
    cmdCancelClick();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The scan is ended before its temporary file is deleted. quit() then ends the event loop even
    // while other top-level windows are still open.
    hide();
    scan->EndScan();
    DeleteScanTempFile();
    event->accept();
    QCoreApplication::quit();
}
