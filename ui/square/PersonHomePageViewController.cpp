/*
 * Runs a personal home page as one table: the profile header in section 0, and in section 1 the
 * rows of whichever of five segments is selected. loadDataWithUID must name the user before the
 * view loads, because viewDidLoad builds the buttons for that user and starts the first requests.
 * Replies are stored in m_hpDataMgr, and a table reload reads the rows back from it. Fans, follows
 * and works keep separate page counters and loading states but share one footer. Scrolling drives
 * the bar's colour, the backgrounds and the status bar.
 */
#include "ui/square/PersonHomePageViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/IGiftTableViewController.h"
#include "app/neighbours/IOpusTableViewCell.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/model/ModelReader.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPBaseModel.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/square/AchievementTableViewCell.h"
#include "ui/square/FansTableViewCell.h"
#include "ui/square/HomePageDataManager.h"

#include <cmath>

namespace {

// Each identifier must be registered in registerCells before a cell is dequeued under it. The
// static casts in the cell methods rely on the class registered there.
constexpr const char* kHeaderCellId = "sPersonHeaderCellIdentifier";
constexpr const char* kFansCellId = "sFunsCellIdentifier";
constexpr const char* kFollowCellId = "sFollowCellIdentifier";
constexpr const char* kWorksCellId = "sWorksCellIdentifier";
constexpr const char* kGiftCellId = "sGiftCellIdentifier";
constexpr const char* kAchievementCellId = "sAchivementCellIdentifier";
constexpr const char* kEmptyCellId = "sEmptyCellIdentifier";
constexpr unsigned kBackgroundColor = 0xF0F0F0;
constexpr unsigned kFooterTextColor = 0x666666;
constexpr double kUserRowHeight = 60;
constexpr double kAchievementRowHeight = 200;
constexpr double kOwnOpusExtra = 115;
constexpr double kOtherOpusExtra = 95;
// Taken off the screen height for both the empty row and the error view inside it, so the two keep
// the same size: on a screen 568 points high both are 348.
constexpr double kEmptyRowTop = 220;
// Height over width of the gift row: a screen 320 wide gives 538 points, one 375 wide gives
// 630.47, which is floored to 630.
constexpr double kGiftRowRatio = 538.0 / 320.0;
// emptyCell finds the error view again by this tag, so no other view inside that cell may carry
// it.
constexpr long kEmptyViewTag = 9001;

// Black with an alpha from 0 to 255, not from 0 to 1; updateBarColor scales its fraction to match.
UIColor barColor(int alpha) {
    return HexColorWithAlpha(0x000000, alpha);
}

} // namespace

// The gift controller is made at once, not on first showing, because loadDataWithUID passes it the
// user's id before the view exists.
PersonHomePageViewController::PersonHomePageViewController()
    : m_hpDataMgr(std::make_shared<HomePageDataManager>()),
      m_giftViewCtrl(VLNeighbours::shared().makeGiftTableViewController()) {}

// The notification handlers capture a bare this, so they have to be gone before the page is.
PersonHomePageViewController::~PersonHomePageViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Works only while a shared_ptr owns the page, so it cannot be used in the constructor. That is
// why the delegates are set from viewDidLoad on.
std::shared_ptr<PersonHomePageViewController> PersonHomePageViewController::self() {
    return std::dynamic_pointer_cast<PersonHomePageViewController>(shared_from_this());
}

// Stores whom to show and sends no request. It has to run before the view loads, since the buttons
// and the first requests depend on the uid. An empty uid clears both fields and leaves the gift
// controller as it was; a missing nickname becomes an empty string.
void PersonHomePageViewController::loadDataWithUID(const std::string& uid,
                                                   const std::optional<std::string>& nickName) {
    if (uid.empty()) {
        m_curUID.clear();
        m_curNickName.clear();
        return;
    }
    m_curUID = uid;
    m_curNickName = nickName.value_or("");
    if (auto gifts = std::dynamic_pointer_cast<IGiftTableViewController>(m_giftViewCtrl))
        gifts->setCurUserID(uid);
}

// Chooses the segment the page opens with. Once the view is loaded the call has no effect, because
// from then on the segmented control holds the selection.
void PersonHomePageViewController::setSegmentedControlClickIndex(long index) {
    if (!isViewLoaded())
        m_segmentedControlIndex = index;
}

// An empty uid never counts as the own page, even if the login's uid is empty as well. The login
// is asked anew at each call.
bool PersonHomePageViewController::isMineHomePage() const {
    return !m_curUID.empty() && m_curUID == LoginManager::defaultManager().getUID();
}

// Set-up.

void PersonHomePageViewController::viewDidLoad() {
    // The order matters. The segmented control must exist before the table, whose data source asks
    // for the selected segment; the share button is added to the table, so it comes after it.
    // Loading is last, because it can reload the table and change the left button.
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(HexColor(kBackgroundColor));
    hideNavigationBar();
    addBackBottomBtn();
    initBottomButton();
    initSegmentedControl();
    initTableView();
    initShareButton();
    loadDataWithSelectedSegmentIndex(m_segmentedControlIndex);
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* name : {"vlNotificationUserInfoChanged", VLShellNotifications::kLoginUserHeadPicChanged})
        center.addObserver(this, name, [this](const NSNotification&) { userInfoDidChanged(); });
}

// The buttons' roles are fixed here, once, by whether the page is the person's own. On a screen
// 320 wide the middle button starts at x 125.5 and the right one at 241, which leaves 10 points to
// the edge.
void PersonHomePageViewController::initBottomButton() {
    const double width = screenWidth();
    const double buttonWidth = 69;
    if (isMineHomePage()) {
        m_leftBtn = makeBottomButton((width - buttonWidth) / 2, "编辑资料", "");
        m_leftBtn->addTarget(
            this, [this](UIControl&, UIEvent*) { editInfoBtnClick(); }, UIControlEventTouchUpInside);
        m_rightBtn = makeBottomButton(width - buttonWidth - 10, "上传照片", "");
        m_rightBtn->addTarget(
            this, [this](UIControl&, UIEvent*) { upPicBtnClick(); }, UIControlEventTouchUpInside);
        return;
    }
    m_leftBtn = makeBottomButton((width - buttonWidth) / 2, "关注", "nowplaying_payatt_no");
    // makeBottomButton has already set the picture, so only its name is recorded here, to keep the
    // field in step with the button.
    m_payattImageName = "nowplaying_payatt_no";
    m_leftBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { focusBtnClick(); }, UIControlEventTouchUpInside);
    m_rightBtn = makeBottomButton(width - buttonWidth - 10, "发消息", "nowplaying_sendmsg");
    m_rightBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { sendMessageBtnClick(); }, UIControlEventTouchUpInside);
}

std::shared_ptr<UIButton> PersonHomePageViewController::makeBottomButton(double x, const std::string& title,
                                                                         const std::string& image) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(x, 10, 69, 30));
    // Half the button's height of 30, which makes its ends round.
    button->layer()->setCornerRadius(15);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    if (!image.empty())
        button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    // The negative left inset moves the picture to the left, away from the title.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, -5, 0, 0));
    button->setAdjustsImageWhenHighlighted(false);
    bottomBarView()->addSubview(button);
    return button;
}

// The bar sits in a container that viewForHeaderInSection returns as the header of section 1.
void PersonHomePageViewController::initSegmentedControl() {
    const CGRect frame = CGRectMake(0, 0, screenWidth(), kSegmentBarHeight);
    m_sectionView = std::make_shared<UIView>(frame);
    m_sectionView->setBackgroundColor(UIColor::clearColor());
    // The titles stand in the order of the segment constants, since the selected index is compared
    // with kFans, kWorks and the others directly. updateSegmentCount relies on the same order for
    // the first three.
    m_segmentedControl = std::make_shared<VLSegmentedControl>(
        frame, std::vector<std::string>{"粉丝", "关注", "作品", "礼物", "成就"}, 1);
    m_segmentedControl->setBackgroundColor(barColor(kBarAlphaTop));
    m_segmentedControl->setSelectedSegmentIndex(m_segmentedControlIndex);
    m_segmentedControl->setDelegate(std::static_pointer_cast<VLSegmentedControlDelegate>(self()));
    m_sectionView->addSubview(m_segmentedControl);
}

// The default background sits behind the table, which is clear, and follows
// its scrolling: the table puts each new row below all its other subviews,
// so a background inside it would cover the rows.
void PersonHomePageViewController::initTableView() {
    const double width = screenWidth();
    m_headerBackgroundView = std::make_shared<UIImageView>(UIImage::imageNamed("home_header_bg"));
    m_headerBackgroundView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_headerBackgroundView->setClipsToBounds(true);
    view()->addSubview(m_headerBackgroundView);
    // The table ends above the bottom bar, so its last row is not hidden behind the buttons.
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, 0, width, view()->bounds().size.height - kBottomBarHeight), UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setAlwaysBounceVertical(true);
    // The page owns the header view, not a cell. headerCell puts it into whichever cell the table
    // hands out, so its loaded content survives cell reuse.
    m_hpHeaderView = std::make_shared<PersonHPHeaderView>();
    m_hpHeaderView->setDelegate(std::static_pointer_cast<PersonHPHeaderViewDelegate>(self()));
    m_hpHeaderView->setFrame(CGRectMake(0, 0, 320, kHeaderHeight));
    // Must come before the data source is set and the first reload, since building a row dequeues
    // one of these cells.
    registerCells();
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    m_tableView->reloadData();
    // Added after the background, so it lies above it; the bottom bar is then raised over both.
    view()->addSubview(m_tableView);
    view()->bringSubviewToFront(bottomBarView().get());
    // Gives the background its first frame; without this it would keep its picture's own size
    // until the first scroll.
    updateHeaderBackground(0);
}

// The functions registered here run when the table needs a new cell, not for each row. What is the
// same for all rows of a kind belongs here; what changes from row to row is set when the cell is
// handed out.
void PersonHomePageViewController::registerCells() {
    m_tableView->registerClass(kHeaderCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(UIColor::clearColor());
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    // Fans and follows use the same cell class, but cells are reused only within their own list.
    for (const char* id : {kFansCellId, kFollowCellId})
        m_tableView->registerClass(id, [](const std::string& identifier) {
            auto cell = std::make_shared<FansTableViewCell>(UITableViewCellStyle::Default, identifier);
            cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
            cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
            return cell;
        });
    m_tableView->registerClass(kWorksCellId, [this](const std::string& identifier) {
        auto cell = VLNeighbours::shared().makeOpusTableViewCell(identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        // The tap handler is attached once, when the cell is made. Doing it per row would add
        // another handler at each reuse, and one tap would then ask several times. Which work is
        // meant comes from the tag that listCell renews.
        if (auto opus = std::dynamic_pointer_cast<IOpusTableViewCell>(cell)) {
            auto button = opus->deleteButton();
            button->addTarget(
                this,
                [this](UIControl& sender, UIEvent*) { deleteOpusClick(static_cast<UIButton&>(sender)); },
                UIControlEventTouchUpInside);
        }
        return cell;
    });
    m_tableView->registerClass(kEmptyCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        // The error view is built once with the cell; emptyCell later finds it by tag and sets its
        // title and visibility.
        auto error = std::make_shared<VLErrorView>(
            CGRectMake(0, 0, screenWidth(), screenSize().height - kEmptyRowTop), kLoadFailed);
        error->setTag(kEmptyViewTag);
        cell->contentView()->addSubview(error);
        return cell;
    });
    m_tableView->registerClass(kGiftCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        // The gift view has the fixed height kGiftViewHeight while the row's height follows the
        // screen width. Clipping keeps anything beyond the row from being drawn over its
        // surroundings.
        cell->setClipsToBounds(true);
        return cell;
    });
    m_tableView->registerClass(kAchievementCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<AchievementTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(UIColor::whiteColor());
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
}

// With sharing switched off, m_shareButton stays null. The button is a subview of the table, so it
// scrolls away with the header instead of staying on the screen.
void PersonHomePageViewController::initShareButton() {
    if (!VLConfig::isShareEnabled())
        return;
    m_shareButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_shareButton->setFrame(CGRectMake(screenWidth() - 60, 10, 50, 50));
    m_shareButton->setTitle("分享", UIControlStateNormal);
    m_shareButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_shareButton->addTarget(
        this, [this](UIControl&, UIEvent*) { shareUserClick(); }, UIControlEventTouchUpInside);
    m_tableView->addSubview(m_shareButton);
}

void PersonHomePageViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
}

// scrollViewDidScroll may have hidden the status bar, which belongs to the whole application, so
// it is brought back for the next screen.
void PersonHomePageViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    UIApplication::sharedApplication().setStatusBarHidden(false);
}

// The alert view is shared by the application, so a HUD still showing is closed before the page
// goes.
void PersonHomePageViewController::backBtnItemClick() {
    VLAlertView::dismiss();
    BaseViewController::backBtnItemClick();
}

// Loading.

void PersonHomePageViewController::showActivityIndicator() {
    VLAlertView::shareAlertView().showActivityIndicatorViewInView(view());
}

// Starts whatever the segment still needs. The first call also loads the user and the follow
// state. Achievements are fetched at each call, the three lists once each, and gifts not at all
// here, since their own controller shows them.
void PersonHomePageViewController::loadDataWithSelectedSegmentIndex(long index) {
    VLAlertView::shareAlertView().removeActivityIndicatorView();
    if (m_firstLoadUserInfo) {
        // Cleared before the request goes out, so that another segment click does not send it
        // twice; fetchUserIndexInfo sets it again when the request fails.
        m_firstLoadUserInfo = false;
        showActivityIndicator();
        fetchUserIndexInfo(m_curUID);
        checkPayatt(m_curUID);
    }
    if (index == kAchievements)
        return fetchRankAndValueInfo(m_curUID);
    if (index < kFans || index > kWorks || !firstLoad(index))
        return;
    // Cleared before the request for the same reason. handleListFailure sets it back, so a click
    // on the segment after a failure tries again.
    setFirstLoad(index, false);
    showActivityIndicator();
    requestPage(index, currentPage(index));
}

void PersonHomePageViewController::requestPage(long segment, long page) {
    switch (segment) {
    case kFans:
        return fetchFansInfoList(m_curUID, page);
    case kFollows:
        return fetchAttsInfoList(m_curUID, page);
    case kWorks:
        return fetchMyOpusInfoList(m_curUID, page);
    default:
        return;
    }
}

// Fills the header and the segment counts from the reply's msg. It also runs again when a
// notification says that the user's data changed.
void PersonHomePageViewController::fetchUserIndexInfo(const std::string& uid) {
    auto screen = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultUserUrlUtil().buildGetUserIndexInfo(uid), 1,
        [screen](const std::optional<nlohmann::json>& reply) {
            VLAlertView::shareAlertView().removeActivityIndicatorView();
            // The parsed user is stored in the manager as well, which is where updateSegmentCount
            // reads it, so parsing has to come first.
            auto user = screen->m_hpDataMgr->parseUserInfo(reply ? ModelReader::dictionary(*reply, "msg")
                                                                 : nlohmann::json());
            screen->m_hpHeaderView->updateUserInfo(user);
            screen->updateSegmentCount();
        },
        [screen](const NSErrorPtr& error) {
            VLAlertView::shareAlertView().removeActivityIndicatorView();
            // Lets the next segment click ask for the user again.
            screen->m_firstLoadUserInfo = true;
            VLLOG("fetchUserIndexInfo error: %@", error ? error->domain.value_or("") : std::string());
            // The request layer only logs a reply that is no JSON (a portal's
            // page in the way) and a failed transfer; the header would keep
            // its placeholders without a word, so the person is told here.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showFetchError();
        });
}

void PersonHomePageViewController::fetchFansInfoList(const std::string& uid, long page) {
    // Set before the request, so that an empty list does not show its message while the answer is
    // on its way.
    setLoadingStatus(kFans, kLoading);
    auto screen = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultFansAndPayattUrlUtil().buildGetFansInfoListURLString(uid, page,
                                                                                      kUserPageSize),
        0,
        [screen, page](const std::optional<nlohmann::json>& reply) {
            screen->handleListPage(kFans, page, reply);
        },
        [screen](const NSErrorPtr&) {
            screen->handleListFailure(kFans);
            VLLOG("fetchFansInfoList error");
        });
}

// Runs the same course as fetchFansInfoList, with the state kept for follows.
void PersonHomePageViewController::fetchAttsInfoList(const std::string& uid, long page) {
    setLoadingStatus(kFollows, kLoading);
    auto screen = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultFansAndPayattUrlUtil().buildGetPayAttsInfoListURLString(uid, page,
                                                                                         kUserPageSize),
        0,
        [screen, page](const std::optional<nlohmann::json>& reply) {
            screen->handleListPage(kFollows, page, reply);
        },
        [screen](const NSErrorPtr&) {
            screen->handleListFailure(kFollows);
            VLLOG("fetchAttsInfoList error");
        });
}

void PersonHomePageViewController::fetchMyOpusInfoList(const std::string& uid, long page) {
    setLoadingStatus(kWorks, kLoading);
    // Only the own page shows the owner's session, which lists unpublished works too.
    const std::string sid = isMineHomePage() ? LoginManager::defaultManager().getSID() : std::string();
    auto screen = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultWorkUrlUtil().buildWorkOperateURLString(uid, sid, uid, page, true), 1,
        [screen, page](const std::optional<nlohmann::json>& reply) {
            screen->handleListPage(kWorks, page, reply);
        },
        [screen](const NSErrorPtr&) {
            screen->handleListFailure(kWorks);
            VLLOG("fetchMyOpusInfoList faild.");
        });
}

// A reply without data changes no value but still reloads the table. A failure is passed over in
// silence, and the rows keep showing what the user object already holds.
void PersonHomePageViewController::fetchRankAndValueInfo(const std::string& uid) {
    auto screen = self();
    VLHTTPFactory::defaultRankModel().fetchWealthAndPointValuesAndRank(
        uid,
        [screen](const std::optional<nlohmann::json>& msg) {
            applyRankAndValue(*screen->m_hpDataMgr->getUserInfo(), msg ? *msg : ModelReader::emptyObject());
            screen->reloadTable();
        },
        [](const NSErrorPtr&) {});
}

// Takes over each group only if it is there as an object. A msg of {"wealth": {"value": 500, "ph":
// 12}} sets richValue to 500 and richRank to 12 and leaves hotValue and hotRank as they were.
void PersonHomePageViewController::applyRankAndValue(UserInfo& user, const nlohmann::json& msg) {
    if (const auto* wealth = ModelReader::find(msg, "wealth"); wealth && wealth->is_object()) {
        user.richValue = ModelReader::integer(*wealth, "value");
        user.richRank = ModelReader::integer(*wealth, "ph");
    }
    if (const auto* point = ModelReader::find(msg, "point"); point && point->is_object()) {
        user.hotValue = ModelReader::integer(*point, "value");
        user.hotRank = ModelReader::integer(*point, "ph");
    }
}

// A page of a list: the first replaces the list, later ones append; a full
// page means there may be more, so the footer stays.
void PersonHomePageViewController::handleListPage(long segment, long page,
                                                  const std::optional<nlohmann::json>& reply) {
    // Runs for a list that is no longer showing too: its data and state are always stored, while
    // the table and the footer are touched only if the segment is on screen.
    VLAlertView::shareAlertView().removeActivityIndicatorView();
    setLoadingStatus(segment, kLoaded);
    const nlohmann::json& list =
        reply ? ModelReader::list(*reply, segment == kWorks ? "list" : "msg") : ModelReader::emptyArray();
    // The number of the page that was asked for decides, not the list's present size, so asking
    // for page 1 again cannot append its rows a second time.
    const bool first = page == 1;
    switch (segment) {
    case kFans:
        first ? m_hpDataMgr->parseFansInfoList(list) : m_hpDataMgr->addFansInfoList(list);
        // The counter names the page to ask for next: once page 1 is in, it stands at 2. It does
        // not move on a failure, so the next pull asks for the same page again.
        ++m_currentFansPage;
        break;
    case kFollows:
        first ? m_hpDataMgr->parsePayAttInfoList(list) : m_hpDataMgr->addPayAttInfoList(list);
        ++m_currentAttsPage;
        break;
    default:
        first ? m_hpDataMgr->parseOpusInfoList(list) : m_hpDataMgr->addOpusInfoList(list);
        ++m_currentOpusPage;
        break;
    }
    // Works come in pages of a size of their own, so fullness is measured against the size that
    // belongs to the list.
    const long fullPage = segment == kWorks ? kOpusPageSize : kUserPageSize;
    const bool showing = showingSegment() == segment;
    // A list whose length is an exact multiple of the page size looks unfinished after its last
    // full page. One more, empty page then comes in, falls short and ends it.
    if (static_cast<long>(list.size()) >= fullPage) {
        setNoMore(segment, false);
        if (showing) {
            // The reload has to come first, because addFooterView places the footer below the
            // content as it stands at that moment.
            reloadTable();
            addFooterView();
        }
    } else {
        if (showing)
            removeFooterView();
        setNoMore(segment, true);
    }
    FinishedLoadingTableView(segment);
}

// Opens the way for another try and marks the list as failed. emptyCell then shows the failure
// text if the list has no rows; rows loaded earlier stay.
void PersonHomePageViewController::handleListFailure(long segment) {
    VLAlertView::shareAlertView().removeActivityIndicatorView();
    setFirstLoad(segment, true);
    setLoadingStatus(segment, kFailed);
}

// A reply for a list out of sight leaves the table and the footer alone; segmentedControlClick
// reloads the table when that list is chosen. For the list on screen, the footer is told that its
// loading is over.
void PersonHomePageViewController::FinishedLoadingTableView(long segment) {
    if (showingSegment() != segment)
        return;
    reloadTable();
    m_reloading = false;
    if (m_footerView)
        m_footerView->dataSourceDidFinishLoading(*m_tableView);
}

// Refreshes the header and the counts only; lists that are already loaded stay as they are.
void PersonHomePageViewController::userInfoDidChanged() {
    fetchUserIndexInfo(m_curUID);
}

// Fans, follows and works get their number in smaller type behind the title. The loop index is
// also the segment index, so the array must keep the segments' order; gifts and achievements have
// no count.
void PersonHomePageViewController::updateSegmentCount() {
    auto user = m_hpDataMgr->getUserInfo();
    const std::pair<const char*, int64_t> counts[] = {
        {"粉丝 ", user->fans}, {"关注 ", user->atts}, {"作品 ", user->works}};
    for (long index = 0; index < 3; ++index) {
        NSMutableAttributedString title(counts[index].first,
                                        {{NSFontAttributeName, UIFont::systemFontOfSize(13)}});
        title.appendAttributedString(NSAttributedString(
            VLGlobalFunc::formatNumberStringWithNumber(static_cast<long>(counts[index].second)),
            {{NSFontAttributeName, UIFont::systemFontOfSize(11)}}));
        m_segmentedControl->setAttributedTitle(title, index);
    }
}

// Per-list state.

long PersonHomePageViewController::showingSegment() const {
    // Before the control is built, the index chosen for opening stands in for the selection.
    return m_segmentedControl ? m_segmentedControl->selectedSegmentIndex() : m_segmentedControlIndex;
}

// Any segment other than fans and follows is taken as works, here and in the accessors below.
// Callers therefore make sure first that the segment is one of the three lists.
long PersonHomePageViewController::currentPage(long segment) const {
    return segment == kFans ? m_currentFansPage : segment == kFollows ? m_currentAttsPage : m_currentOpusPage;
}

bool PersonHomePageViewController::noMore(long segment) const {
    return segment == kFans ? m_fansNoMore : segment == kFollows ? m_attsNoMore : m_opusNoMore;
}

// The conditional yields the chosen field itself, not its value, so the assignment writes into
// that field.
void PersonHomePageViewController::setNoMore(long segment, bool value) {
    (segment == kFans ? m_fansNoMore : segment == kFollows ? m_attsNoMore : m_opusNoMore) = value;
}

int PersonHomePageViewController::loadingStatus(long segment) const {
    return segment == kFans      ? m_fansLoadingStatus
           : segment == kFollows ? m_payAttrLoadingStatus
                                 : m_opusLoadingStatus;
}

void PersonHomePageViewController::setLoadingStatus(long segment, int status) {
    // A reference, so that the comparison and the assignment below work on the chosen field.
    int& held = segment == kFans      ? m_fansLoadingStatus
                : segment == kFollows ? m_payAttrLoadingStatus
                                      : m_opusLoadingStatus;
    // Without a change there is nothing new to draw, so the reload is saved.
    if (held == status)
        return;
    held = status;
    reloadTable();
}

bool PersonHomePageViewController::firstLoad(long segment) const {
    return segment == kFans      ? m_firstLoadFansTable
           : segment == kFollows ? m_firstLoadFollowsTable
                                 : m_firstLoadOpusTable;
}

void PersonHomePageViewController::setFirstLoad(long segment, bool value) {
    (segment == kFans      ? m_firstLoadFansTable
     : segment == kFollows ? m_firstLoadFollowsTable
                           : m_firstLoadOpusTable) = value;
}

// Status changes may come before initTableView has made the table; they then need no reload.
void PersonHomePageViewController::reloadTable() {
    if (m_tableView)
        m_tableView->reloadData();
}

// Pull-up footer.

void PersonHomePageViewController::addFooterView() {
    // Forces the pending layout, so that contentSize counts the rows just reloaded. With the old
    // size the footer would lie over new rows or leave a gap.
    m_tableView->layoutIfNeeded();
    const CGSize size = m_tableView->bounds().size;
    // The footer starts where the content ends: with content 900 points high it lies at y 900, out
    // of sight until the person pulls past the last row.
    const CGRect frame = CGRectMake(0, m_tableView->contentSize().height, size.width, size.height);
    // A footer already in the table is moved and put back to rest; otherwise a new one is made.
    // Either way the table holds a single footer.
    if (m_footerView && m_footerView->superview().get() == m_tableView.get()) {
        m_footerView->dataSourceDidFinishLoading(*m_tableView);
        m_reloading = false;
        m_footerView->setFrame(frame);
    } else {
        m_footerView = std::make_shared<PullRefreshFooterView>(frame, UIImage::imageNamed("blackArrow.png"),
                                                               HexColor(kFooterTextColor));
        m_footerView->setDelegate(std::static_pointer_cast<PullRefreshViewDelegate>(self()));
        m_footerView->dataSourceDidFinishLoading(*m_tableView);
        m_reloading = false;
        m_tableView->addSubview(m_footerView);
    }
    m_footerView->refreshLastUpdatedDate();
}

// The pointer is cleared as well as the view removed, since the scroll methods and
// beginToReloadData take a null footer to mean that there is nothing more to load.
void PersonHomePageViewController::removeFooterView() {
    if (m_footerView && m_footerView->superview().get() == m_tableView.get()) {
        m_reloading = false;
        m_footerView->dataSourceDidFinishLoading(*m_tableView);
        m_footerView->removeFromSuperview();
    }
    m_footerView.reset();
}

// The request waits for kFooterLoadDelay, and the segment is read only when the delay is over. If
// the person has switched lists meanwhile, the list then showing is loaded.
void PersonHomePageViewController::pullRefreshViewDidTriggerRefresh(PullRefreshView&) {
    m_reloading = true;
    auto screen = self();
    DispatchQueue::main()->after(kFooterLoadDelay, [screen] { screen->beginToReloadData(); });
}

// Gives the moment of asking, not the time of the last load.
std::optional<NSDate> PersonHomePageViewController::pullRefreshViewLastUpdated(PullRefreshView&) {
    return NSDate::date();
}

void PersonHomePageViewController::beginToReloadData() {
    // The footer may have been removed during the delay, because the list came to its end or a
    // segment without paging was chosen.
    if (!m_footerView)
        return;
    const long segment = showingSegment();
    if (segment >= kFans && segment <= kWorks)
        requestPage(segment, currentPage(segment));
}

// Segments.

void PersonHomePageViewController::segmentedControlClick(VLSegmentedControl& control, long) {
    // The selection is read from the control, the same source showingSegment uses, so that
    // loading, rows and footer agree on the segment.
    const long index = control.selectedSegmentIndex();
    loadDataWithSelectedSegmentIndex(index);
    // Tapping the segment already showing does not reload the table again.
    if (index != m_oldSelectIndex) {
        reloadTable();
        m_oldSelectIndex = index;
    }
    // Comes after the reload, since the footer's place depends on the height of the rows now
    // showing.
    if (index >= kFans && index <= kWorks && !noMore(index))
        addFooterView();
    else
        removeFooterView();
}

// Table.

long PersonHomePageViewController::listCount(long segment) const {
    // Gifts and achievements count as 0, which also makes didSelectRowAtIndexPath ignore taps on
    // their rows.
    switch (segment) {
    case kFans:
        return static_cast<long>(m_hpDataMgr->getFansInfoList()->size());
    case kFollows:
        return static_cast<long>(m_hpDataMgr->getPayAttInfoList()->size());
    case kWorks:
        return static_cast<long>(m_hpDataMgr->getOpusInfoList()->size());
    default:
        return 0;
    }
}

// A list never has fewer than one row, because an empty one still needs a row for its message: 0
// fans give 1 row, 12 fans give 12. Gifts take one row, achievements two.
long PersonHomePageViewController::numberOfRowsInSection(UITableView&, long section) {
    if (section == 0)
        return 1;
    const long segment = showingSegment();
    if (segment <= kWorks)
        return std::max(1L, listCount(segment));
    return segment == kGifts ? 1 : 2;
}

double PersonHomePageViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section == 0)
        return kHeaderHeight;
    const long segment = showingSegment();
    // Must be tested before the switch: the single row of an empty works list has no work behind
    // it, and opusRowHeight would be handed an element past the end. cellForRowAtIndexPath uses
    // the same test, so height and cell match.
    if (segment <= kWorks && listCount(segment) == 0)
        return screenSize().height - kEmptyRowTop;
    switch (segment) {
    case kFans:
    case kFollows:
        return kUserRowHeight;
    case kWorks:
        return opusRowHeight((*m_hpDataMgr->getOpusInfoList())[static_cast<size_t>(path.row)]);
    case kGifts:
        return std::floor(screenWidth() * kGiftRowRatio);
    default:
        return kAchievementRowHeight;
    }
}

// Measures the intro at 100 points less than the screen's width, with practically no limit on
// height, and adds a fixed amount for the rest of the row. An intro 32 points high gives 147 on
// the own page and 127 on another's. An empty intro is measured as kEmptyIntro.
double PersonHomePageViewController::opusRowHeight(const nlohmann::json& work) const {
    std::string intro = ModelReader::decoded(work, "intro").value_or("");
    if (intro.empty())
        intro = kEmptyIntro;
    const double textHeight =
        boundingRectWithSize(intro, CGSizeMake(screenWidth() - 100, 1e9), UIFont::systemFontOfSize(13), 0)
            .size.height;
    return std::floor(textHeight + (isMineHomePage() ? kOwnOpusExtra : kOtherOpusExtra));
}

// Only section 1 has a header. In a plain table such a header stays pinned at the top while its
// rows scroll beneath it, which keeps the segments in reach.
double PersonHomePageViewController::heightForHeaderInSection(UITableView&, long section) {
    return section == 1 ? kSegmentBarHeight : 0;
}

std::shared_ptr<UIView> PersonHomePageViewController::viewForHeaderInSection(UITableView&, long section) {
    return section == 1 ? m_sectionView : nullptr;
}

std::shared_ptr<UITableViewCell> PersonHomePageViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                     NSIndexPath path) {
    if (path.section == 0)
        return headerCell(table);
    // The setting counts for the whole table, so it is switched on for lists with rows and off
    // again below for the empty row, gifts and achievements.
    table.setAllowsSelection(true);
    const long segment = showingSegment();
    if (segment <= kWorks && listCount(segment) == 0) {
        table.setAllowsSelection(false);
        return emptyCell(table, segment);
    }
    if (segment <= kWorks)
        return listCell(table, path, segment);
    table.setAllowsSelection(false);
    return segment == kGifts ? giftCell(table) : achievementCell(table, path.row);
}

std::shared_ptr<UITableViewCell> PersonHomePageViewController::headerCell(UITableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kHeaderCellId);
    // The table may hand out another cell than last time, so the header view moves into it and is
    // filled again. While it stays in the same cell, new data reaches it through
    // fetchUserIndexInfo.
    if (m_hpHeaderView->superview().get() != cell->contentView()) {
        cell->contentView()->addSubview(m_hpHeaderView);
        m_hpHeaderView->updateUserInfo(m_hpDataMgr->getUserInfo());
    }
    return cell;
}

std::shared_ptr<UITableViewCell> PersonHomePageViewController::listCell(UITableView& table, NSIndexPath path,
                                                                        long segment) {
    const auto row = static_cast<size_t>(path.row);
    if (segment == kWorks) {
        auto cell = table.dequeueReusableCellWithIdentifier(kWorksCellId);
        // The works cell comes from a factory that returns a plain table cell, so its interface is
        // looked up at run time.
        if (auto opus = std::dynamic_pointer_cast<IOpusTableViewCell>(cell)) {
            const auto& works = *m_hpDataMgr->getOpusInfoList();
            opus->updateUIWithData(works[row], path.row, static_cast<long>(works.size()));
            // Set at each use, because a reused cell still carries the tag of the row it showed
            // before.
            opus->deleteButton()->setTag(kDeleteTagBase + path.row);
            opus->deleteButton()->setHidden(!isMineHomePage());
        }
        return cell;
    }
    // The static cast holds because registerCells makes a FansTableViewCell for both identifiers.
    auto cell = std::static_pointer_cast<FansTableViewCell>(
        table.dequeueReusableCellWithIdentifier(segment == kFans ? kFansCellId : kFollowCellId));
    if (segment == kFans)
        cell->setFansData((*m_hpDataMgr->getFansInfoList())[row]);
    else
        cell->setPayattData((*m_hpDataMgr->getPayAttInfoList())[row]);
    return cell;
}

// The one row of an empty list serves three states: while loading the message is hidden, after a
// failure it says so, and otherwise it says that there is no data.
std::shared_ptr<UITableViewCell> PersonHomePageViewController::emptyCell(UITableView& table, long segment) {
    auto cell = table.dequeueReusableCellWithIdentifier(kEmptyCellId);
    auto error = std::static_pointer_cast<VLErrorView>(cell->contentView()->viewWithTag(kEmptyViewTag));
    const int status = loadingStatus(segment);
    error->setHidden(status == kLoading);
    error->setTitle(status == kFailed ? kLoadFailed : kEmptyData);
    return cell;
}

std::shared_ptr<UITableViewCell> PersonHomePageViewController::giftCell(UITableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kGiftCellId);
    if (m_giftViewCtrl) {
        // Asking for the view is what loads the gift controller, so it loads when its segment is
        // first shown, by which time it should have the user's id.
        auto giftView = m_giftViewCtrl->view();
        giftView->setFrame(CGRectMake(0, 0, screenWidth(), kGiftViewHeight));
        // Adds the view only when the cell does not hold it yet; adding it to a new cell takes it
        // out of the former one.
        if (giftView->superview().get() != cell->contentView())
            cell->contentView()->addSubview(giftView);
    }
    return cell;
}

// Row 0 shows wealth, row 1 popularity. Values and ranks are brought up to date by
// applyRankAndValue, which leaves the levels alone.
std::shared_ptr<UITableViewCell> PersonHomePageViewController::achievementCell(UITableView& table, long row) {
    auto cell = std::static_pointer_cast<AchievementTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kAchievementCellId));
    auto user = m_hpDataMgr->getUserInfo();
    if (row == 0) {
        cell->setLevelTitle("财富等级");
        cell->setLevelInfo(user->richLevel, user->richValue, 0);
        cell->setWleathRank(user->richRank);
    } else {
        cell->setLevelTitle("人气等级");
        cell->setLevelInfo(user->hotLevel, user->hotValue, 1);
        cell->setWleathRank(user->hotRank);
    }
    return cell;
}

void PersonHomePageViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section == 0)
        return;
    const long segment = showingSegment();
    // Stops a tap on the message row of an empty list, where row 0 is not below a count of 0,
    // before anything is indexed.
    if (path.row >= listCount(segment))
        return;
    if (segment == kFans || segment == kFollows) {
        const auto& users =
            segment == kFans ? *m_hpDataMgr->getFansInfoList() : *m_hpDataMgr->getPayAttInfoList();
        const auto& user = users[static_cast<size_t>(path.row)];
        // Opens another page of this same class. The uid is set before the push, since the new
        // page reads it as soon as its view loads.
        auto page = std::make_shared<PersonHomePageViewController>();
        page->loadDataWithUID(std::to_string(user->tid), user->nickName);
        if (auto* nav = navigationController())
            nav->pushViewController(page, true);
        return;
    }
    if (segment != kWorks)
        return;
    // All loaded works are passed on in table order, so that path.row also names the tapped work
    // in the array.
    std::vector<std::shared_ptr<OpusBaseInfo>> opuses;
    for (const auto& work : *m_hpDataMgr->getOpusInfoList())
        opuses.push_back(OpusBaseInfo::initWithOpusDic(work));
    VLUmengManager::setPlayUmengType(7);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(opuses, path.row);
}

// Scroll effects.

void PersonHomePageViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    auto& application = UIApplication::sharedApplication();
    // The status bar is changed only when its state differs from the wanted one; otherwise each
    // scroll event would start the fade again.
    const bool hide = y > kStatusBarLimit;
    if (application.isStatusBarHidden() != hide)
        application.setStatusBarHidden(hide, UIStatusBarAnimation::Fade);
    updateBarColor(y);
    updateHeaderBackground(y);
    if (m_footerView)
        m_footerView->scrollViewDidScroll(scrollView);
}

void PersonHomePageViewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool) {
    // Sets the colour once more for the place where the finger let go;
    // scrollViewDidEndDecelerating does the same for the place where the table comes to rest.
    updateBarColor(scrollView.contentOffset().y);
    if (m_footerView)
        m_footerView->scrollViewDidEndDragging(scrollView);
}

void PersonHomePageViewController::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    updateBarColor(scrollView.contentOffset().y);
}

// The bar darkens from 20 % to 70 % black while it reaches its pinned place.
void PersonHomePageViewController::updateBarColor(double y) {
    if (y > kBarFadeStart && y < kBarFadeEnd) {
        // The share of black starts at 0.2 and grows by 1/80 per point. 20 points past
        // kBarFadeStart it is 0.45, and 0.45 * 255 = 114.75 is cut to 114.
        const int alpha = static_cast<int>(((y - kBarFadeStart) / 80 + 0.2) * 255);
        m_segmentedControl->setBackgroundColor(barColor(alpha));
    } else if (y < kBarFadeStart) {
        // Outside the fading range the bar goes to a fixed colour, with an animation, because a
        // fast scroll can leap over the range without passing through the shades between.
        UIView::animateWithDuration(
            kBarFadeSeconds, [this] { m_segmentedControl->setBackgroundColor(barColor(kBarAlphaTop)); });
    } else if (y > kBarFadeEnd) {
        UIView::animateWithDuration(
            kBarFadeSeconds, [this] { m_segmentedControl->setBackgroundColor(barColor(kBarAlphaPinned)); });
    }
}

// The backgrounds are squares as wide as the screen whose bottom edge stays
// at the segment bar's top in the table's content; pulled down past 20
// points, the default one grows about its bottom centre.
void PersonHomePageViewController::updateHeaderBackground(double y) {
    const double width = screenWidth();
    const double bottom = kHeaderHeight + kSegmentBarHeight - y;
    m_zoomScale = 1;
    if (y <= kZoomStart && m_headerBackgroundView)
        m_zoomScale = 1 - (y - kZoomStart) / screenSize().height;
    if (m_headerBackgroundView) {
        const double side = width * m_zoomScale;
        m_headerBackgroundView->setFrame(CGRectMake((width - side) / 2, bottom - side, side, side));
    }
    // The blurred background follows the scrolling but keeps its size when pulled down.
    if (m_blurredBackgroundView)
        m_blurredBackgroundView->setFrame(CGRectMake(0, bottom - width, width, width));
}

void PersonHomePageViewController::personHPHeaderView(PersonHPHeaderView&,
                                                      const std::shared_ptr<UIImage>& headImage) {
    // Without a picture the present background stays.
    if (!headImage)
        return;
    if (!m_blurredBackgroundView) {
        m_blurredBackgroundView =
            std::make_shared<UIImageView>(CGRectMake(0, 0, screenWidth(), screenWidth()));
        m_blurredBackgroundView->setContentMode(UIViewContentMode::ScaleAspectFill);
        m_blurredBackgroundView->setClipsToBounds(true);
        // Goes in at the very bottom, below the table and the default background, which covers it
        // until the fade.
        view()->insertSubview(m_blurredBackgroundView, 0);
        // A new view needs its place at once; otherwise it would wait for the next scroll to be
        // moved there.
        updateHeaderBackground(m_tableView ? m_tableView->contentOffset().y : 0);
    }
    m_blurredBackgroundView->setAlpha(0);
    // Blurring is costly, so the result is kept and used again while the same image object comes
    // in. Objects are compared, not pixels: an equal picture in a new object is blurred again.
    if (headImage != m_blurSource) {
        m_blurSource = headImage;
        m_blurredImage = headImage->imageByBlurring(kBlurRadius);
        ++m_blurRenders;
    }
    m_blurredBackgroundView->setImage(m_blurredImage);
    auto screen = self();
    // Fades the blurred picture in while the default one fades out. The animation holds the page,
    // which therefore lives until the end of the fade.
    UIView::animateWithDuration(
        kBlurFadeSeconds,
        [screen] {
            if (screen->m_headerBackgroundView)
                screen->m_headerBackgroundView->setAlpha(0);
            screen->m_blurredBackgroundView->setAlpha(1);
        },
        [screen](bool) {
            // The avatar can load again during a fade, so that two endings arrive; the second
            // finds the default background already gone and has nothing to do.
            if (!screen->m_headerBackgroundView)
                return;
            screen->m_headerBackgroundView->removeFromSuperview();
            screen->m_headerBackgroundView.reset();
            // With the default background gone, the zoom scale has to be worked out again and
            // returns to 1.
            screen->updateHeaderBackground(screen->m_tableView->contentOffset().y);
        });
}
