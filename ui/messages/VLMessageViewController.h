#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"

#include <memory>

class VLMessageListViewController;
class VLMessageTipView;
class VLSegmentedControl;

// Everything the user receives: "私聊" shows the session list, "通知" the
// notice kinds, each opening its list, and "家族" the family notices. A
// badge on each part and on each row counts what is new; the counts come
// from the managers, refreshed when the screen shows and when a private
// message arrives.
class VLMessageViewController : public BaseViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cellIdentify";
    static constexpr double kRowHeight = 53;
    static constexpr long kRowCount = 5;
    static constexpr double kTipSide = 15;

    VLMessageViewController() = default;
    ~VLMessageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void updateUnReadMessageCount();
    void reloadMessage();
    void segmentAction(VLSegmentedControl& control);

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    // The list kind a notice row opens.
    static int32_t kindOfRow(long row);

    const std::shared_ptr<VLSegmentedControl>& segmentedControl() const { return m_segmentedControl; }
    const std::shared_ptr<VLMessageListViewController>& chatMessageViewController() const {
        return m_chatMessageViewController;
    }
    const std::shared_ptr<VLMessageListViewController>& familyMessageViewController() const {
        return m_familyMessageViewController;
    }
    const std::shared_ptr<VLMessageTipView>& notiTipView() const { return m_notiTipView; }
    const std::shared_ptr<VLMessageTipView>& chatTipView() const { return m_chatTipView; }
    const std::shared_ptr<VLMessageTipView>& familyTipView() const { return m_familyTipView; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

private:
    void initTableView();
    void initTitleBtton();
    std::shared_ptr<VLMessageTipView> makeTipView(double right, double top);
    // The embedded list of a kind, made on first use and kept.
    std::shared_ptr<VLMessageListViewController>& embeddedList(int32_t kind);
    void showEmbedded(const std::shared_ptr<VLMessageListViewController>& list);

    std::shared_ptr<VLSegmentedControl> m_segmentedControl;
    std::shared_ptr<VLMessageListViewController> m_chatMessageViewController;
    std::shared_ptr<VLMessageListViewController> m_familyMessageViewController;
    std::shared_ptr<VLMessageTipView> m_notiTipView;
    std::shared_ptr<VLMessageTipView> m_chatTipView;
    std::shared_ptr<VLMessageTipView> m_familyTipView;
    std::shared_ptr<UITableView> m_tableView;
};
