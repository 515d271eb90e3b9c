/*
 * Shows columns of rows from a data source and lets a vertical drag turn them. Row counts and
 * selections are cached per component by the reload methods, so a new data source takes effect
 * only after a reload. A drag is kept apart from the selection, as a column and a fraction of rows
 * moved, which drawing and visibleTitlesInComponent add in; when the pan ends, the nearest row
 * becomes the selection. Titles and column widths are asked of the delegate when needed.
 */
#include "platform/ui/UIPickerView.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {
// Counts past this are a faulty data source.
constexpr long kMaxRows = 100000;
} // namespace

double UIPickerViewDelegate::widthForComponent(UIPickerView& picker, long) {
    // At least one, so a picker that has not been loaded does not divide by zero.
    long n = std::max(1L, picker.numberOfComponents());
    return picker.bounds().size.width / static_cast<double>(n);
}

UIPickerView::UIPickerView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    setContentMode(UIViewContentMode::Redraw);
    setClipsToBounds(true);
    m_pan = std::make_shared<UIPanGestureRecognizer>([this](UIGestureRecognizer&) { handlePan(); });
}

UIPickerView::~UIPickerView() = default;

void UIPickerView::didMoveToSuperview() {
    // In the constructor no shared_ptr owns the view yet, so the pan is added here. The check
    // keeps a later move to another superview from adding it again.
    if (!m_pan->view())
        addGestureRecognizer(m_pan);
}

void UIPickerView::setRowHeight(double height) {
    // Dragging and the count of visible rows divide by this height, so it must stay above zero.
    m_rowHeight = std::max(1.0, height);
    setNeedsDisplay();
}

void UIPickerView::reloadAllComponents() {
    auto source = m_dataSource.lock();
    long components = source ? std::clamp(source->numberOfComponentsInPickerView(*this), 0L, 100L) : 0;
    // The sizes must be set before the loop, since reloadComponent checks its index against
    // m_rows. Selections are resized rather than cleared, so they survive a reload where the rows
    // still exist.
    m_rows.assign(static_cast<size_t>(components), 0);
    m_selected.resize(static_cast<size_t>(components), 0);
    for (long c = 0; c < components; ++c)
        reloadComponent(c);
    setNeedsDisplay();
}

void UIPickerView::reloadComponent(long component) {
    auto source = m_dataSource.lock();
    if (!source || component < 0 || component >= numberOfComponents())
        return;
    auto c = static_cast<size_t>(component);
    m_rows[c] = std::clamp(source->numberOfRowsInComponent(*this, component), 0L, kMaxRows);
    // If only 3 rows are left, a selection of 5 becomes 2. With no rows 0 is stored, but
    // selectedRowInComponent answers -1.
    m_selected[c] = std::clamp(m_selected[c], 0L, std::max(0L, m_rows[c] - 1));
    setNeedsDisplay();
}

long UIPickerView::numberOfRowsInComponent(long component) const {
    return component >= 0 && component < numberOfComponents() ? m_rows[static_cast<size_t>(component)] : 0;
}

long UIPickerView::selectedRowInComponent(long component) const {
    if (component < 0 || component >= numberOfComponents() || m_rows[static_cast<size_t>(component)] == 0)
        return -1;
    return m_selected[static_cast<size_t>(component)];
}

void UIPickerView::selectRow(long row, long component, bool) {
    if (component < 0 || component >= numberOfComponents())
        return;
    auto c = static_cast<size_t>(component);
    // The delegate is not told here; didSelectRow is sent from handlePan, after a drag by the
    // user.
    m_selected[c] = std::clamp(row, 0L, std::max(0L, m_rows[c] - 1));
    setNeedsDisplay();
}

double UIPickerView::componentWidth(long component) const {
    auto delegate = m_delegate.lock();
    if (delegate)
        return delegate->widthForComponent(const_cast<UIPickerView&>(*this), component);
    return bounds().size.width / static_cast<double>(std::max(1L, numberOfComponents()));
}

CGRect UIPickerView::rectForComponent(long component) const {
    double x = 0;
    // Widths may differ by column, so the left edge is the sum of those before it.
    for (long c = 0; c < component; ++c)
        x += componentWidth(c);
    return CGRectMake(x, 0, componentWidth(component), bounds().size.height);
}

std::vector<std::string> UIPickerView::visibleTitlesInComponent(long component) const {
    std::vector<std::string> titles;
    auto delegate = m_delegate.lock();
    long rows = numberOfRowsInComponent(component);
    if (!delegate || rows == 0)
        return titles;
    long centre = selectedRowInComponent(component);
    // Dragging down brings earlier rows to the middle: row 5 dragged 2.2 rows down gives 2.8, so
    // row 3 is the centre.
    if (component == m_dragComponent)
        centre = std::lround(static_cast<double>(centre) - m_dragRows);
    // Rounded up so that partly visible rows count: a height of 216 with rows of 32 gives 3.375,
    // so 4 rows on each side of the centre.
    long half = static_cast<long>(std::ceil(bounds().size.height / m_rowHeight / 2));
    for (long r = centre - half; r <= centre + half; ++r)
        if (r >= 0 && r < rows)
            titles.push_back(delegate->titleForRow(const_cast<UIPickerView&>(*this), r, component));
    return titles;
}

void UIPickerView::handlePan() {
    auto state = m_pan->state();
    if (state == UIGestureRecognizerState::Began) {
        // The column is chosen once, when the drag begins, so a finger that strays sideways keeps
        // turning the same one. A drag outside the columns leaves -1 and is ignored.
        CGPoint at = m_pan->locationInView(this);
        m_dragComponent = -1;
        for (long c = 0; c < numberOfComponents(); ++c)
            if (CGRectContainsPoint(rectForComponent(c), at))
                m_dragComponent = c;
    }
    if (m_dragComponent < 0)
        return;
    m_dragRows = m_pan->translationInView(this).y / m_rowHeight;
    setNeedsDisplay();
    if (state != UIGestureRecognizerState::Ended && state != UIGestureRecognizerState::Cancelled)
        return;
    // The drag state is cleared before the delegate is called, so a delegate that reads the titles
    // sees the settled column and not the drag added a second time.
    long component = m_dragComponent;
    long row = std::lround(static_cast<double>(selectedRowInComponent(component)) - m_dragRows);
    m_dragComponent = -1;
    m_dragRows = 0;
    selectRow(row, component, true);
    // A cancelled drag also settles on a row, but is not reported. The row is read back because
    // selectRow clamps it: a drag to row -2 ends on row 0.
    if (state == UIGestureRecognizerState::Ended)
        if (auto delegate = m_delegate.lock())
            delegate->didSelectRow(*this, selectedRowInComponent(component), component);
}

void UIPickerView::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    auto delegate = m_delegate.lock();
    if (!context || !delegate)
        return;
    double middle = bounds().size.height / 2;
    context->setFillColor(UIColor::colorWithWhite(0.8, 1));
    // Two thin lines bound a band one row high around the middle, where the selected row rests.
    context->fillRect(CGRectMake(0, middle - m_rowHeight / 2, bounds().size.width, 0.5));
    context->fillRect(CGRectMake(0, middle + m_rowHeight / 2 - 0.5, bounds().size.width, 0.5));
    NSAttributes looks{{NSFontAttributeName, UIFont::systemFontOfSize(20)},
                       {NSForegroundColorAttributeName, UIColor::blackColor()}};
    for (long c = 0; c < numberOfComponents(); ++c) {
        CGRect column = rectForComponent(c);
        double shift = c == m_dragComponent ? m_dragRows : 0;
        long selected = selectedRowInComponent(c);
        for (long r = 0; r < numberOfRowsInComponent(c); ++r) {
            // This is the middle of the row: with a height of 216, rows of 32 and row 5 selected,
            // row 6 lies at 108 + 32 = 140.
            double y = middle + (static_cast<double>(r - selected) + shift) * m_rowHeight;
            // Skipped before the title is asked for, so a long column costs the delegate only the
            // rows near the view.
            if (y < -m_rowHeight || y > bounds().size.height + m_rowHeight)
                continue;
            NSAttributedString title(delegate->titleForRow(*this, r, c), looks);
            CGSize size = title.size();
            title.drawAtPoint(CGPointMake(CGRectGetMidX(column) - size.width / 2, y - size.height / 2));
        }
    }
}
