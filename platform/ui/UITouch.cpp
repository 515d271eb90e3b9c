/*
 * Converts a touch's stored window points, the present and the previous, into the coordinates of a
 * given view.
 */
#include "platform/ui/UITouch.h"

#include "platform/ui/UIView.h"

CGPoint UITouch::locationInView(const UIView* view) const {
    return view ? view->convertPointFromWindow(m_location) : m_location;
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
    return view ? view->convertPointFromWindow(m_previous) : m_previous;
}
