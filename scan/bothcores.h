// Work shared out to the calling thread and one helper thread that lives as
// long as the calling thread: the comparison's reads, which wait on the
// kernel copying from the page cache, go twice as fast on two cores. Items
// are taken one by one from a shared counter, so a helper that is not
// scheduled soon costs nothing: the caller then does the items itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Whether the machine has a second core to share work with.
bool HasSecondCore();

// Calls work(i) for every i below count, on this thread and the helper;
// returns when every call has returned. With fewer than two items, or on a
// single core, all run on this thread.
void ForEachOnBothCores(std::size_t count, const std::function<void(std::size_t)>& work);

// A thread of its own that runs the work it is given, in the order given,
// while the giver goes on: work that the giver would otherwise do itself
// when it comes to it (the walk's describing of entries). Between pieces of
// work the thread keeps looking for the next for a moment before it
// sleeps: the walk gives a piece per folder, tens of microseconds apart,
// and a thread woken from sleep for each would come too late to share it.
class OtherCore {
public:
    OtherCore() = default;
    // Work not yet started is dropped.
    ~OtherCore();
    OtherCore(const OtherCore&) = delete;
    OtherCore& operator=(const OtherCore&) = delete;

    // Starts the thread the first time.
    void Give(std::function<void()> work);

private:
    void Loop();
    // The next piece of work, waiting for one; nullptr when leaving.
    std::function<void()> Take();

    std::mutex guard;
    std::condition_variable wake;
    std::deque<std::function<void()>> queued;  // guarded
    bool sleeping = false;  // guarded
    bool quit = false;  // guarded
    std::atomic<std::size_t> given{0};  // pieces given so far, looked at without the lock
    std::thread thread;
};
