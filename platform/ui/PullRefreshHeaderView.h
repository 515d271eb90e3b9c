#pragma once

#include "platform/ui/PullRefreshView.h"

// Pulled down above the top of a list: placed just above the content (y = −height).
class PullRefreshHeaderView : public PullRefreshView {
public:
    PullRefreshHeaderView(CGRect frame, std::shared_ptr<UIImage> arrow, const UIColor& textColor)
        : PullRefreshView(frame, std::move(arrow), textColor, true) {}
};
