#pragma once

#include "app/neighbours/IGiftTableViewController.h"
#include "base/model/ListInfo.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/gifts/VLRankTableViewCell.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

class UIImageView;
class UILabel;
class UIScrollView;

// One user's gift page, as the home page embeds it: the gifts the user
// received as a strip of pictures with their counts ("礼物清单 %ld个"), and
// the five top fans of the week ("周粉丝榜") and of the month ("月粉丝榜").
// The three lists load when the view loads and fill their sections in
// whatever order they answer; a list that fails leaves its section as it was.
class GiftTableViewController : public UIViewController,
                                public IGiftTableViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public VLRankTableViewCellDelegate,
                                public VLTableViewCellHeaderDelegate {
public:
    static constexpr long kGiftSection = 0;
    static constexpr long kWeekSection = 1;
    static constexpr long kMonthSection = 2;
    static constexpr long kFansShown = 5;
    static constexpr double kStripHeight = 80;
    static constexpr double kPictureSide = 50;
    static constexpr double kPictureStep = 70;
    static constexpr const char* kNoGiftsText = "快去送他/她礼物，抢占宝座哦！";

    void setCurUserID(const std::string& uid) override { m_curUserID = uid; }
    const std::string& curUserID() const { return m_curUserID; }

    void viewDidLoad() override;

    long numberOfSectionsInTableView(UITableView&) override { return 3; }
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;

    void didSelectButton(const std::shared_ptr<ListInfo>& info) override;
    void moreBtnClicked(VLTableViewCellHeader& header) override;

    // The sum of the received counts.
    int64_t receivedGiftCount() const;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<nlohmann::json>& receiveGiftList() const { return m_receiveGiftList; }
    const std::vector<std::shared_ptr<ListInfo>>& weekFansList() const { return m_weekFansList; }
    const std::vector<std::shared_ptr<ListInfo>>& monthFansList() const { return m_monthFansList; }
    const std::shared_ptr<UIImageView>& giftBGView() const { return m_giftBGView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UILabel>& giftDefaultLabel() const { return m_giftDefaultLabel; }
    // The strip's pictures, left to right.
    const std::vector<std::shared_ptr<UIImageView>>& giftPictures() const { return m_giftPictures; }

private:
    using FansList = std::vector<std::shared_ptr<ListInfo>>;

    std::shared_ptr<GiftTableViewController> self();
    void fetchReceivedGifts();
    void fetchFans(const std::string& url, FansList GiftTableViewController::*list, const char* failureLine);
    void answered();
    void layoutGiftStrip();
    void fillGiftStrip();
    void showNoGifts();

    std::string m_curUserID;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<nlohmann::json> m_receiveGiftList;
    FansList m_weekFansList;
    FansList m_monthFansList;
    std::shared_ptr<UIImageView> m_giftBGView;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UILabel> m_giftDefaultLabel;
    std::vector<std::shared_ptr<UIImageView>> m_giftPictures;
    // One header per section, made on first use.
    std::array<std::shared_ptr<VLTableViewCellHeader>, 3> m_headers;
};
