/*
 * Holds the globals a scan shares with its progress display. These are the running, stop, step,
 * percent and count flags and two locked texts. It also holds the pause gate the worker waits at.
 * Two listener slots are read through atomic flags, so the worker skips their locks when nobody
 * listens.
 */
#include "scan/scanstate.h"

#include "platform/fileio.h"

#include <condition_variable>

std::atomic<bool> ScanRunning{false};
std::atomic<bool> StopRequested{false};
std::atomic<std::uint16_t> ScanStep{StepIdle};
std::atomic<std::int32_t> ScanPercent{0};
std::atomic<std::uint32_t> FilesCounter{0};
SharedText StepText;
SharedText TempFileName;

void SharedText::Set(std::string value)
{
    const std::lock_guard<std::mutex> lock(guard);
    text = std::move(value);
}

std::string SharedText::Get() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return text;
}

void DeleteScanTempFile()
{
    const std::string name = TempFileName.Get();
    if (!name.empty())
        DeleteFileA(name.c_str());
    // The name is forgotten even when the delete fails.
    TempFileName.Set({});
}

namespace {

std::mutex pauseGuard;
std::condition_variable pauseEnded;
bool paused = false;
// A copy of paused that the worker's frequent looks read without the lock.
std::atomic<bool> pauseRequested{false};

std::mutex listenerGuard;
std::function<void()> progressListener;
std::function<void(const std::string&)> beforeOpenListener;
// Whether each listener is set, read without the lock: both cores report
// every file they open, and a lock they shared would cost them more than
// some of the opens.
std::atomic<bool> progressListened{false};
std::atomic<bool> beforeOpenListened{false};

}  // namespace

void PauseScan()
{
    const std::lock_guard<std::mutex> lock(pauseGuard);
    paused = true;
    // Both are set under the lock, so WaitWhilePaused never waits on a paused that is not yet set.
    pauseRequested = true;
}

void ResumeScan()
{
    {
        const std::lock_guard<std::mutex> lock(pauseGuard);
        paused = false;
        pauseRequested = false;
    }
    // Notified after the lock is released, so woken waiters do not block on it at once.
    pauseEnded.notify_all();
}

bool ScanPaused()
{
    const std::lock_guard<std::mutex> lock(pauseGuard);
    return paused;
}

bool WaitWhilePaused()
{
    // A request made just after this read is seen at the next safe point.
    if (!pauseRequested)
        return false;
    std::unique_lock<std::mutex> lock(pauseGuard);
    // The predicate also covers a resume that came before the wait began.
    pauseEnded.wait(lock, [] { return !paused; });
    return true;
}

void SetProgressListener(std::function<void()> listener)
{
    const std::lock_guard<std::mutex> lock(listenerGuard);
    progressListener = std::move(listener);
    // The flag follows whether a listener is set, so an empty function turns the lock off.
    progressListened = static_cast<bool>(progressListener);
}

void ReportPosition(std::int32_t percent)
{
    ScanPercent = percent;
    ++FilesCounter;
    if (!progressListened)
        return;
    // The listener runs under listenerGuard, which both listeners share. Calls from both cores are
    // therefore serialised, and a listener that calls a Set function here would deadlock on the
    // non-recursive mutex.
    const std::lock_guard<std::mutex> lock(listenerGuard);
    // Checked again under the lock: the listener may have been cleared since the flag was read.
    if (progressListener)
        progressListener();
}

void SetBeforeOpenListener(std::function<void(const std::string& path)> listener)
{
    const std::lock_guard<std::mutex> lock(listenerGuard);
    beforeOpenListener = std::move(listener);
    beforeOpenListened = static_cast<bool>(beforeOpenListener);
}

void ReportBeforeOpen(const std::string& path)
{
    if (!beforeOpenListened)
        return;
    const std::lock_guard<std::mutex> lock(listenerGuard);
    if (beforeOpenListener)
        beforeOpenListener(path);
}
