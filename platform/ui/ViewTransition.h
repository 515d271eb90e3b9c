#pragma once

#include <functional>
#include <memory>
#include <vector>

class UIView;

namespace platform {

// The one screen transition (push, pop, present, dismiss, child swap) that may
// run at a time. Its animation moves the views on the clock; its finish puts
// the controllers in their final state exactly once, whether the animation
// reaches its end or a newer transition ends it early.
class ViewTransition {
public:
    static bool isRunning();
    // Ends the running transition at once, as if its animation had ended.
    static void finishRunning();
    // Runs animations over duration (at once when zero), then finish. A
    // transition still running is finished first.
    static void run(const std::vector<std::shared_ptr<UIView>>& views, double duration,
                    const std::function<void()>& animations, std::function<void()> finish);
    // Runs block once no transition runs (now when none does).
    static void whenIdle(std::function<void()> block);
    // Forgets everything (tests).
    static void reset();

private:
    static void complete(uint64_t id);
};

} // namespace platform
