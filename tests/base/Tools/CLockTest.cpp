/*
 * These tests check a lock and its scope guard by asking from a second thread whether the lock is
 * free. The question cannot come from the owning thread, because a recursive lock would let its
 * owner in again.
 */
#include "base/Tools/Variant/CLock.h"
#include "base/Tools/Variant/CAutoLock.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

using ZvTools::CAutoLock;
using ZvTools::CLock;

namespace {

// Asks from another thread whether the lock can be taken now; a lock taken
// there is given back at once.
bool otherThreadCanTake(CLock& lock) {
    // The async policy forces a new thread; a deferred task would run in the calling thread inside
    // get() and give the owner's answer.
    return std::async(std::launch::async,
                      [&lock] {
                          bool taken = lock.TryLock();
                          if (taken)
                              lock.Unlock();
                          return taken;
                      })
        .get();
}

} // namespace

TEST(ZvToolsCLock, aRecursiveLockTakenTwiceIsFreeOnlyAfterTwoReleases) {
    CLock lock(true);
    lock.Lock();
    lock.Lock();
    EXPECT_FALSE(otherThreadCanTake(lock));
    lock.Unlock();
    EXPECT_FALSE(otherThreadCanTake(lock));
    lock.Unlock();
    EXPECT_TRUE(otherThreadCanTake(lock));
}

TEST(ZvToolsCLock, aWaitingThreadGetsTheLockAfterTheLastRelease) {
    CLock lock(true);
    lock.Lock();
    lock.Lock();
    std::latch waiting(1);
    bool obtained = false;
    std::thread other([&] {
        // Signals just before asking for the lock, so the releases below start only once this
        // thread is running. It may not be blocked yet, and the result is the same either way.
        waiting.count_down();
        lock.Lock();
        obtained = true;
        lock.Unlock();
    });
    waiting.wait();
    lock.Unlock();
    lock.Unlock();
    other.join();
    // A plain bool is enough, because join() orders the write before this read.
    EXPECT_TRUE(obtained);
}

TEST(ZvToolsCAutoLock, holdsTheLockForItsScopeAndToleratesNull) {
    CLock lock(false);
    {
        CAutoLock guard(lock);
        EXPECT_FALSE(otherThreadCanTake(lock));
        // A guard without a lock does nothing, neither here nor when it is destroyed, which
        // happens before the first guard releases.
        CAutoLock nothing(nullptr);
    }
    EXPECT_TRUE(otherThreadCanTake(lock));
    {
        CAutoLock guard(&lock);
        EXPECT_FALSE(otherThreadCanTake(lock));
    }
    EXPECT_TRUE(otherThreadCanTake(lock));
}
