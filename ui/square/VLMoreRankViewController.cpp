/*
 * Shows one full ranking, chosen by a numeric kind given at construction, with a header about the
 * signed-in user above the table. viewDidLoad() settles the layout, builds the header and starts
 * the fetch. The reply becomes a VLMoreRankList and goes to showList(), which stores it, updates
 * the header and then reloads the table or shows the empty view. The table callbacks read that
 * stored list and branch on the same kind, so the request, the list's filled container and the
 * cell type have to agree for each kind.
 */
#include "ui/square/VLMoreRankViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IVLWorkRankTableViewCell.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLRankNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLFansAndPayattUrlUtil.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/VLMoreRankTableViewCell.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How many fans one request asks for; nothing here asks for a further page.
constexpr int64_t kFansPageSize = 100;
constexpr int64_t kPlaySourceRankList = 11;
constexpr unsigned kShadowColor = 0x8E8E8E;
constexpr unsigned kGreyText = 0x848484;
constexpr double kRankAvatarSide = 64;
constexpr double kRankTextLeft = 95;
constexpr double kValueTop = 53;
constexpr double kRankValueHeight = 20;
constexpr double kRankCoinGap = 2;
constexpr double kRankWidth = 100;
constexpr double kRankRightGap = 110;
// The 100 is part of the text and does not follow kFansPageSize or the number of rows received.
constexpr const char* kOutsideText = "你当前排名100名外";

// The period of a board's full list, as the service counts them.
int64_t periodCode(int32_t rankType) {
    // Wealth, popularity and work kinds each run through four periods in the same order, starting
    // at 2, 6 and 10, so the distance from 2 modulo 4 gives the period. Kind 7 gives 5 % 4 = 1 and
    // code 2; kind 13 gives 11 % 4 = 3 and code 99. fetchListData() passes only kinds 2 to 13.
    switch ((rankType - 2) % 4) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 99;
    }
}

std::shared_ptr<UILabel> makeLabel(CGRect frame, double fontSize, const UIColor& color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    return label;
}

} // namespace

VLMoreRankViewController::VLMoreRankViewController(int32_t rankType) : m_rankType(rankType) {}

// The family id goes into the requests for kinds 14 and 15.
VLMoreRankViewController::VLMoreRankViewController(int32_t rankType, int64_t familyId)
    : m_rankType(rankType), m_familyId(familyId) {}

// The user id goes into the fans requests, kinds 0 and 1.
VLMoreRankViewController::VLMoreRankViewController(int32_t rankType, std::string curUserId)
    : m_rankType(rankType), m_curUserId(std::move(curUserId)) {}

bool VLMoreRankViewController::isWealthRankList(int32_t rankType) {
    // The fans lists, 0 and 1, count as wealth because they are ranked by spending. Of the two
    // seven-day kinds only 14 does; 15 ranks popularity.
    return (rankType >= 0 && rankType <= 5) || rankType == 14;
}

bool VLMoreRankViewController::isWorkRankType(int32_t rankType) {
    return rankType >= 10 && rankType <= 13;
}

bool VLMoreRankViewController::hasHeader() const {
    // A work list never carries a viewer's place, and without a login there is no picture, name or
    // level to show.
    return LoginManager::defaultManager().isLogin() && !isWorkRankType(m_rankType);
}

void VLMoreRankViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    addBackBottomBtn();
    // Asked once and kept, so the table's top and the creation of the header follow the same
    // answer.
    const bool withHeader = hasHeader();
    const double top = kNavBarHeight + (withHeader ? kHeaderHeight : 0);
    auto table = tableView();
    // The header's height is part of top, so it both moves the table down and shortens it, and the
    // table still ends at the bottom bar.
    table->setFrame(CGRectMake(0, top, screenWidth(), view()->bounds().size.height - top - kBottomBarHeight));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Both identifiers are registered before the fetch starts, since cellForRowAtIndexPath()
    // dequeues by them and builds no cell itself.
    table->registerClass(VLMoreRankTableViewCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<VLMoreRankTableViewCell>(identifier);
    });
    table->registerClass(kWorkReuseIdentifier, VLRankNeighbours::makeWorkRankTableViewCell);
    if (withHeader)
        initHeaderView();
    // Comes after the header is built, because the reply writes the viewer's place into the
    // header's labels.
    fetchListData();
    setNavBarTitle(VLMoreRankTableViewCell::titleForRankType(m_rankType));
}

void VLMoreRankViewController::viewDidDisappear(bool animated) {
    VLBaseTableViewController::viewDidDisappear(animated);
    VLAlertView::dismiss();
}

// The header is added to the screen's view beside the table, not inside it, so it stays in place
// while the list scrolls.
void VLMoreRankViewController::initHeaderView() {
    const double width = screenWidth();
    m_headView = std::make_shared<UIView>(CGRectMake(0, kNavBarHeight, width, kHeaderHeight));
    m_headView->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    m_headView->layer()->setShadowColor(HexColor(kShadowColor));
    m_headView->layer()->setShadowOffset(CGSizeMake(0, 3));
    m_headView->layer()->setShadowOpacity(0.5);
    view()->addSubview(m_headView);

    auto& login = LoginManager::defaultManager();
    auto avatar = std::make_shared<VLWebImageView>(
        CGRectMake(20, (kHeaderHeight - kRankAvatarSide) / 2, kRankAvatarSide, kRankAvatarSide));
    avatar->layer()->setCornerRadius(kRankAvatarSide / 2);
    avatar->layer()->setBorderWidth(1);
    avatar->layer()->setBorderColor(UIColor::whiteColor());
    avatar->setClipsToBounds(true);
    avatar->sd_setImageWithURL(login.getPicUrl(), imageFromCacheWithName("defaultImage"), 0, nullptr,
                               nullptr);
    m_headView->addSubview(avatar);

    // The name stops 100 points short of the right edge: on a screen 320 wide it gets 320 - 95 -
    // 100 = 125.
    auto name = makeLabel(CGRectMake(kRankTextLeft, 10, width - kRankTextLeft - 100, 20), 15,
                          VLColorConfig::colorWithFamilyName());
    name->setText(login.getNickName());
    m_headView->addSubview(name);
    addHeaderTexts(width);
}

void VLMoreRankViewController::addHeaderTexts(double width) {
    auto& login = LoginManager::defaultManager();
    m_levelView = std::make_shared<VLImageLabel>(CGRectMake(kRankTextLeft, 30, width - kRankTextLeft - 10, 23));
    m_levelView->setFont(UIFont::systemFontOfSize(13));
    m_levelView->setTitleColor(HexColor(kGreyText));
    m_levelView->setImageOnLeft(false);
    // shared_from_this() needs the screen to be held by a shared_ptr already, so this step cannot
    // move into a constructor.
    m_levelView->setDelegate(std::dynamic_pointer_cast<VLImageLabelDelegate>(shared_from_this()));
    if (isWealthRankList(m_rankType)) {
        m_levelView->setTitle("财富等级：");
        m_levelView->setImage(VLGlobalFunc::getImageWithRichlevel(std::atol(login.getRichLevel().c_str())));
    } else {
        m_levelView->setTitle("人气等级：");
        // An absent level becomes an empty string, for which atol gives 0, so the picture for
        // level 0 is asked for.
        m_levelView->setImage(VLGlobalFunc::getImageWithHotlevel(
            std::atol(login.loginDataInfo().hotLevel.value_or("").c_str())));
    }
    m_headView->addSubview(m_levelView);

    m_coinLabel = makeLabel(CGRectMake(kRankTextLeft, kValueTop, 0, kRankValueHeight), 13, HexColor(kGreyText));
    // A starting value, replaced by showMyPlace() when a reply carries a place inside the list. It
    // has to be set before placeHeaderCoin(), which measures it.
    m_coinLabel->setText("消费 0 ");
    m_headView->addSubview(m_coinLabel);
    m_coinImageView = std::make_shared<UIImageView>(CGRectZero);
    m_coinImageView->setImage(imageFromCacheWithName("yun_coin_big"));
    m_headView->addSubview(m_coinImageView);
    placeHeaderCoin();

    // Right-aligned with a margin of 10: on a screen 320 wide it spans 210 to 310.
    m_rankLabel = makeLabel(CGRectMake(width - kRankRightGap, 50, kRankWidth, 20), 11, UIColor::redColor());
    m_rankLabel->setTextAlignment(NSTextAlignment::Right);
    m_rankLabel->setText("未知");
    m_headView->addSubview(m_rankLabel);
}

// The value label fits its text; the coin stands beside it, as tall as the label.
void VLMoreRankViewController::placeHeaderCoin() {
    // Sizing keeps a view's centre; the label stays at its place under the level.
    m_coinLabel->sizeToFit();
    // A text 60 wide gives a label from 95 to 155 and a coin of 20 by 20 at x = 157. This must run
    // again after each change of the text, or the coin would overlap the text or stand away from
    // it.
    const CGRect label = CGRectMake(kRankTextLeft, kValueTop, m_coinLabel->frame().size.width, kRankValueHeight);
    m_coinLabel->setFrame(label);
    m_coinImageView->setFrame(
        CGRectMake(CGRectGetMaxX(label) + kRankCoinGap, label.origin.y, label.size.height, label.size.height));
}

void VLMoreRankViewController::layoutSubviewsDidFinished() {
    // There is no level view until addHeaderTexts() has run, and none at all on a screen without a
    // header.
    if (!m_levelView)
        return;
    const CGRect title = m_levelView->titleLabel()->frame();
    // Leaves 3 points free above and below: a title 23 high gives an image with a side of 17, set
    // 3 lower than the title. A title less than 6 high would give a negative side, hence the floor
    // of 0.
    const double side = std::max(0.0, title.size.height - 6);
    m_levelView->imgView()->setContentMode(UIViewContentMode::ScaleToFill);
    m_levelView->imgView()->setFrame(CGRectMake(CGRectGetMaxX(title) - 8, title.origin.y + 3, side, side));
}

void VLMoreRankViewController::fetchListData() {
    showLoadingView();
    // The callbacks hold the screen weakly, so a pending request does not keep it alive, and a
    // reply that comes after it is gone finds nothing to update.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto show = [weakSelf](VLMoreRankList list) {
        if (auto self = std::dynamic_pointer_cast<VLMoreRankViewController>(weakSelf.lock()))
            self->showList(std::move(list));
    };
    auto failure = [weakSelf](const NSErrorPtr&) {
        if (auto self = std::dynamic_pointer_cast<VLMoreRankViewController>(weakSelf.lock()))
            self->showFailErrorView();
    };
    // The kind picks the request and the VLMoreRankList factory together. A factory that filled
    // another container than the one the table callbacks read for that kind would have them index
    // an empty one.
    const int32_t kind = m_rankType;
    if (kind == 0 || kind == 1) {
        auto& urls = VLFansAndPayattUrlUtil::defaultManager();
        const std::string url = kind == 0
                                    ? urls.buildGetRankingFansWeekURLString(m_curUserId, 0, kFansPageSize)
                                    : urls.buildGetRankingFansMonthURLString(m_curUserId, 0, kFansPageSize);
        VLHTTPOtherModel::defaultModel().fetchJsonDataWithURL(
            url, 0,
            [show](const std::optional<nlohmann::json>& reply) {
                VLAlertView::shareAlertView().removeActivityIndicatorView();
                show(VLMoreRankList::fansList(reply));
            },
            failure);
    } else if (kind >= 2 && kind <= 9) {
        // Wealth and popularity boards reply in the same shape, so one handler serves both
        // requests.
        auto fetched = [show](const VLHTTPRankModel::FullList& list) {
            show(VLMoreRankList::boardList(list));
        };
        if (kind <= 5)
            VLHTTPRankModel::defaultModel().fetchWealthList(periodCode(kind), fetched, failure);
        else
            VLHTTPRankModel::defaultModel().fetchPointList(periodCode(kind), fetched, failure);
    } else if (isWorkRankType(kind)) {
        VLHTTPRankModel::defaultModel().fetchWorkList(
            periodCode(kind),
            [show](const VLHTTPRankModel::WorkList& works) { show(VLMoreRankList::workList(works)); },
            failure);
    } else if (kind == 14 || kind == 15) {
        auto fetched = [show](const VLHTTPFamilyModel::SevenDays& lists) {
            show(VLMoreRankList::sevenDaysList(lists));
        };
        if (kind == 14)
            VLHTTPFamilyModel::defaultModel().fetchFamilyUserWealthSevenDasyListWithFid(m_familyId, fetched,
                                                                                        failure);
        else
            VLHTTPFamilyModel::defaultModel().fetchFamilyUserPointSevenDaysListWithFid(m_familyId, fetched,
                                                                                       failure);
    }
}

void VLMoreRankViewController::showList(VLMoreRankList list) {
    // Stored first, because the header and the table both read m_rankArray. The header is updated
    // for an empty list as well, where no place can be inside, so the outside text may stand above
    // the empty view.
    m_rankArray = std::move(list);
    if (!isWorkRankType(m_rankType))
        showMyPlace();
    if (m_rankArray.empty())
        showErrorViewWithTitle(kEmptyTitle);
    else
        showAndReloadTableView();
}

void VLMoreRankViewController::showMyPlace() {
    // When the reply tells no place, the header keeps what it showed before, at first 未知.
    if (!m_headView || !m_rankArray.myRankNum())
        return;
    const int64_t place = *m_rankArray.myRankNum();
    // Measured against the rows received: with 50 rows, place 51 is outside. The test also
    // protects place - 1 below, which for place 0 would turn into a huge index.
    if (!m_rankArray.containsPlace(place)) {
        m_rankLabel->setText(kOutsideText);
        // The outside text moves to the left edge of the value label, so the value and its coin
        // are hidden to make room for it.
        m_rankLabel->setTextAlignment(NSTextAlignment::Left);
        CGRect frame = m_rankLabel->frame();
        frame.origin.x = kRankTextLeft;
        m_rankLabel->setFrame(frame);
        m_coinLabel->setHidden(true);
        m_coinImageView->setHidden(true);
        return;
    }
    m_rankLabel->setText(platform::FormatString("第 %ld 名", static_cast<long>(place)));
    // Places count from 1 and rows from 0, so place 3 reads row 2.
    m_coinLabel->setText(m_rankArray.valueTextAt(m_rankType, static_cast<size_t>(place - 1)));
    placeHeaderCoin();
    // Up to kind 5 the text gives a bare number and the coin stands for its unit; the later kinds
    // name the unit in the text, as 人气值 or 财富值.
    m_coinImageView->setHidden(m_rankType > 5);
}

void VLMoreRankViewController::errorViewClicked(UIGestureRecognizer&) {
    // Runs the whole fetch again; showList() then replaces the stored list rather than adding to
    // it.
    fetchListData();
}

long VLMoreRankViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_rankArray.size());
}

std::shared_ptr<UITableViewCell> VLMoreRankViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                 NSIndexPath path) {
    const auto row = static_cast<size_t>(std::max<long>(0, path.row));
    const auto total = static_cast<int64_t>(m_rankArray.size());
    if (isWorkRankType(m_rankType)) {
        auto cell = table.dequeueReusableCellWithIdentifier(kWorkReuseIdentifier);
        auto work = std::dynamic_pointer_cast<IVLWorkRankTableViewCell>(cell);
        // A cell without the work interface, or a row past the end of the works, is returned
        // unfilled. The place handed over counts from 1, so row 0 is place 1.
        if (work && row < m_rankArray.works().size())
            work->updateContentWithOpusBaseInfo(m_rankArray.works()[row], path.row + 1, total);
        return cell;
    }
    // The cast is unchecked and holds as long as viewDidLoad() registers this identifier with
    // VLMoreRankTableViewCell.
    auto cell = std::static_pointer_cast<VLMoreRankTableViewCell>(
        table.dequeueReusableCellWithIdentifier(VLMoreRankTableViewCell::kReuseIdentifier));
    cell->setTotalNumOfCells(total);
    // One test covers entries() and sevenDays() alike, because size() equals the length of the one
    // container filled for this kind.
    if (row >= m_rankArray.size())
        return cell;
    if (m_rankType == 0 || m_rankType == 1)
        cell->setFansListContent(m_rankArray.entries()[row]);
    else if (m_rankType >= 2 && m_rankType <= 9)
        cell->setContent(m_rankArray.entries()[row], m_rankType <= 5);
    else if (m_rankType == 14 || m_rankType == 15)
        cell->setLastSevenDayDataWithMoreRankInfo(m_rankArray.sevenDays()[row], m_rankType == 14);
    return cell;
}

double VLMoreRankViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    // Work rows get the same height as user rows.
    return VLMoreRankTableViewCell::kHeight;
}

void VLMoreRankViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= m_rankArray.size())
        return;
    if (isWorkRankType(m_rankType))
        playWorks(static_cast<size_t>(path.row));
    else
        openUser(static_cast<size_t>(path.row));
}

void VLMoreRankViewController::playWorks(size_t index) {
    VLUmengManager::setPlayUmengType(kPlaySourceRankList);
    // The whole list goes along with the tapped index, not just the one work; table rows and works
    // share their numbering.
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(m_rankArray.works(), static_cast<long>(index));
}

void VLMoreRankViewController::openUser(size_t index) {
    // userAt() reads whichever container is filled, so fans, boards and seven-day lists need no
    // branch here.
    const auto [uid, name] = m_rankArray.userAt(index);
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(platform::FormatString("%ld", static_cast<long>(uid)), name);
    // The object the factory returned is pushed, not the cast one, so a page without the interface
    // would still open, only without the load request. Without a page or a navigation controller
    // nothing is pushed.
    if (auto navigation = navigationController(); navigation && home)
        navigation->pushViewController(home, true);
}
