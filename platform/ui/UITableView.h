#pragma once

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/TableGeometry.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UITableView;
class UITableViewHeaderFooterView;
class UIGestureRecognizer;
class UIPanGestureRecognizer;

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class UITableViewScrollPosition { None, Top, Middle, Bottom };
enum class UITableViewCellSeparatorStyle { None, SingleLine };
// A header or footer height the table chooses by its style.
inline constexpr double UITableViewAutomaticDimension = -1;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual long numberOfRowsInSection(UITableView& table, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) = 0;
    virtual std::string titleForHeaderInSection(UITableView&, long) { return {}; }
    virtual std::string titleForFooterInSection(UITableView&, long) { return {}; }
    // Rows offer swipe-to-delete only when this says so.
    virtual bool canEditRowAtIndexPath(UITableView&, NSIndexPath) { return false; }
    virtual void commitEditingStyle(UITableView&, UITableViewCellEditingStyle, NSIndexPath) {}
    virtual std::vector<std::string> sectionIndexTitlesForTableView(UITableView&) { return {}; }
    virtual long sectionForSectionIndexTitle(UITableView&, const std::string&, long index) { return index; }
};

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(UITableView&, NSIndexPath) { return 44; }
    virtual double heightForHeaderInSection(UITableView&, long) { return UITableViewAutomaticDimension; }
    virtual double heightForFooterInSection(UITableView&, long) { return UITableViewAutomaticDimension; }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, long) { return nullptr; }
    virtual void willDisplayCell(UITableView&, UITableViewCell&, NSIndexPath) {}
    virtual void didSelectRowAtIndexPath(UITableView&, NSIndexPath) {}
    virtual void didDeselectRowAtIndexPath(UITableView&, NSIndexPath) {}
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, NSIndexPath) {
        return "删除";
    }
};

// Rows laid out one under another in sections, made only for what is on
// screen: a row scrolled away gives its cell back for reuse by its identifier.
// In the plain style a section's header stays pinned at the top while the
// section passes; the grouped style scrolls headers with their rows.
class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& identifier)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<UITableViewHeaderFooterView>(const std::string& identifier)>;

    explicit UITableView(CGRect frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    ~UITableView() override;

    UITableViewStyle style() const { return m_style; }
    void setDataSource(std::weak_ptr<UITableViewDataSource> source) { m_dataSource = std::move(source); }
    void setTableDelegate(std::weak_ptr<UITableViewDelegate> delegate);

    // Cells of an identifier come from the factory when none waits for reuse.
    void registerClass(const std::string& identifier, CellFactory factory);
    // A waiting cell of the identifier, or a new one from its factory; null
    // (with a log line) for an identifier never registered and nothing waiting.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    void registerHeaderFooterClass(const std::string& identifier, HeaderFooterFactory factory);
    std::shared_ptr<UITableViewHeaderFooterView>
    dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier);

    std::shared_ptr<UIView> tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(std::shared_ptr<UIView> view);

    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const UIColor& color);
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets inset);

    void reloadData();
    // Changes the data source has already made, shown by moving the rows
    // around them; the counts must agree with the change, else (with a log
    // line) the table reloads.
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void beginUpdates() {}
    void endUpdates() {}

    long numberOfSections() const { return m_geometry.numberOfSections(); }
    long numberOfRowsInSection(long section) const { return m_geometry.numberOfRows(section); }
    CGRect rectForRowAtIndexPath(NSIndexPath path) const;
    CGRect rectForHeaderInSection(long section) const;
    CGRect rectForSection(long section) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(NSIndexPath path) const;
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<UIView> headerViewForSection(long section) const;
    std::shared_ptr<UIView> footerViewForSection(long section) const;
    void scrollToRowAtIndexPath(NSIndexPath path, bool animated);
    void scrollToRowAtIndexPath(NSIndexPath path, UITableViewScrollPosition position, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    std::optional<NSIndexPath> indexPathForSelectedRow() const { return m_selected; }
    // In editing mode every row the data source lets edit shows its delete
    // button at once, without the swipe.
    void setEditing(bool editing, bool animated);
    bool isEditing() const { return m_editing; }
    void selectRowAtIndexPath(NSIndexPath path, bool animated);
    void deselectRowAtIndexPath(NSIndexPath path, bool animated);

    // The strip of section index titles at the right edge, when the data source gives titles.
    UIView* sectionIndexView() const { return m_indexView.get(); }
    // What a touch on the index title at position does: scroll to its section.
    void jumpToSectionIndex(long index);

    // How many cells were ever made (the reuse check of tests and benchmarks).
    int cellsMade() const { return m_cellsMade; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    void contentOffsetDidChange() override { tile(); }

private:
    class GestureArbiter;
    struct Update;

    void rebuildGeometry();
    double headerHeight(long section, UITableViewDelegate* delegate, UITableViewDataSource* source);
    double footerHeight(long section, UITableViewDelegate* delegate, UITableViewDataSource* source);
    void tile();
    void tileRows(UITableViewDataSource& source, double top, double bottom);
    void tileSupplementary(double top, double bottom);
    std::shared_ptr<UIView> makeSupplementary(long section, bool header);
    CGRect supplementaryRect(long section, bool header) const;
    void recycleCell(const std::shared_ptr<UITableViewCell>& cell);
    void recycleSupplementary(const std::shared_ptr<UIView>& view);
    void styleCell(UITableViewCell& cell, NSIndexPath path) const;
    void placeTableHeaderAndFooter();
    void updateIndex();

    void applyUpdate(const Update& update, UITableViewRowAnimation animation);
    void handleTap(CGPoint point);
    void handleSwipe();
    bool swipeMayBegin(UIGestureRecognizer& recognizer);
    void hideDeleteConfirmation();
    void applyEditing(UITableViewCell& cell, NSIndexPath path, bool animated);
    void commitDelete(NSIndexPath path);

    UITableViewStyle m_style;
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    // Whether the rows were ever asked of the data source: a table shows its
    // rows at its first layout even when nobody reloads it.
    bool m_loaded = false;
    std::weak_ptr<UITableViewDelegate> m_tableDelegate;
    std::map<std::string, CellFactory> m_factories;
    std::map<std::string, HeaderFooterFactory> m_headerFactories;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> m_reusable;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewHeaderFooterView>>> m_reusableHeaders;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> m_visible;
    std::map<long, std::shared_ptr<UIView>> m_headers;
    std::map<long, std::shared_ptr<UIView>> m_footers;
    platform::TableGeometry m_geometry;
    std::shared_ptr<UIView> m_tableHeader;
    std::shared_ptr<UIView> m_tableFooter;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyle::SingleLine;
    UIColor m_separatorColor = UIColor::colorWithWhite(0.78, 1);
    UIEdgeInsets m_separatorInset{0, 15, 0, 0};
    std::optional<NSIndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_editing = false;
    int m_cellsMade = 0;
    std::shared_ptr<UIGestureRecognizer> m_tap;
    std::shared_ptr<UIPanGestureRecognizer> m_swipe;
    std::shared_ptr<GestureArbiter> m_arbiter;
    std::optional<NSIndexPath> m_swiped;
    std::shared_ptr<UIView> m_indexView;
    std::vector<std::string> m_indexTitles;
};
