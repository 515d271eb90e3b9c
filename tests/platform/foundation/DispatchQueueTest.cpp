/*
 * Checks the main, serial and global queues for the thread, order and parallelism of their blocks.
 * Blocks queued on the main queue run only when the test drives the main run loop, whereas serial
 * and global queues use threads of their own. Tests with worker threads therefore wait on futures,
 * condition variables or a final sync before they read results, mostly with a time limit so that a
 * stuck queue fails the test.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

using platform::RunLoop;

TEST(DispatchQueue, syncToMainFromAWorkerReturnsTheBlocksResult) {
    std::future<int> result = std::async(std::launch::async, [] {
        return DispatchQueue::main()->sync([] { return RunLoop::main().isMainThread() ? 42 : -1; });
    });
    // The worker's sync needs the main loop to turn, so this polls the future with a zero wait
    // while running the loop. Blocking in get() here would leave both threads waiting for each
    // other.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10));
    EXPECT_EQ(result.get(), 42);
}

TEST(DispatchQueue, syncToMainFromMainRunsInline) {
    bool queuedFirst = false;
    DispatchQueue::main()->async([&] { queuedFirst = true; });
    // The inline call overtakes the block queued just before it, so it still sees false and
    // returns 7.
    int value = DispatchQueue::main()->sync([&] { return queuedFirst ? 0 : 7; });
    EXPECT_EQ(value, 7);
    RunLoop::main().runPending();
    EXPECT_TRUE(queuedFirst);
}

TEST(DispatchQueue, serialQueueRunsOneBlockAtATimeInOrder) {
    auto queue = DispatchQueue::createSerial("com.Lyrano.SentenceEndQueue");
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;
    for (int i = 0; i < 200; ++i)
        queue->async([&, i] {
            // fetch_add returns the count before this block entered; anything but 0 means another
            // block is still inside.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            // The vector has no lock of its own and relies on the queue running one block at a
            // time.
            order.push_back(i);
            std::this_thread::yield();
            running.fetch_sub(1);
        });
    // An empty sync acts as a barrier: it returns only after the 200 blocks queued before it.
    queue->sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(queue->label(), "com.Lyrano.SentenceEndQueue");
}

TEST(DispatchQueue, globalPoolRunsBlocksInParallel) {
    // Four blocks that each wait until all four have started can only finish
    // when they run at the same time.
    constexpr int kBlocks = 4;
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    std::atomic<int> finished{0};
    for (int i = 0; i < kBlocks; ++i)
        DispatchQueue::global()->async([&] {
            std::unique_lock lock(mutex);
            ++started;
            cv.notify_all();
            // Waiting releases the mutex, which lets the other blocks in to raise the count.
            if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return started == kBlocks; }))
                ++finished;
            // The second notification is for the test thread, which waits for finished rather than
            // started.
            cv.notify_all();
        });
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(20), [&] { return finished == kBlocks; });
    EXPECT_EQ(finished.load(), kBlocks);
}

size_t threadsOfThisProcess() {
    size_t count = 0;
    // Linux lists one directory entry here for each thread of the process.
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Blocks that each wait until all have started; true when every one finished.
bool allRunTogether(int blocks) {
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    int finished = 0;
    for (int i = 0; i < blocks; ++i)
        DispatchQueue::global()->async([&] {
            std::unique_lock lock(mutex);
            ++started;
            cv.notify_all();
            if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return started == blocks; }))
                ++finished;
            cv.notify_all();
        });
    std::unique_lock lock(mutex);
    // Returns the final state of the condition, so a timeout comes back as false.
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return finished == blocks; });
}

TEST(DispatchQueue, globalPoolStartsAThreadOnlyWhenEveryThreadIsBusy) {
    // The first block must not start the whole pool on the queuing thread.
    const size_t before = threadsOfThisProcess();
    std::promise<void> ran;
    DispatchQueue::global()->async([&] { ran.set_value(); });
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // An upper bound, because an idle thread left by an earlier test may take the block without a
    // new one starting.
    EXPECT_LE(threadsOfThisProcess(), before + 1);
    // Blocking work still gets the pool's sixteen threads at once.
    EXPECT_TRUE(allRunTogether(16));
}

TEST(DispatchQueue, afterOnAWorkerQueueRunsThereOnceTheClockArrives) {
    // The virtual clock is in place before the delay is set, so only advance() moves the block
    // towards its due time.
    auto clock = RunLoop::main().useVirtualClock();
    auto queue = DispatchQueue::createSerial("test.after");
    std::promise<bool> ranOnQueue;
    queue->after(0.5, [&] { ranOnQueue.set_value(queue->isCurrent()); });
    auto future = ranOnQueue.get_future();
    clock->advance(0.49);
    // The short real wait gives a block that fired too early, at 0.49 of 0.5, time to show itself.
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    clock->advance(0.01);
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(future.get());
}

TEST(DispatchQueue, onceRunsOnlyOnceAcrossThreads) {
    static std::once_flag flag;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { DispatchQueue::once(flag, [&] { ++runs; }); });
    // Joining first means that all eight attempts are over when the count is read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(runs.load(), 1);
}
