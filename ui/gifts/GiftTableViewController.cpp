/*
 * Builds a three-section table of one row each, gifts first and then weekly and monthly fans, and
 * fills it from three independent requests. Each successful answer stores its list and goes
 * through answered, whose reload makes the table ask again for headers and cells. The fan sections
 * hand their list to a rank cell, while the gift section moves one long-lived strip view into its
 * cell and refills it. Taps come back through the header and cell delegates and push a ranking
 * page or a person's home page.
 */
#include "ui/gifts/GiftTableViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/gifts/VLGiftManager.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kGiftCellId = "sSection1Identifier";
constexpr const char* kFansCellId = "sSection2Identifier";
constexpr int32_t kMaxBadgeCount = 999999;
constexpr double kBadgeSide = 15;

} // namespace

std::shared_ptr<GiftTableViewController> GiftTableViewController::self() {
    return std::dynamic_pointer_cast<GiftTableViewController>(shared_from_this());
}

void GiftTableViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    const double width = screenWidth();
    // The table does not scroll, so whatever falls below this fixed height cannot be reached; the
    // height has to cover all three sections. It grows with the width: 660 at 320.
    m_tableView =
        std::make_shared<UITableView>(CGRectMake(0, 0, width, width * 660 / 320), UITableViewStyle::Grouped);
    m_tableView->setScrollEnabled(false);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_tableView->registerClass(kGiftCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    // Weak, because the page owns the table and the table keeps the cell maker; a strong pointer
    // here would close the circle and neither would be freed.
    std::weak_ptr<VLRankTableViewCellDelegate> delegate =
        std::static_pointer_cast<VLRankTableViewCellDelegate>(self());
    m_tableView->registerClass(kFansCellId, [delegate](const std::string& identifier) {
        auto cell = std::make_shared<VLRankTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setDelegate(delegate);
        return cell;
    });
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    view()->addSubview(m_tableView);

    // setCurUserID has to be called before the view loads: all three requests are built here from
    // m_curUserID, and setting it later does not fetch again.
    fetchReceivedGifts();
    auto& fans = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    fetchFans(fans.buildGetRankingFansWeekURLString(m_curUserID, 0, kFansShown),
              &GiftTableViewController::m_weekFansList, "获取周粉丝列表失败!");
    fetchFans(fans.buildGetRankingFansMonthURLString(m_curUserID, 0, kFansShown),
              &GiftTableViewController::m_monthFansList, "获取月粉丝列表失败!");
}

void GiftTableViewController::fetchReceivedGifts() {
    VLAlertView::shareAlertView().showActivityIndicatorViewInView(view(), CGPointMake(screenWidth() / 2, 50));
    std::weak_ptr<GiftTableViewController> weak = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultGiftUrlUtil().buildGetUserReceiveGiftListURLString(m_curUserID), 0,
        [weak](const std::optional<nlohmann::json>& reply) {
            auto page = weak.lock();
            if (!page)
                return;
            // A null reply counts as an empty list, so gifts shown before give way to the no-gifts
            // text. Entries that are not objects are dropped because the strip and the count read
            // theirs by key.
            const auto& list = reply ? ModelReader::list(*reply, "msg") : ModelReader::emptyArray();
            page->m_receiveGiftList.clear();
            for (const auto& entry : list)
                if (entry.is_object())
                    page->m_receiveGiftList.push_back(entry);
            page->answered();
        },
        [](const NSErrorPtr&) {
            // No page pointer is needed here: nothing of the page changes, and the table is not
            // reloaded.
            VLAlertView::shareAlertView().removeActivityIndicatorView();
            VLLOG("获取礼物列表失败");
        });
}

// The pointer to member says which list the answer fills, so week and month share one path. The
// list is replaced as a whole, so a repeated answer does not add the same fans twice.
void GiftTableViewController::fetchFans(const std::string& url, FansList GiftTableViewController::*list,
                                        const char* failureLine) {
    VLAlertView::shareAlertView().showActivityIndicatorViewInView(view(), CGPointMake(screenWidth() / 2, 50));
    std::weak_ptr<GiftTableViewController> weak = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, 0,
        [weak, list](const std::optional<nlohmann::json>& reply) {
            auto page = weak.lock();
            if (!page)
                return;
            const auto& message = reply ? ModelReader::dictionary(*reply, "msg") : ModelReader::emptyObject();
            (*page).*list = ListInfo::fansListInfoArrayWithArray(ModelReader::list(message, "ph"));
            page->answered();
        },
        [failureLine](const NSErrorPtr&) {
            VLAlertView::shareAlertView().removeActivityIndicatorView();
            VLLOG("%s", failureLine);
        });
}

void GiftTableViewController::answered() {
    VLAlertView::shareAlertView().removeActivityIndicatorView();
    // Reloads the whole table, since a gift answer changes both the strip and the total in its
    // header.
    m_tableView->reloadData();
}

int64_t GiftTableViewController::receivedGiftCount() const {
    int64_t total = 0;
    // Adds up the "n" of each entry, not the number of entries: two gifts with counts 3 and 5 give
    // 8.
    for (const auto& entry : m_receiveGiftList)
        total += ModelReader::integer(entry, "n");
    return total;
}

double GiftTableViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    return path.section == kGiftSection ? kStripHeight : VLRankTableViewCell::cellHeight(screenWidth());
}

double GiftTableViewController::heightForHeaderInSection(UITableView&, long section) {
    return section == kGiftSection ? 25 : 30;
}

std::shared_ptr<UIView> GiftTableViewController::viewForHeaderInSection(UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(m_headers.size()))
        return nullptr;
    const bool gifts = section == kGiftSection;
    const int style = gifts ? 1 : 0;
    auto& header = m_headers[static_cast<size_t>(section)];
    const CGRect frame = CGRectMake(0, 0, screenWidth(), 30);
    if (!header) {
        // The gift header gets no delegate, so moreBtnClicked hears only from the two fan headers.
        header = std::make_shared<VLTableViewCellHeader>(frame, section, style);
        if (!gifts)
            header->setDelegate(std::static_pointer_cast<VLTableViewCellHeaderDelegate>(self()));
    }
    // The title is set on each call, not just when the header is made, because the gift total
    // changes once the list arrives.
    if (gifts)
        header->titleLabel()->setText(
            platform::FormatString("礼物清单 %ld个", static_cast<long>(receivedGiftCount())));
    else
        header->titleLabel()->setText(section == kWeekSection ? "周粉丝榜" : "月粉丝榜");
    return header;
}

std::shared_ptr<UITableViewCell> GiftTableViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                NSIndexPath path) {
    if (path.section == kGiftSection) {
        auto cell = table.dequeueReusableCellWithIdentifier(kGiftCellId);
        layoutGiftStrip();
        // The strip is a single view kept across reloads; adding it to this cell takes it out of
        // any cell that held it before.
        cell->contentView()->addSubview(m_giftBGView);
        return cell;
    }
    // The cast relies on viewDidLoad having registered this identifier with a maker of
    // VLRankTableViewCell.
    auto cell =
        std::static_pointer_cast<VLRankTableViewCell>(table.dequeueReusableCellWithIdentifier(kFansCellId));
    cell->setContent(path.section == kWeekSection ? m_weekFansList : m_monthFansList);
    return cell;
}

// The strip shows either the scroll view or the no-gifts label. Each of the two methods called
// below removes what the other put up, so the strip can switch both ways between answers.
void GiftTableViewController::layoutGiftStrip() {
    if (!m_giftBGView) {
        m_giftBGView = std::make_shared<UIImageView>(CGRectMake(0, 0, screenWidth(), kStripHeight));
        m_giftBGView->setBackgroundColor(VLColorConfig::colorWithCellBackground());
        m_giftBGView->setUserInteractionEnabled(true);
    }
    if (m_receiveGiftList.empty())
        showNoGifts();
    else
        fillGiftStrip();
}

void GiftTableViewController::fillGiftStrip() {
    if (!m_scrollView) {
        m_scrollView = std::make_shared<UIScrollView>(m_giftBGView->bounds());
        m_giftBGView->addSubview(m_scrollView);
    }
    if (m_giftDefaultLabel) {
        m_giftDefaultLabel->removeFromSuperview();
        m_giftDefaultLabel.reset();
    }
    // Clearing the vector alone would not be enough: the scroll view holds its subviews too, and
    // old pictures would stay under the new ones.
    for (const auto& old : m_giftPictures)
        old->removeFromSuperview();
    m_giftPictures.clear();
    for (size_t i = 0; i < m_receiveGiftList.size(); ++i) {
        const auto& entry = m_receiveGiftList[i];
        // Pictures start at 20, 90, 160 and so on, which leaves 20 points between them (step 70,
        // side 50).
        auto picture = std::make_shared<UIImageView>(
            CGRectMake(20 + kPictureStep * static_cast<double>(i), 10, kPictureSide, kPictureSide));
        VLGiftManager::loadGiftImage(picture, ModelReader::integer(entry, "gid"));
        // Sits in the picture's top right corner, at x = 50 - 15 = 35.
        auto badge = std::make_shared<VLMessageTipView>(
            CGRectMake(kPictureSide - kBadgeSide, 0, kBadgeSide, kBadgeSide));
        badge->setMaxCount(kMaxBadgeCount);
        // The count is limited before the cast, since narrowing a larger value would change it:
        // 3000000000 becomes 2147483647 instead of a negative number.
        badge->setCount(
            static_cast<int32_t>(std::clamp<int64_t>(ModelReader::integer(entry, "n"), INT32_MIN, INT32_MAX)),
            false);
        picture->addSubview(badge);
        m_scrollView->addSubview(picture);
        m_giftPictures.push_back(picture);
    }
    // The last picture ends at 70 * n, and the extra 20 matches the left margin: two gifts end at
    // 140 and give a width of 160. A lone gift ends at 70 and needs no scrolling. The height is
    // below the strip's 80, so the content moves sideways only.
    if (m_receiveGiftList.size() > 1)
        m_scrollView->setContentSize(
            CGSizeMake(kPictureStep * static_cast<double>(m_receiveGiftList.size()) + 20, kPictureSide));
}

void GiftTableViewController::showNoGifts() {
    if (!m_giftDefaultLabel) {
        m_giftDefaultLabel = std::make_shared<UILabel>(m_giftBGView->bounds());
        m_giftDefaultLabel->setText(kNoGiftsText);
        m_giftDefaultLabel->setTextAlignment(NSTextAlignment::Center);
        m_giftDefaultLabel->setFont(UIFont::systemFontOfSize(16));
        m_giftDefaultLabel->setTextColor(HexColor(0x848484));
        m_giftDefaultLabel->setBackgroundColor(UIColor::clearColor());
        m_giftBGView->addSubview(m_giftDefaultLabel);
    }
    // The pictures go with the scroll view. Resetting the pointer makes fillGiftStrip build a new
    // one when gifts arrive again.
    if (m_scrollView) {
        m_scrollView->removeFromSuperview();
        m_scrollView.reset();
        m_giftPictures.clear();
    }
}

void GiftTableViewController::moreBtnClicked(VLTableViewCellHeader& header) {
    // Rank type 0 stands for the week and 1 for the month.
    const int32_t rankType = header.section() == kWeekSection ? 0 : 1;
    auto ranking = VLGiftNeighbours::makeMoreRankViewController(rankType, m_curUserID);
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && ranking)
        navigation->pushViewController(ranking, true);
}

void GiftTableViewController::didSelectButton(const std::shared_ptr<ListInfo>& info) {
    if (!info)
        return;
    auto page = VLNeighbours::shared().makePersonHomePageViewController();
    // The home page takes its user id from digest, and the name is decoded first. Loading comes
    // before the push, and a page without this interface is still pushed, just without data.
    if (auto home = std::dynamic_pointer_cast<IPersonHomePageViewController>(page))
        home->loadDataWithUID(platform::FormatString("%ld", static_cast<long>(info->digest)),
                              ModelReader::decode(info->name));
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && page)
        navigation->pushViewController(page, true);
}
