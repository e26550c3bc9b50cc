// Work shared between the calling thread and its helper: every item runs
// exactly once and all have run when the call returns, however many items,
// however uneven, and however often the helper is reused.
#include "scan/bothcores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

TEST(BothCoresTest, EveryItemRunsOnceBeforeTheCallReturns)
{
    for (const std::size_t count : {0u, 1u, 2u, 3u, 17u, 1000u}) {
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> runs(count);
            ForEachOnBothCores(count, [&](std::size_t i) {
                // Uneven items: some keep their core a while.
                if (i % 7 == static_cast<std::size_t>(round % 7))
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                ++runs[i];
            });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << "count " << count << " round " << round << " item " << i;
        }
    }
}

// Each thread that shares work has a helper of its own.
TEST(BothCoresTest, ThreadsShareWorkIndependently)
{
    std::atomic<long> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 100; ++round)
                ForEachOnBothCores(10, [&](std::size_t i) { sum += static_cast<long>(i); });
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(sum.load(), 3L * 100 * 45);
}

// Work given to the other core runs once each, in the order given, while
// the giver goes on, also when pieces come far enough apart that the other
// core has gone to sleep between them; work not yet started when it goes
// is dropped, and going does not wait for it.
TEST(OtherCoreTest, WorkRunsInOrderWhileTheGiverGoesOn)
{
    std::mutex guard;
    std::vector<int> ran;
    {
        OtherCore other;
        for (int i = 0; i < 1000; ++i) {
            other.Give([&, i] {
                const std::lock_guard<std::mutex> lock(guard);
                ran.push_back(i);
            });
            if (i % 100 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int waited = 0; waited < 5000; ++waited) {
            {
                const std::lock_guard<std::mutex> lock(guard);
                if (ran.size() == 1000)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);

    std::atomic<int> started{0};
    const auto before = std::chrono::steady_clock::now();
    {
        OtherCore other;
        other.Give([&] {
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        for (int i = 0; i < 100; ++i)
            other.Give([&] {
                ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            });
        while (started == 0)
            std::this_thread::yield();
    }
    EXPECT_EQ(started.load(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

}  // namespace
