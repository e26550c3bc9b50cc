// The desktop side of a scan: everything the worker asks of the user
// interface runs on the interface thread.
//
// Result entries are queued by the worker and added to the results lists in
// publication order: every 50 ms by a timer, and at once, with the worker
// waiting, when the queue is full, after each step and before the end is
// reported. So the lists end exactly as one-by-one publication would leave
// them, a published entry is listed within 100 ms, and the worker never
// waits for one entry at a time.
#pragma once

#include "results/resultsform.h"
#include "scan/scanhost.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <vector>

class TframeScan;

class DesktopScanHost : public QObject, public ScanHost {
    Q_OBJECT

public:
    // Both are used only while a scan runs, so they may be constructed after
    // this host.
    DesktopScanHost(TframeScan& page, TfrmResults& results);

    // Worker side.
    ScanSettings ReadSettings() override;
    void AddResultEntry(const PendingEntry& entry) override;
    void StepBarrier() override;
    void ScanFinished() override;
    void ScanStopped() override;
    // A root that moved while it was scanned is named in a message box; what
    // the scan passes over is in the failure log.
    void Skipped(Skip what, std::string_view path, std::string_view reason) override;

private:
    // Runs call on the interface thread; the worker waits until it has run.
    void RunOnInterfaceThread(const std::function<void()>& call);
    // Interface side: adds the queued entries to the lists.
    void HandOver();

    TframeScan& page;
    TfrmResults& results;
    QTimer handOverTimer;
    std::mutex guard;
    std::vector<PublishedEntry> queued;
};
