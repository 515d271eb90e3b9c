#include "platform/ui/UITableView.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>

UITableView::UITableView(CGRect frame) : UIScrollView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    setAlwaysBounceVertical(true);
    m_tap = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& tap) { handleTap(tap.locationInView(this)); });
}

UITableView::~UITableView() = default;

void UITableView::didMoveToSuperview() {
    UIScrollView::didMoveToSuperview();
    if (!m_tap->view())
        addGestureRecognizer(m_tap);
}

void UITableView::setTableDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
    m_tableDelegate = delegate;
    setDelegate(std::move(delegate));
}

void UITableView::registerClass(const std::string& identifier, CellFactory factory) {
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewCell>
UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto& waiting = m_reusable[identifier];
    if (!waiting.empty()) {
        auto cell = waiting.back();
        waiting.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = m_factories.find(identifier);
    if (it == m_factories.end() || !it->second) {
        platform::GraphicsLog::warn("table: no cell class registered for \"" + identifier + "\"");
        return nullptr;
    }
    m_cellsMade++;
    return it->second(identifier);
}

long UITableView::numberOfRowsInSection(long section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_rowCounts[static_cast<size_t>(section)];
}

void UITableView::reloadData() {
    for (auto& [path, cell] : m_visible) {
        cell->removeFromSuperview();
        m_reusable[cell->reuseIdentifier()].push_back(cell);
    }
    m_visible.clear();
    m_rowCounts.clear();
    m_rowTops.assign(1, 0);
    auto source = m_dataSource.lock();
    auto delegate = m_tableDelegate.lock();
    if (source) {
        // Counts below zero from a faulty source are taken as empty.
        long sections = std::max(0L, source->numberOfSectionsInTableView(*this));
        for (long s = 0; s < sections; ++s) {
            long rows = std::max(0L, source->numberOfRowsInSection(*this, s));
            m_rowCounts.push_back(rows);
            for (long r = 0; r < rows; ++r) {
                double h = delegate ? delegate->heightForRowAtIndexPath(*this, {s, r}) : 44;
                m_rowTops.push_back(m_rowTops.back() + std::max(0.0, h));
            }
        }
    }
    if (m_selected && m_selected->row >= numberOfRowsInSection(m_selected->section))
        m_selected.reset();
    setContentSize(CGSizeMake(bounds().size.width, m_rowTops.back()));
    // Fewer rows than before must not leave the view past the end of the content.
    if (contentOffset().y > maximumOffset().y)
        setContentOffset(CGPointMake(contentOffset().x, maximumOffset().y));
    setNeedsLayout();
    layoutIfNeeded();
}

long UITableView::flatIndex(NSIndexPath path) const {
    if (path.section < 0 || path.section >= numberOfSections() || path.row < 0 ||
        path.row >= numberOfRowsInSection(path.section))
        return -1;
    long index = 0;
    for (long s = 0; s < path.section; ++s)
        index += m_rowCounts[static_cast<size_t>(s)];
    return index + path.row;
}

std::optional<NSIndexPath> UITableView::pathOfFlatIndex(long index) const {
    for (long s = 0; s < numberOfSections(); ++s) {
        long rows = m_rowCounts[static_cast<size_t>(s)];
        if (index < rows)
            return NSIndexPath{s, index};
        index -= rows;
    }
    return std::nullopt;
}

CGRect UITableView::rectForRowAtIndexPath(NSIndexPath path) const {
    long i = flatIndex(path);
    if (i < 0)
        return CGRectZero;
    auto u = static_cast<size_t>(i);
    return CGRectMake(0, m_rowTops[u], bounds().size.width, m_rowTops[u + 1] - m_rowTops[u]);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
    if (m_rowTops.size() < 2 || point.y < 0 || point.y >= m_rowTops.back())
        return std::nullopt;
    auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), point.y);
    return pathOfFlatIndex(static_cast<long>(it - m_rowTops.begin()) - 1);
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    for (auto& [path, visible] : m_visible) {
        if (visible.get() == cell)
            return path;
    }
    return std::nullopt;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(NSIndexPath path) const {
    auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    for (auto& [path, cell] : m_visible)
        cells.push_back(cell);
    return cells;
}

void UITableView::scrollToRowAtIndexPath(NSIndexPath path, bool animated) {
    CGRect row = rectForRowAtIndexPath(path);
    if (flatIndex(path) < 0) {
        platform::GraphicsLog::warn("table: no row to scroll to");
        return;
    }
    CGPoint target{contentOffset().x, std::clamp(row.origin.y, minimumOffset().y, maximumOffset().y)};
    setContentOffset(target, animated);
}

void UITableView::selectRowAtIndexPath(NSIndexPath path, bool animated) {
    if (m_selected)
        deselectRowAtIndexPath(*m_selected, animated);
    if (flatIndex(path) < 0)
        return;
    m_selected = path;
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setSelected(true, animated);
}

void UITableView::deselectRowAtIndexPath(NSIndexPath path, bool animated) {
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setSelected(false, animated);
    if (m_selected == path)
        m_selected.reset();
}

void UITableView::handleTap(CGPoint point) {
    if (!m_allowsSelection)
        return;
    auto path = indexPathForRowAtPoint(point);
    if (!path)
        return;
    selectRowAtIndexPath(*path, false);
    if (auto delegate = m_tableDelegate.lock())
        delegate->didSelectRowAtIndexPath(*this, *path);
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    tileVisibleRows();
}

// Rows that left the visible band give their cells back first, so that the rows
// coming in reuse them rather than making new ones.
void UITableView::tileVisibleRows() {
    auto source = m_dataSource.lock();
    CGRect visible = bounds();
    double top = visible.origin.y;
    double bottom = CGRectGetMaxY(visible);
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        CGRect row = rectForRowAtIndexPath(it->first);
        if (flatIndex(it->first) < 0 || CGRectGetMaxY(row) <= top || row.origin.y >= bottom) {
            it->second->removeFromSuperview();
            m_reusable[it->second->reuseIdentifier()].push_back(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    if (!source || m_rowTops.size() < 2)
        return;
    auto first = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), std::max(0.0, top));
    long index = std::max(0L, static_cast<long>(first - m_rowTops.begin()) - 1);
    for (; index + 1 < static_cast<long>(m_rowTops.size()); ++index) {
        if (m_rowTops[static_cast<size_t>(index)] >= bottom)
            break;
        auto path = pathOfFlatIndex(index);
        if (!path || m_visible.count(*path))
            continue;
        auto cell = source->cellForRowAtIndexPath(*this, *path);
        if (!cell) {
            platform::GraphicsLog::warn("table: the data source gave no cell for a row");
            continue;
        }
        cell->setFrame(rectForRowAtIndexPath(*path));
        cell->setSelected(m_selected == path);
        insertSubview(cell, 0);
        m_visible[*path] = cell;
    }
}
