/*
 * Shows a long list by keeping cells just for the rows in the visible band. The data source's
 * counts and the delegate's heights are turned into m_geometry, and each layout pass runs tile,
 * which recycles what has left the band and then fills the gaps from it. m_visible, m_headers and
 * m_footers hold what is on screen, while the reuse pools hold what waits. A change of data comes
 * in through reloadData, which starts afresh, or through applyUpdate, which carries surviving
 * cells over to their new index paths and animates the difference.
 */
#include "platform/ui/UITableView.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/TableSectionIndexView.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITableViewHeaderFooterView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double kUpdateSeconds = 0.3;
// Counts past these are a faulty data source, not a list anyone scrolls.
constexpr long kMaxSections = 100000;
constexpr long kMaxRows = 1000000;
constexpr double kSwipeDistance = 30;
// Views made from plain titles wait in the header pool under this name, so other identifiers do
// not mix with them.
const char* const kTitleHeaderIdentifier = "UITableViewTitleHeader";

void warnTable(const std::string& message) {
    platform::GraphicsLog::warn("table: " + message);
}

// Brings a count into 0 to limit with a warning, so the loops and allocations that use it stay
// bounded. rebuildGeometry and applyUpdate both count through here, which keeps their numbers
// comparable when an update is checked.
long saneCount(long count, long limit, const char* what) {
    if (count < 0) {
        warnTable(std::string("the data source gave a negative number of ") + what);
        return 0;
    }
    if (count > limit) {
        warnTable(std::string("the data source gave too many ") + what + ": " + std::to_string(count));
        return limit;
    }
    return count;
}

} // namespace

// Decides between scrolling and swiping a row, and keeps the table's tap off
// buttons inside cells and off the section index.
class UITableView::GestureArbiter : public UIGestureRecognizerDelegate {
public:
    explicit GestureArbiter(UITableView* table) : m_table(table) {}
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override {
        return m_table->swipeMayBegin(*recognizer);
    }
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override {
        // The swipe and the scroll pan take touches everywhere; just the tap is choosy.
        if (recognizer != m_table->m_tap.get())
            return true;
        // Climbs from the touched view up to the table, so a touch on a view nested inside a
        // button or inside the index is turned away too.
        for (auto v = touch->view(); v && v.get() != m_table; v = v->superview())
            if (dynamic_cast<UIControl*>(v.get()) || v == m_table->m_indexView)
                return false;
        return true;
    }

private:
    UITableView* m_table;
};

// What one insert, delete or reload changes.
struct UITableView::Update {
    // Inserted entries are numbered as in the data after the change and deleted ones as in the
    // data before it. A reload lists the same entries in both.
    std::vector<long> insertedSections;
    std::vector<long> deletedSections;
    std::vector<NSIndexPath> insertedRows;
    std::vector<NSIndexPath> deletedRows;
};

UITableView::UITableView(CGRect frame, UITableViewStyle style) : UIScrollView(frame), m_style(style) {
    setBackgroundColor(style == UITableViewStyle::Grouped ? UIColor::colorWithWhite(0.94, 1)
                                                          : UIColor::whiteColor());
    setAlwaysBounceVertical(true);
    // One arbiter serves the tap, the swipe and the scroll view's own pan. swipeMayBegin relies on
    // this: whatever is not the tap it treats as a pan.
    m_arbiter = std::make_shared<GestureArbiter>(this);
    m_tap = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& tap) { handleTap(tap.locationInView(this)); });
    m_tap->setDelegate(m_arbiter);
    m_swipe = std::make_shared<UIPanGestureRecognizer>([this](UIGestureRecognizer&) { handleSwipe(); });
    m_swipe->setDelegate(m_arbiter);
    panGestureRecognizer()->setDelegate(m_arbiter);
}

UITableView::~UITableView() = default;

void UITableView::didMoveToSuperview() {
    UIScrollView::didMoveToSuperview();
    // A table can change its superview more than once; a recognizer that already has a view is not
    // added again.
    if (!m_tap->view())
        addGestureRecognizer(m_tap);
    if (!m_swipe->view())
        addGestureRecognizer(m_swipe);
}

// The same object is also given to the scroll view, which sends it the scrolling calls. A plain
// setDelegate changes just that half and leaves the row callbacks with the old delegate.
void UITableView::setTableDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
    m_tableDelegate = delegate;
    setDelegate(std::move(delegate));
}

// Reuse.

void UITableView::registerClass(const std::string& identifier, CellFactory factory) {
    m_factories[identifier] = std::move(factory);
}

// Takes the cell recycled last under this identifier, or has the registered factory make one. The
// caller must be ready for null, which comes back when no usable factory is registered or when the
// factory itself gives none.
std::shared_ptr<UITableViewCell>
UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto& waiting = m_reusable[identifier];
    if (!waiting.empty()) {
        auto cell = waiting.back();
        waiting.pop_back();
        // Runs as a cell leaves the pool, not as it enters, so a waiting cell keeps its old
        // content until it is needed.
        cell->prepareForReuse();
        return cell;
    }
    // Nothing registered is no fault: the caller makes the cell itself.
    auto it = m_factories.find(identifier);
    if (it == m_factories.end() || !it->second)
        return nullptr;
    auto cell = it->second(identifier);
    // Counts what the factories made; cells taken from the pool do not add to it.
    if (cell)
        m_cellsMade++;
    return cell;
}

void UITableView::registerHeaderFooterClass(const std::string& identifier, HeaderFooterFactory factory) {
    m_headerFactories[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewHeaderFooterView>
UITableView::dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier) {
    auto& waiting = m_reusableHeaders[identifier];
    if (!waiting.empty()) {
        auto view = waiting.back();
        waiting.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto it = m_headerFactories.find(identifier);
    if (it == m_headerFactories.end() || !it->second) {
        warnTable("no header or footer class registered for \"" + identifier + "\"");
        return nullptr;
    }
    return it->second(identifier);
}

// Takes the cell off the screen and puts it in the pool for its identifier. It leaves m_visible
// alone, so the caller has to erase the entry, or the same cell could be handed out for a second
// row.
void UITableView::recycleCell(const std::shared_ptr<UITableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->hideDeleteConfirmation(false);
    // A leaving animation ends with the cell transparent and perhaps shifted. Both are undone
    // here, and without animation, since recycling can happen inside someone's animation block.
    UIView::performWithoutAnimation([&] {
        cell->setAlpha(1);
        cell->setTransform(CGAffineTransformIdentity);
    });
    m_reusable[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::recycleSupplementary(const std::shared_ptr<UIView>& view) {
    view->removeFromSuperview();
    // Views of other classes carry no reuse identifier and are simply let go.
    if (auto reusable = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view))
        m_reusableHeaders[reusable->reuseIdentifier()].push_back(reusable);
}

// Looks.

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (m_tableHeader)
        m_tableHeader->removeFromSuperview();
    m_tableHeader = std::move(view);
    if (m_tableHeader)
        addSubview(m_tableHeader);
    // The header's height offsets all rows and is read when the geometry is built, so the whole
    // table is loaded again.
    reloadData();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (m_tableFooter)
        m_tableFooter->removeFromSuperview();
    m_tableFooter = std::move(view);
    if (m_tableFooter)
        addSubview(m_tableFooter);
    reloadData();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
    m_separatorStyle = style;
    for (auto& [path, cell] : m_visible)
        styleCell(*cell, path);
}

void UITableView::setSeparatorColor(const UIColor& color) {
    m_separatorColor = color;
    for (auto& [path, cell] : m_visible)
        styleCell(*cell, path);
}

void UITableView::setSeparatorInset(UIEdgeInsets inset) {
    m_separatorInset = inset;
    for (auto& [path, cell] : m_visible)
        styleCell(*cell, path);
}

void UITableView::styleCell(UITableViewCell& cell, NSIndexPath path) const {
    // The plain style draws no line under a section's last row.
    bool last = path.row + 1 == numberOfRowsInSection(path.section);
    // With a single section even the plain style keeps the line under the last row, as no header
    // or footer of a next section follows it.
    bool shown = m_separatorStyle == UITableViewCellSeparatorStyle::SingleLine &&
                 !(last && m_style == UITableViewStyle::Plain && numberOfSections() > 1);
    cell.setSeparator(m_separatorColor, m_separatorInset.left, shown);
}

// Data.

double UITableView::headerHeight(long section, UITableViewDelegate* delegate, UITableViewDataSource* source) {
    // A height from the delegate wins, 0 included; just the automatic value falls through to the
    // defaults, which depend on the style and on whether there is a title. In the plain style an
    // untitled section then gets 0, and tileSupplementary shows no header for it even if the
    // delegate has a view.
    double h = delegate ? delegate->heightForHeaderInSection(*this, section) : UITableViewAutomaticDimension;
    if (h != UITableViewAutomaticDimension)
        return h;
    bool titled = source && !source->titleForHeaderInSection(*this, section).empty();
    if (m_style == UITableViewStyle::Grouped)
        return titled ? 38 : 18;
    return titled ? 22 : 0;
}

double UITableView::footerHeight(long section, UITableViewDelegate* delegate, UITableViewDataSource* source) {
    double h = delegate ? delegate->heightForFooterInSection(*this, section) : UITableViewAutomaticDimension;
    if (h != UITableViewAutomaticDimension)
        return h;
    bool titled = source && !source->titleForFooterInSection(*this, section).empty();
    if (m_style == UITableViewStyle::Grouped)
        return titled ? 38 : 18;
    return titled ? 22 : 0;
}

// Heights are all asked here, before any cell of them exists.
void UITableView::rebuildGeometry() {
    auto source = m_dataSource.lock();
    // Tells layoutSubviews whether a first load is still due. Without a source it goes back to
    // false, so a source set later is picked up by a layout pass.
    m_loaded = source != nullptr;
    auto delegate = m_tableDelegate.lock();
    m_geometry.reset(m_tableHeader ? m_tableHeader->frame().size.height : 0);
    if (source) {
        long sections = saneCount(source->numberOfSectionsInTableView(*this), kMaxSections, "sections");
        std::vector<double> heights;
        for (long s = 0; s < sections; ++s) {
            long rows = saneCount(source->numberOfRowsInSection(*this, s), kMaxRows, "rows");
            // One buffer serves all sections; the loop below overwrites every entry that resize
            // leaves in it.
            heights.resize(static_cast<size_t>(rows));
            for (long r = 0; r < rows; ++r)
                heights[static_cast<size_t>(r)] =
                    delegate ? delegate->heightForRowAtIndexPath(*this, {s, r}) : 44;
            m_geometry.addSection(headerHeight(s, delegate.get(), source.get()), heights,
                                  footerHeight(s, delegate.get(), source.get()));
        }
    }
    m_geometry.finish(m_tableFooter ? m_tableFooter->frame().size.height : 0);
    // A selection outlives a reload as long as its index path still exists, whatever the row now
    // shows.
    if (m_selected && !m_geometry.contains(*m_selected))
        m_selected.reset();
    setContentSize(CGSizeMake(bounds().size.width, m_geometry.contentHeight()));
}

// Empties the screen into the pools, measures everything again and fills the visible band before
// returning, so callers can ask for cells right away.
void UITableView::reloadData() {
    // Has to run while m_visible still holds the swiped cell, as it looks the cell up there.
    hideDeleteConfirmation();
    for (auto& [path, cell] : m_visible)
        recycleCell(cell);
    m_visible.clear();
    for (auto* views : {&m_headers, &m_footers}) {
        for (auto& [section, view] : *views)
            recycleSupplementary(view);
        views->clear();
    }
    rebuildGeometry();
    // Fewer rows than before must not leave the view past the end of the content.
    if (contentOffset().y > maximumOffset().y)
        setContentOffset(CGPointMake(contentOffset().x, maximumOffset().y));
    updateIndex();
    setNeedsLayout();
    layoutIfNeeded();
}

// Geometry queries.

CGRect UITableView::rectForRowAtIndexPath(NSIndexPath path) const {
    return m_geometry.rowRect(path, bounds().size.width);
}

CGRect UITableView::rectForHeaderInSection(long section) const {
    return m_geometry.headerRect(section, bounds().size.width);
}

CGRect UITableView::rectForSection(long section) const {
    return m_geometry.sectionRect(section, bounds().size.width);
}

// Only the height of the point counts, so a point left or right of the table still finds its row.
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
    return m_geometry.rowAt(point.y);
}

// Compares pointers among the cells on screen. A cell in the pool, or one still fading out after a
// delete, has no index path.
std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    for (auto& [path, visible] : m_visible)
        if (visible.get() == cell)
            return path;
    return std::nullopt;
}

// Null for a row outside the visible band, even though the row exists; callers must check.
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

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<NSIndexPath> paths;
    for (auto& [path, cell] : m_visible)
        paths.push_back(path);
    return paths;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section) const {
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(long section) const {
    auto it = m_footers.find(section);
    return it == m_footers.end() ? nullptr : it->second;
}

void UITableView::scrollToRowAtIndexPath(NSIndexPath path, bool animated) {
    scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, animated);
}

void UITableView::scrollToRowAtIndexPath(NSIndexPath path, UITableViewScrollPosition position,
                                         bool animated) {
    if (!m_geometry.contains(path)) {
        warnTable("no row to scroll to");
        return;
    }
    // For a row from 600 to 644 in a view 400 high, Top aims at 600, Middle at 622 - 200 = 422 and
    // Bottom at 644 - 400 = 244.
    CGRect row = rectForRowAtIndexPath(path);
    double visible = bounds().size.height;
    double y = row.origin.y;
    if (position == UITableViewScrollPosition::Middle)
        y = CGRectGetMidY(row) - visible / 2;
    else if (position == UITableViewScrollPosition::Bottom)
        y = CGRectGetMaxY(row) - visible;
    else if (position == UITableViewScrollPosition::None)
        y = std::clamp(contentOffset().y, CGRectGetMaxY(row) - visible, row.origin.y);
    // The limits come last, so a row near the end of the list may stop short of the position asked
    // for.
    CGPoint target{contentOffset().x, std::clamp(y, minimumOffset().y, maximumOffset().y)};
    setContentOffset(target, animated);
}

// Selection.

void UITableView::selectRowAtIndexPath(NSIndexPath path, bool animated) {
    if (m_selected)
        deselectRowAtIndexPath(*m_selected, animated);
    if (!m_geometry.contains(path))
        return;
    m_selected = path;
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setSelected(true, animated);
}

void UITableView::deselectRowAtIndexPath(NSIndexPath path, bool animated) {
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setSelected(false, animated);
    // Deselecting some other row leaves the current selection as it is.
    if (m_selected == path)
        m_selected.reset();
}

void UITableView::handleTap(CGPoint point) {
    // A tap anywhere while a delete button shows only puts the row back.
    if (m_swiped) {
        hideDeleteConfirmation();
        return;
    }
    if (!m_allowsSelection)
        return;
    auto path = indexPathForRowAtPoint(point);
    if (!path)
        return;
    // The selection is in place before the delegate hears of it, so a delegate that deselects the
    // row at once has the last word.
    selectRowAtIndexPath(*path, false);
    if (auto delegate = m_tableDelegate.lock())
        delegate->didSelectRowAtIndexPath(*this, *path);
}

// Tiling.

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // The first load happens here when a source was set without a reloadData.
    if (!m_loaded && !m_dataSource.expired()) {
        rebuildGeometry();
        updateIndex();
    }
    // Row positions do not depend on the width, so a change of width, as on rotation, needs a new
    // content size and new frames but no fresh questions to the delegate.
    if (contentSize().width != bounds().size.width)
        setContentSize(CGSizeMake(bounds().size.width, m_geometry.contentHeight()));
    tile();
}

// Rows that left the visible band give their cells back first, so that the
// rows coming in reuse them rather than making new ones.
void UITableView::tile() {
    CGRect visible = bounds();
    double top = visible.origin.y;
    double bottom = CGRectGetMaxY(visible);
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        CGRect row = rectForRowAtIndexPath(it->first);
        // A row that just touches the band's edge counts as outside: with the band from 100 to
        // 500, a row ending at 100 or starting at 500 gives its cell back.
        if (!m_geometry.contains(it->first) || CGRectGetMaxY(row) <= top || row.origin.y >= bottom) {
            // The delete button goes with its cell, so a row that scrolls away must not still
            // count as swiped.
            if (m_swiped == it->first)
                m_swiped.reset();
            recycleCell(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    if (auto source = m_dataSource.lock())
        tileRows(*source, top, bottom);
    tileSupplementary(top, bottom);
    placeTableHeaderAndFooter();
    if (m_indexView) {
        UIEdgeInsets inset = contentInset();
        // The band's top is added because the index is a subview of the scrolling content: moving
        // it by the offset on each pass makes it stand still on screen.
        m_indexView->setFrame(CGRectMake(visible.size.width - platform::TableSectionIndexView::kWidth,
                                         top + inset.top, platform::TableSectionIndexView::kWidth,
                                         std::max(0.0, visible.size.height - inset.top - inset.bottom)));
        bringSubviewToFront(m_indexView.get());
    }
}

// Rows in the band that already have a cell just get their frame corrected; the rest ask the data
// source. A row for which it gives no cell stays blank and is asked for again on the next pass.
void UITableView::tileRows(UITableViewDataSource& source, double top, double bottom) {
    double width = bounds().size.width;
    auto delegate = m_tableDelegate.lock();
    m_geometry.forEachRowIn(top, bottom, [&](NSIndexPath path) {
        CGRect frame = m_geometry.rowRect(path, width);
        if (auto it = m_visible.find(path); it != m_visible.end()) {
            if (!CGRectEqualToRect(it->second->frame(), frame))
                it->second->setFrame(frame);
            return;
        }
        auto cell = source.cellForRowAtIndexPath(*this, path);
        if (!cell) {
            warnTable("the data source gave no cell for row " + std::to_string(path.row) + " of section " +
                      std::to_string(path.section));
            return;
        }
        // Tiling may run inside an animation block, where a reused cell would otherwise fly in
        // from its last row's place.
        UIView::performWithoutAnimation([&] { cell->setFrame(frame); });
        // Set for unselected rows as well, since a reused cell may still carry the selection of
        // its former row.
        cell->setSelected(m_selected == path);
        styleCell(*cell, path);
        if (m_editing)
            applyEditing(*cell, path, false);
        // Inserted at the bottom, so cells pass beneath the headers, footers and the section
        // index.
        insertSubview(cell, 0);
        m_visible[path] = cell;
        // Called last, when the cell has its frame, selection and separator, so what the delegate
        // changes is not overwritten here.
        if (delegate)
            delegate->willDisplayCell(*this, *cell, path);
    });
}

void UITableView::tileSupplementary(double top, double bottom) {
    auto sections = m_geometry.sectionsIn(top, bottom);
    // Sections wholly out of the band give back their views first, so those coming in can reuse
    // them.
    std::set<long> wanted(sections.begin(), sections.end());
    for (auto* views : {&m_headers, &m_footers})
        for (auto it = views->begin(); it != views->end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            recycleSupplementary(it->second);
            it = views->erase(it);
        }
    for (long s : sections) {
        for (bool header : {true, false}) {
            auto& views = header ? m_headers : m_footers;
            CGRect rect = supplementaryRect(s, header);
            auto it = views.find(s);
            // A section can be in the band while its header or footer is not, so each is checked
            // against its own rect, pinned or not.
            if (rect.size.height <= 0 || CGRectGetMaxY(rect) <= top || rect.origin.y >= bottom) {
                if (it != views.end()) {
                    recycleSupplementary(it->second);
                    views.erase(it);
                }
                continue;
            }
            if (it == views.end()) {
                auto view = makeSupplementary(s, header);
                if (!view)
                    continue;
                it = views.emplace(s, view).first;
                addSubview(view);
            }
            if (!CGRectEqualToRect(it->second->frame(), rect))
                it->second->setFrame(rect);
        }
    }
}

// A view from the delegate wins over a title from the data source. With neither the result is null
// and the place stays empty.
std::shared_ptr<UIView> UITableView::makeSupplementary(long section, bool header) {
    if (auto delegate = m_tableDelegate.lock()) {
        auto view = header ? delegate->viewForHeaderInSection(*this, section)
                           : delegate->viewForFooterInSection(*this, section);
        if (view)
            return view;
    }
    auto source = m_dataSource.lock();
    std::string title;
    if (source)
        title = header ? source->titleForHeaderInSection(*this, section)
                       : source->titleForFooterInSection(*this, section);
    if (title.empty())
        return nullptr;
    // Goes to the pool directly, because the public dequeue would warn about this identifier and
    // return null unless it was registered.
    auto& waiting = m_reusableHeaders[kTitleHeaderIdentifier];
    std::shared_ptr<UITableViewHeaderFooterView> view;
    if (waiting.empty()) {
        view = std::make_shared<UITableViewHeaderFooterView>(kTitleHeaderIdentifier);
    } else {
        view = waiting.back();
        waiting.pop_back();
    }
    view->textLabel()->setText(title);
    return view;
}

// In the plain style a header stays at the top of the visible area while its
// section passes under it, and is pushed up by the next section; a footer
// stays at the bottom the same way.
CGRect UITableView::supplementaryRect(long section, bool header) const {
    double width = bounds().size.width;
    CGRect rect = header ? m_geometry.headerRect(section, width) : m_geometry.footerRect(section, width);
    if (m_style == UITableViewStyle::Plain) {
        UIEdgeInsets inset = contentInset();
        if (header) {
            double pinned = contentOffset().y + inset.top;
            double limit = m_geometry.footerRect(section, width).origin.y - rect.size.height;
            // Take a header 22 high at 100 whose section's footer starts at 500, with no inset. At
            // offset 0 it stays at 100, at 300 it is pinned at 300, and at 490 the limit 500 - 22
            // holds it at 478, so it slides off with its section.
            rect.origin.y = std::max(rect.origin.y, std::min(pinned, limit));
        } else {
            double pinned = CGRectGetMaxY(bounds()) - inset.bottom - rect.size.height;
            double limit = CGRectGetMaxY(m_geometry.headerRect(section, width));
            // The same from below: a footer 22 high at 500, with the visible area ending at 400,
            // is pinned at 378, but never higher than the bottom of its section's header.
            rect.origin.y = std::min(rect.origin.y, std::max(pinned, limit));
        }
    }
    return rect;
}

void UITableView::placeTableHeaderAndFooter() {
    double width = bounds().size.width;
    if (m_tableHeader)
        m_tableHeader->setFrame(CGRectMake(0, 0, width, m_tableHeader->frame().size.height));
    if (m_tableFooter)
        m_tableFooter->setFrame(
            CGRectMake(0, m_geometry.tableFooterTop(), width, m_tableFooter->frame().size.height));
}

// Section index.

void UITableView::updateIndex() {
    auto source = m_dataSource.lock();
    m_indexTitles = source ? source->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    if (m_indexTitles.empty()) {
        if (m_indexView)
            m_indexView->removeFromSuperview();
        m_indexView.reset();
        return;
    }
    if (!m_indexView) {
        m_indexView =
            std::make_shared<platform::TableSectionIndexView>([this](long i) { jumpToSectionIndex(i); });
        addSubview(m_indexView);
    }
    // The cast holds because m_indexView is given a TableSectionIndexView and nothing else, just
    // above.
    static_cast<platform::TableSectionIndexView&>(*m_indexView).setTitles(m_indexTitles);
}

void UITableView::jumpToSectionIndex(long index) {
    auto source = m_dataSource.lock();
    if (!source || index < 0 || index >= static_cast<long>(m_indexTitles.size()))
        return;
    // The data source maps titles to sections, so their counts may differ and several titles may
    // lead to one section. Its answer is checked against the geometry before use.
    long section =
        source->sectionForSectionIndexTitle(*this, m_indexTitles[static_cast<size_t>(index)], index);
    if (section < 0 || section >= numberOfSections()) {
        warnTable("the section index title \"" + m_indexTitles[static_cast<size_t>(index)] +
                  "\" names no section");
        return;
    }
    // The top inset is taken off so that the section starts below whatever covers that strip. For
    // a section at 500 and an inset of 64 the offset is 436.
    double y = rectForSection(section).origin.y - contentInset().top;
    setContentOffset(CGPointMake(contentOffset().x, std::clamp(y, minimumOffset().y, maximumOffset().y)),
                     false);
}

// Swipe to delete.

bool UITableView::swipeMayBegin(UIGestureRecognizer& recognizer) {
    if (&recognizer == m_tap.get())
        return true;
    auto* pan = static_cast<UIPanGestureRecognizer*>(&recognizer);
    CGPoint t = pan->translationInView(this);
    CGPoint at = recognizer.locationInView(this);
    if (m_indexView && CGRectContainsPoint(m_indexView->frame(), at))
        return false;
    bool horizontal = std::fabs(t.x) > std::fabs(t.y);
    auto path = indexPathForRowAtPoint(at);
    auto source = m_dataSource.lock();
    // While a delete button shows, a sideways drag on any row counts, editable or not, so that it
    // can put the button away.
    bool swipe = horizontal && path && source && (m_swiped || source->canEditRowAtIndexPath(*this, *path));
    if (&recognizer == m_swipe.get())
        return swipe;
    // A drag mostly across a table that cannot scroll across is not a scroll:
    // it is left to the views around the table.
    const bool acrossScrolls = maximumOffset().x > minimumOffset().x;
    return !swipe && !(horizontal && !acrossScrolls);
}

// Acts once, when the finger lifts. A leftward drag of 30 or more opens the row's delete button; a
// shorter one, one to the right or one that ends off the rows closes whatever is open.
void UITableView::handleSwipe() {
    if (m_swipe->state() != UIGestureRecognizerState::Ended)
        return;
    double dx = m_swipe->translationInView(this).x;
    auto path = indexPathForRowAtPoint(m_swipe->locationInView(this));
    if (dx > 0 || !path || -dx < kSwipeDistance) {
        hideDeleteConfirmation();
        return;
    }
    // One row at a time shows a swiped button, so another row's is closed before m_swiped is
    // overwritten.
    if (m_swiped && m_swiped != path)
        hideDeleteConfirmation();
    auto cell = cellForRowAtIndexPath(*path);
    if (!cell)
        return;
    auto delegate = m_tableDelegate.lock();
    std::string title =
        delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *path) : "删除";
    m_swiped = path;
    NSIndexPath target = *path;
    cell->showDeleteConfirmation(title, [this, target] { commitDelete(target); });
}

void UITableView::commitDelete(NSIndexPath path) {
    // Forgotten before the data source is called, because it will usually delete the row from
    // inside that call, and applyUpdate should find no swipe left to close.
    m_swiped.reset();
    if (auto c = cellForRowAtIndexPath(path))
        c->hideDeleteConfirmation(false);
    if (auto source = m_dataSource.lock())
        source->commitEditingStyle(*this, UITableViewCellEditingStyle::Delete, path);
}

void UITableView::setEditing(bool editing, bool animated) {
    if (m_editing == editing)
        return;
    // A button opened by a swipe is closed first, so m_swiped does not linger while editing puts a
    // button on each editable row.
    hideDeleteConfirmation();
    m_editing = editing;
    for (const auto& [path, cell] : m_visible)
        applyEditing(*cell, path, animated);
}

// A cell keeps the row its button was made for, so the button is made anew
// whenever the cell shows a row.
void UITableView::applyEditing(UITableViewCell& cell, NSIndexPath path, bool animated) {
    cell.hideDeleteConfirmation(false);
    auto source = m_dataSource.lock();
    if (!m_editing || !source || !source->canEditRowAtIndexPath(*this, path)) {
        cell.hideDeleteConfirmation(animated);
        return;
    }
    auto delegate = m_tableDelegate.lock();
    std::string title =
        delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : "删除";
    // The closure holds the path by value and does not follow the row, which is why applyUpdate
    // calls this again for cells whose rows may have moved.
    cell.showDeleteConfirmation(title, [this, path] { commitDelete(path); });
}

void UITableView::hideDeleteConfirmation() {
    if (!m_swiped)
        return;
    if (auto cell = cellForRowAtIndexPath(*m_swiped))
        cell->hideDeleteConfirmation(true);
    m_swiped.reset();
}

// Inserting, deleting and reloading.

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths,
                                         UITableViewRowAnimation animation) {
    applyUpdate({{}, {}, paths, {}}, animation);
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths,
                                         UITableViewRowAnimation animation) {
    applyUpdate({{}, {}, {}, paths}, animation);
}

// A reloaded row goes out and comes back in its place.
void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths,
                                         UITableViewRowAnimation animation) {
    // The paths go in as deleted and as inserted, so the old cell leaves while a new one is asked
    // for. The row then has no successor in the map, and a selection on it is dropped.
    applyUpdate({{}, {}, paths, paths}, animation);
}

void UITableView::insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation) {
    applyUpdate({sections, {}, {}, {}}, animation);
}

void UITableView::deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation) {
    applyUpdate({{}, sections, {}, {}}, animation);
}

void UITableView::reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation) {
    applyUpdate({sections, sections, {}, {}}, animation);
}

namespace {

// Old rows to new rows across one update: rows and sections not taken away
// keep their order and fill the places not newly inserted.
class UpdateMap {
public:
    // Walks the old sections, then the old rows of each survivor, handing out the next free new
    // place. With four rows, row 1 deleted and a row inserted at 0, old 0 goes to 1, 1 to nothing,
    // 2 to 2 and 3 to 3. It is built before the counts are known to agree, so a row that finds no
    // place left gets -1.
    UpdateMap(const platform::TableGeometry& old, long newSections, const std::vector<long>& newRows,
              const std::set<long>& insertedSections, const std::set<long>& deletedSections,
              const std::set<NSIndexPath>& insertedRows, const std::set<NSIndexPath>& deletedRows) {
        long next = 0;
        for (long s = 0; s < old.numberOfSections(); ++s) {
            if (deletedSections.count(s)) {
                m_sections.push_back(-1);
                continue;
            }
            while (next < newSections && insertedSections.count(next))
                ++next;
            m_sections.push_back(next < newSections ? next++ : -1);
        }
        m_rows.resize(m_sections.size());
        for (size_t s = 0; s < m_sections.size(); ++s) {
            long to = m_sections[s];
            if (to < 0)
                continue;
            long oldRows = old.numberOfRows(static_cast<long>(s));
            long rows = newRows[static_cast<size_t>(to)];
            long r2 = 0;
            for (long r = 0; r < oldRows; ++r) {
                if (deletedRows.count({static_cast<long>(s), r})) {
                    m_rows[s].push_back(-1);
                    continue;
                }
                while (r2 < rows && insertedRows.count({to, r2}))
                    ++r2;
                m_rows[s].push_back(r2 < rows ? r2++ : -1);
            }
        }
    }

    // Gives -1 for a section that was deleted or never existed.
    long mapSection(long old) const {
        return old >= 0 && old < static_cast<long>(m_sections.size()) ? m_sections[static_cast<size_t>(old)]
                                                                      : -1;
    }
    std::optional<NSIndexPath> map(NSIndexPath old) const {
        // A negative section turns into a huge number here and fails the range check below.
        auto s = static_cast<size_t>(old.section);
        if (s >= m_sections.size() || m_sections[s] < 0 || old.row >= static_cast<long>(m_rows[s].size()) ||
            m_rows[s][static_cast<size_t>(old.row)] < 0)
            return std::nullopt;
        return NSIndexPath{m_sections[s], m_rows[s][static_cast<size_t>(old.row)]};
    }

private:
    std::vector<long> m_sections;
    std::vector<std::vector<long>> m_rows;
};

} // namespace

// Carries the table from its old counts to the new ones. The data source must already hold the
// changed data when this is called, as its counts are read at once and compared with the old
// geometry and the lists given.
void UITableView::applyUpdate(const Update& update, UITableViewRowAnimation animation) {
    auto source = m_dataSource.lock();
    if (!source)
        return;
    hideDeleteConfirmation();
    // A copy, because rebuildGeometry will overwrite m_geometry while the old counts are needed
    // for the check and the map.
    platform::TableGeometry old = m_geometry;
    long newSections = saneCount(source->numberOfSectionsInTableView(*this), kMaxSections, "sections");
    std::vector<long> newRows;
    for (long s = 0; s < newSections; ++s)
        newRows.push_back(saneCount(source->numberOfRowsInSection(*this, s), kMaxRows, "rows"));
    // Sets drop duplicates, so a path named twice counts once in the sums below.
    std::set<long> insS(update.insertedSections.begin(), update.insertedSections.end());
    std::set<long> delS(update.deletedSections.begin(), update.deletedSections.end());
    std::set<NSIndexPath> insR(update.insertedRows.begin(), update.insertedRows.end());
    std::set<NSIndexPath> delR(update.deletedRows.begin(), update.deletedRows.end());
    // Three sections with one deleted and two inserted must now be four. Deleted numbers are then
    // checked against the old counts and inserted ones against the new.
    bool valid = newSections ==
                 old.numberOfSections() + static_cast<long>(insS.size()) - static_cast<long>(delS.size());
    for (long s : delS)
        valid = valid && s >= 0 && s < old.numberOfSections();
    for (long s : insS)
        valid = valid && s >= 0 && s < newSections;
    for (auto& p : delR)
        valid = valid && old.contains(p);
    for (auto& p : insR)
        valid = valid && p.section >= 0 && p.section < newSections && p.row >= 0 &&
                p.row < newRows[static_cast<size_t>(p.section)];
    UpdateMap map(old, newSections, newRows, insS, delS, insR, delR);
    // Each section that stays must have its old rows, less those deleted, plus those inserted.
    for (long s = 0; valid && s < old.numberOfSections(); ++s) {
        long to = map.mapSection(s);
        if (to < 0)
            continue;
        auto inSection = [](const std::set<NSIndexPath>& rows, long section) {
            return static_cast<long>(std::count_if(
                rows.begin(), rows.end(), [&](const NSIndexPath& p) { return p.section == section; }));
        };
        // Five rows less two deleted plus one inserted must leave four. Deletions are counted
        // under the old section number and insertions under the new one.
        valid = newRows[static_cast<size_t>(to)] ==
                old.numberOfRows(s) - inSection(delR, s) + inSection(insR, to);
    }
    if (!valid) {
        // Guessing at a faulty update would leave cells on the wrong rows; a full reload shows the
        // right data and merely loses the animation.
        warnTable("the data source's counts do not agree with the rows inserted or deleted; reloading");
        reloadData();
        return;
    }
    // Cells of rows that stay move with them; the others leave.
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> kept;
    std::vector<std::shared_ptr<UITableViewCell>> leaving;
    // Remembers where each kept cell stood, since tile will move it to its new place before the
    // animation is set up.
    std::map<NSIndexPath, std::pair<UITableViewCell*, CGRect>> before; // by the new path
    for (auto& [path, cell] : m_visible) {
        if (auto to = map.map(path)) {
            kept[*to] = cell;
            before[*to] = {cell.get(), cell->frame()};
        } else {
            leaving.push_back(cell);
        }
    }
    m_visible = std::move(kept);
    // Kept rows may have moved: their delete buttons name their new rows.
    if (m_editing)
        for (const auto& [path, cell] : m_visible)
            applyEditing(*cell, path, false);
    // The selection follows its row to the new path and is cleared if the row is gone.
    if (m_selected)
        m_selected = map.map(*m_selected);
    // These are keyed by section number, which may have shifted, so all go back to the pool and
    // tile puts up the right ones.
    for (auto* views : {&m_headers, &m_footers}) {
        for (auto& [section, view] : *views)
            recycleSupplementary(view);
        views->clear();
    }
    rebuildGeometry();
    if (contentOffset().y > maximumOffset().y)
        setContentOffset(CGPointMake(contentOffset().x, maximumOffset().y));
    // Leaving cells are in neither m_visible nor the pool at this point, so tile can neither move
    // them nor hand them out for new rows while they fade.
    UIView::performWithoutAnimation([&] { tile(); });
    bool animated = animation != UITableViewRowAnimation::None;
    double width = bounds().size.width;
    // Left and Right move rows by one table width, so -320 or 320 on a table 320 wide; new rows
    // come from the same side that old ones leave by. The other animations only fade.
    double slide = animation == UITableViewRowAnimation::Left    ? -width
                   : animation == UITableViewRowAnimation::Right ? width
                                                                 : 0;
    std::vector<std::pair<UITableViewCell*, CGRect>> moving;
    std::vector<UITableViewCell*> arriving;
    for (auto& [path, visibleCell] : m_visible) {
        // A plain pointer for the lambdas below: clang before 16 cannot capture a structured binding.
        UITableViewCell* cell = visibleCell.get();
        // A kept cell scrolled out may come back from the reuse pool for another row.
        auto it = before.find(path);
        if (it != before.end() && it->second.first == cell) {
            // The new frame is noted before the cell is put back at its old one, from where the
            // animation then moves it.
            moving.push_back({cell, cell->frame()});
            if (animated)
                UIView::performWithoutAnimation([&] { cell->setFrame(it->second.second); });
        } else if (animated && (insR.count(path) || insS.count(path.section))) {
            arriving.push_back(cell);
            UIView::performWithoutAnimation([&] {
                cell->setAlpha(0);
                cell->setTransform(CGAffineTransformMakeTranslation(slide, 0));
            });
        }
    }
    // Puts the leaving cells on top, so that rows closing the gap slide beneath them.
    for (auto& cell : leaving)
        bringSubviewToFront(cell.get());
    if (!animated) {
        for (auto& cell : leaving)
            recycleCell(cell);
        return;
    }
    // The animations block captures the local lists by reference and so must run before this call
    // returns, whereas the end handler runs later and holds its own copy of the leaving cells.
    UIView::animateWithDuration(
        kUpdateSeconds,
        [&] {
            for (auto& [cell, frame] : moving)
                cell->setFrame(frame);
            for (auto* cell : arriving) {
                cell->setAlpha(1);
                cell->setTransform(CGAffineTransformIdentity);
            }
            for (auto& cell : leaving) {
                cell->setAlpha(0);
                cell->setTransform(CGAffineTransformMakeTranslation(slide, 0));
            }
        },
        // The table may be gone when the animation ends (its screen popped).
        [weak = std::weak_ptr<UIResponder>(weak_from_this()), leaving](bool) {
            auto table = std::static_pointer_cast<UITableView>(weak.lock());
            if (!table)
                return;
            // Not until now do the cells enter the pool, where recycleCell also undoes their fade
            // and shift.
            for (auto& cell : leaving)
                table->recycleCell(cell);
        });
}
