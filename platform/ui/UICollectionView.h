/*
 * Joins a scrolling grid with two interfaces for its users: a data source that gives counts and
 * cells, and a delegate that can refuse a tap or hear of it. The view holds both weakly, so the
 * caller has to keep them alive. Counts are read only in reloadData, which must be called after
 * the data or the source changes.
 */
#pragma once

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UICollectionView;
class UIGestureRecognizer;

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
    virtual long numberOfItemsInSection(UICollectionView& view, long section) = 0;
    // Asked only for items that have no cell yet as they come into view; a null leaves the item's
    // place empty.
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                         NSIndexPath path) = 0;
};

// Extends the scroll delegate so that one object serves both roles. On a tap
// shouldSelectItemAtIndexPath comes first, and false stops both the selection and the second call.
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(UICollectionView&, NSIndexPath) { return true; }
    virtual void didSelectItemAtIndexPath(UICollectionView&, NSIndexPath) {}
};

// Items placed by a flow layout, made only for what is on screen and reused
// by identifier as they scroll away.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>(const std::string& identifier)>;

    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewFlowLayout> layout);
    ~UICollectionView() override;

    // Settings changed on this object take effect when the frames are next prepared, on reloadData
    // or a new width.
    UICollectionViewFlowLayout& collectionViewLayout() const { return *m_layout; }
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> source) { m_dataSource = std::move(source); }
    void setCollectionDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);

    void registerClass(const std::string& identifier, CellFactory factory);
    // A waiting cell or a new one; null (with a log line) for an unknown identifier.
    std::shared_ptr<UICollectionViewCell>
    dequeueReusableCellWithReuseIdentifier(const std::string& identifier, NSIndexPath path);

    void reloadData();
    long numberOfSections() const { return static_cast<long>(m_counts.size()); }
    // Answers from the last reloadData, after clamping; a section out of range gives 0.
    long numberOfItemsInSection(long section) const;
    // Null for an item that has no cell at present, such as one scrolled out of view.
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(NSIndexPath path) const;
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point) const;
    std::vector<NSIndexPath> indexPathsForSelectedItems() const;
    void selectItemAtIndexPath(NSIndexPath path);
    void deselectItemAtIndexPath(NSIndexPath path);
    int cellsMade() const { return m_cellsMade; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    // Scrolling only swaps cells and does not prepare the layout again.
    void contentOffsetDidChange() override { tile(); }

private:
    void tile();
    void handleTap(CGPoint point);
    void recycle(const std::shared_ptr<UICollectionViewCell>& cell);

    std::shared_ptr<UICollectionViewFlowLayout> m_layout;
    std::weak_ptr<UICollectionViewDataSource> m_dataSource;
    std::weak_ptr<UICollectionViewDelegate> m_collectionDelegate;
    std::map<std::string, CellFactory> m_factories;
    // Only a dequeue takes a cell out of these pools; they are not trimmed, even by reloadData.
    std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> m_reusable;
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> m_visible;
    std::vector<long> m_counts;
    std::vector<NSIndexPath> m_selected;
    // The width the frames were prepared for; negative means they are out of date and tile must
    // wait.
    double m_laidOutWidth = -1;
    int m_cellsMade = 0;
    std::shared_ptr<UIGestureRecognizer> m_tap;
};
