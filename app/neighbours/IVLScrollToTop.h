#pragma once

// A tab-level screen that gives the status bar's scroll-to-top to its visible
// list (YES) or takes it from all its lists (NO), so a tap on the status bar
// scrolls only the tab that is shown.
class IVLScrollToTop {
public:
    virtual ~IVLScrollToTop() = default;
    virtual void setScrollToTop(bool scrollToTop) = 0;
};
