/*
 * Checks how the shared pool of worker threads hands out jobs: the worker that fell idle last is
 * used again, and blocked jobs make the pool grow instead of holding up the next one. Both tests
 * use the same pool, so workers made by one are still there for the other, and the worker counts
 * are compared only as lower bounds.
 */
#include "platform/net/TransferWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using platform::TransferWorkers;

namespace {

std::thread::id runAndWait(TransferWorkers& workers) {
    std::promise<std::thread::id> ran;
    auto answer = ran.get_future();
    workers.run([&] { ran.set_value(std::this_thread::get_id()); });
    auto id = answer.get();
    // The worker goes back to the idle list just after its job returned.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (workers.idleCount() < workers.workerCount() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return id;
}

} // namespace

TEST(TransferWorkers, aJobGoesToTheWorkerThatFellIdleLast) {
    auto& workers = TransferWorkers::shared();
    std::thread::id first = runAndWait(workers);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(runAndWait(workers), first);
    EXPECT_GE(workers.workerCount(), TransferWorkers::kMinimumWorkers);
}

TEST(TransferWorkers, jobsThatBlockNeverMakeTheNextOneWait) {
    auto& workers = TransferWorkers::shared();
    // More than the minimum number of workers, so the quick job below can run only if the pool has
    // grown.
    constexpr int kBlocked = TransferWorkers::kMinimumWorkers + 4;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started{0};
    for (int i = 0; i < kBlocked; ++i)
        workers.run([&, released] {
            ++started;
            released.wait();
        });
    std::promise<void> quick;
    auto answered = quick.get_future();
    workers.run([&] { quick.set_value(); });
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_GE(workers.workerCount(), kBlocked + 1);
    release.set_value();
    // The jobs use this counter by reference, so the test must not return before each has counted
    // itself. The future is captured by value, which leaves them free to finish waiting later.
    while (started.load() < kBlocked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
