/*
 * Draws one dot per page, centred, and steps one page back or forward when a touch ends in its
 * left or right half. The current page is kept between 0 and the last page, or at 0 without pages.
 * Only touches send the value-changed event; the setters do not.
 */
#include "platform/ui/UIPageControl.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UITouch.h"

#include <algorithm>

namespace {

constexpr double kDot = 7;
constexpr double kGap = 9;

} // namespace

UIPageControl::UIPageControl(CGRect frame) : UIControl(frame) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

void UIPageControl::setNumberOfPages(long pages) {
    m_pages = std::max(0L, pages);
    // Going from 5 pages to 3 while on page 4 moves to page 2. The inner max keeps the upper bound
    // at 0 without pages, as std::clamp needs bounds in order.
    m_current = std::clamp(m_current, 0L, std::max(0L, m_pages - 1));
    refreshHidden();
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(long page) {
    m_current = std::clamp(page, 0L, std::max(0L, m_pages - 1));
    setNeedsDisplay();
}

void UIPageControl::setHidesForSinglePage(bool on) {
    m_hidesForSinglePage = on;
    refreshHidden();
}

void UIPageControl::setPageIndicatorTintColor(const UIColor& color) {
    m_dot = color;
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(const UIColor& color) {
    m_currentDot = color;
    setNeedsDisplay();
}

void UIPageControl::refreshHidden() {
    setHidden(m_hidesForSinglePage && m_pages <= 1);
}

// Gaps lie only between dots: 3 pages take 3 * 7 + 2 * 9 = 39.
CGSize UIPageControl::sizeForNumberOfPages(long pages) const {
    pages = std::max(0L, pages);
    return CGSizeMake(
        pages > 0 ? static_cast<double>(pages) * kDot + static_cast<double>(pages - 1) * kGap : 0, 37);
}

void UIPageControl::endTrackingWithTouch(UITouch* touch, UIEvent* event) {
    if (!touch || !isTouchInside() || m_pages <= 1)
        return;
    long before = m_current;
    bool forward = touch->locationInView(this).x > CGRectGetMidX(bounds());
    setCurrentPage(m_current + (forward ? 1 : -1));
    // The setter clamps at both ends, so a tap past the first or last page changes nothing and
    // sends no event.
    if (m_current != before)
        sendActionsForControlEvents(UIControlEventValueChanged, event);
}

void UIPageControl::drawRect(CGRect) {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || m_pages == 0)
        return;
    CGSize size = sizeForNumberOfPages(m_pages);
    double x = CGRectGetMidX(bounds()) - size.width / 2;
    double y = CGRectGetMidY(bounds()) - kDot / 2;
    for (long i = 0; i < m_pages; ++i) {
        context->setFillColor(i == m_current ? m_currentDot : m_dot);
        context->fillEllipseInRect(CGRectMake(x + static_cast<double>(i) * (kDot + kGap), y, kDot, kDot));
    }
}
