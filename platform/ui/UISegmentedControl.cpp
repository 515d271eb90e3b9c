/*
 * Keeps one label per segment and draws the border, dividers and selected fill itself, underneath
 * the labels. Changes to the titles' looks, the tint, the selection or the number of segments go
 * through refreshLooks, which restyles the labels and asks for layout and redraw. Layout and
 * drawing share segmentRect, while a touch is turned back into an index by segmentAtPoint.
 * Selection in code and by tap meet in selectSegment, but the tap alone sends an event.
 */
#include "platform/ui/UISegmentedControl.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"

#include <cmath>

UISegmentedControl::UISegmentedControl(const std::vector<std::string>& items)
    : UIControl(CGRectMake(0, 0, 0, 29)) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    // Must come before the first insert: refreshLooks falls back on the normal entry and uses it
    // without a check.
    m_looks[UIControlStateNormal] = {UIFont::systemFontOfSize(13), std::nullopt};
    for (size_t i = 0; i < items.size(); ++i)
        insertSegmentWithTitle(items[i], i);
}

UISegmentedControl::~UISegmentedControl() = default;

void UISegmentedControl::setSelectedSegmentIndex(long index) {
    selectSegment(index);
}

// An index outside the segments clears the selection: with three segments, 3 and -5 both become
// kNoSegment.
void UISegmentedControl::selectSegment(long index) {
    if (index < kNoSegment || index >= static_cast<long>(m_labels.size()))
        index = kNoSegment;
    m_selected = index;
    refreshLooks();
}

void UISegmentedControl::setTitle(const std::string& title, size_t segment) {
    if (segment < m_labels.size())
        m_labels[segment]->setText(title);
}

std::string UISegmentedControl::titleForSegmentAtIndex(size_t segment) const {
    return segment < m_labels.size() ? m_labels[segment]->text() : std::string();
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, size_t segment) {
    auto label = std::make_shared<UILabel>();
    label->setText(title);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(std::nullopt);
    label->setUserInteractionEnabled(false);
    // A position past the end appends.
    segment = std::min(segment, m_labels.size());
    m_labels.insert(m_labels.begin() + static_cast<long>(segment), label);
    addSubview(label);
    // Keeps the same segment selected when one is inserted at or before it: with 1 selected, an
    // insert at 1 makes it 2. kNoSegment is below any position and stays.
    if (m_selected >= static_cast<long>(segment))
        m_selected++;
    refreshLooks();
}

void UISegmentedControl::removeAllSegments() {
    for (auto& label : m_labels)
        label->removeFromSuperview();
    m_labels.clear();
    m_selected = kNoSegment;
    refreshLooks();
}

void UISegmentedControl::setTintColor(const UIColor& color) {
    m_tint = color;
    refreshLooks();
}

void UISegmentedControl::setTitleTextAttributes(const UIFont& font, const UIColor& color, unsigned state) {
    m_looks[state] = {font, color};
    refreshLooks();
}

void UISegmentedControl::refreshLooks() {
    for (size_t i = 0; i < m_labels.size(); ++i) {
        bool selected = static_cast<long>(i) == m_selected;
        auto it = m_looks.find(selected ? UIControlStateSelected : UIControlStateNormal);
        if (it == m_looks.end())
            it = m_looks.find(UIControlStateNormal);
        m_labels[i]->setFont(it->second.font);
        // A colour set for the state wins; without one a selected title is white on the tinted
        // fill and the others take the tint.
        m_labels[i]->setTextColor(it->second.color.value_or(selected ? UIColor::whiteColor() : m_tint));
    }
    setNeedsLayout();
    setNeedsDisplay();
}

CGRect UISegmentedControl::segmentRect(size_t index) const {
    double width = m_labels.empty() ? 0 : bounds().size.width / static_cast<double>(m_labels.size());
    return CGRectMake(width * static_cast<double>(index), 0, width, bounds().size.height);
}

long UISegmentedControl::segmentAtPoint(CGPoint point) const {
    if (m_labels.empty() || !CGRectContainsPoint(bounds(), point))
        return kNoSegment;
    double width = bounds().size.width / static_cast<double>(m_labels.size());
    auto index = static_cast<long>(std::floor(point.x / width));
    // Rounding in the division could give an index one past the end near the right edge, so the
    // last segment takes it. In a control 300 wide with three segments, x 150 gives 1.
    return std::min(index, static_cast<long>(m_labels.size()) - 1);
}

void UISegmentedControl::layoutSubviews() {
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setFrame(CGRectInset(segmentRect(i), 2, 0));
}

// The unselected segments stay clear, so the control sits on whatever is below it.
void UISegmentedControl::drawRect(CGRect) {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || m_tint.alpha() <= 0 || m_labels.empty())
        return;
    context->setFillColor(m_tint);
    if (m_selected != kNoSegment)
        context->fillRect(segmentRect(static_cast<size_t>(m_selected)));
    // Starts at 1 because dividers stand between segments; each is 1 wide and centred on the
    // boundary, so one at 100 covers 99.5 to 100.5.
    for (size_t i = 1; i < m_labels.size(); ++i)
        context->fillRect(CGRectMake(segmentRect(i).origin.x - 0.5, 0, 1, bounds().size.height));
    context->setStrokeColor(m_tint);
    context->setLineWidth(1);
    // The inset of half the line width keeps the whole stroke inside the bounds.
    context->strokeRect(CGRectInset(bounds(), 0.5, 0.5));
}

// Overridable like the other touch methods: a subclass may act before or after.
void UISegmentedControl::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    long index = kNoSegment;
    if (isEnabled() && !touches.empty())
        index = segmentAtPoint(touches.front()->locationInView(this));
    UIControl::touchesEnded(touches, event);
    if (index == kNoSegment || index == m_selected)
        return;
    // The selection changes before the event goes out, so a handler reads the new index. A tap on
    // the selected segment has already returned and sends nothing.
    selectSegment(index);
    sendActionsForControlEvents(UIControlEventValueChanged, event);
}
