/*
 * Start checks that a location is listed, clears the lists, starts the 100 ms timer and launches a
 * ScanThread over the listed roots with this page's host. The timer only reads the shared scan
 * state into the gauge and labels. The worker reports its end through the host as ScanFinished or
 * ScanStopped, and both clear workerActive and the requests in EndOfScan. EndScan and the
 * destructor wait for that report before the thread object is released.
 */
#include "wizard/scanframe.h"

#include "results/resultsform.h"
#include "scan/scanstate.h"
#include "scan/scanthread.h"
#include "support/boxes.h"
#include "wizard/mainform.h"
#include "wizard/paramsframe.h"
#include "wizard/sourcesframe.h"

#include "ui_scanframe.h"

#include <QCoreApplication>

void AdvanceLoadingGauge(int& progress, std::uint32_t filesCounter, std::uint32_t& threshold)
{
    // Worked example: threshold 2 with 3 files gives progress 3 and threshold 4; then 5 files give
    // 6 and 8. From 0 the gauge climbs in threes to 96 and stops there.
    if (progress < 95 && filesCounter > threshold) {
        threshold *= 2;
        progress += 3;
    }
}

TframeScan::TframeScan(TfrmMain& mainWindow, TframeSources& sourcesPage, TframeParams& paramsPage,
                       TfrmResults& resultsWindow, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TframeScan>()),
      wizard(mainWindow),
      sources(sourcesPage),
      params(paramsPage),
      results(resultsWindow),
      tmrScan(this),
      host(*this, resultsWindow)
{
    ui->setupUi(this);
    tmrScan.setObjectName(QStringLiteral("tmrScan"));
    tmrScan.setInterval(100);
    connect(&tmrScan, &QTimer::timeout, this, &TframeScan::tmrScanTimer);
    connect(ui->cmdStartScan, &QPushButton::clicked, this, &TframeScan::cmdStartScanClick);
    connect(ui->cmdPauseScan, &QPushButton::clicked, this, &TframeScan::cmdPauseScanClick);
    connect(ui->cmdStopScan, &QPushButton::clicked, this, &TframeScan::cmdStopScanClick);
}

TframeScan::~TframeScan()
{
    EndScan();
}

void TframeScan::ResetProgress()
{
    ui->pbMain->setValue(0);
    ui->lblAdditPInfo->clear();
    ui->lblStepInfo->clear();
}

void TframeScan::ShowReady()
{
    ui->lblScanInProgress->hide();
    ui->lblDescr->show();
}

void TframeScan::ResetScanPage()
{
    ui->pbMain->setValue(0);
    results.ClearLists();
}

void TframeScan::SetPauseLook(bool paused)
{
    QFont font = ui->cmdPauseScan->font();
    font.setBold(paused);
    ui->cmdPauseScan->setFont(font);
    ui->cmdPauseScan->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    ui->cmdStopScan->setEnabled(!paused);
}

void TframeScan::ShowScanButtons()
{
    SetPauseLook(false);
    for (QPushButton* button : {ui->cmdStopScan, ui->cmdPauseScan}) {
        button->show();
        button->setEnabled(true);
    }
}

void TframeScan::cmdStartScanClick()
{
    if (sources.Count() == 0) {
        InfoBox("Please, add at least one path to scan and then try again.", "Samefold");
        return;
    }
    ResetScanPage();
    tmrScan.start();
    std::vector<std::string> roots = sources.Locations();
    wizard.SetBackNextEnabled(false);
    ShowScanButtons();
    ui->lblScanInProgress->show();
    ui->lblDescr->hide();
    // Any of these flags means a worker or its stop is still live, and no second worker is started
    // alongside it.
    if (ScanRunning || StopRequested || workerActive)
        return;

    GaugeThreshold = 2;
    // The previous worker has reported its end and only returns: joining it
    // is immediate.
    worker.reset();
    worker = std::make_unique<ScanThread>(host, std::move(roots));
    workerActive = true;
    worker->Start();
}

void TframeScan::tmrScanTimer()
{
    ui->lblAdditPInfo->setText(QStringLiteral("%1 files processed").arg(FilesCounter.load()));
    // While files are still being listed the total is unknown, so the gauge is estimated;
    // afterwards it shows the worker's own percent.
    if (ScanStep == StepLoading) {
        int progress = ui->pbMain->value();
        AdvanceLoadingGauge(progress, FilesCounter, GaugeThreshold);
        ui->pbMain->setValue(progress);
    } else {
        ui->pbMain->setValue(ScanPercent);
    }
    ui->lblStepInfo->setText(QString::fromStdString(StepText.Get()));
    // Right-aligned 5 pixels inside the gauge, however long the count grows.
    QLabel* count = ui->lblAdditPInfo;
    count->adjustSize();
    const QRect gauge = ui->pbMain->geometry();
    // Worked example: a gauge at x 10 and 300 wide, with a 60-pixel label, puts the label at 10 +
    // 300 − 60 − 5 = 245.
    count->move(gauge.x() + gauge.width() - count->width() - 5, count->y());
    // ScanFinished moves the wizard to step 5, so the first tick after a finished scan refreshes
    // the texts one last time and stops the timer.
    if (wizard.Step() != 4)
        tmrScan.stop();
}

void TframeScan::cmdPauseScanClick()
{
    if (!ScanRunning || StopRequested)
        return;
    if (!ScanPaused()) {
        PauseScan();
        SetPauseLook(true);
    } else {
        ResumeScan();
        SetPauseLook(false);
    }
}

void TframeScan::cmdStopScanClick()
{
    if (!ScanRunning || !AskYesNo("Do you really want to stop scanning?", "Samefold"))
        return;
    // The scan may have ended while the question was open: a request made
    // now would hold back the next scan.
    if (!workerActive)
        return;
    StopRequested = true;
    ui->cmdStopScan->setEnabled(false);
}

void TframeScan::EndScan()
{
    if (workerActive) {
        StopRequested = true;
        // Releasing a pause lets a paused worker reach the stop request; otherwise the wait below
        // could not end.
        ResumeScan();
        // The worker may be waiting on this thread: keep handling its calls.
        while (workerActive)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.reset();
}

ScanSettings TframeScan::ReadSettings() const
{
    return params.Settings();
}

void TframeScan::EndOfScan()
{
    // Runs on the interface thread from the worker's end report; clearing workerActive here is
    // what ends EndScan's wait loop.
    workerActive = false;
    StopRequested = false;
    ResumeScan();
    SetPauseLook(false);
    ui->cmdStopScan->hide();
    ui->cmdPauseScan->hide();
}

void TframeScan::ScanFinished()
{
    EndOfScan();
    wizard.GoToStep(5);
    results.ScanFinished();
}

void TframeScan::ScanStopped()
{
    EndOfScan();
    // A stop keeps the wizard on step 4, so Back and Next are re-enabled, the progress is wiped
    // and the timer is stopped here, since no step change will stop it.
    wizard.SetBackNextEnabled(true);
    ui->lblAdditPInfo->clear();
    ui->lblStepInfo->clear();
    ui->pbMain->setValue(0);
    tmrScan.stop();
}
