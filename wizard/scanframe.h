// The Scanning page: starts a scan, shows its progress every 100 ms, and lets
// the person pause, resume or stop it.
//
// The worker never waits on this page's goodwill: the page only reads the
// shared scan state, and the calls the worker makes (through its host) run
// here on the interface thread. No worker object is destroyed while its
// worker runs.
#pragma once

#include "scan/scansettings.h"
#include "wizard/scanbridge.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class ScanThread;
class TframeParams;
class TframeSources;
class TfrmMain;
class TfrmResults;

namespace Ui {
class TframeScan;
}

// The gauge while the walk lists files and the total is unknown: each time
// the count passes the threshold, the threshold doubles and the gauge gains
// 3, until it reaches 95. One step per call at most.
void AdvanceLoadingGauge(int& progress, std::uint32_t filesCounter, std::uint32_t& threshold);

class TframeScan : public QWidget {
    Q_OBJECT

public:
    // The windows and pages are used only once a scan starts, so they may be
    // constructed after this page.
    TframeScan(TfrmMain& wizard, TframeSources& sources, TframeParams& params, TfrmResults& results,
               QWidget* parent = nullptr);
    // Ends a running scan first.
    ~TframeScan() override;

    // The page as the wizard enters step 4: gauge at 0, both texts empty.
    void ResetProgress();
    // The description shown, the in-progress label hidden.
    void ShowReady();

    // Requests a stop, releases a pause, and handles the worker's calls until
    // it has ended; then its thread is joined. Does nothing when no scan runs.
    void EndScan();
    // True from the start of a worker until its end has been reported here.
    bool ScanActive() const { return workerActive; }

    // What the worker reaches on the interface thread.
    ScanSettings ReadSettings() const;
    void ScanFinished();
    void ScanStopped();

public slots:
    void cmdStartScanClick();
    void tmrScanTimer();
    void cmdPauseScanClick();
    void cmdStopScanClick();

private:
    // Gauge at 0 and both result lists emptied.
    void ResetScanPage();
    // Stop and Pause shown and enabled, Pause reading "Pause" in regular type.
    void ShowScanButtons();
    void SetPauseLook(bool paused);
    // What both ends of a scan share: the pause and stop requests are
    // cleared, so that nothing of this scan holds back the next one.
    void EndOfScan();

    std::unique_ptr<Ui::TframeScan> ui;
    TfrmMain& wizard;
    TframeSources& sources;
    TframeParams& params;
    TfrmResults& results;
    QTimer tmrScan;
    std::uint32_t GaugeThreshold = 2;
    DesktopScanHost host;
    std::unique_ptr<ScanThread> worker;
    bool workerActive = false;
};
