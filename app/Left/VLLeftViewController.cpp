/*
 * Builds and runs the side menu: a header with the user's photo, name and two balances, a table of
 * rows that open other screens, and two buttons at the bottom. viewDidLoad creates the views first
 * and subscribes afterwards, since the observer blocks use those views directly. From then on
 * LoginManager holds the user's state, and notifications, balance reports and viewWillAppear copy
 * it into the header and the table. Taps on rows, photo, recharge and settings go the other way:
 * they stop media in the main view, check the login where one is needed, and push a screen
 * obtained from VLNeighbours.
 */
#include "app/Left/VLLeftViewController.h"

#include "app/Introduction/VLGuideView.h"
#include "app/Left/VLLeftItemTableViewCell.h"
#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IVLChatManager.h"
#include "app/neighbours/IVLOtherMessageManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// Row titles and icons, in row order; the rows marked need a logged-in user.
struct Row {
    const char* title;
    const char* icon;
    bool needsLogin;
};
// The position of a row is its identity: openRow's switch and kMessageRow rely on it, so moving or
// inserting a row means changing them as well. The message row, for example, is index 2 here and
// case 2 there.
constexpr Row kRows[VLLeftViewController::kRowCount] = {
    {"任务", "renwu", true},     {"找朋友", "findFriend", false},    {"消息", "message", true},
    {"摇一摇", "shake", false},  {"收藏", "left_collection", false}, {"公告", "announce", false},
    {"反馈", "feedBack", false},
};
constexpr long kMessageRow = 2;

constexpr const char* kLoginQuestion = "您还没有登录，现在去登录?";
constexpr const char* kLoggedOutName = "点击登录";
constexpr const char* kHeaderPicture = "head_bg";
constexpr const char* kFestiveHeaderPicture = "head_bg_new_year";

// The header's photo area and what it holds, in points.
constexpr CGRect kPhotoArea{{20, 35}, {215, 64}};
constexpr double kPhotoSide = 64;
constexpr double kLabelsX = 70;
constexpr double kLabelHeight = 20;
constexpr double kCoinY = 23;
constexpr double kShellY = 43;
constexpr double kSpinnerWidth = 20;
constexpr double kSettingsWidth = 82;
constexpr double kSettingsHeight = 37;
// Both bottom distances run from the lower edge of the menu to the top of the control. On a screen
// 568 points high the settings button spans 523 to 560 and the version button 543 to 555.
constexpr double kSettingsFromBottom = 45;
constexpr double kVersionFromBottom = 25;
constexpr double kVersionWidth = 100;
constexpr double kVersionHeight = 12;
// After the status bar changes the version label stands here.
constexpr double kVersionMovedX = 130;

// The menu takes 47/64 of the screen width: 320 points give 235, and the header labels, at width -
// 110, then get 125.
double menuWidth() {
    return UIScreen::mainScreen().bounds().size.width * 47 / 64;
}

double screenHeight() {
    return UIScreen::mainScreen().bounds().size.height;
}

bool isLogin() {
    return LoginManager::defaultManager().isLogin();
}

// The header's white texts cast the ordinary text colour one point down and right.
void castShadow(UILabel& label) {
    label.setShadowColor(VLColorConfig::colorWithFont());
    label.setShadowOffset(CGSizeMake(1, 1));
}

} // namespace

// The view is touched only after make_shared has returned. Asking for view() can load it, and
// viewDidLoad reaches weakSelf(), which needs an owning shared_ptr that does not exist while the
// constructor is still running.
std::shared_ptr<VLLeftViewController> VLLeftViewController::create() {
    auto menu = std::make_shared<VLLeftViewController>();
    menu->view()->setFrame(CGRectMake(0, 0, menuWidth(), screenHeight()));
    return menu;
}

VLLeftViewController::VLLeftViewController() {
    for (const Row& row : kRows) {
        m_dataSource.emplace_back(row.title);
        m_imgSourceArr.emplace_back(row.icon);
    }
}

// The observer blocks capture a plain this or the raw table pointer, so their registrations have
// to end before the menu does. The table is an observer in its own right and needs its own
// removal; it is null when the view was never loaded.
VLLeftViewController::~VLLeftViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView)
        NSNotificationCenter::defaultCenter().removeObserver(m_tableView.get());
    LoginManager::defaultManager().removeQCChangedObserver(this);
    LoginManager::defaultManager().removeShellChangedObserver(this);
}

// For callbacks that can outlive the menu, such as timers, image loads and alert answers. They
// lock it when they run and do nothing if the menu is gone.
std::weak_ptr<VLLeftViewController> VLLeftViewController::weakSelf() {
    return std::static_pointer_cast<VLLeftViewController>(shared_from_this());
}

void VLLeftViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    initUserInfoArea();
    // Comes before initTableView, whose reload asks isLogin() when it fills the message row.
    LoginManager::defaultManager().loadLoginInfoFromDB();
    initTableView();
    view()->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // Has to follow initTableView, because the table's address is registered as an observer and
    // captured in a block at this moment. The balance blocks likewise need the labels and the
    // spinner that initUserInfoArea made.
    observeNotifications();
    observeBalances();
}

void VLLeftViewController::initUserInfoArea() {
    const double width = menuWidth();
    // Added first so that the rest of the header lies above it. Aspect fill can draw past the
    // frame, and the clipping keeps the picture from running into the table.
    m_backgroundImageView = std::make_shared<UIImageView>(CGRectMake(0, 0, width, kHeaderHeight));
    m_backgroundImageView->setImage(
        imageFromCacheWithName(VLConfig::isHappyNewYear() ? kFestiveHeaderPicture : kHeaderPicture));
    m_backgroundImageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_backgroundImageView->setClipsToBounds(true);
    view()->addSubview(m_backgroundImageView);

    // One tap target for the photo, the name and the balances, which are its subviews and so have
    // frames relative to it. The lowest balance row ends at 43 + 20 = 63, just inside the area's
    // height of 64.
    m_userPhotoBackgroundClickedView = std::make_shared<UIView>(kPhotoArea);
    m_userPhotoBackgroundClickedView->setBackgroundColor(UIColor::clearColor());
    m_userPhotoBackgroundClickedView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { clickUserPhotoEvent(); }));
    view()->addSubview(m_userPhotoBackgroundClickedView);

    m_userPhotoImageView = std::make_shared<VLWebImageView>(CGRectMake(0, 0, kPhotoSide, kPhotoSide));
    // A radius of half the side, 32 of 64, makes the photo a circle; the clipping below is what
    // cuts the picture's corners off.
    m_userPhotoImageView->layer()->setCornerRadius(kPhotoSide / 2);
    m_userPhotoImageView->setClipsToBounds(true);
    m_userPhotoBackgroundClickedView->addSubview(m_userPhotoImageView);

    m_userNameLabel = std::make_shared<UILabel>(CGRectMake(kLabelsX, 0, width - 110, kLabelHeight));
    m_userNameLabel->setFont(UIFont::boldSystemFontOfSize(17));
    m_userNameLabel->setTextColor(UIColor::whiteColor());
    m_userNameLabel->setBackgroundColor(UIColor::clearColor());
    castShadow(*m_userNameLabel);
    // Stands only until the first updateUserInfo, which viewWillAppear calls.
    m_userNameLabel->setText("点击头像登录");
    m_userPhotoBackgroundClickedView->addSubview(m_userNameLabel);

    initBalanceLabels(width);

    m_rechargeBtn = std::make_shared<UIButton>(CGRectMake(30, 124, width - 60, 35));
    m_rechargeBtn->setTitle("兑换充值", UIControlStateNormal);
    m_rechargeBtn->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    m_rechargeBtn->layer()->setCornerRadius(3);
    m_rechargeBtn->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_rechargeBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { gotoRechargeViewController(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_rechargeBtn);

    initBottomButtons(width, screenHeight());
}

std::shared_ptr<VLImageLabel> VLLeftViewController::makeBalanceLabel(CGRect frame, const char* picture) {
    auto label = std::make_shared<VLImageLabel>(frame);
    label->setImage(imageFromCacheWithName(picture), CGSizeMake(15, 15));
    label->setTitle("0");
    label->setTitleColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(13));
    castShadow(*label->titleLabel());
    label->setSpaceBetweenImgAndTitle(3);
    label->setImageOnLeft(false);
    // The delegate is set before the caller has stored the label in its member, so a layout report
    // may find m_coinLabel or m_activityView still null; layoutSubviewsDidFinished checks for
    // that.
    label->setDelegate(weakSelf());
    m_userPhotoBackgroundClickedView->addSubview(label);
    return label;
}

void VLLeftViewController::initBalanceLabels(double width) {
    m_coinLabel = makeBalanceLabel(CGRectMake(kLabelsX, kCoinY, width - 110, kLabelHeight), "yun_coin_big");
    m_shellLabel =
        makeBalanceLabel(CGRectMake(kLabelsX, kShellY, width - 110, kLabelHeight), "yun_shell_big");
    m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::White);
    // A first position at the end of the coin row: with a menu 235 wide it spans x 195 to 215, up
    // to the right edge of the photo area. layoutSubviewsDidFinished later moves it next to the
    // number.
    m_activityView->setFrame(CGRectMake(kLabelsX + width - 110, kCoinY, kSpinnerWidth, kLabelHeight));
    m_userPhotoBackgroundClickedView->addSubview(m_activityView);
}

void VLLeftViewController::initBottomButtons(double width, double height) {
    m_setupBtn = std::make_shared<UIButton>(
        CGRectMake(0, height - kSettingsFromBottom, kSettingsWidth, kSettingsHeight));
    m_setupBtn->setImage(imageFromCacheWithName("setUp"), UIControlStateNormal);
    // Insets of 28 on both sides leave 26 of the button's 82 points for the icon, while the full
    // width still takes taps.
    m_setupBtn->setImageEdgeInsets(UIEdgeInsets{0, 28, 0, 28});
    m_setupBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { gotoSettingsView(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_setupBtn);

    m_versonBtn = UIButton::buttonWithType(UIButtonType::System);
    // Starting at width - 110 with a width of 100 leaves a margin of 10 points on the right, where
    // the title is aligned.
    m_versonBtn->setFrame(
        CGRectMake(width - 110, height - kVersionFromBottom, kVersionWidth, kVersionHeight));
    m_versonBtn->setTitle(versionTitle(false), UIControlStateNormal);
    m_versonBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
    m_versonBtn->setTitleColor(HexColor(0xA1A1A1), UIControlStateNormal);
    m_versonBtn->titleLabel()->setFont(UIFont::systemFontOfSize(11));
    m_versonBtn->addTarget(
        this, [this](UIControl& sender, UIEvent*) { versionBtnClick(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    view()->addSubview(m_versonBtn);
}

void VLLeftViewController::initTableView() {
    const double width = menuWidth();
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kHeaderHeight, width, screenHeight() - kHeaderHeight - kBottomBarHeight));
    // Cells are built by this factory when none can be reused. cellForRowAtIndexPath asks with the
    // same identifier and casts to the cell type made here, so the two must change together.
    m_tableView->registerClass(kCellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<VLLeftItemTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(UIColor::clearColor());
        return cell;
    });
    // The table gets weak references to the menu. The menu owns the table, so strong ones would
    // form a cycle that keeps both alive.
    auto self = std::static_pointer_cast<VLLeftViewController>(shared_from_this());
    m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self));
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    // On iOS a tap on the status bar scrolls to the top only when a single visible scroll view
    // allows it, so this table steps aside for the others.
    m_tableView->setScrollsToTop(false);
    view()->addSubview(m_tableView);
    m_tableView->reloadData();
}

void VLLeftViewController::observeNotifications() {
    using namespace VLShellNotifications;
    auto& center = NSNotificationCenter::defaultCenter();
    // Both observers go in the destructor, so the blocks may hold the menu and its table plainly.
    center.addObserver(this, kLoginStateChanged,
                       [this](const NSNotification& note) { loginStateDidChanged(note); });
    center.addObserver(this, kOpenLeftSide, [this](const NSNotification&) { didShowLeftSideView(); });
    // Registered under the table's own address and not under this, which is why the destructor
    // removes it in a separate call.
    center.addObserver(m_tableView.get(), kRecvMessage,
                       [table = m_tableView.get()](const NSNotification&) { table->reloadData(); });
    center.addObserver(this, "vlNotificationUserInfoChanged",
                       [this](const NSNotification&) { userInfoDidChanged(); });
    center.addObserver(this, kLoginUserHeadPicChanged,
                       [this](const NSNotification&) { userInfoDidChanged(); });
    // After a payment both labels are filled from LoginManager's getters, without starting the
    // spinner.
    center.addObserver(this, "vlNotificationAlipayFinished", [this](const NSNotification&) {
        qcValueChanged();
        shellValueChanged();
    });
    center.addObserver(this, UIApplicationDidChangeStatusBarFrameNotification,
                       [this](const NSNotification&) { changeStatusBarFrame(); });
}

// Each report passes two values, of which only the second is shown. Both blocks stop the one
// shared spinner, so it ends with whichever balance is reported first.
void VLLeftViewController::observeBalances() {
    auto& login = LoginManager::defaultManager();
    login.addQCChangedObserver(this, [this](const int64_t&, const int64_t& value) {
        m_coinLabel->setTitleWithInt(static_cast<long>(value));
        m_activityView->stopAnimating();
    });
    login.addShellChangedObserver(this, [this](const int64_t&, const int64_t& value) {
        m_shellLabel->setTitleWithInt(static_cast<long>(value));
        m_activityView->stopAnimating();
    });
}

// This also runs on the way back from a pushed screen, so a changed name, photo or notice count
// appears even if no notification announced it.
void VLLeftViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (isLogin())
        LoginManager::defaultManager().getQCCount();
    updateUserInfo();
    m_tableView->reloadData();
}

long VLLeftViewController::numberOfRowsInSection(UITableView&, long section) {
    return section == 0 ? kRowCount : 0;
}

std::shared_ptr<UITableViewCell> VLLeftViewController::cellForRowAtIndexPath(UITableView& table,
                                                                             NSIndexPath path) {
    auto cell = std::dynamic_pointer_cast<VLLeftItemTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The vectors below are indexed without a range check, so a row outside 0 to kRowCount - 1 has
    // to leave here, with the cell unfilled.
    if (!cell || path.row < 0 || path.row >= kRowCount)
        return cell;
    // The badge is passed for every row, 0 included. A reused cell that last served as the message
    // row would otherwise keep its old number.
    int32_t badge = 0;
    if (path.row == kMessageRow && isLogin())
        if (auto notices = VLNeighbours::shared().getOtherMessageManager())
            badge = static_cast<int32_t>(notices->getTotalNoticeCount());
    auto row = static_cast<size_t>(path.row);
    cell->setContent(m_imgSourceArr[row], badge, m_dataSource[row]);
    return cell;
}

double VLLeftViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLLeftItemTableViewCell::kRowHeight;
}

void VLLeftViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row >= 0 && path.row < kRowCount) {
        const Row& row = kRows[path.row];
        // requireLogin either runs the block before it returns or drops it, so the captured this
        // is still valid. For the same reason the chosen row is not opened by itself after a later
        // login; the user has to tap it again.
        if (row.needsLogin)
            requireLogin([this, index = path.row] { openRow(index); });
        else
            openRow(path.row);
    }
    // Reached for every selection, also when the login question came up in place of a screen.
    stopOpusMedia();
}

// The case numbers are positions in kRows. A factory that returns null makes its row do nothing,
// because pushScreen ignores a null screen.
void VLLeftViewController::openRow(long row) {
    auto& neighbours = VLNeighbours::shared();
    switch (row) {
    case 0:
        pushScreen(neighbours.makeTaskListViewController());
        break;
    case 1:
        pushScreen(neighbours.makeSearchUserViewController());
        break;
    case 2:
        pushScreen(neighbours.makeMessageViewController());
        break;
    case 3:
        pushScreen(neighbours.makeShakeViewController());
        break;
    case 4:
        pushScreen(neighbours.makeCollectionViewController());
        break;
    case 5:
        pushScreen(neighbours.makeAnnounceViewController());
        break;
    case 6:
        pushScreen(neighbours.makeFeedBackViewController());
        break;
    default:
        break;
    }
}

void VLLeftViewController::pushScreen(const std::shared_ptr<UIViewController>& screen) {
    if (!screen)
        return;
    // The menu must sit inside a navigation controller for a screen to appear; without one the new
    // screen is simply released.
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void VLLeftViewController::requireLogin(const std::function<void()>& action) {
    if (isLogin())
        action();
    else
        gotoLoginViewWithTip();
}

void VLLeftViewController::stopOpusMedia() {
    if (auto main = VLAppDelegate::mainViewController())
        main->stopOpusMedia();
}

void VLLeftViewController::clickUserPhotoEvent() {
    stopOpusMedia();
    // A logged-out tap on the header goes straight to the login screen, without the question that
    // requireLogin asks first.
    if (!isLogin()) {
        gotoLoginView();
        return;
    }
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    auto& login = LoginManager::defaultManager();
    // The page receives its user before it is pushed. A screen that does not implement this
    // interface is still pushed, only without the user's id and name.
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen))
        page->loadDataWithUID(login.getUID(), login.getNickName());
    pushScreen(screen);
}

void VLLeftViewController::gotoRechargeViewController() {
    stopOpusMedia();
    requireLogin([this] { pushScreen(VLNeighbours::shared().makeRechargeHomeViewController()); });
}

void VLLeftViewController::gotoSettingsView() {
    stopOpusMedia();
    pushScreen(VLNeighbours::shared().makeSettingViewController());
}

void VLLeftViewController::gotoLoginViewWithTip() {
    auto weak = weakSelf();
    VLAlertView::shareAlertView().showChoiceAlert(kLoginQuestion, [weak](long buttonIndex) {
        auto self = weak.lock();
        // Only button index 1 leads to the login screen; any other answer leaves the menu as it
        // is. The action that prompted the question is not remembered.
        if (self && buttonIndex == 1)
            self->gotoLoginView();
    });
}

void VLLeftViewController::gotoLoginView() {
    pushScreen(VLNeighbours::shared().makeLoginViewController());
}

// With version 3.1 and build 20 the title ends in 3.1, or in 3.1.20 when the build is wanted. A
// key missing from the bundle contributes an empty string.
std::string VLLeftViewController::versionTitle(bool withBuild) {
    std::string title =
        "澜韵 " + NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
    if (withBuild)
        title += "." + NSBundle::objectForInfoDictionaryKey("CFBundleVersion").value_or("");
    return title;
}

void VLLeftViewController::versionBtnClick(UIButton& sender) {
    if (&sender != m_versonBtn.get())
        return;
    m_versonBtn->setTitle(versionTitle(true), UIControlStateNormal);
    // Each tap reverts after its own delay, so a second tap never lengthens the first one's display.
    auto weak = weakSelf();
    DispatchQueue::main()->after(kVersionBuildSeconds, [weak] {
        if (auto self = weak.lock())
            self->revertReleaseVersionString();
    });
}

void VLLeftViewController::revertReleaseVersionString() {
    m_versonBtn->setTitle(versionTitle(false), UIControlStateNormal);
}

// Handles both directions of a login change. The two updates at the end ask isLogin() again and do
// not look at the flag, so LoginManager's record has to be current before they run.
void VLLeftViewController::loginStateDidChanged(const NSNotification& notification) {
    auto number = NSNumber::fromObject(notification.object);
    // A sender that posted no readable flag leaves the login record to tell.
    bool loggedIn = number ? number->boolValue() : isLogin();
    auto& login = LoginManager::defaultManager();
    if (loggedIn) {
        login.saveLoginInfoToDB();
        auto weak = weakSelf();
        // The device token and the balance request go out only after kLoginFollowUpSeconds. The
        // menu is locked when the delay is over, so one freed in the meantime sends neither.
        DispatchQueue::main()->after(kLoginFollowUpSeconds, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto chat = VLNeighbours::shared().getChatManager())
                chat->updateTokenToServer(ConfigDBManager::sharedManager()->deviceToken());
            self->startFetchingBalances();
        });
        ConfigDBManager::sharedManager()->setLastLoginUID(login.getUID());
        // A login ends on the open menu, or on a screen pushed from it, with
        // no opening of the menu to ask for the notices and messages: asked
        // now, the badge and the message lists do not stay empty until the
        // menu is closed and opened again.
        refreshMessages();
    } else {
        // Has to come first in this branch: the table reload and the updates below ask isLogin()
        // and would still draw the logged-in state.
        login.logout();
        // The labels are only hidden on logout, so they are also zeroed. Otherwise the next user
        // would see the former balances from login until the first report.
        m_coinLabel->setTitle("0");
        m_shellLabel->setTitle("0");
        m_tableView->reloadData();
    }
    updateUserInfo();
    updateUserNameLabelPosition();
}

// Two separate collections: the notices behind the badge need a login, while the chat request
// below does not depend on one here. If the notice request fails, the table is not reloaded and
// the badge keeps its last number.
void VLLeftViewController::refreshMessages() {
    if (isLogin()) {
        if (auto notices = VLNeighbours::shared().getOtherMessageManager()) {
            auto weak = weakSelf();
            notices->updateMessageNotice([weak](const NSErrorPtr& error) {
                auto self = weak.lock();
                if (self && !error)
                    self->m_tableView->reloadData();
            });
        }
    }
    // Without push notifications, opening the menu is when chat messages are collected.
    if (auto chat = VLNeighbours::shared().getChatManager(); chat && !chat->isCanNotification())
        chat->fetchRecvChatMessage();
}

// Nothing here stops the spinner; the blocks set up in observeBalances do, so those observers must
// already be registered.
void VLLeftViewController::startFetchingBalances() {
    m_activityView->startAnimating();
    LoginManager::defaultManager().fetchRemainQCValue();
}

void VLLeftViewController::didShowLeftSideView() {
    refreshMessages();
    if (isLogin())
        startFetchingBalances();
    // Rows scrolled out of sight are not among the visible cells, so their icons are not animated.
    for (const auto& cell : m_tableView->visibleCells())
        if (auto row = std::dynamic_pointer_cast<VLLeftItemTableViewCell>(cell))
            row->showImageViewAnimated();
    showShakeGuideOnce();
}

void VLLeftViewController::showShakeGuideOnce() {
    auto config = ConfigDBManager::sharedManager();
    if (config->isShowShakeViewTip())
        return;
    auto windows = UIApplication::sharedApplication().windows();
    // The guide goes on the first window, above the views already in it, and takes the frame of
    // the menu. The flag set below makes later openings return at the check above.
    if (!windows.empty())
        windows.front()->addSubview(VLGuideView::initShakeGuideViewWithFrame(view()->frame()));
    config->setShakeViewTip(true);
}

void VLLeftViewController::userInfoDidChanged() {
    updateUserInfo();
}

void VLLeftViewController::qcValueChanged() {
    m_coinLabel->setTitleWithInt(static_cast<long>(LoginManager::defaultManager().getQCCount()));
}

void VLLeftViewController::shellValueChanged() {
    m_shellLabel->setTitleWithInt(static_cast<long>(LoginManager::defaultManager().getShellCount()));
}

void VLLeftViewController::layoutSubviewsDidFinished() {
    if (!m_coinLabel || !m_activityView)
        return;
    // Puts the spinner directly behind the coin label's content. With the label at x = 70, a
    // number 30 wide, the 15-point picture and the gap of 3, it lands at 118. Only x changes, so
    // the spinner stays on the coin row.
    CGRect spinner = m_activityView->frame();
    spinner.origin.x = m_coinLabel->frame().origin.x + m_coinLabel->titleLabel()->frame().size.width +
                       m_coinLabel->imgView()->frame().size.width + m_coinLabel->spaceBetweenImageAndTitle();
    m_activityView->setFrame(spinner);
}

void VLLeftViewController::changeStatusBarFrame() {
    // Works from the menu's present frame and not from the screen height, which need not agree
    // with it. For a menu from y = 0 with a height of 548, the settings button moves to 503 and
    // the version button to 523.
    CGRect menu = view()->frame();
    double bottom = menu.origin.y + menu.size.height;
    CGRect settings = m_setupBtn->frame();
    settings.origin.y = bottom - kSettingsFromBottom;
    m_setupBtn->setFrame(settings);
    m_versonBtn->setFrame(
        CGRectMake(kVersionMovedX, bottom - kVersionFromBottom, kVersionWidth, kVersionHeight));
}

// The name is set at once, while the photo comes through photoDidLoad, possibly much later, so
// that block holds the menu weakly. A load that yields no image is passed on as well and brings
// the plain header back.
void VLLeftViewController::updateUserInfo() {
    auto weak = weakSelf();
    m_userPhotoImageView->sd_setImageWithURL(LoginManager::defaultManager().getPicUrl(),
                                             [weak](const std::shared_ptr<UIImage>& image, const NSErrorPtr&,
                                                    platform::WebImageCacheType, const std::string&) {
                                                 if (auto self = weak.lock())
                                                     self->photoDidLoad(image);
                                             });
    if (isLogin())
        m_userNameLabel->setText(LoginManager::defaultManager().getNickName());
    else
        m_userNameLabel->setText(kLoggedOutName);
    updateUserNameLabelPosition();
}

// Sets name position and balance visibility together from the login state. The y value is assigned
// and not added to, so calling this repeatedly does not make the name drift.
void VLLeftViewController::updateUserNameLabelPosition() {
    bool loggedIn = isLogin();
    CGRect name = m_userNameLabel->frame();
    name.origin.y = loggedIn ? 0 : kLoggedOutNameDrop;
    m_userNameLabel->setFrame(name);
    m_coinLabel->setHidden(!loggedIn);
    m_shellLabel->setHidden(!loggedIn);
}

// The blurred photo lies beneath the header picture, so it is revealed by fading that picture out
// and covered by fading it in. The festive setting wins over any photo, and a missing image brings
// the header picture back. Otherwise a new image is blurred first, while the one already in use
// only needs to be uncovered.
void VLLeftViewController::photoDidLoad(const std::shared_ptr<UIImage>& image) {
    auto background = m_backgroundImageView;
    auto blurred = m_blurredPhotoView;
    if (VLConfig::isHappyNewYear()) {
        background->setImage(imageFromCacheWithName(kFestiveHeaderPicture));
        UIView::animateWithDuration(kHeaderFadeSeconds, [background, blurred] {
            background->setAlpha(1);
            if (blurred)
                blurred->setAlpha(0);
        });
    } else if (!image) {
        // The blurred view can keep its alpha here, since the header picture above it covers it
        // again.
        UIView::animateWithDuration(kHeaderFadeSeconds, [background] { background->setAlpha(1); });
    } else if (image == m_userPhoto) {
        // The comparison is by pointer. The same image object means its blurred version is still
        // in place, so the blurring is skipped; an equal picture in a new object counts as new.
        UIView::animateWithDuration(kHeaderFadeSeconds, [background] { background->setAlpha(0); });
    } else {
        blurPhoto(image);
        // The member is read again because blurPhoto may just have created the view. For a first
        // photo the local copy taken at the top is still null.
        UIView::animateWithDuration(kHeaderFadeSeconds, [background, blurred = m_blurredPhotoView] {
            background->setAlpha(0);
            blurred->setAlpha(1);
        });
    }
}

// Needs a non-null image and a header picture already in the view. The unblurred original is what
// is remembered, because photoDidLoad compares the next loaded image with it.
void VLLeftViewController::blurPhoto(const std::shared_ptr<UIImage>& image) {
    m_userPhoto = image;
    if (!m_blurredPhotoView) {
        m_blurredPhotoView = std::make_shared<UIImageView>(m_backgroundImageView->frame());
        m_blurredPhotoView->setContentMode(UIViewContentMode::ScaleAspectFill);
        m_blurredPhotoView->setClipsToBounds(true);
        // Made on the first photo only, and invisible, so that its first appearance is a fade from
        // 0 to 1.
        m_blurredPhotoView->setAlpha(0);
        // Directly below the header picture means behind the photo, labels and buttons too, as
        // those were all added after that picture.
        view()->insertSubviewBelow(m_blurredPhotoView, m_backgroundImageView.get());
    }
    m_blurredPhotoView->setImage(image->imageByBlurring(kBlurRadiusPixels));
}
