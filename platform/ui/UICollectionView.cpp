/*
 * Shows a scrolling grid that holds cells only for the items in view. reloadData reads the counts
 * from the data source, layoutSubviews runs the flow layout when the width has changed, and tile
 * matches the cells in m_visible to the visible rectangle. A cell that leaves goes through recycle
 * into a pool, from which the data source can dequeue it again. The counts are empty before the
 * first reloadData, so nothing appears until then. Selection is kept by path, apart from the
 * cells, and so survives scrolling.
 */
#include "platform/ui/UICollectionView.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>

namespace {

// Counts past this are a faulty data source, not a grid anyone scrolls.
constexpr long kMaxItems = 1000000;

void warnCollection(const std::string& message) {
    platform::GraphicsLog::warn("collection: " + message);
}

// A count of -3 becomes 0 and 2000000 becomes 1000000, each with a warning. The limit holds for
// the sections and for the items of each section, not for their sum.
long saneCount(long count, const char* what) {
    if (count < 0 || count > kMaxItems) {
        warnCollection(std::string("the data source gave ") + std::to_string(count) + " " + what);
        return std::clamp(count, 0L, kMaxItems);
    }
    return count;
}

} // namespace

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame),
      m_layout(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {
    setBackgroundColor(UIColor::blackColor());
    // The view owns the recogniser, so the closure holds a plain pointer; an owning one would form
    // a cycle and keep both alive.
    m_tap = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& tap) { handleTap(tap.locationInView(this)); });
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::didMoveToSuperview() {
    UIScrollView::didMoveToSuperview();
    // The test keeps the recogniser from being added again when the view changes its superview.
    if (!m_tap->view())
        addGestureRecognizer(m_tap);
}

void UICollectionView::setCollectionDelegate(std::weak_ptr<UICollectionViewDelegate> delegate) {
    // Copied here before the move below: this class uses it for selection, the base class for
    // scrolling.
    m_collectionDelegate = delegate;
    setDelegate(std::move(delegate));
}

void UICollectionView::registerClass(const std::string& identifier, CellFactory factory) {
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell>
UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier, NSIndexPath) {
    auto& waiting = m_reusable[identifier];
    if (!waiting.empty()) {
        auto cell = waiting.back();
        waiting.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = m_factories.find(identifier);
    if (it == m_factories.end() || !it->second) {
        warnCollection("no cell class registered for \"" + identifier + "\"");
        return nullptr;
    }
    auto cell = it->second(identifier);
    if (cell)
        ++m_cellsMade;
    return cell;
}

long UICollectionView::numberOfItemsInSection(long section) const {
    return section >= 0 && section < numberOfSections() ? m_counts[static_cast<size_t>(section)] : 0;
}

void UICollectionView::recycle(const std::shared_ptr<UICollectionViewCell>& cell) {
    cell->removeFromSuperview();
    // The pool is chosen by the cell's own identifier, so a factory has to build the cell with the
    // identifier it was given, or the cell waits under another name.
    m_reusable[cell->reuseIdentifier()].push_back(cell);
}

void UICollectionView::reloadData() {
    for (auto& [path, cell] : m_visible)
        recycle(cell);
    m_visible.clear();
    m_counts.clear();
    if (auto source = m_dataSource.lock()) {
        long sections = saneCount(source->numberOfSectionsInCollectionView(*this), "sections");
        for (long s = 0; s < sections; ++s)
            m_counts.push_back(saneCount(source->numberOfItemsInSection(*this, s), "items"));
    }
    // Has to follow the refilled counts: a selected row 7 is dropped if its section now has 7
    // items. With no data source every section counts 0, so the whole selection goes.
    std::erase_if(m_selected, [this](NSIndexPath p) { return p.row >= numberOfItemsInSection(p.section); });
    // Differs from any real width, so the next layout pass prepares the frames afresh even if the
    // width is the same; tile does nothing until then.
    m_laidOutWidth = -1;
    setNeedsLayout();
    layoutIfNeeded();
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    double width = bounds().size.width;
    if (width != m_laidOutWidth) {
        m_layout->prepareLayout(width, m_counts);
        setContentSize(m_layout->collectionViewContentSize());
        m_laidOutWidth = width;
        // The content may have become shorter: with a maximum of 400, an offset of 600 is pulled
        // back to 400 rather than showing empty space past the end.
        if (contentOffset().y > maximumOffset().y)
            setContentOffset(CGPointMake(contentOffset().x, maximumOffset().y));
    }
    tile();
}

// Items that left the visible area give their cells back before new ones are asked for.
void UICollectionView::tile() {
    if (m_laidOutWidth < 0)
        return;
    CGRect visible = bounds();
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        CGRect frame = m_layout->frameForItemAtIndexPath(it->first);
        if (CGRectIsEmpty(frame) || !CGRectIntersectsRect(frame, visible)) {
            recycle(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    auto source = m_dataSource.lock();
    if (!source)
        return;
    for (NSIndexPath path : m_layout->indexPathsInRect(visible)) {
        if (m_visible.count(path))
            continue;
        auto cell = source->cellForItemAtIndexPath(*this, path);
        // Nothing is recorded for a null cell, so the item is asked for again on the next pass.
        if (!cell) {
            warnCollection("the data source gave no cell for item " + std::to_string(path.row));
            continue;
        }
        cell->setFrame(m_layout->frameForItemAtIndexPath(path));
        // Set either way, since a reused cell still carries the flag of its former item.
        cell->setSelected(std::find(m_selected.begin(), m_selected.end(), path) != m_selected.end());
        insertSubview(cell, 0);
        m_visible[path] = cell;
    }
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(NSIndexPath path) const {
    auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    for (auto& [path, cell] : m_visible)
        cells.push_back(cell);
    return cells;
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) const {
    // A rectangle of 1 by 1 can touch a neighbour that the point itself misses, so each candidate
    // is tested again; a point in a gap gives nullopt.
    for (NSIndexPath path : m_layout->indexPathsInRect(CGRectMake(point.x, point.y, 1, 1)))
        if (CGRectContainsPoint(m_layout->frameForItemAtIndexPath(path), point))
            return path;
    return std::nullopt;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForSelectedItems() const {
    return m_selected;
}

// Keeps at most one item selected and does not call the delegate, which is left to handleTap. A
// path outside the items leaves the old selection alone. An item out of view is only recorded, and
// tile marks its cell when it appears.
void UICollectionView::selectItemAtIndexPath(NSIndexPath path) {
    if (path.row < 0 || path.row >= numberOfItemsInSection(path.section))
        return;
    for (auto& old : m_selected)
        if (auto cell = cellForItemAtIndexPath(old))
            cell->setSelected(false);
    m_selected = {path};
    if (auto cell = cellForItemAtIndexPath(path))
        cell->setSelected(true);
}

void UICollectionView::deselectItemAtIndexPath(NSIndexPath path) {
    std::erase(m_selected, path);
    if (auto cell = cellForItemAtIndexPath(path))
        cell->setSelected(false);
}

void UICollectionView::handleTap(CGPoint point) {
    auto path = indexPathForItemAtPoint(point);
    if (!path)
        return;
    // Locked once for both calls, so the delegate stays alive between them; with no delegate the
    // tap still selects.
    auto delegate = m_collectionDelegate.lock();
    if (delegate && !delegate->shouldSelectItemAtIndexPath(*this, *path))
        return;
    selectItemAtIndexPath(*path);
    if (delegate)
        delegate->didSelectItemAtIndexPath(*this, *path);
}
