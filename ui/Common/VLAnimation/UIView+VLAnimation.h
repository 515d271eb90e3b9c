#pragma once

#include "ui/Common/VLAnimation/VLAnimation.h"

#include <functional>
#include <memory>
#include <vector>

class UIView;

using VLActionList = std::vector<std::shared_ptr<VLAnimation>>;

// Plays the actions on the view one after another, the whole list
// repeatCount times, then calls completion. Each call keeps its own place in
// its list, so views playing lists at the same time never disturb each
// other. An empty list completes at once, whatever the count. The view is
// kept alive until the list ends.
void runAction(const std::shared_ptr<UIView>& view, VLActionList actions);
void runAction(const std::shared_ptr<UIView>& view, VLActionList actions, std::function<void()> completion);
void runAction(const std::shared_ptr<UIView>& view, VLActionList actions, long repeatCount,
               std::function<void()> completion);
