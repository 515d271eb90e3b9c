/*
 * Draws the frame of the app: a base screen, the tab screen, the side container and menu, a list
 * screen and the rating prompt. Some scenes put a small sample screen or the menu straight into
 * the window; the others go through buildShell, which makes the delegate, menu, tab screen, side
 * container and navigation controller and joins them under the window. The screens lean on
 * process-wide state such as VLConfig, LoginManager, VLNeighbours and the delegate, so the
 * builders reset or fill what they depend on at set points between creating the parts. A change of
 * order can undo an earlier step.
 */
#include "ShellScenes.h"

#include "SceneRenderer.h"

#include "app/Base/BaseViewController.h"
#include "app/Base/VLBaseTableViewCell.h"
#include "app/Base/VLBaseTableViewController.h"
#include "app/Evaluate/VLEvaluateAlerter.h"
#include "app/Left/VLLeftViewController.h"
#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IVLOtherMessageManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

namespace {

// Fifteen titles, matching the 15 in SampleList's row count and in its modulo. With more rows the
// titles repeat, row 15 showing the first again; with fewer titles here the modulo would index
// past the end.
const char* const kSongs[] = {"月亮代表我的心", "小幸运", "后来",     "Let It Go", "稻香",
                              "晴天",           "演员",   "平凡之路", "告白气球",  "夜空中最亮的星",
                              "童话",           "那些年", "匆匆那年", "光年之外",  "起风了"};

// Kept to the end of the process, as the app keeps its delegate.
std::shared_ptr<VLAppDelegate>& sceneDelegate() {
    // Only the holder is permanent. buildShell assigns a new delegate into it, which lets go of
    // the one from the scene before.
    static auto* delegate = new std::shared_ptr<VLAppDelegate>();
    return *delegate;
}

// A base screen as most screens use it: a title, the bar buttons and the bottom back bar.
class SampleScreen : public BaseViewController {
public:
    // The base class goes first, since the calls after it add to the screen it sets up. The label
    // keeps 20 points free on both sides, hence the width less 40: a view 320 wide gives 280.
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        setNavBarTitle("我的作品");
        addLeftMenuButton();
        addRightBtn("分享", "");
        addBackBottomBtn();
        auto label = std::make_shared<UILabel>(CGRectMake(20, 90, view()->bounds().size.width - 40, 60));
        label->setText("底部栏的返回按钮回到上一页");
        label->setTextColor(UIColor::colorWithWhite(0.3, 1));
        view()->addSubview(label);
    }
};

// A list of song titles, as a list screen shows one page.
class SampleList : public VLBaseTableViewController {
public:
    long rows = 15;
    void viewDidLoad() override {
        VLBaseTableViewController::viewDidLoad();
        setNavBarTitle("热门歌曲");
        addRightMenuButton();
        // Runs when the table has no cell to reuse. cellForRowAtIndexPath uses the dequeued cell
        // without a check, so the identifier here and there must stay the same.
        tableView()->registerClass("song", [](const std::string& id) {
            auto cell = std::make_shared<VLBaseTableViewCell>(UITableViewCellStyle::Default, id);
            cell->setTextLabelFrame(CGRectMake(15, 0, 280, 54));
            cell->setSeparatorLineHidden(false);
            return cell;
        });
        // The inset is read, changed at the top and written back, so its other sides keep their
        // values. The first row then starts below the bar, and bringing the bar to the front lets
        // rows scroll under it.
        UIEdgeInsets inset = tableView()->contentInset();
        inset.top = kNavBarHeight;
        tableView()->setContentInset(inset);
        view()->bringSubviewToFront(navBar().get());
        // buildListPulled drives the header that this turns on.
        setEnableHeaderRefresh(true);
    }
    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    // Same 54 as the text label's height in viewDidLoad; change them together, or the titles sit
    // off the middle of their rows.
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 54; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("song");
        cell->textLabel()->setText(kSongs[path.row % 15]);
        return cell;
    }
};

// Comes first in a scene. Resetting the neighbours drops what was registered there, so a scene's
// own managers go in afterwards, as buildMenuLoggedIn and the install step of buildShell do.
void prepareApp() {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    VLNeighbours::shared().resetForTesting();
}

// A notice counter holding unread notices, for the menu's badge.
class SceneNotices : public IVLOtherMessageManager {
public:
    // Answers at once, inside the call, with no error, so the caller has its count without the
    // main loop having to run. An empty completion is allowed.
    void updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) override {
        if (completion)
            completion(std::nullopt);
    }
    long getTotalNoticeCount() override { return 5; }
};

// A round head picture of the user, as the picture host would serve it.
std::shared_ptr<UIImage> scenePhoto() {
    // Opaque, at scale 2: 120 points become 240 pixels each way. The blue ellipse runs from y 70
    // to 160 and is cut at the lower edge, which leaves shoulders; the head is drawn after it and
    // lies over it. The image must be taken before the context is ended.
    UIGraphicsBeginImageContextWithOptions({120, 120}, true, 2);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColor(UIColor::colorWithRed(0.98, 0.74, 0.45, 1));
    c->fillRect(CGRectMake(0, 0, 120, 120));
    c->setFillColor(UIColor::colorWithRed(0.25, 0.55, 0.85, 1));
    c->fillEllipseInRect(CGRectMake(10, 70, 100, 90));
    c->setFillColor(UIColor::colorWithRed(0.99, 0.88, 0.78, 1));
    c->fillEllipseInRect(CGRectMake(35, 20, 50, 56));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// The scenes set the login in memory only: the stored record of the
// person running the tool stays as it is.
void showLoggedOut() {
    LoginManager::defaultManager().loginDataInfo().clear(true);
}

// Call after makeMenu, whose reset of the login manager would wipe these values.
void showLoggedIn() {
    auto& login = LoginManager::defaultManager();
    auto& info = login.loginDataInfo();
    info.uid = "10001";
    info.sid = "session-10001";
    info.nickName = "Lyra 小雨";
    // The large picture of the stored address waits in memory, so no request leaves.
    platform::WebImageCache::sharedImageCache().storeImage(
        scenePhoto(), "", "http://image.lyrano.test/head/10001.jpg", true, false);
    // The picture was stored under 10001.jpg, the large form of this 10001s.jpg. It goes into the
    // cache before the address is set, so it is there when something reacts to the address.
    login.setPicUrl("http://image.lyrano.test/head/10001s.jpg");
    login.setQCCount(1280);
    login.setShellCount(36);
}

// The login manager is reset before the menu is created, so the menu does not start with the user
// of an earlier scene. The callers therefore choose the login state after this call, not before.
std::shared_ptr<VLLeftViewController> makeMenu() {
    LoginManager::defaultManager().resetForTesting();
    return VLLeftViewController::create();
}

// Levels 1 to 4 of the root tree in the window, with the side menu.
std::shared_ptr<VLMainViewController> buildShell(UIWindow& window,
                                                 const std::function<void()>& install = {}) {
    // The neighbours are emptied first and filled by install second, before the menu and the tab
    // screen are created and can ask for them. An empty install is skipped.
    prepareApp();
    if (install)
        install();
    // A reference to the lasting holder, so the assignment below replaces the delegate itself. It
    // is registered with the application before the menu and the screens are made, so they find
    // the new one and not that of the last scene.
    auto& delegate = sceneDelegate();
    delegate = std::make_shared<VLAppDelegate>();
    UIApplication::sharedApplication().setDelegate(delegate);
    auto menu = makeMenu();
    showLoggedOut();
    auto main = std::make_shared<VLMainViewController>();
    main->view()->setBackgroundColor(UIColor::clearColor());
    auto side = std::make_shared<VLSideViewController>();
    side->setRootViewController(main);
    side->setLeftViewController(menu);
    // 47/64 of the screen's width: 320 points give a menu 235 wide.
    side->setLeftViewShowWidth(UIScreen::mainScreen().bounds().size.width * 47 / 64);
    side->setNeedSwipeShowMenu(true);
    side->setRootViewMoveBlock(VLSideViewController::frameMoveBlock());
    // The finished tree is window, navigation controller, side container, and in that the tab
    // screen and the menu. The bar is hidden because the screens bring their own.
    auto nav = std::make_shared<VLBaseNavigationController>(side);
    nav->setNavigationBarHidden(true);
    // The delegate has to know both controllers: buildSideOpen, for one, reaches the side
    // container through it. The window is not made visible here; a scene that needs that does it
    // after this returns.
    delegate->setSideViewController(side);
    delegate->setRootNavController(nav);
    window.setRootViewController(nav);
    return main;
}

// The notification is posted once the screen is in the window, because the center does not keep it
// for observers that register later. It brings up the dot on the photo button.
void buildBaseScreen(UIWindow& window) {
    prepareApp();
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationRecvMessage");
}

// Without the reset, the festive flag parsed by buildFestiveTabScreen would carry over when both
// scenes are drawn in one process.
void buildTabScreen(UIWindow& window) {
    VLConfig::resetForTesting();
    buildShell(window);
}

// The flag is parsed before the shell is built, so the tab screen finds it when it picks its
// pictures. It stays set until a later scene resets VLConfig.
void buildFestiveTabScreen(UIWindow& window) {
    VLConfig::parseConfigWithString("EnableHappyNewYear=YES");
    auto main = buildShell(window);
    // The view is asked for before the tab bar, which belongs to it. Tabs count from 0, so index 2
    // is the third one, the song library.
    main->view();
    main->tabBarView()->selectTabAtIndex(2);
}

void buildSideOpen(UIWindow& window) {
    VLConfig::resetForTesting();
    // The once-only shake hint stays out of the picture.
    ConfigDBManager::sharedManager()->setShakeViewTip(true);
    buildShell(window);
    window.makeKeyAndVisible();
    // Opened through the delegate that buildShell has just registered, and after the window is
    // visible, so the icons' animation has a window to run in.
    VLAppDelegate::appDelegate()->sideViewController()->showLeftViewController(false);
    // The menu's icons pop out as it opens.
    SceneRenderer::runFor(0.6);
}

// The side menu alone at its own width, the rest of the screen dark where
// the tab screen would lie; the header's fades have ended.
void showMenu(UIWindow& window, const std::shared_ptr<VLLeftViewController>& menu) {
    // A root view is given the window's size, so the menu's own frame is noted before it becomes
    // the root and put back afterwards.
    CGRect frame = menu->view()->frame();
    window.setBackgroundColor(UIColor::colorWithWhite(0.2, 1));
    window.setRootViewController(menu);
    menu->view()->setFrame(frame);
    window.makeKeyAndVisible();
    SceneRenderer::runFor(1.2);
}

void buildMenuLoggedOut(UIWindow& window) {
    prepareApp();
    VLConfig::resetForTesting();
    auto menu = makeMenu();
    showLoggedOut();
    showMenu(window, menu);
}

void buildMenuLoggedIn(UIWindow& window) {
    prepareApp();
    VLConfig::resetForTesting();
    // After prepareApp, which would drop it, and before the menu is created, so the menu finds a
    // count of 5 for its badge.
    VLNeighbours::shared().setOtherMessageManager(std::make_shared<SceneNotices>());
    auto menu = makeMenu();
    showLoggedIn();
    showMenu(window, menu);
}

// The list is in a visible window before it is returned, so the callers can lay a loading, empty
// or failed view over a screen that has its size.
std::shared_ptr<SampleList> showList(UIWindow& window) {
    prepareApp();
    auto list = std::make_shared<SampleList>();
    window.setRootViewController(list);
    window.makeKeyAndVisible();
    return list;
}

void buildListLoading(UIWindow& window) {
    showList(window)->showLoadingView();
}
void buildListEmpty(UIWindow& window) {
    showList(window)->showNoDataErrorView();
}
void buildListFailed(UIWindow& window) {
    showList(window)->showFailErrorView();
}

void buildListPulled(UIWindow& window) {
    auto list = showList(window);
    list->showAndReloadTableView();
    auto table = list->tableView();
    // Pulled 80 points past the top and let go: the header holds the list open while it loads.
    table->setContentOffset(CGPointMake(0, -BaseViewController::kNavBarHeight - 80));
    // No finger moves the table here, so the header is told of both events by hand, in the order
    // of a real pull: the scroll shows it the offset, the end of the drag makes it load. At rest
    // the offset is minus kNavBarHeight because of the top inset, so the 80 counts from there.
    auto header = list->refreshHeaderView();
    header->scrollViewDidScroll(*table);
    header->scrollViewDidEndDragging(*table);
}

void buildRatingPrompt(UIWindow& window) {
    VLConfig::resetForTesting();
    buildShell(window);
    window.makeKeyAndVisible();
    // Both are reset right before the call, so a prompt or alert from an earlier scene does not
    // keep this one from showing. The shell is already visible, as the prompt lies over it.
    VLEvaluateAlerter::resetForTesting();
    VLAlertView::resetForTesting();
    VLEvaluateAlerter::showEvaluateAlert();
}

} // namespace

// Lets other scene files use the same shell. VLConfig is left as it is, so a caller that depends
// on the plain pictures resets it first.
std::shared_ptr<VLMainViewController> buildSceneShell(UIWindow& window,
                                                      const std::function<void()>& install) {
    return buildShell(window, install);
}

// The builders fit the table as they are, since each takes just the window and does its own setup.
std::vector<ScreenshotScenes::Scene> shellScenes() {
    return {
        {"base-screen",
         "a base screen: red bar with title, photo button and its dot, share button; the bottom back bar",
         buildBaseScreen},
        {"tab-screen", "the tab screen on its first tab under the tab bar", buildTabScreen},
        {"tab-screen-festive", "the tab screen with the festive pictures on the song library",
         buildFestiveTabScreen},
        {"side-open", "the side container open: the tab screen slid aside with its shadow over the side menu",
         buildSideOpen},
        {"menu-logged-out", "the side menu logged out: the login invitation, no balances, no badge",
         buildMenuLoggedOut},
        {"menu-logged-in", "the side menu logged in: blurred photo, name, balances and the messages badge",
         buildMenuLoggedIn},
        {"list-loading", "a list screen loading", buildListLoading},
        {"list-empty", "a list screen with no data", buildListEmpty},
        {"list-failed", "a list screen whose load failed", buildListFailed},
        {"list-pulled", "a list screen pulled down, its header loading", buildListPulled},
        {"rating-prompt", "the rating prompt over the tab screen", buildRatingPrompt},
    };
}
