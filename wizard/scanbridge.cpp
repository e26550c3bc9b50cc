/*
 * Connects the scan worker to the interface thread. Every worker call is run through a blocking
 * queued invocation, so the worker resumes only after the interface has run it. AddResultEntry
 * copies each entry into queued under the mutex. HandOver swaps the whole queue out under the lock
 * and adds it to the results window outside it. The timer runs from ReadSettings until the scan
 * finishes or stops.
 */
#include "wizard/scanbridge.h"

#include "support/boxes.h"
#include "wizard/scanframe.h"

#include <string>

namespace {

// The worker waits for a hand-over once this many entries are queued.
constexpr std::size_t FullQueue = 1024;
// Milliseconds between timer hand-overs.
constexpr int HandOverInterval = 50;

}  // namespace

DesktopScanHost::DesktopScanHost(TframeScan& scanPage, TfrmResults& resultsWindow)
    : page(scanPage), results(resultsWindow)
{
    handOverTimer.setInterval(HandOverInterval);
    connect(&handOverTimer, &QTimer::timeout, this, &DesktopScanHost::HandOver);
}

void DesktopScanHost::RunOnInterfaceThread(const std::function<void()>& call)
{
    // With BlockingQueuedConnection the calling thread waits until call has run on this object's
    // thread.
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

ScanSettings DesktopScanHost::ReadSettings()
{
    ScanSettings settings;
    RunOnInterfaceThread([this, &settings] {
        settings = page.ReadSettings();
        // The timer is started inside the interface-thread call, because a QTimer is started from
        // the thread that owns it.
        handOverTimer.start();
    });
    return settings;
}

void DesktopScanHost::AddResultEntry(const PendingEntry& entry)
{
    bool full = false;
    {
        const std::lock_guard<std::mutex> lock(guard);
        queued.push_back({entry.List, QByteArray(entry.Path.data(), static_cast<qsizetype>(entry.Path.size())),
                          entry.SameGroup, entry.Size, entry.Identity});
        // Worked example: the 1024th queued entry makes full true, and this worker then waits for
        // a hand-over.
        full = queued.size() >= FullQueue;
    }
    if (full)
        RunOnInterfaceThread([this] { HandOver(); });
}

void DesktopScanHost::StepBarrier()
{
    RunOnInterfaceThread([this] { HandOver(); });
}

void DesktopScanHost::ScanFinished()
{
    RunOnInterfaceThread([this] {
        HandOver();
        handOverTimer.stop();
        page.ScanFinished();
    });
}

void DesktopScanHost::ScanStopped()
{
    RunOnInterfaceThread([this] {
        HandOver();
        handOverTimer.stop();
        page.ScanStopped();
    });
}

void DesktopScanHost::Skipped(Skip what, std::string_view path, std::string_view reason)
{
    if (what != Skip::ChangedRoot)
        return;
    const std::string text = "The scan was stopped: the folder " + std::string(path)
        + " is no longer the folder that was scanned (" + std::string(reason) + ").";
    // Capturing text by reference holds because the worker waits until the box has been shown and
    // closed.
    RunOnInterfaceThread([&text] { ErrorBox(text.c_str(), "Samefold"); });
}

void DesktopScanHost::HandOver()
{
    std::vector<PublishedEntry> entries;
    {
        const std::lock_guard<std::mutex> lock(guard);
        entries.swap(queued);
    }
    if (!entries.empty())
        results.AddResultEntries(entries);
}
