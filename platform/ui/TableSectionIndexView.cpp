/*
 * Draws a column of titles and reports the index of the one under the finger through m_onTouch.
 * rowHeight() and top() lay out the column for both drawing and touches, so the two agree. m_last
 * holds the index reported last during a touch, or -1 between touches.
 */
#include "platform/ui/TableSectionIndexView.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kTitleHeight = 15;
}

TableSectionIndexView::TableSectionIndexView(std::function<void(long)> onTouch)
    : UIView(CGRectZero), m_onTouch(std::move(onTouch)) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    // The layout depends on the bounds, so a new size needs a fresh drawing.
    setContentMode(UIViewContentMode::Redraw);
}

void TableSectionIndexView::setTitles(std::vector<std::string> titles) {
    m_titles = std::move(titles);
    setNeedsDisplay();
}

double TableSectionIndexView::rowHeight() const {
    if (m_titles.empty())
        return kTitleHeight;
    // Titles shrink to fit: 26 of them in a height of 260 get 10 each, while in 480 they keep 15.
    return std::min(kTitleHeight, bounds().size.height / static_cast<double>(m_titles.size()));
}

// The titles stand as a block in the middle of the strip.
double TableSectionIndexView::top() const {
    return (bounds().size.height - rowHeight() * static_cast<double>(m_titles.size())) / 2;
}

CGPoint TableSectionIndexView::centerOfTitle(long index) const {
    return CGPointMake(bounds().size.width / 2, top() + (static_cast<double>(index) + 0.5) * rowHeight());
}

void TableSectionIndexView::report(const UITouchSet& touches) {
    if (touches.empty() || m_titles.empty())
        return;
    double y = touches.front()->locationInView(this).y;
    // Ten titles in a height of 400 start at 125, so y = 160 gives 35 / 15 = 2.33 and index 2.
    long index = static_cast<long>(std::floor((y - top()) / rowHeight()));
    // A finger above or below the column counts as on the first or last title.
    index = std::clamp(index, 0L, static_cast<long>(m_titles.size()) - 1);
    if (index == m_last)
        return;
    m_last = index;
    if (m_onTouch)
        m_onTouch(index);
}

void TableSectionIndexView::touchesBegan(const UITouchSet& touches, UIEvent*) {
    // Forgets the last title, so touching the same one again is reported again.
    m_last = -1;
    report(touches);
}

void TableSectionIndexView::touchesMoved(const UITouchSet& touches, UIEvent*) {
    report(touches);
}

void TableSectionIndexView::touchesEnded(const UITouchSet&, UIEvent*) {
    m_last = -1;
}

void TableSectionIndexView::drawRect(CGRect) {
    NSAttributes looks{{NSFontAttributeName, UIFont::boldSystemFontOfSize(11)},
                       {NSForegroundColorAttributeName, UIColor::colorWithRed(0, 0.48, 1, 1)}};
    for (size_t i = 0; i < m_titles.size(); ++i) {
        NSAttributedString title(m_titles[i], looks);
        CGSize size = title.size();
        CGPoint center = centerOfTitle(static_cast<long>(i));
        title.drawAtPoint(CGPointMake(center.x - size.width / 2, center.y - size.height / 2));
    }
}

} // namespace platform
