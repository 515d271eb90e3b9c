#pragma once

#include "platform/ui/PullRefreshView.h"

// Pulled up under the end of a list: placed just below the content.
class PullRefreshFooterView : public PullRefreshView {
public:
    PullRefreshFooterView(CGRect frame, std::shared_ptr<UIImage> arrow, const UIColor& textColor)
        : PullRefreshView(frame, std::move(arrow), textColor, false) {}
};
