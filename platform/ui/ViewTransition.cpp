/*
 * Runs one view transition at a time over a single static state. run ends whatever is active,
 * takes a new id, stores finish and starts the animation; complete ends the transition if its id
 * still matches. Blocks given to whenIdle wait until finish has run and no transition is active.
 */
#include "platform/ui/ViewTransition.h"

#include "platform/ui/UIView.h"

namespace platform {

namespace {

struct Running {
    bool active = false;
    uint64_t id = 0;
    std::vector<std::weak_ptr<UIView>> views;
    std::function<void()> finish;
    std::vector<std::function<void()>> idleBlocks;
};

Running& running() {
    static Running state;
    return state;
}

} // namespace

bool ViewTransition::isRunning() {
    return running().active;
}

void ViewTransition::finishRunning() {
    Running& state = running();
    if (!state.active)
        return;
    // Copied first, because complete clears the list, and finish may start another transition that
    // fills it with other views.
    auto views = state.views;
    complete(state.id);
    // The model values are already the final ones; dropping the animations
    // shows them now. Their completions find the transition over.
    for (const auto& weak : views)
        if (auto view = weak.lock())
            view->layer()->removeAllAnimations();
}

void ViewTransition::run(const std::vector<std::shared_ptr<UIView>>& views, double duration,
                         const std::function<void()>& animations, std::function<void()> finish) {
    finishRunning();
    Running& state = running();
    uint64_t id = ++state.id;
    state.active = true;
    state.views.assign(views.begin(), views.end());
    state.finish = std::move(finish);
    if (duration <= 0) {
        UIView::performWithoutAnimation([&] {
            if (animations)
                animations();
        });
        complete(id);
        return;
    }
    UIView::animateWithDuration(duration, 0, UIViewAnimationOptionCurveEaseInOut, animations,
                                [id](bool) { complete(id); });
}

void ViewTransition::whenIdle(std::function<void()> block) {
    if (!isRunning()) {
        block();
        return;
    }
    running().idleBlocks.push_back(std::move(block));
}

void ViewTransition::reset() {
    // Ids keep counting so that a late completion of an old animation matches nothing.
    uint64_t id = running().id;
    running() = Running{};
    running().id = id;
}

void ViewTransition::complete(uint64_t id) {
    Running& state = running();
    // A repeated completion, or one for id 1 after id 2 has started, stops here, so finish runs
    // once.
    if (!state.active || state.id != id)
        return;
    state.active = false;
    state.views.clear();
    // Moved out before the call, since finish may itself call run and store a new finish in this
    // state.
    auto finish = std::move(state.finish);
    state.finish = nullptr;
    if (finish)
        finish();
    // Tested again after each block: one that starts a transition leaves the rest queued until
    // that transition completes.
    while (!state.active && !state.idleBlocks.empty()) {
        auto block = std::move(state.idleBlocks.front());
        state.idleBlocks.erase(state.idleBlocks.begin());
        block();
    }
}

} // namespace platform
