#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>

namespace platform {

struct WebPage;

// Draws the part of a page that its scroll view shows. It is only as large
// as the visible area and follows the scroll offset, so a tall page never
// needs a backing store of its full height.
class WebDocumentView : public UIView {
public:
    WebDocumentView();

    void setPage(std::shared_ptr<WebPage> page, double scale);
    // The visible area in the scroll view's content coordinates.
    void followVisibleRect(CGRect visible);

    void drawRect(CGRect rect) override;

    // A tap, in the page's own coordinates (before any scaling).
    std::function<void(CGPoint)> onTap;

private:
    std::shared_ptr<WebPage> m_page;
    double m_scale = 1;
};

} // namespace platform
