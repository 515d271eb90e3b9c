/*
 * Runs the tab screen: it makes each tab's controller when first selected, keeps it in m_tabs, and
 * stacks the tab views inside its own view with the bars above them. A selection goes through
 * tabBar(), called by the tab bar, by initTabBar for the first tab and by viewWillAppear on each
 * return. Notifications drive the rest: an expired login, the playing bar's toggle and new
 * configuration, which swaps the seasonal pictures. The play centre is fetched from VLNeighbours
 * whenever it is needed and pushed on the root navigation, so it is not one of the tabs.
 */
#include "app/Main/VLMainViewController.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IVLLiveIndexViewController.h"
#include "app/neighbours/IVLMusicViewController.h"
#include "app/neighbours/IVLPlayingControlBarView.h"
#include "app/neighbours/IVLScrollToTop.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/OpusBaseInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationBar.h"

namespace {

constexpr uint64_t kMusicTabCountAction = 1006;
constexpr const char* kLoginExpiredMessage = "登录已过期，请重新登录";

// The bar is stored as a plain view, and this reaches its own interface. A null bar or one of
// another type gives null, which the callers test for.
std::shared_ptr<IVLPlayingControlBarView> barInterface(const std::shared_ptr<UIView>& bar) {
    return std::dynamic_pointer_cast<IVLPlayingControlBarView>(bar);
}

} // namespace

VLMainViewController::VLMainViewController() = default;

VLMainViewController::~VLMainViewController() {
    // The observers registered in viewDidLoad capture a raw this, so they must be gone before the
    // object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

VLTabBar::ButtonImages VLMainViewController::tabBarImageArray() {
    static const VLTabBar::ButtonImages normal = {
        {{"Normal", "main_square"}, {"Selected", "main_square_selected"}},
        {{"Normal", "main_family"}, {"Selected", "main_family_selected"}},
        {{"Normal", "main_belto"}, {"Selected", "main_belto_selected"}},
        {{"Normal", "main_liveroom"}, {"Selected", "main_liveroom_selected"}},
        {{"Normal", "main_pk"}, {"Selected", "main_pk_selected"}},
    };
    static const VLTabBar::ButtonImages festive = {
        {{"Normal", "main_square_new_year"}, {"Selected", "main_square_new_year_selected"}},
        {{"Normal", "main_family_new_year"}, {"Selected", "main_family_new_year_selected"}},
        {{"Normal", "main_belto_new_year"}, {"Selected", "main_belto_new_year_selected"}},
        {{"Normal", "main_game_new_year"}, {"Selected", "main_game_new_year_selected"}},
        {{"Normal", "main_rank_new_year"}, {"Selected", "main_rank_new_year_selected"}},
    };
    // The tables are built once but the choice is made on each call, so a configuration update can
    // switch the look while the app runs. Both hold five entries, which keeps the number of
    // buttons the same.
    return VLConfig::isHappyNewYear() ? festive : normal;
}

void VLMainViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Selects the first tab at once, while the share bar and the playing bar are still null;
    // tabBar() therefore tests both before using them. Both are added later and so start above the
    // first tab's view.
    initTabBar();
    m_shareBar = VLNeighbours::shared().makeShareOpusBarView();
    if (m_shareBar) {
        m_shareBar->setHidden(true);
        view()->addSubview(m_shareBar);
    }
    m_playingCtrlBar = VLNeighbours::shared().makePlayingControlBarView(CGRectMake(0, 0, screenWidth(), 80));
    if (m_playingCtrlBar) {
        m_playingCtrlBar->setHidden(true);
        // shared_from_this needs the screen to be owned by a shared_ptr before its view loads;
        // initTabBar relies on the same.
        if (auto bar = barInterface(m_playingCtrlBar))
            bar->setBarDelegate(
                std::dynamic_pointer_cast<VLPalyingControlBarViewDelegate>(shared_from_this()));
        view()->addSubview(m_playingCtrlBar);
    }
    using namespace VLShellNotifications;
    // The base screen already follows the status bar and calls changeStatusBarFrame.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, kLoginOutTime, [this](const NSNotification&) { LoginTimeOut(); });
    center.addObserver(this, kShowPlayControlBar, [this](const NSNotification&) { showPlayControlBar(); });
    center.addObserver(this, kConfigInfoUpdated,
                       [this](const NSNotification&) { configureInfoDidUpdateWithNotification(); });
}

void VLMainViewController::viewWillAppear(bool animated) {
    // Going through tabBar() repeats all that a tap does: the evaluation check, the selection
    // notification, the stop of the media and, on the music tab, another count.
    BaseViewController::viewWillAppear(animated);
    // The shown tab is refreshed each time the tab screen comes into view.
    if (m_tabBar)
        tabBar(*m_tabBar, m_tabBar->selectedIndex(), false);
}

CGRect VLMainViewController::tabBarFrame() {
    // Sits on the lower edge of the view: with bounds from 0 to 600 the bar's top is at 600 -
    // kTabBarHeight. It is computed anew on each call, as the view's height can change with the
    // status bar.
    return CGRectMake(0, CGRectGetMaxY(view()->bounds()) - kTabBarHeight, screenWidth(), kTabBarHeight);
}

void VLMainViewController::initTabBar() {
    m_tabBar = std::make_shared<VLTabBar>(tabBarFrame(), tabBarImageArray(), VLConfig::isHappyNewYear());
    m_tabBar->setDelegate(std::dynamic_pointer_cast<VLTabBarDelegate>(shared_from_this()));
    m_tabBar->selectTabAtIndex(0);
    // Makes and shows the first tab's screen. The bar is added only after this, so that it lies
    // above that screen's view.
    tabBar(*m_tabBar, 0, false);
    view()->addSubview(m_tabBar);
}

void VLMainViewController::changeStatusBarFrame() {
    BaseViewController::changeStatusBarFrame();
    if (m_tabBar)
        m_tabBar->setFrame(tabBarFrame());
}

void VLMainViewController::configureInfoDidUpdateWithNotification() {
    if (m_tabBar)
        m_tabBar->updateWithButtonImageArray(tabBarImageArray());
    updateNavigationBarBackground();
}

void VLMainViewController::updateNavigationBarBackground() {
    // Outside the new year period the picture is null, which replaces a festive one set earlier.
    // Tabs not made yet are null and are skipped; they get theirs when tabBar() calls this after
    // making them.
    auto picture = VLConfig::isHappyNewYear() ? imageFromCacheWithName("nav_bar_new_year") : nullptr;
    for (const auto& tab : m_tabs)
        if (auto screen = std::dynamic_pointer_cast<BaseViewController>(tab))
            screen->navBar()->setBackgroundImage(picture);
}

// Makes a new controller on every call. getViewControllerWithIndex is the one that keeps it and
// attaches it as a child, so tabs should be asked for there.
std::shared_ptr<UIViewController> VLMainViewController::makeTab(long index) {
    auto& neighbours = VLNeighbours::shared();
    switch (index) {
    case 0:
        return neighbours.makeSquareViewController();
    case 1:
        return neighbours.makeFamilyViewController();
    case kMusicTab:
        return neighbours.makeMusicViewController();
    case kLiveTab:
        return neighbours.makeLiveIndexViewController();
    case kPKTab:
        return neighbours.makePKViewController();
    default:
        return nullptr;
    }
}

std::shared_ptr<UIViewController> VLMainViewController::getViewControllerWithIndex(long index) {
    if (index < 0 || index >= kTabCount)
        return nullptr;
    // A reference into m_tabs, so the assignment below fills the slot. When no controller could be
    // made the slot stays null and the next selection tries again.
    auto& tab = m_tabs[static_cast<size_t>(index)];
    if (tab)
        return tab;
    tab = makeTab(index);
    if (!tab)
        return nullptr;
    // The containment order UIKit expects: add the child, set up its view, then tell it that the
    // move is done.
    addChildViewController(tab);
    auto tabView = tab->view();
    if (index != kPKTab)
        tabView->setBackgroundColor(UIColor::whiteColor());
    CGRect bounds = view()->bounds();
    tabView->setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    // Moves the live tab down by kLiveTabDrop without changing its size, so its lower edge moves
    // down by the same amount.
    if (index == kLiveTab)
        tabView->setFrame(CGRectOffset(tabView->frame(), 0, kLiveTabDrop));
    tab->didMoveToParentViewController(this);
    return tab;
}

void VLMainViewController::tabBar(VLTabBar&, long index, bool) {
    if (index < 0 || index >= kTabCount)
        return;
    VLEvaluateAlerter::checkShowEvaluateAlert();
    // Sent before the screen is looked up, so observers run while the previous tab is still on
    // top.
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kTabbarSelectedChanged);
    auto shown = getViewControllerWithIndex(index);
    if (!shown)
        return;
    if (index == kMusicTab)
        BeltoLog::sendCNTLog(kMusicTabCountAction, 1);
    // Switches scroll-to-top off for every child that supports it; the shown one is switched on
    // again below. UIKit ignores a status bar tap when several scroll views on screen claim it,
    // and earlier tabs stay in the view hierarchy.
    for (const auto& child : childViewControllers())
        if (auto scrolling = std::dynamic_pointer_cast<IVLScrollToTop>(child))
            scrolling->setScrollToTop(false);
    if (index == kLiveTab)
        if (auto live = std::dynamic_pointer_cast<IVLLiveIndexViewController>(shown)) {
            live->fetchUserInfo();
            live->cancelSearchWithAnimation(false);
        }
    if (auto scrolling = std::dynamic_pointer_cast<IVLScrollToTop>(shown))
        scrolling->setScrollToTop(true);
    if (index == kMusicTab)
        if (auto music = std::dynamic_pointer_cast<IVLMusicViewController>(shown))
            music->checkMusicLibraryDataArray();
    // Adding a view that is already a subview moves it to the top, so this serves both a new tab
    // and a return to an old one. It also covers the bars, which is why they are raised next.
    view()->addSubview(shown->view());
    if (m_tabBar)
        view()->bringSubviewToFront(m_tabBar.get());
    updateNavigationBarBackground();
    // A hidden bar may stay underneath; showPlayControlBar raises the playing bar itself before
    // showing it.
    if (m_shareBar && !m_shareBar->isHidden())
        view()->bringSubviewToFront(m_shareBar.get());
    if (m_playingCtrlBar && !m_playingCtrlBar->isHidden())
        view()->bringSubviewToFront(m_playingCtrlBar.get());
    stopOpusMedia();
}

void VLMainViewController::stopOpusMedia() {
    // Reads the slot directly instead of calling getViewControllerWithIndex, so stopping the media
    // never creates the music tab. An empty slot does nothing.
    if (auto music = std::dynamic_pointer_cast<IVLMusicViewController>(m_tabs[kMusicTab]))
        music->stopOpusMedia();
}

void VLMainViewController::hideTabBarWithAnimation(bool animated) {
    if (!m_tabBar)
        return;
    // The two ways change different properties: hidden here, alpha in the animation. A bar faded
    // out with animation needs showTabBarWithAnimation(true) to come back, because
    // setHidden(false) leaves its alpha as it is.
    if (!animated) {
        m_tabBar->setHidden(true);
        return;
    }
    auto bar = m_tabBar;
    UIView::animateWithDuration(
        kTabBarFadeSeconds, 0, UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionAllowUserInteraction,
        [bar] { bar->setAlpha(kTabBarFadedAlpha); }, nullptr);
}

void VLMainViewController::showTabBarWithAnimation(bool animated) {
    if (!m_tabBar)
        return;
    if (!animated) {
        m_tabBar->setHidden(false);
        return;
    }
    auto bar = m_tabBar;
    UIView::animateWithDuration(
        kTabBarFadeSeconds, 0, UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionAllowUserInteraction,
        [bar] { bar->setAlpha(1); }, nullptr);
}

// Works as a toggle: the same notification shows a hidden bar and hides a visible one.
void VLMainViewController::showPlayControlBar() {
    auto bar = barInterface(m_playingCtrlBar);
    if (!bar)
        return;
    if (m_playingCtrlBar->isHidden()) {
        view()->bringSubviewToFront(m_playingCtrlBar.get());
        bar->show();
    } else {
        bar->hide();
    }
}

void VLMainViewController::showPlayCenterViewController() {
    auto playCenter = VLNeighbours::shared().defaultPlayCenterViewCtrl();
    auto rotating = std::dynamic_pointer_cast<INowPlayingSongViewController>(playCenter);
    auto root = VLAppDelegate::rootNavController();
    if (!rotating || !root)
        return;
    // The completion holds the play centre strongly but this screen weakly. The push happens even
    // if this screen is gone by then; only hiding the playing bar depends on it.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    rotating->rotateAppearInParent(root->view(), true, [weakSelf, playCenter] {
        // Pushed without animation because the rotation has already brought the play centre into
        // view.
        if (auto navigation = VLAppDelegate::rootNavController())
            navigation->pushViewController(playCenter, false);
        auto self = std::static_pointer_cast<VLMainViewController>(weakSelf.lock());
        if (auto bar = self ? barInterface(self->m_playingCtrlBar) : nullptr)
            bar->hide();
    });
}

void VLMainViewController::showPlayCenterViewControllerWithWid(const std::string& wid) {
    showPlayCenterViewControllerWithWidArray({wid}, 0);
}

void VLMainViewController::showPlayCenterViewControllerWithOpusArray(
    const std::vector<std::shared_ptr<OpusBaseInfo>>& opuses, long index) {
    std::vector<std::string> wids;
    for (const auto& opus : opuses)
        if (opus)
            wids.push_back(std::to_string(opus->wid));
    showPlayCenterViewControllerWithWidArray(wids, index);
}

void VLMainViewController::showPlayCenterViewControllerWithWidArray(const std::vector<std::string>& wids,
                                                                    long index) {
    // Opens first, then hands over the list. The list is passed on even when the opening returned
    // early for lack of a root navigation. The variants for a single wid and for opuses both end
    // here.
    showPlayCenterViewController();
    if (auto playCenter = std::dynamic_pointer_cast<INowPlayingSongViewController>(
            VLNeighbours::shared().defaultPlayCenterViewCtrl()))
        playCenter->updateWithOpusBaseInfoArray(wids, index);
}

void VLMainViewController::LoginTimeOut() {
    // The flag is 1 while this screen's alert waits for an answer. Two expiry notifications in a
    // row give one alert: the first sets 1, the second returns here, and the tap sets 0 again.
    if (m_alertViewNum == 1)
        return;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Only an alert that is really up blocks the next one: the alert front
    // shows nothing (and never answers) while another choice waits for its tap.
    bool shown = VLAlertView::shareAlertView().showChoiceAlert(kLoginExpiredMessage, [weakSelf](long index) {
        // The alert front is shared and may answer after this screen is gone, hence the weak
        // reference.
        auto self = std::static_pointer_cast<VLMainViewController>(weakSelf.lock());
        if (!self)
            return;
        self->m_alertViewNum = 0;
        // Button 1 leads to the login; any other answer just clears the flag, so the next expiry
        // asks again.
        if (index == 1)
            if (auto* navigation = self->navigationController())
                navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
    });
    if (shown)
        m_alertViewNum = 1;
}
