#include "ui/Common/VLAnimation/UIView+VLAnimation.h"

#include "platform/ui/UIView.h"

namespace {

// One playing of one list: the step counter lives here, per call. The view's
// layer keeps the running step's completion, which keeps this play: a strong
// hold on the view would make a cycle that outlives a view taken away before
// its animation ends.
struct ActionPlay {
    std::weak_ptr<UIView> view;
    VLActionList actions;
    long remaining = 1;
    std::function<void()> completion;
    size_t step = 0;
};

void finish(const std::shared_ptr<ActionPlay>& play) {
    if (auto completion = std::move(play->completion))
        completion();
}

void playStep(const std::shared_ptr<ActionPlay>& play) {
    if (play->actions.empty()) {
        finish(play);
        return;
    }
    if (play->step >= play->actions.size()) {
        play->step = 0;
        if (play->remaining <= 1) {
            finish(play);
            return;
        }
        --play->remaining;
    }
    auto held = play->view.lock();
    if (!held) {
        finish(play);
        return;
    }
    const auto& action = play->actions[play->step];
    UIView& view = *held;
    VLAnimationState start{view.center(), view.alpha(), view.transform()};
    VLAnimationState end = action ? action->endState(start) : start;
    const double duration = action ? action->duration : 0;
    const double passes = action ? static_cast<double>(action->repeatCount) : 1;
    UIView::animateWithDuration(
        duration,
        [&view, end, passes] {
            UIView::setAnimationRepeatCount(passes);
            view.setCenter(end.center);
            view.setAlpha(end.alpha);
            view.setTransform(end.transform);
        },
        [play](bool) {
            ++play->step;
            playStep(play);
        });
}

} // namespace

void runAction(const std::shared_ptr<UIView>& view, VLActionList actions) {
    runAction(view, std::move(actions), 1, nullptr);
}

void runAction(const std::shared_ptr<UIView>& view, VLActionList actions, std::function<void()> completion) {
    runAction(view, std::move(actions), 1, std::move(completion));
}

void runAction(const std::shared_ptr<UIView>& view, VLActionList actions, long repeatCount,
               std::function<void()> completion) {
    if (!view) {
        if (completion)
            completion();
        return;
    }
    auto play = std::make_shared<ActionPlay>(
        ActionPlay{view, std::move(actions), repeatCount, std::move(completion)});
    playStep(play);
}
