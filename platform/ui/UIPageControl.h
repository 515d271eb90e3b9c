#pragma once

#include "platform/ui/UIControl.h"

// A row of dots, one per page, the current one lit. A tap right of the middle
// goes one page on, left of it one page back, and sends value-changed.
class UIPageControl : public UIControl {
public:
    explicit UIPageControl(CGRect frame = CGRectZero);

    long numberOfPages() const { return m_pages; }
    void setNumberOfPages(long pages);
    long currentPage() const { return m_current; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool on);
    void setPageIndicatorTintColor(const UIColor& color);
    void setCurrentPageIndicatorTintColor(const UIColor& color);

    CGSize sizeForNumberOfPages(long pages) const;
    void drawRect(CGRect rect) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

private:
    void refreshHidden();

    long m_pages = 0;
    long m_current = 0;
    bool m_hidesForSinglePage = false;
    UIColor m_dot = UIColor::colorWithWhite(1, 0.3);
    UIColor m_currentDot = UIColor::whiteColor();
};
