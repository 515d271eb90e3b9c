#pragma once

#include "app/neighbours/IVLSendGiftViewController.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/gifts/VLGiftDetailView.h"
#include "ui/gifts/VLGiftManager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UIControl;
class UIImageView;
class UILabel;
class UISegmentedControl;
class VLSendGiftHeadView;

// The gift panel a host lays over its own screen: a square as wide as the
// screen at its bottom. Its tabs (for a work: the gifts, the work's fans and
// the gifts the work received; in a live room the gifts alone) share one
// table; the gifts tab opens the detail bar, where the count is picked or
// typed and the gift is sent to the receiver the host set. The detail bar,
// its dimming layer and the count picker lie on the key window. A send is
// checked against the balance first: a total beyond the balance, or beyond
// 64 bits, sends nothing.
class VLSendGiftViewController : public UIViewController,
                                 public IVLSendGiftViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public VLGiftDetailViewDelegate,
                                 public VLModelessViewDelegate,
                                 public UIPickerViewDataSource,
                                 public UIPickerViewDelegate {
public:
    enum Tab : long { kSendTab = 0, kFansTab = 1, kReceivedTab = 2 };
    static constexpr double kTabsHeight = 40;
    static constexpr double kBottomBarHeight = 44;
    static constexpr double kPickerHeight = 180;
    static constexpr double kDetailWidth = 280;
    static constexpr double kDetailHeight = 240;
    static constexpr double kFlyingSide = 60;
    static constexpr const char* kNotEnoughCoins = "祖币不足，请充值！";
    static constexpr const char* kFreeGiftUsedUp = "免费花花数量有限，明天再来，亲！";
    static constexpr const char* kSendFailed = "送礼物失败";

    explicit VLSendGiftViewController(uint64_t giftType);
    ~VLSendGiftViewController() override;

    // IVLSendGiftViewController
    void setUserID(const std::string& uid) override { m_toUserID = uid; }
    void setWorkID(const std::string& wid) override { m_workID = wid; }
    void setRoomID(const std::string& rid) override { m_roomID = rid; }
    int64_t sendToUserGiftCount() const override { return m_sendToUserGiftCount; }
    void setSendToUserGiftCount(int64_t count) override { m_sendToUserGiftCount = count; }
    void setSendGiftViewDelegate(std::weak_ptr<VLSendGiftViewCtrlDelegate> delegate) override {
        m_delegate = std::move(delegate);
    }
    void reloadFansList() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void fetchGiftList();
    void fetchGiftListIfNil();
    void fetchReceiveGiftList();
    void fetchWorkFansRankingList();
    void showGiftDetailViewWithInfo(const std::shared_ptr<GiftInfo>& info);
    void hideGiftDetailView();
    void showGiftAnimationWithGiftInfo(const std::shared_ptr<GiftInfo>& info);

    // VLGiftDetailViewDelegate
    void showGiftPickerView(VLGiftDetailView& view, bool hidden) override;
    void gotoRechargeBtnClick(VLGiftDetailView& view) override;
    void sendGiftBtnClick(VLGiftDetailView& view) override;
    // VLModelessViewDelegate
    void touchBackground(VLModelessView& view) override;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    // UIPickerViewDataSource, UIPickerViewDelegate
    long numberOfComponentsInPickerView(UIPickerView&) override { return 1; }
    long numberOfRowsInComponent(UIPickerView&, long component) override;
    std::string titleForRow(UIPickerView&, long row, long component) override;
    void didSelectRow(UIPickerView& picker, long row, long component) override;

    // What the panel holds and shows, for its hosts' tests and its own.
    uint64_t giftType() const { return m_giftType; }
    const std::string& toUserID() const { return m_toUserID; }
    const std::string& workID() const { return m_workID; }
    const std::string& roomID() const { return m_roomID; }
    int64_t remainQCCount() const { return m_remainQCCount; }
    long selectedTab() const;
    const std::shared_ptr<UISegmentedControl>& segmentedCtrl() const { return m_segmentedCtrl; }
    const std::shared_ptr<UIView>& segmentedSelectItemBGView() const { return m_segmentedSelectItemBGView; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIView>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<UILabel>& balanceLabel() const { return m_balanceLabel; }
    const std::shared_ptr<UIButton>& rechargeButton() const { return m_rechargeButton; }
    const std::shared_ptr<VLGiftDetailView>& giftDetailView() const { return m_giftDetailView; }
    bool isGiftDetailViewShown() const { return m_bShowGiftDetailView; }
    const std::shared_ptr<VLModelessView>& modelessView() const { return m_modelessView; }
    const std::shared_ptr<UIPickerView>& pickerView() const { return m_pickerView; }
    const std::shared_ptr<VLSendGiftHeadView>& headBackView() const { return m_headBackView; }
    const std::vector<std::string>& pickerDataSource() const { return m_pickerDataSource; }
    const VLGiftManager::GiftList& giftInfoList() const { return m_giftInfoList; }
    const VLGiftManager::ReceiveGiftList& receiveGiftInfoList() const { return m_receiveGiftInfoList; }
    const std::vector<nlohmann::json>& workFansRankingInfoList() const { return m_workFansRankingInfoList; }
    // The flying gift while it plays.
    std::shared_ptr<UIImageView> flyingGiftView() const { return m_flyingGiftView.lock(); }

    // What the viewer spent on the work: the cost of the ranking entry with
    // the own entry's user id, −1 when none has it.
    static int64_t ownCostInRanking(const std::vector<nlohmann::json>& ranking, const nlohmann::json& own);
    // The total of a send, or nothing when it is beyond 64 bits.
    static std::optional<int64_t> totalPrice(int64_t price, int64_t count);

private:
    std::shared_ptr<VLSendGiftViewController> self();
    void buildTable(double width);
    void buildBottomBar(double width);
    void buildTabs(double width);
    void observeBalance();
    void segmentedCtrlClickEvent();
    void showSendGiftView();
    void showFansView();
    void showReceiveGiftView();
    void layoutTable(double height, bool bottomBarShown);
    void giftClickEvent(const UIControl& tile);
    void rechargeBtnClick();
    void pushRecharge();
    void makeDetailViews();
    bool hasReceiver() const;
    void sendGift(VLGiftDetailView& view, int64_t count, int64_t total);
    void giftSent(int64_t count, int64_t total);
    void giftRefused(const NSErrorPtr& error);
    void viewLeftHost();
    std::shared_ptr<UITableViewCell> giftRowCell(UITableView& table, long row, bool received);

    uint64_t m_giftType;
    std::string m_toUserID;
    std::string m_workID;
    std::string m_roomID;
    std::shared_ptr<UISegmentedControl> m_segmentedCtrl;
    std::shared_ptr<UIView> m_segmentedSelectItemBGView;
    std::shared_ptr<UITableView> m_tableView;
    VLGiftManager::GiftList m_giftInfoList;
    VLGiftManager::ReceiveGiftList m_receiveGiftInfoList;
    std::vector<nlohmann::json> m_workFansRankingInfoList;
    nlohmann::json m_myphDictionary;
    std::shared_ptr<UIView> m_bottomView;
    std::shared_ptr<UILabel> m_balanceLabel;
    std::shared_ptr<UIButton> m_rechargeButton;
    int64_t m_remainQCCount = 0;
    std::shared_ptr<VLGiftDetailView> m_giftDetailView;
    bool m_bShowGiftDetailView = false;
    std::shared_ptr<VLModelessView> m_modelessView;
    std::shared_ptr<VLSendGiftHeadView> m_headBackView;
    std::shared_ptr<UIPickerView> m_pickerView;
    std::vector<std::string> m_pickerDataSource;
    int64_t m_sendToUserGiftCount = 0;
    std::weak_ptr<VLSendGiftViewCtrlDelegate> m_delegate;
    std::weak_ptr<UIImageView> m_flyingGiftView;
    bool m_observingBalance = false;
    bool m_fetchingGiftList = false;
};
