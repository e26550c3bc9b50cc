/*
 * On each non-spontaneous show, the Results page tallies the identical-files list and the size of
 * the zero-sized list into a ScanSummary and shows its text. Its two buttons either bring the one
 * results window up maximised or, once confirmed, send the wizard back to step 1.
 */
#include "wizard/resultsframe.h"

#include "results/resultlistmodel.h"
#include "results/resultsform.h"
#include "scan/scansummary.h"
#include "support/boxes.h"
#include "wizard/mainform.h"

#include "ui_resultsframe.h"

#include <QShowEvent>

namespace {

// The lists as the scan published them: within a group, which stands
// together under one number, every entry after the first is a copy.
ScanSummary SummaryOfLists(const ResultEntries& identical, int emptyFiles)
{
    ScanSummary summary;
    for (std::size_t i = 0; i < identical.size(); ++i)
        summary.Add(ResultList::Identical, i > 0 && identical[i].group == identical[i - 1].group, identical[i].size);
    summary.EmptyFiles = static_cast<std::uint64_t>(emptyFiles);
    return summary;
}

}  // namespace

TframeResults::TframeResults(TfrmMain& mainWindow, TfrmResults& resultsWindow, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TframeResults>()), wizard(mainWindow), results(resultsWindow)
{
    ui->setupUi(this);
    connect(ui->cmdShowResults, &QPushButton::clicked, this, &TframeResults::cmdShowResultsClick);
    connect(ui->cmdScanAgain, &QPushButton::clicked, this, &TframeResults::cmdScanAgainClick);
}

TframeResults::~TframeResults() = default;

QPushButton* TframeResults::DefaultButton() const
{
    return ui->cmdShowResults;
}

void TframeResults::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show is the window coming back from the taskbar, not a
    // new scan.
    if (event->spontaneous())
        return;
    // The identical list's entries supply groups and sizes; of the zero-sized list only its count
    // is used, as the empty-file total.
    const ScanSummary summary = SummaryOfLists(results.ModelOf(results.lstResultsC()).Entries(),
                                               results.ModelOf(results.lstResultsZS()).Count());
    ui->lblSummary->setText(QString::fromStdString(SummaryText(summary)));
}

void TframeResults::cmdShowResultsClick()
{
    results.show();
    // Clearing the minimised bit lets a window minimised earlier come back maximised instead of
    // staying on the taskbar.
    results.setWindowState((results.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    results.raise();
    results.activateWindow();
}

void TframeResults::cmdScanAgainClick()
{
    if (AskYesNo("Are you sure you want to scan again? All results of the current scanning will be lost.\nContninue?",
                 "Samefold", reinterpret_cast<HWND>(window())))
        wizard.GoToStep(1);
}
