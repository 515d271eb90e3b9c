/*
 * Runs the settings screen: a grouped table with account, cache and about sections, a sign-out
 * button in the last footer, and a test-mode switch for staff. Rows draw their details from the
 * login manager, the chat permission and the measured cache size; whatever changes the last two
 * reloads the table. The permission lives both in a field and in the configuration store, and the
 * two are written together once the service has answered. Signing out posts a notification and
 * then pops the screen. Request answers and background work hold the screen weakly, so leaving
 * early is allowed.
 */
#include "app/Setting/VLSettingViewController.h"

#include "app/Setting/VLAboutViewController.h"
#include "app/Setting/VLBlackViewController.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "http/VLHTTPManager.h"
#include "http/chat/VLHTTPChatModel.h"
#include "http/login/VLHTTPLoginModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"

#include <cstdio>

namespace {

// The section numbers also index kCellIdentifiers and bound the registration loop, so they must
// stay consecutive from 0.
constexpr long kAccountSection = 0;
constexpr long kCacheSection = 1;
constexpr long kAboutSection = 2;
// The row numbers follow the order of the titles in m_dataSourceSection1; moving a title means
// moving its number too.
constexpr long kAccountRow = 0;
constexpr long kPermissionRow = 1;
constexpr long kBlackRow = 2;
// The sheet's button numbers follow the order of the titles passed in showPermissionSheet.
constexpr long kAllCanChatIndex = 0;
constexpr long kFollowersCanChatIndex = 1;
// The service's answer when everybody may already write to the user.
constexpr int64_t kNoPermissionSet = 301;
constexpr double kFooterHeight = 70;
// One identifier for each section, because the about section uses another cell style and a reused
// cell keeps the style it was made with.
constexpr const char* kCellIdentifiers[] = {
    "sTableViewSection1CellIdentify", "sTableViewSection2CellIdentify", "sTableViewSection3CellIdentify"};

bool isLogin() {
    return LoginManager::defaultManager().isLogin();
}

// Counts in units of 1024 * 1024 bytes with two decimals: 1572864 bytes read 1.50M, and 0 reads
// 0.00M.
std::string cacheSizeText(int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(bytes) / 1048576);
    return text;
}

} // namespace

void VLSettingViewController::installInNeighbours() {
    VLNeighbours::shared().setSettingViewControllerMaker(
        [] { return std::make_shared<VLSettingViewController>(); });
}

VLSettingViewController::VLSettingViewController() = default;

// Needs a shared_ptr that already owns the screen, so it can't be called from the constructor.
std::shared_ptr<VLSettingViewController> VLSettingViewController::self() {
    return std::static_pointer_cast<VLSettingViewController>(shared_from_this());
}

// Compares the whole name with each item of a comma-separated list, without trimming blanks. For
// the list aa,bb and the name bb, the first pass compares characters 0 to 1 and fails; start
// becomes 3, end becomes 5, and the second pass matches. Without a match start becomes 6, beyond
// the size of 5, and the loop ends.
bool VLSettingViewController::isStaffLoginName(const std::string& userName) {
    // An empty name would otherwise match an empty item, such as the one an empty list consists
    // of.
    if (userName.empty())
        return false;
    std::string names = ServiceProfile::current()->constant("staff_login_names");
    size_t start = 0;
    while (start <= names.size()) {
        // The last item has no comma after it, so find gives npos and min turns that into the end
        // of the list. Left as npos, end + 1 would wrap to 0 and the loop would start over without
        // end.
        size_t end = std::min(names.find(',', start), names.size());
        if (names.compare(start, end - start, userName) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void VLSettingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("设置");
    addBackBottomBtn();
    // The table comes before fetchPermission, whose answer reloads it. The sign-out button must
    // also exist before the table asks for its footers, since viewForFooterInSection uses it
    // unchecked.
    initTableView();
    initSignOutBtn();
    showSwitchTestModeBtn();
    if (isLogin())
        fetchPermission();
}

void VLSettingViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Takes up the stored choice at each appearance; the reload that follows the cache measurement
    // then shows it. The permission answer writes the same store, so a later appearance doesn't
    // undo it.
    m_isAllowAllChat = ConfigDBManager::sharedManager()->allowAllChat();
    measureCacheSize();
}

// Takes down a HUD still showing for a request whose answer may find the screen gone.
void VLSettingViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    VLAlertView::dismiss();
}

void VLSettingViewController::initTableView() {
    CGSize size = view()->frame().size;
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, size.width, size.height - kNavBarHeight - kBottomBarHeight),
        UITableViewStyle::Grouped);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
    for (long section = kAccountSection; section <= kAboutSection; ++section) {
        // Captured by value below, because the table calls the maker long after this pass of the
        // loop has ended. Value1 puts the detail at the right edge, Subtitle puts it under the
        // title.
        auto style = section == kAboutSection ? UITableViewCellStyle::Subtitle : UITableViewCellStyle::Value1;
        m_tableView->registerClass(kCellIdentifiers[section], [style](const std::string& identifier) {
            return std::make_shared<UITableViewCell>(style, identifier);
        });
    }
    m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self()));
    m_dataSourceSection1 = {"账号设置", "消息设置", "黑名单"};
    m_dataSourceSection2 = {"清空缓存"};
    m_dataSourceSection3 = {"关于澜韵"};
    view()->addSubview(m_tableView);
}

// The button isn't placed here: viewForFooterInSection gives it a frame and a parent when the
// table asks for the last footer.
void VLSettingViewController::initSignOutBtn() {
    m_signOutBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_signOutBtn->setBackgroundColor(HexColor(0xE13138));
    m_signOutBtn->setTitle("退出登录", UIControlStateNormal);
    m_signOutBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_signOutBtn->layer()->setCornerRadius(5);
    m_signOutBtn->setClipsToBounds(true);
    m_signOutBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { signOutBtnClick(); }, UIControlEventTouchUpInside);
}

// For other users the button is never made and m_switchTestModeBtn stays null.
void VLSettingViewController::showSwitchTestModeBtn() {
    if (isLogin() && isStaffLoginName(LoginManager::defaultManager().getUserName()))
        setupSwitchTestModeBtn();
}

void VLSettingViewController::setupSwitchTestModeBtn() {
    m_switchTestModeBtn = UIButton::buttonWithType(UIButtonType::System);
    m_switchTestModeBtn->setFrame(CGRectMake(screenWidth() - 200, 0, 150, 44));
    m_switchTestModeBtn->setTitle("切换到测试环境", UIControlStateNormal);
    m_switchTestModeBtn->setTitle("切换到正式环境", UIControlStateSelected);
    // The selected state means that test mode is on, so the title shown names the environment a
    // press would switch to.
    m_switchTestModeBtn->setSelected(VLBaseUrlUtil::isInTestMode());
    // Only the memory flag moves; the next configuration fetch sets it again.
    m_switchTestModeBtn->addTarget(
        this,
        [](UIControl& button, UIEvent*) {
            // Flipped first, so that the flag below takes the new state and the button and the
            // flag agree.
            button.setSelected(!button.isSelected());
            VLBaseUrlUtil::setInTestMode(button.isSelected());
        },
        UIControlEventTouchUpInside);
    bottomBarView()->addSubview(m_switchTestModeBtn);
}

void VLSettingViewController::fetchPermission() {
    std::weak_ptr<VLSettingViewController> weak = self();
    VLHTTPChatModel::defaultModel().fetchPermission(
        [weak](const std::optional<nlohmann::json>& reply) {
            auto screen = weak.lock();
            if (!screen || !reply)
                return;
            // The service's flag means that writing is restricted, hence the negation: permission
            // true gives false here, and the row shows kFollowersCanChat. Without a reply the
            // stored choice stays in force.
            screen->m_isAllowAllChat = !platform::Json::getBool(*reply, "permission");
            ConfigDBManager::sharedManager()->setAllowAllChat(screen->m_isAllowAllChat);
            screen->m_tableView->reloadData();
        },
        [](const NSErrorPtr&) {});
}

// The size is determined on a background queue and the result handed to the main queue. The weak
// pointer passes through both steps and is locked just in the second, so the background step
// neither keeps the screen alive nor destroys it.
void VLSettingViewController::measureCacheSize() {
    std::weak_ptr<VLSettingViewController> weak = self();
    DispatchQueue::global()->async([weak] {
        auto bytes = static_cast<int64_t>(platform::WebImageCache::sharedImageCache().getSize());
        // The screen's fields are only touched on the main thread.
        DispatchQueue::main()->async([weak, bytes] {
            if (auto screen = weak.lock()) {
                screen->m_cacheSize = bytes;
                screen->m_tableView->reloadData();
            }
        });
    });
}

long VLSettingViewController::numberOfSectionsInTableView(UITableView&) {
    return 3;
}

long VLSettingViewController::numberOfRowsInSection(UITableView&, long section) {
    switch (section) {
    case kAccountSection:
        return static_cast<long>(m_dataSourceSection1.size());
    case kCacheSection:
        return static_cast<long>(m_dataSourceSection2.size());
    case kAboutSection:
        return static_cast<long>(m_dataSourceSection3.size());
    default:
        return 0;
    }
}

std::shared_ptr<UITableViewCell> VLSettingViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                NSIndexPath path) {
    // Keeps the index inside the three identifiers: a section of 5 would be served as section 2.
    long section = std::clamp<long>(path.section, kAccountSection, kAboutSection);
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifiers[section]);
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    const auto& titles = section == kAccountSection ? m_dataSourceSection1
                         : section == kCacheSection ? m_dataSourceSection2
                                                    : m_dataSourceSection3;
    if (path.row < 0 || path.row >= static_cast<long>(titles.size()))
        return cell;
    cell->textLabel()->setText(titles[static_cast<size_t>(path.row)]);
    // Stays empty for rows without a detail and is still written below, so a reused cell doesn't
    // keep the text of the row it showed before.
    std::string detail;
    if (section == kAccountSection && path.row == kAccountRow)
        detail = LoginManager::defaultManager().getNickName();
    else if (section == kAccountSection && path.row == kPermissionRow)
        detail = m_isAllowAllChat ? kAllCanChat : kFollowersCanChat;
    else if (section == kCacheSection)
        detail = cacheSizeText(m_cacheSize);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText(detail);
    return cell;
}

double VLSettingViewController::heightForHeaderInSection(UITableView&, long) {
    return 20;
}

double VLSettingViewController::heightForFooterInSection(UITableView&, long section) {
    // UIKit's grouped tables take a height of 0 as a request for the default gap, so a tiny height
    // closes it instead.
    return section == kAboutSection ? kFooterHeight : 0.01;
}

std::shared_ptr<UIView> VLSettingViewController::viewForFooterInSection(UITableView&, long section) {
    // When nobody is logged in there is nothing to sign out of: the last section keeps its footer
    // height but shows no button.
    if (section != kAboutSection || !isLogin())
        return nullptr;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, screenWidth(), kFooterHeight));
    footer->setBackgroundColor(UIColor::clearColor());
    // The same button serves each new footer, so it leaves the previous one first.
    m_signOutBtn->removeFromSuperview();
    m_signOutBtn->setFrame(CGRectMake(0, 30, screenWidth() - 20, 40));
    // Overrides the origin set above. With a width of 320 the button is 300 by 40 and its centre
    // goes to (160, 35), so it spans y 15 to 55. The footer's centre can be used directly because
    // its own origin is (0, 0).
    m_signOutBtn->setCenter(footer->center());
    footer->addSubview(m_signOutBtn);
    return footer;
}

void VLSettingViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // Just the account section asks for a login; clearing the cache and the about page work
    // without one.
    if (path.section == kAccountSection && !isLogin()) {
        std::weak_ptr<VLSettingViewController> weak = self();
        VLAlertView::shareAlertView().showChoiceAlert("您还没有登录，请先登录！", [weak](long index) {
            auto screen = weak.lock();
            // Index 1 is the choice that leads to the login screen; other answers leave the user
            // here.
            if (screen && index == 1)
                screen->pushScreen(VLNeighbours::shared().makeLoginViewController());
        });
        return;
    }
    if (path.section == kAccountSection)
        selectAccountRow(path.row);
    else if (path.section == kCacheSection)
        clearCache();
    else if (path.section == kAboutSection)
        pushScreen(std::make_shared<VLAboutViewController>());
}

void VLSettingViewController::selectAccountRow(long row) {
    if (row == kAccountRow)
        pushScreen(VLNeighbours::shared().makeAccountSettingViewController());
    else if (row == kPermissionRow)
        showPermissionSheet();
    else if (row == kBlackRow)
        pushScreen(std::make_shared<VLBlackViewController>());
}

// Does nothing without a navigation controller or with a null screen, so callers pass on what a
// maker returned without checking it.
void VLSettingViewController::pushScreen(const std::shared_ptr<UIViewController>& screen) {
    if (auto navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

void VLSettingViewController::showPermissionSheet() {
    auto sheet = std::make_shared<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(self()), "取消", "",
                                                 std::vector<std::string>{kAllCanChat, kFollowersCanChat});
    sheet->showInView(view());
    // Held weakly, so this field doesn't keep the sheet alive after it closes.
    m_permissionSheet = sheet;
}

void VLSettingViewController::clickedButtonAtIndex(UIActionSheet&, long buttonIndex) {
    // Choosing what is in force, or cancelling, asks nothing.
    if (buttonIndex == kAllCanChatIndex && !m_isAllowAllChat)
        changePermission(true);
    else if (buttonIndex == kFollowersCanChatIndex && m_isAllowAllChat)
        changePermission(false);
}

// Letting everybody write means cancelling the restriction, and limiting it to followers means
// setting it. The field, the store and the row change in permissionChanged, after the answer, so a
// refused request leaves the old choice visible.
void VLSettingViewController::changePermission(bool allowAll) {
    VLAlertView::showLoadingHUD("修改中");
    std::weak_ptr<VLSettingViewController> weak = self();
    auto success = [weak, allowAll](const std::optional<nlohmann::json>&) {
        if (auto screen = weak.lock())
            screen->permissionChanged(allowAll);
    };
    auto failure = [weak, allowAll](const NSErrorPtr& error) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Nothing left to cancel: everybody may already write. Other
        // failures the request layer tells in place of the loading HUD.
        if (allowAll && error && error->code == kNoPermissionSet)
            screen->permissionChanged(allowAll);
    };
    if (allowAll)
        VLHTTPChatModel::defaultModel().fetchCancelPermission(std::move(success), std::move(failure));
    else
        VLHTTPChatModel::defaultModel().fetchSetPermission(std::move(success), std::move(failure));
}

// Reached after a success and after the answer that no restriction was set. The store has to be
// written along with the field, because viewDidAppear reads it back and would otherwise restore
// the old choice.
void VLSettingViewController::permissionChanged(bool allowAll) {
    VLAlertView::showSuccessHUD("修改成功");
    m_isAllowAllChat = allowAll;
    ConfigDBManager::sharedManager()->setAllowAllChat(allowAll);
    m_tableView->reloadData();
}

void VLSettingViewController::clearCache() {
    auto& cache = platform::WebImageCache::sharedImageCache();
    // Expired files first, then everything; both run in order on the cache's queue.
    cache.cleanDisk();
    cache.clearDisk();
    // Set at once, without waiting for the cache's queue; the next appearance measures the real
    // size again.
    m_cacheSize = 0;
    m_tableView->reloadData();
    VLAlertView::showSuccessHUD("清理成功");
}

void VLSettingViewController::signOutBtnClick() {
    // Without a network the service can't be asked, so the screen signs out locally and no request
    // is sent.
    if (VLHTTPManager::defaultManager().getCurrentReachabilityStatus() ==
        platform::Reachability::kNotReachable) {
        signedOut();
        return;
    }
    VLAlertView::showLoadingHUD("退出登录中");
    // On success the order matters: running requests are cancelled first, then the logout is
    // announced, and the screen is popped last.
    std::weak_ptr<VLSettingViewController> weak = self();
    // A failure leaves the user logged in; the request layer tells why.
    VLHTTPLoginModel::defaultModel().logout(
        [weak](const std::optional<nlohmann::json>&) {
            // Nothing started for the old session may answer any more: downloads and uploads included.
            for (const auto& request : platform::HttpClient::shared().operations())
                if (!request->isCancelled())
                    request->clearDelegatesAndCancel();
            VLAlertView::dismiss();
            // The service has ended the session even when the user backed out
            // meanwhile: the side menu logs out either way, only the pop needs
            // the screen.
            postLoggedOut();
            if (auto screen = weak.lock())
                screen->popAfterSignOut();
        },
        [](const NSErrorPtr&) {});
}

// The offline way out; it announces before popping, in the same order as the answer to the logout
// request.
void VLSettingViewController::signedOut() {
    postLoggedOut();
    popAfterSignOut();
}

// The false value tells observers that the user is now logged out. Needs no screen, which lets the
// logout answer call it after the screen is gone.
void VLSettingViewController::postLoggedOut() {
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged,
                                                               NSNumber::numberWithBool(false));
}

void VLSettingViewController::popAfterSignOut() {
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
