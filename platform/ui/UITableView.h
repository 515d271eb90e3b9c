#pragma once

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UITableView;
class UIGestureRecognizer;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual long numberOfRowsInSection(UITableView& table, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) = 0;
};

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(UITableView&, NSIndexPath) { return 44; }
    virtual void didSelectRowAtIndexPath(UITableView&, NSIndexPath) {}
};

// Rows laid out one under another, made only for what is on screen: a row
// scrolled away gives its cell back for reuse by its identifier.
class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& identifier)>;

    explicit UITableView(CGRect frame = CGRectZero);
    ~UITableView() override;

    void setDataSource(std::weak_ptr<UITableViewDataSource> source) { m_dataSource = std::move(source); }
    void setTableDelegate(std::weak_ptr<UITableViewDelegate> delegate);

    // Cells of an identifier come from the factory when none waits for reuse.
    void registerClass(const std::string& identifier, CellFactory factory);
    // A waiting cell of the identifier, or a new one from its factory; null
    // (with a log line) for an identifier never registered and nothing waiting.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    void reloadData();
    long numberOfSections() const { return static_cast<long>(m_rowCounts.size()); }
    long numberOfRowsInSection(long section) const;
    CGRect rectForRowAtIndexPath(NSIndexPath path) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(NSIndexPath path) const;
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    void scrollToRowAtIndexPath(NSIndexPath path, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    std::optional<NSIndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(NSIndexPath path, bool animated);
    void deselectRowAtIndexPath(NSIndexPath path, bool animated);

    // How many cells were ever made (the reuse check of tests and benchmarks).
    int cellsMade() const { return m_cellsMade; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    void contentOffsetDidChange() override { tileVisibleRows(); }

private:
    void tileVisibleRows();
    void handleTap(CGPoint point);
    long flatIndex(NSIndexPath path) const;
    std::optional<NSIndexPath> pathOfFlatIndex(long index) const;

    std::weak_ptr<UITableViewDataSource> m_dataSource;
    std::weak_ptr<UITableViewDelegate> m_tableDelegate;
    std::map<std::string, CellFactory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> m_reusable;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> m_visible;
    std::vector<long> m_rowCounts;
    // The top of each row, in flat order, with the end of the last row at the back.
    std::vector<double> m_rowTops;
    std::optional<NSIndexPath> m_selected;
    bool m_allowsSelection = true;
    int m_cellsMade = 0;
    std::shared_ptr<UIGestureRecognizer> m_tap;
};
