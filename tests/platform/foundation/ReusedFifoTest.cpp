#include "platform/foundation/ReusedFifo.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>

namespace {

using platform::ReusedFifo;

// Runs of pushes and pops of every length, against a deque: drained to
// empty, never drained (its taken front cut off again and again), and
// swapped with a second queue half way.
TEST(ReusedFifo, givesItemsBackInTheOrderTheyCameThroughEveryMixOfPushesAndPops) {
    std::mt19937 random(7);
    ReusedFifo<int> fifo;
    std::deque<int> model;
    int next = 0;
    for (int round = 0; round < 400; ++round) {
        const int pushes = static_cast<int>(random() % 150);
        for (int i = 0; i < pushes; ++i) {
            fifo.push_back(next);
            model.push_back(next++);
        }
        // Fewer pops than pushes on most rounds: the queue seldom drains.
        const int pops = static_cast<int>(random() % 160);
        for (int i = 0; i < pops && !model.empty(); ++i) {
            ASSERT_FALSE(fifo.empty());
            ASSERT_EQ(fifo.front(), model.front()) << "round " << round;
            fifo.pop_front();
            model.pop_front();
        }
        ASSERT_EQ(fifo.size(), model.size()) << "round " << round;
        ASSERT_EQ(fifo.empty(), model.empty());
        if (round == 200) {
            ReusedFifo<int> other;
            other.push_back(-1);
            fifo.swap(other);
            ASSERT_EQ(fifo.size(), 1u);
            ASSERT_EQ(fifo.front(), -1);
            fifo.swap(other);
        }
    }
    while (!model.empty()) {
        ASSERT_EQ(fifo.front(), model.front());
        fifo.pop_front();
        model.pop_front();
    }
    EXPECT_TRUE(fifo.empty());
}

TEST(ReusedFifo, anItemTakenIsReleasedAtOnceNotWhenItsPlaceIsReused) {
    ReusedFifo<std::shared_ptr<int>> fifo;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    std::weak_ptr<int> watchFirst = first;
    fifo.push_back(std::move(first));
    fifo.push_back(std::move(second));
    fifo.pop_front();
    EXPECT_TRUE(watchFirst.expired()) << "the taken item is still held while another waits";
    std::weak_ptr<int> watchSecond = fifo.front();
    fifo.pop_front();
    EXPECT_TRUE(watchSecond.expired()) << "the last item taken is still held";
}

} // namespace
