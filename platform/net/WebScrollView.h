#pragma once

#include "platform/ui/UIScrollView.h"

#include <functional>

namespace platform {

// The web view's scroll view: tells the page's drawing view where it now looks.
class WebScrollView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;

    std::function<void()> onScroll;

protected:
    void contentOffsetDidChange() override {
        if (onScroll)
            onScroll();
    }
};

} // namespace platform
