#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <deque>

// A serial queue that runs its blocks only when the test says so, on the
// test's own thread, so that the order of queued work and main-thread answers
// can be arranged exactly.
class StepQueue : public DispatchQueue {
public:
    StepQueue() : DispatchQueue("test.step") {}

    void async(Block block) override { m_blocks.push_back(std::move(block)); }
    bool isCurrent() const override { return m_running; }

    size_t pending() const { return m_blocks.size(); }
    // Runs the oldest block, then whatever it queued on the main queue.
    bool runNext() {
        if (m_blocks.empty())
            return false;
        Block block = std::move(m_blocks.front());
        m_blocks.pop_front();
        m_running = true;
        block();
        m_running = false;
        platform::RunLoop::main().runPending();
        return true;
    }
    void runAll() {
        while (runNext()) {
        }
    }

protected:
    bool runsInline() const override { return m_running; }

private:
    std::deque<Block> m_blocks;
    bool m_running = false;
};
