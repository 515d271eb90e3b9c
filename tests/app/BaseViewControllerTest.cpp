/*
 * Checks what the base screen adds to a plain view controller: bar buttons, unread dot,
 * now-playing animation, back bar and title. TestScreen picks its buttons from flags in
 * viewDidLoad, and makeScreen sets those flags before the view is loaded. Tests then act through
 * posted notifications or taps and read the screen's views. The message manager, login manager,
 * application and progress HUD are shared objects, so cases set or reset the state they depend on.
 */
#include "ShellFixture.h"
#include "TestNeighbours.h"

#include "app/Base/BaseViewController.h"
#include "app/VLShellNotifications.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/Common/HUD/ProgressHUD.h"

#include <vector>

namespace {

using namespace VLShellNotifications;

// A screen that adds the bar buttons it is asked for in its viewDidLoad.
class TestScreen : public BaseViewController {
public:
    // Read once, in viewDidLoad, so these flags and the title must be set before anything asks for
    // the view.
    bool photo = false;
    bool playing = false;
    bool bottomBar = false;
    std::string title = "测试";
    int rightClicks = 0;

    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        setNavBarTitle(title);
        if (photo)
            addLeftMenuButton();
        if (playing)
            addRightMenuButton();
        if (bottomBar)
            addBackBottomBtn();
    }
    void rightBtnClick(UIButton&) override { ++rightClicks; }
};

// The flags come in the order photo, playing, bottom bar: makeScreen(false, false, true) gives a
// screen with just the back bar.
std::shared_ptr<TestScreen> makeScreen(bool photo = false, bool playing = false, bool bottomBar = false) {
    auto screen = std::make_shared<TestScreen>();
    screen->photo = photo;
    screen->playing = playing;
    screen->bottomBar = bottomBar;
    return screen;
}

class BaseViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Tests set the unread count through counter->total, so the stub has to be installed
        // before a screen asks for it.
        counter = std::make_shared<CountingMessageManager>();
        VLNeighbours::shared().setOtherMessageManager(counter);
    }
    void show(const std::shared_ptr<UIViewController>& screen) {
        window->setRootViewController(screen);
        settle(0.1);
    }
    // The payload is passed without its type, which lets tests send a number, a text, an int or
    // nothing under the same name.
    static void post(const char* name, std::shared_ptr<void> object = nullptr) {
        NSNotificationCenter::defaultCenter().postNotificationName(name, std::move(object));
    }
    std::shared_ptr<CountingMessageManager> counter;
};

// The unread dot follows the last event: a received message shows it, a
// count change shows it by the count, a logout hides it and a login judges
// the count again.
TEST_F(BaseViewControllerTest, unreadDotFollowsMessageCountAndLoginEvents) {
    enum class Event { Received, CountZero, CountOne, LoggedOut, LoggedInZero, LoggedInOne };
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool shown;
    };
    // The events of a case are played in order and the dot is judged after the last one, so an
    // earlier Received serves to have a dot there to hide.
    const Case cases[] = {
        {"a received message shows it", {Event::Received}, true},
        {"a count of 0 hides it", {Event::Received, Event::CountZero}, false},
        {"a count of 1 shows it", {Event::CountOne}, true},
        {"a logout hides it", {Event::Received, Event::LoggedOut}, false},
        {"a login with count 0 keeps it hidden", {Event::LoggedOut, Event::LoggedInZero}, false},
        {"a login with count 1 shows it", {Event::LoggedOut, Event::LoggedInOne}, true},
        {"a login with count 0 hides a shown dot", {Event::Received, Event::LoggedInZero}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one login manager, so the login left by the previous case is cleared
        // first.
        LoginManager::defaultManager().resetForTesting();
        auto withPhoto = makeScreen(true);
        auto without = makeScreen(false);
        // Called for its effect: asking for the view loads it and runs viewDidLoad, with no window
        // needed.
        withPhoto->view();
        without->view();
        ASSERT_TRUE(withPhoto->tipView());
        EXPECT_TRUE(withPhoto->tipView()->isHidden()) << "hidden at first";
        for (Event event : c.events) {
            switch (event) {
            case Event::Received:
                post(kRecvMessage);
                break;
            case Event::CountZero:
            case Event::CountOne:
                // The total is set before the post because the notification carries no number; the
                // screen has to look the count up.
                counter->total = event == Event::CountOne ? 1 : 0;
                post(kMessageUnreadCountChanged);
                break;
            case Event::LoggedOut:
                // The login state changes before the notification goes out, so a handler that asks
                // the manager already sees the new state.
                LoginManager::defaultManager().logout();
                post(kLoginStateChanged, NSNumber::numberWithBool(false));
                break;
            case Event::LoggedInZero:
            case Event::LoggedInOne:
                counter->total = event == Event::LoggedInOne ? 1 : 0;
                logIn();
                post(kLoginStateChanged, NSNumber::numberWithBool(true));
                break;
            }
        }
        EXPECT_EQ(!withPhoto->tipView()->isHidden(), c.shown);
        // The screen without a photo button went through the same events and must have gained
        // neither dot nor button.
        EXPECT_FALSE(without->tipView());
        EXPECT_FALSE(without->leftMenuNavBtn());
    }
}

TEST_F(BaseViewControllerTest, unreadDotSitsOnThePhotoButtonsTopRightCorner) {
    auto screen = makeScreen(true);
    show(screen);
    EXPECT_EQ(screen->leftMenuNavBtn()->frame(), CGRectMake(10, 25, 30, 30));
    // The button covers x 10 to 40 from y 25 down. The dot covers x 31 to 39 from y 26, one point
    // inside the right and top edges.
    EXPECT_EQ(screen->tipView()->frame(), CGRectMake(31, 26, 8, 8));
    // A second call makes a fresh dot, leaving one in the bar.
    screen->addLeftMenuButton();
    // The dots are recognised by their frame, so one left behind by the first call would make this
    // 2.
    int dots = 0;
    for (const auto& view : screen->navBar()->subviews())
        dots += view->frame() == CGRectMake(31, 26, 8, 8);
    EXPECT_EQ(dots, 1);
}

TEST_F(BaseViewControllerTest, playStateStartsAndStopsTheNowPlayingAnimationOnlyForNumbers) {
    auto screen = makeScreen(false, true);
    auto plain = makeScreen();
    show(screen);
    plain->view();
    EXPECT_FALSE(screen->rightMenuBtnIsAnimation());
    EXPECT_EQ(screen->rightMenuImageView()->animationImages().size(), 4u);
    EXPECT_DOUBLE_EQ(screen->rightMenuImageView()->animationDuration(), 1.0);

    post(kPlayStateChanged, NSNumber::numberWithBool(true));
    EXPECT_TRUE(screen->rightMenuBtnIsAnimation());
    // Each text asks for the opposite of the current state, "NO" while the animation runs and
    // "YES" while it stands still, so a handler that converted texts would be caught both times.
    post(kPlayStateChanged, std::make_shared<std::string>("NO"));
    EXPECT_TRUE(screen->rightMenuBtnIsAnimation()) << "a text is no number";
    post(kPlayStateChanged, nullptr);
    EXPECT_TRUE(screen->rightMenuBtnIsAnimation());
    post(kPlayStateChanged, NSNumber::numberWithBool(false));
    EXPECT_FALSE(screen->rightMenuBtnIsAnimation());
    post(kPlayStateChanged, std::make_shared<std::string>("YES"));
    EXPECT_FALSE(screen->rightMenuBtnIsAnimation());
    // The screen without the button was loaded and received the same posts.
    EXPECT_FALSE(plain->rightMenuBtnIsAnimation());
}

TEST_F(BaseViewControllerTest, rightButtonFitsItsTitleOrItsPicture) {
    struct Case {
        const char* title;
        const char* image;
        CGSize size;
    };
    // The width follows the title when no image is named: 34 for two characters, 68 for "Save". An
    // image name that finds no picture gives 70 despite its title, and so does having neither
    // title nor image.
    const Case cases[] = {
        {"分享", "", {34, 30}}, {"完成", "no_such_picture", {70, 30}}, {"", "", {70, 30}},
        {"Save", "", {68, 30}},
        // A picture alone gives the button the picture's size.
        {"", "defaultImage", imageFromCacheWithName("defaultImage")->size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + "/" + c.image);
        auto screen = makeScreen();
        show(screen);
        screen->addRightBtn(c.title, c.image);
        // The button is reached through the navigation item, which proves that addRightBtn
        // installed it there.
        auto button =
            std::dynamic_pointer_cast<UIButton>(screen->navItem()->rightBarButtonItem()->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size, c.size);
        EXPECT_EQ(button->currentTitle(), c.title);
        frame();
        touch.tap(*button);
        EXPECT_EQ(screen->rightClicks, 1);
    }
}

TEST_F(BaseViewControllerTest, backPopsAPushedScreenAndDismissesAPresentedNavigationsRoot) {
    auto root = makeScreen();
    auto pushed = makeScreen(false, false, true);
    // As the app's navigation: no platform bar, every screen draws its own.
    auto navigation = std::make_shared<VLBaseNavigationController>(root);
    navigation->setNavigationBarHidden(true);
    show(navigation);
    navigation->pushViewController(pushed, true);
    settle();
    ASSERT_TRUE(pushed->bottomBarView());
    frame();
    // The bar's second subview is the back button, so this index depends on the order in which the
    // bar adds its subviews.
    touch.tap(*pushed->bottomBarView()->subviews()[1]);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // This screen is alone on its own stack, so back has nothing to pop and must dismiss the
    // navigation around it.
    auto presentedRoot = makeScreen(false, false, true);
    auto presented = std::make_shared<VLBaseNavigationController>(presentedRoot);
    presented->setNavigationBarHidden(true);
    root->presentViewController(presented, false);
    settle();
    // The presentation was asked of root, yet the navigation that contains root reports it.
    ASSERT_TRUE(navigation->presentedViewController());
    frame();
    touch.tap(*presentedRoot->bottomBarView()->subviews()[1]);
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// A loading HUD belongs to the screen that waits: it goes when that screen
// leaves by its back button or with the navigation presented around it,
// stays while the screen is only covered, and a text message outlives it.
TEST_F(BaseViewControllerTest, aScreenThatLeavesTakesItsLoadingHudWithIt) {
    enum class Hud { Loading, Text };
    enum class Way { Back, Covered, PresentedBack };
    struct Case {
        const char* name;
        Hud hud;
        Way way;
        // Whether a loading HUD is still up at the end. It is false for the text case too, as a
        // message does not count as loading.
        bool loadingLeft;
    };
    const Case cases[] = {
        {"back with a loading HUD up", Hud::Loading, Way::Back, false},
        {"back from a presented navigation's root", Hud::Loading, Way::PresentedBack, false},
        {"a pushed screen covers the one that waits", Hud::Loading, Way::Covered, true},
        {"back with a message up", Hud::Text, Way::Back, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = makeScreen();
        auto waiting = makeScreen(false, false, true);
        auto navigation = std::make_shared<VLBaseNavigationController>(root);
        navigation->setNavigationBarHidden(true);
        show(navigation);
        std::shared_ptr<VLBaseNavigationController> presented;
        // The waiting screen is the root of a presented navigation in this case and a pushed
        // screen in the others, which decides whether back dismisses or pops.
        if (c.way == Way::PresentedBack) {
            presented = std::make_shared<VLBaseNavigationController>(waiting);
            presented->setNavigationBarHidden(true);
            root->presentViewController(presented, false);
        } else {
            navigation->pushViewController(waiting, true);
        }
        settle();
        if (c.hud == Hud::Text)
            VLAlertView::showSuccessHUD("已保存");
        else
            VLAlertView::showLoadingHUD("加载中...");
        settle(0.1);
        // Makes sure the right kind of HUD is up before the screen leaves; without it, a HUD that
        // failed to show would pass as one taken away.
        ASSERT_EQ(ProgressHUD::shared()->isLoading(), c.hud == Hud::Loading);
        if (c.way == Way::Covered) {
            // Of another class, which the push rule keeps on the stack with it.
            navigation->pushViewController(std::make_shared<UIViewController>(), true);
        } else {
            frame();
            touch.tap(*waiting->bottomBarView()->subviews()[1]);
        }
        settle(0.5);
        // When covered, the stack holds root, the waiting screen and the new one, which makes 3;
        // both back cases end with root alone.
        ASSERT_EQ(navigation->viewControllers().size(), c.way == Way::Covered ? 3u : 1u);
        EXPECT_FALSE(navigation->presentedViewController());
        EXPECT_EQ(ProgressHUD::shared()->isLoading(), c.loadingLeft);
        if (c.hud == Hud::Text) {
            EXPECT_EQ(ProgressHUD::shared()->alpha(), 1) << "a message shown as the screen leaves stays";
            EXPECT_EQ(ProgressHUD::shared()->label()->text(), "已保存");
        }
        // The HUD is shared by all the cases, so it is dismissed and given time to go before the
        // next one starts.
        VLAlertView::dismissWithAnimated(false);
        settle(2);
    }
}

TEST_F(BaseViewControllerTest, bottomBarStaysOnTheViewsBottomEdgeWhenTheStatusBarGrows) {
    auto screen = makeScreen(false, false, true);
    show(screen);
    double height = screen->view()->bounds().size.height;
    // The frame is in the view's own coordinates. With a height of 568 the bar starts at y 520,
    // and at y 500 once the view has lost 20 points.
    EXPECT_EQ(screen->bottomBarView()->frame(), CGRectMake(0, height - 48, 320, 48));
    // An in-call bar leaves the screen 20 points less room.
    screen->view()->setFrame(CGRectMake(0, 20, 320, height - 20));
    // The view already has its smaller frame when the status bar change arrives, so the bar is
    // checked against the new height.
    UIApplication::sharedApplication().setInCallStatusBarForTesting(true);
    EXPECT_EQ(screen->bottomBarView()->frame(), CGRectMake(0, height - 20 - 48, 320, 48));
    // The application object outlives the test, so the in-call state is taken back.
    UIApplication::sharedApplication().setInCallStatusBarForTesting(false);
}

TEST_F(BaseViewControllerTest, titleDrawsWhiteInTheRoundedBoldFontOnHotRed) {
    auto screen = makeScreen();
    screen->title = "广场广场广场";
    show(screen);
    auto label = std::dynamic_pointer_cast<UILabel>(screen->navBar()->titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "广场广场广场");
    EXPECT_EQ(label->font(), UIFont::fontWithName("Arial Rounded MT Bold", 20));
    EXPECT_TRUE(label->font().isBold());
    EXPECT_EQ(label->textColor(), UIColor::whiteColor());
    // One point near the top left and one near the lower right show the same red, so the colour
    // also fills the strip above the title's 44 points.
    expectColor(at(5, 5), {225, 49, 56, 255});
    expectColor(at(315, 60), {225, 49, 56, 255});
    // The title keeps to the bar's lower 44 points and draws white pixels there.
    CGRect title = label->convertRectToView(label->bounds(), nullptr);
    EXPECT_GE(title.origin.y, 20);
    auto image = frame();
    int white = 0;
    // Steps of half a point match the frame's two pixels per point, so no pixel is skipped or
    // counted twice: x 10.5 reads column 21.
    for (double x = title.origin.x; x < CGRectGetMaxX(title); x += 0.5)
        for (double y = title.origin.y; y < CGRectGetMaxY(title); y += 0.5)
            white +=
                image->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) == RGBA8{255, 255, 255, 255};
    // Pixels on the smoothed edges of the glyphs are not pure white and do not count, hence a low
    // threshold instead of an exact number.
    EXPECT_GT(white, 20);
}

TEST_F(BaseViewControllerTest, nowPlayingButtonAsksForThePlayBar) {
    auto screen = makeScreen(false, true);
    show(screen);
    int asked = 0;
    NSNotificationCenter::defaultCenter().addObserver(this, kShowPlayControlBar,
                                                      [&asked](const NSNotification&) { ++asked; });
    frame();
    touch.tap(*screen->rightMenuNavBtn());
    // The block refers to the local asked, so the observer must be gone before the test returns.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(asked, 1);
    // The button covers x 275 to 315, which leaves 5 points to the right edge.
    EXPECT_EQ(screen->rightMenuNavBtn()->frame(), CGRectMake(320 - 45, 20, 40, 40));
}

TEST_F(BaseViewControllerTest, replaceControllerSwapsTheShownChildIn0Point1Seconds) {
    auto screen = makeScreen();
    show(screen);
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    // The first child is installed by hand in three steps, as child, as subview and as current
    // controller, so that the replacement has a complete one to take out.
    screen->addChildViewController(first);
    screen->view()->addSubview(first->view());
    screen->setCurrentViewController(first);
    screen->replaceCurrentWithViewController(second);
    // Waits longer than the 0.1 seconds of the swap, as the old child's removal is checked right
    // after.
    settle(0.2);
    EXPECT_EQ(screen->currentViewController(), second);
    EXPECT_EQ(second->view()->superview(), screen->view());
    EXPECT_FALSE(first->parentViewController());
    EXPECT_EQ(second->parentViewController(), screen);
}

TEST_F(BaseViewControllerTest, screensWithoutTheButtonsIgnoreEveryEvent) {
    auto screen = makeScreen();
    show(screen);
    // The handlers behind these events deal with views this screen does not have, so running
    // through them without a crash is part of the check.
    post(kRecvMessage);
    post(kMessageUnreadCountChanged);
    post(kLoginUserHeadPicChanged);
    post(kPlayStateChanged, NSNumber::numberWithBool(true));
    // An int stands where the other tests send a number object, so the login handler also meets a
    // payload of the wrong type.
    post(kLoginStateChanged, std::make_shared<int>(3));
    UIApplication::sharedApplication().setInCallStatusBarForTesting(true);
    UIApplication::sharedApplication().setInCallStatusBarForTesting(false);
    EXPECT_FALSE(screen->tipView());
    EXPECT_FALSE(screen->bottomBarView());
    EXPECT_FALSE(screen->rightMenuBtnIsAnimation());
}

} // namespace
