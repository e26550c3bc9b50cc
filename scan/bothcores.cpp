/*
 * Shares work with a second thread in two ways. ForEachOnBothCores hands a thread_local Helper the
 * same item-taking loop the caller runs, and both draw indexes from one atomic counter. Wait
 * withdraws the helper's share if it has not begun. OtherCore queues work to run in order on its
 * own thread, which spins briefly on the given counter before sleeping; Give notifies only when
 * that thread has gone to sleep.
 */
#include "scan/bothcores.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A thread that runs one job at a time for its owner, started on first use
// and joined when the owner's thread ends.
class Helper {
public:
    ~Helper()
    {
        {
            const std::lock_guard<std::mutex> lock(guard);
            quit = true;
        }
        // quit is set under the lock so the loop's wait predicate sees it; join then waits out any
        // job in progress.
        wake.notify_one();
        if (thread.joinable())
            thread.join();
    }

    void Start(std::function<void()> next)
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (!thread.joinable())
            thread = std::thread(&Helper::Loop, this);
        job = std::move(next);
        busy = true;
        wake.notify_one();
    }

    // Returns once the job has run, or at once when the helper has not
    // taken it up yet: then it never runs.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(guard);
        // A job still set means the loop has not taken it yet. Clearing it under the lock means
        // the loop never will, and the caller, having run takeItems itself, has already done every
        // item.
        if (job != nullptr) {
            job = nullptr;
            busy = false;
            return;
        }
        finished.wait(lock, [this] { return !busy; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(guard);
        for (;;) {
            wake.wait(lock, [this] { return quit || job != nullptr; });
            if (quit)
                return;
            // The job is moved out and cleared while locked, so Wait can tell taken from untaken.
            // The lock is then released while it runs, so Start and Wait are not blocked.
            const std::function<void()> current = std::move(job);
            job = nullptr;
            lock.unlock();
            current();
            lock.lock();
            busy = false;
            finished.notify_one();
        }
    }

    std::mutex guard;
    std::condition_variable wake;
    std::condition_variable finished;
    std::function<void()> job;
    bool busy = false;
    bool quit = false;
    std::thread thread;
};

}  // namespace

bool HasSecondCore()
{
    // Computed once; a hardware_concurrency of 0, meaning unknown, counts as a single core.
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    return twoCores;
}

void ForEachOnBothCores(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count < 2 || !HasSecondCore()) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    thread_local Helper helper;
    std::atomic<std::size_t> next{0};
    const auto takeItems = [&] {
        // Each index goes to exactly one thread. With 5 items, for instance, the caller might take
        // 0 and 2 and the helper 1, 3 and 4; each loop ends once next passes count.
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    helper.Start(takeItems);
    takeItems();
    helper.Wait();
}

OtherCore::~OtherCore()
{
    {
        const std::lock_guard<std::mutex> lock(guard);
        quit = true;
        // Work not yet taken is dropped, so the loop's wait ends on quit at once.
        queued.clear();
    }
    wake.notify_one();
    if (thread.joinable())
        thread.join();
}

void OtherCore::Give(std::function<void()> work)
{
    bool wasSleeping = false;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (!thread.joinable())
            thread = std::thread(&OtherCore::Loop, this);
        queued.push_back(std::move(work));
        given.fetch_add(1, std::memory_order_release);
        // This is read under the lock, and Take sets sleeping under the same lock before waiting,
        // so a piece given after that always gets a notify and no wakeup is lost.
        wasSleeping = sleeping;
    }
    if (wasSleeping)
        wake.notify_one();
}

void OtherCore::Loop()
{
    while (const std::function<void()> work = Take())
        work();
}

std::function<void()> OtherCore::Take()
{
    // About as long as the walk takes from one folder to the next.
    constexpr auto lookFor = std::chrono::microseconds(200);
    // Read before locking, so that a Give arriving meanwhile raises the counter and ends the spin
    // at once.
    const std::size_t seen = given.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lock(guard);
    if (queued.empty() && !quit) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + lookFor;
        // Spins without the lock so Give can push meanwhile, stopping when a piece is given or
        // lookFor has passed.
        while (given.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        lock.lock();
    }
    sleeping = true;
    wake.wait(lock, [this] { return quit || !queued.empty(); });
    sleeping = false;
    // quit takes precedence over queued work, and the destructor has already emptied the queue.
    if (quit)
        return nullptr;
    std::function<void()> work = std::move(queued.front());
    queued.pop_front();
    return work;
}
