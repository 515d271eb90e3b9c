#pragma once

#include "opensource/NSBubble/NSBubbleDataInternal.h"
#include "opensource/NSBubble/UIBubbleTableViewDataSource.h"
#include "opensource/NSBubble/UIBubbleTableViewDelegate.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class EmojiLabel;
class NSDateFormatter;
class UIActivityIndicatorView;
class UIBubbleTableViewCell;
class UIGestureRecognizer;

// A conversation as a plain table: one row per message from the data
// source, oldest at the top, each with a date header when it follows the
// one before by more than snapInterval, above a blank row at the very top.
// A long press on a text bubble offers Copy and "删除"; coming to rest at the
// top asks the delegate for older messages. The table measures every row at
// reload; cells never measure.
class UIBubbleTableView : public UITableView {
public:
    static constexpr double kDefaultSnapInterval = 120;
    static constexpr const char* kDeleteTitle = "删除";

    // Always the plain style: the rows' layout counts on it.
    explicit UIBubbleTableView(CGRect frame = CGRectZero);
    ~UIBubbleTableView() override;

    void setBubbleDataSource(std::weak_ptr<UIBubbleTableViewDataSource> source) {
        m_bubbleDataSource = source;
    }
    void setBubbleDelegate(std::weak_ptr<UIBubbleTableViewDelegate> delegate) { m_bubbleDelegate = delegate; }
    std::shared_ptr<UIBubbleTableViewDelegate> bubbleDelegate() const { return m_bubbleDelegate.lock(); }
    double snapInterval() const { return m_snapInterval; }
    void setSnapInterval(double seconds) { m_snapInterval = seconds; }
    bool isShowNickName() const { return m_isShowNickName; }
    void setIsShowNickName(bool show) { m_isShowNickName = show; }
    const std::vector<std::shared_ptr<NSBubbleDataInternal>>& bubbleArray() const { return m_bubbleArray; }
    const std::shared_ptr<UIActivityIndicatorView>& headerView() const { return m_headerView; }
    const std::shared_ptr<UIBubbleTableViewCell>& selectedCell() const { return m_selectedCell; }

    // Asks the data source again, measures every row, then shows them.
    void reloadData();

    // The edit menu's two actions.
    void copy();
    void deleteItemClick();
    bool canPerformAction(const std::string& action, const void* sender) const override;
    void performAction(const std::string& action, const void* sender) override;
    // Any touch on the table closes an open menu.
    std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event) override;

    // The reuse identifier and the kind of cell of a row.
    static const char* getCellIdAccordingBubbleData(const NSBubbleDataInternal& row);

private:
    class Relay;
    friend class Relay;

    void registerCells();
    void rebuildRows();
    std::shared_ptr<NSBubbleDataInternal> makeRow(const std::shared_ptr<NSBubbleData>& message,
                                                  const NSDate& now);
    double bubbleHeight(const NSBubbleData& message, CGSize labelSize) const;
    std::shared_ptr<UITableViewCell> cellForRow(NSIndexPath path);
    void onLongPressed(UIGestureRecognizer& recognizer);
    // The row a cell shows now, as the table places it; none when it is gone.
    std::optional<long> currentRow(const UIBubbleTableViewCell& cell) const;
    void scrollViewDidEndDecelerating();

    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<UIBubbleTableViewCell> m_selectedCell;
    bool m_isShowNickName = false;
    std::weak_ptr<UIBubbleTableViewDataSource> m_bubbleDataSource;
    double m_snapInterval = kDefaultSnapInterval;
    std::vector<std::shared_ptr<NSBubbleDataInternal>> m_bubbleArray;
    std::weak_ptr<UIBubbleTableViewDelegate> m_bubbleDelegate;
    std::shared_ptr<UIActivityIndicatorView> m_headerView;
    std::shared_ptr<EmojiLabel> m_measurer;
};
