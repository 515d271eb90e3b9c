/*
 * Tests the shell's tab screen: making and switching tabs, the festive pictures, the play centre,
 * the floating playing bar and the login-expired alert. Test doubles for the tabs, play centre and
 * bar are registered as makers before the shell is built, and they write down the calls they
 * receive. A tap on a tab button runs from the tab bar to the main controller, which makes or
 * fetches the tab's screen, and the doubles' notes then show the order of the calls. tabCalls and
 * the neighbours are shared by the process, so the fixture clears or replaces them before each
 * test.
 */
#include "ShellFixture.h"

#include "app/Base/BaseViewController.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IVLFamilyViewController.h"
#include "app/neighbours/IVLLiveIndexViewController.h"
#include "app/neighbours/IVLMusicViewController.h"
#include "app/neighbours/IVLPKViewController.h"
#include "app/neighbours/IVLPlayingControlBarView.h"
#include "app/neighbours/IVLSquareViewController.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/OpusBaseInfo.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace VLShellNotifications;

// Every call a tab screen receives from the shell, in order.
std::vector<std::string> tabCalls;

// Implements the interfaces of all five tabs, so one maker serves each position and a call meant
// for one tab would be noted if it reached another.
class TestTab : public BaseViewController,
                public IVLSquareViewController,
                public IVLFamilyViewController,
                public IVLMusicViewController,
                public IVLLiveIndexViewController,
                public IVLPKViewController {
public:
    explicit TestTab(long index) : index(index) {}
    // Adds both menu buttons to the bar; the right one is what the now-playing test taps.
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        addLeftMenuButton();
        addRightMenuButton();
    }
    void setScrollToTop(bool on) override {
        scrollToTop = on;
        note(on ? "top+" : "top-");
    }
    void checkMusicLibraryDataArray() override { note("check"); }
    void stopOpusMedia() override { note("stop"); }
    void cancelSearchWithAnimation(bool) override { note("cancelSearch"); }
    void fetchUserInfo() override { note("fetchUser"); }

    long index;
    bool scrollToTop = false;

private:
    // Puts the tab's index before the call, so "3:top+" means that tab 3 was given the
    // scroll-to-top.
    void note(const std::string& call) { tabCalls.push_back(std::to_string(index) + ":" + call); }
};

// The play centre as the shell sees it: its rotation ends 0.3 s after it starts.
class TestPlayCenter : public BaseViewController, public INowPlayingSongViewController {
public:
    bool isInPlayingState() override { return false; }
    void pausePlay() override { calls.push_back("pause"); }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>& wids, long index) override {
        calls.push_back("update");
        lastWids = wids;
        lastIndex = index;
    }
    void rotateAppearInParent(const std::shared_ptr<UIView>& parent, bool,
                              std::function<void()> done) override {
        calls.push_back("rotate");
        rotatedIn = parent;
        // The end is noted before done() runs, so "rotated" stands in the list ahead of whatever
        // the shell does in answer to it. The callback is copied, because the parameter is gone by
        // then.
        DispatchQueue::main()->after(0.3, [this, done] {
            calls.push_back("rotated");
            if (done)
                done();
        });
    }
    void showGuideTip() override {}
    void setIsRecording(bool) override {}
    void closeView() override {}

    std::vector<std::string> calls;
    std::vector<std::string> lastWids;
    long lastIndex = -1;
    std::shared_ptr<UIView> rotatedIn;
};

class TestPlayingBar : public UIView, public IVLPlayingControlBarView {
public:
    using UIView::UIView;
    void setBarDelegate(std::weak_ptr<VLPalyingControlBarViewDelegate> d) override { delegate = d; }
    // Shown above the tab bar, clear of the screens' own bars.
    void show() override {
        ++shows;
        // 568 - 58 - 80 puts the top at 430, so the bar ends exactly where the tab bar begins.
        setFrame(CGRectMake(0, 568 - 58 - 80, 320, 80));
        setHidden(false);
    }
    void hide() override {
        ++hides;
        setHidden(true);
    }
    std::weak_ptr<VLPalyingControlBarViewDelegate> delegate;
    int shows = 0;
    int hides = 0;
};

class MainViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        tabCalls.clear();
        made.fill(0);
        auto& neighbours = VLNeighbours::shared();
        // Takes the index by value, as the inner function is called long after this one has
        // returned.
        auto maker = [this](long index) {
            return [this, index] {
                ++made[static_cast<size_t>(index)];
                return std::make_shared<TestTab>(index);
            };
        };
        // The numbers follow the order of the tab buttons, so made, tab() and the notes in
        // tabCalls share one index.
        neighbours.setSquareViewControllerMaker(maker(0));
        neighbours.setFamilyViewControllerMaker(maker(1));
        neighbours.setMusicViewControllerMaker(maker(2));
        neighbours.setLiveIndexViewControllerMaker(maker(3));
        neighbours.setPKViewControllerMaker(maker(4));
        playCenter = std::make_shared<TestPlayCenter>();
        neighbours.setPlayCenterMaker([this] { return playCenter; });
        // Keeps the bar the shell asks for, so the tests can reach it; until the shell is built
        // the pointer is null.
        neighbours.setPlayingControlBarViewMaker([this](CGRect frame) {
            playingBar = std::make_shared<TestPlayingBar>(frame);
            return playingBar;
        });
        // Registered before the shell is built, so the choice of the first tab may be counted too.
        // The tests therefore compare switches with an earlier value.
        NSNotificationCenter::defaultCenter().addObserver(this, kTabbarSelectedChanged,
                                                          [this](const NSNotification&) { ++switches; });
        // Has to come last: the first tab is made while the shell is being built, and a maker
        // registered afterwards would be missed.
        buildShell();
    }
    void TearDown() override {
        // The observer's block uses this fixture, so it must not outlive it.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        ShellFixture::TearDown();
    }
    std::shared_ptr<TestTab> tab(long index) {
        return std::dynamic_pointer_cast<TestTab>(main->getViewControllerWithIndex(index));
    }
    void tapTab(long index) {
        frame();
        touch.tap(*main->tabBarView()->buttons()[static_cast<size_t>(index)]);
        settle(0.1);
    }

    std::array<int, 5> made{};
    int switches = 0;
    std::shared_ptr<TestPlayCenter> playCenter;
    std::shared_ptr<TestPlayingBar> playingBar;
};

TEST_F(MainViewControllerTest, eachTabsScreenIsMadeOnItsFirstChoiceOnly) {
    EXPECT_EQ(made, (std::array<int, 5>{1, 0, 0, 0, 0})) << "the first tab at start";
    for (long index : {1, 3, 1, 4, 0, 3})
        tapTab(index);
    // The taps return to 1 and 3, yet each is made once, and the third tab, never chosen, stays at
    // 0.
    EXPECT_EQ(made, (std::array<int, 5>{1, 1, 0, 1, 1}));
    EXPECT_EQ(main->tabBarView()->selectedIndex(), 3);
    // The selected button takes no touches: tapping it switches nothing.
    int before = switches;
    tapTab(3);
    EXPECT_EQ(switches, before);
    EXPECT_FALSE(main->tabBarView()->buttons()[3]->isUserInteractionEnabled());
    EXPECT_TRUE(main->tabBarView()->buttons()[0]->isUserInteractionEnabled());
}

TEST_F(MainViewControllerTest, aSwitchAnnouncesItselfGivesScrollToTopToTheShownTabAndStopsThePreview) {
    tapTab(2); // the song library exists from here on
    tabCalls.clear();
    int before = switches;
    tapTab(1);
    EXPECT_EQ(switches, before + 1);
    // Only the shown tab may hold the scroll-to-top, because a tap on the status bar works only
    // when a single scroll view claims it.
    for (long index : {0, 1, 2})
        EXPECT_EQ(tab(index)->scrollToTop, index == 1) << index;
    // The stop goes to the song library on a switch between other tabs as well, and it is the last
    // call of the switch.
    EXPECT_EQ(tabCalls.back(), "2:stop");
    EXPECT_EQ(main->view()->subviews().back(), main->tabBarView()) << "the bar stays in front";
    // Just behind the tab bar, which means in front of the tabs made earlier.
    EXPECT_EQ(main->view()->subviews()[main->view()->subviews().size() - 2], tab(1)->view());

    tabCalls.clear();
    tapTab(3);
    // The live index refreshes and ends its search before it takes the scroll-to-top.
    // Children in the order they were made: 0, 2, 1, then 3.
    std::vector<std::string> expected = {"0:top-",      "2:top-",         "1:top-", "3:top-",
                                         "3:fetchUser", "3:cancelSearch", "3:top+", "2:stop"};
    // First the scroll-to-top is taken from each tab, the new one included, and only then given to
    // the shown one. In the reverse order the new tab would lose it again.
    EXPECT_EQ(tabCalls, expected);
    EXPECT_EQ(tab(3)->view()->frame(), CGRectOffset(main->view()->bounds(), 0, 10)) << "10 points lower";
    EXPECT_EQ(tab(1)->view()->frame(), main->view()->bounds());
}

TEST_F(MainViewControllerTest, theShownTabIsRefreshedWhenTheTabScreenComesIntoView) {
    // Counts only the refreshes of the song library, since the list also holds calls to other
    // tabs.
    auto checks = [] { return std::count(tabCalls.begin(), tabCalls.end(), "2:check"); };
    tapTab(2);
    EXPECT_EQ(checks(), 1);
    // Called directly, as happens when a screen on top is left. It refreshes the tab that is
    // shown: one check from the tap and one from here make 2, and with the first tab shown the
    // count stays there.
    main->viewWillAppear(false);
    EXPECT_EQ(checks(), 2);
    EXPECT_TRUE(tab(2)->scrollToTop);
    tapTab(0);
    main->viewWillAppear(false);
    EXPECT_EQ(checks(), 2);
    EXPECT_TRUE(tab(0)->scrollToTop);
    EXPECT_FALSE(tab(2)->scrollToTop);
}

TEST_F(MainViewControllerTest, festiveConfigurationSwapsAllTenPicturesAndEveryMadeTabsBar) {
    tapTab(3);
    auto pictures = [&] {
        std::vector<std::shared_ptr<UIImage>> out;
        for (const auto& button : main->tabBarView()->buttons()) {
            out.push_back(button->imageForState(UIControlStateNormal));
            out.push_back(button->imageForState(UIControlStateSelected));
        }
        return out;
    };
    const char* normal[] = {"main_square", "main_family", "main_belto", "main_liveroom", "main_pk"};
    // The last two festive names do not follow the normal ones: "main_liveroom" becomes
    // "main_game" and "main_pk" becomes "main_rank", so a suffix alone would not find them.
    const char* festive[] = {"main_square_new_year", "main_family_new_year", "main_belto_new_year",
                             "main_game_new_year", "main_rank_new_year"};
    auto expected = [&](const char* const* names) {
        std::vector<std::shared_ptr<UIImage>> out;
        for (int i = 0; i < 5; ++i) {
            // Normal before selected for each button, the same order in which pictures() collects
            // them.
            out.push_back(imageFromCacheWithName(names[i]));
            out.push_back(imageFromCacheWithName(std::string(names[i]) + "_selected"));
        }
        return out;
    };
    auto before = pictures();
    EXPECT_EQ(before, expected(normal));
    // Two missing pictures would compare equal as null pointers, so their presence is checked
    // apart.
    for (const auto& p : before)
        EXPECT_TRUE(p);

    ASSERT_TRUE(VLConfig::parseConfigWithString("EnableHappyNewYear=YES\nEnablePrintLog=NO"));
    // Parsing only changes the values; the tab screen takes them up when this notification
    // arrives.
    NSNotificationCenter::defaultCenter().postNotificationName(kConfigInfoUpdated);
    EXPECT_EQ(pictures(), expected(festive));
    EXPECT_TRUE(main->tabBarView()->isHappyNewYearImage());
    auto festiveBar = imageFromCacheWithName("nav_bar_new_year");
    ASSERT_TRUE(festiveBar);
    EXPECT_EQ(tab(0)->navBar()->backgroundImage(), festiveBar);
    EXPECT_EQ(tab(3)->navBar()->backgroundImage(), festiveBar);

    // A second identical update leaves the pictures alone.
    main->tabBarView()->buttons()[0]->setImage(nullptr, UIControlStateNormal);
    // One picture was removed by hand above. It would come back if the update set the pictures
    // again, so its absence shows that an unchanged state is skipped.
    NSNotificationCenter::defaultCenter().postNotificationName(kConfigInfoUpdated);
    EXPECT_FALSE(main->tabBarView()->buttons()[0]->imageForState(UIControlStateNormal));

    // A tab made after the update gets the festive bar too.
    tapTab(4);
    EXPECT_EQ(tab(4)->navBar()->backgroundImage(), festiveBar);
}

TEST_F(MainViewControllerTest, aFadedTabBarStaysTappable) {
    auto bar = main->tabBarView();
    main->hideTabBarWithAnimation(true);
    settle();
    // UIKit passes over views with an alpha below 0.01, or hidden ones, when it looks for a
    // touch's target; 0.2 is well above that, so the tap below still arrives.
    EXPECT_NEAR(bar->alpha(), 0.2, 1e-9);
    EXPECT_FALSE(bar->isHidden());
    tapTab(1);
    EXPECT_EQ(bar->selectedIndex(), 1);
    // The two ways of hiding are independent: with animation the alpha changes, without it only
    // the hidden flag. A faded bar is brought back only by the animated call.
    main->showTabBarWithAnimation(false);
    settle();
    EXPECT_NEAR(bar->alpha(), 0.2, 1e-9) << "without animation only the hidden flag changes";
    main->showTabBarWithAnimation(true);
    settle();
    EXPECT_NEAR(bar->alpha(), 1, 1e-9);
    main->hideTabBarWithAnimation(false);
    EXPECT_TRUE(bar->isHidden());
    main->showTabBarWithAnimation(false);
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(MainViewControllerTest, worksReachThePlayCentreAfterItsRotationPushedWithoutAnimation) {
    ASSERT_TRUE(playingBar);
    playingBar->show();
    auto a = std::make_shared<OpusBaseInfo>();
    a->wid = 12;
    auto b = std::make_shared<OpusBaseInfo>();
    b->wid = 34;
    main->showPlayCenterViewControllerWithOpusArray({a, b}, 1);
    // The works are handed over as text while the rotation is still running, so the play centre
    // has its list before it is pushed.
    EXPECT_EQ(playCenter->lastWids, (std::vector<std::string>{"12", "34"}));
    EXPECT_EQ(playCenter->lastIndex, 1);
    EXPECT_EQ(playCenter->rotatedIn, nav->view());
    EXPECT_EQ(nav->topViewController(), side) << "pushed only when the rotation ends";
    // Just past the 0.3 s that the double takes for its rotation.
    settle(0.31);
    EXPECT_EQ(nav->topViewController(), playCenter);
    EXPECT_EQ(playCenter->view()->frame(), nav->view()->bounds()) << "no slide: already in place";
    // The update comes after the rotation has started and before it ends; the push follows from
    // the end.
    EXPECT_EQ(playCenter->calls, (std::vector<std::string>{"rotate", "update", "rotated"}));
    EXPECT_TRUE(playingBar->isHidden());

    // Opening it again by one work keeps one play centre on the stack.
    main->showPlayCenterViewControllerWithWid("56");
    settle();
    // The side controller and one play centre. It was already on the stack, so the second opening
    // only gives it the new work.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(playCenter->lastWids, std::vector<std::string>{"56"});
}

TEST_F(MainViewControllerTest, theNowPlayingButtonTogglesTheFloatingBar) {
    ASSERT_TRUE(playingBar);
    EXPECT_TRUE(playingBar->isHidden());
    EXPECT_EQ(playingBar->frame(), CGRectMake(0, 0, 320, 80));
    // The controller is cast to its delegate base first, since with several bases the two
    // addresses can differ.
    EXPECT_EQ(playingBar->delegate.lock().get(), static_cast<VLPalyingControlBarViewDelegate*>(main.get()));
    auto shown = tab(0);
    frame();
    touch.tap(*shown->rightMenuNavBtn());
    EXPECT_FALSE(playingBar->isHidden());
    // The bar has to be moved in front of the tab bar when shown, and again after a switch, which
    // brings the chosen tab and the tab bar forward.
    EXPECT_EQ(main->view()->subviews().back(), playingBar);
    // It stays in front over a newly chosen tab.
    tapTab(1);
    EXPECT_EQ(main->view()->subviews().back(), playingBar);
    frame();
    touch.tap(*tab(1)->rightMenuNavBtn());
    EXPECT_TRUE(playingBar->isHidden());
    EXPECT_EQ(playingBar->shows, 1);
    EXPECT_EQ(playingBar->hides, 1);
}

TEST_F(MainViewControllerTest, oneLoginExpiredAlertAtATimeAndItsDoneButtonOpensTheLogin) {
    // Several requests can fail with the same expired login; the three notifications have to end
    // in one alert.
    for (int i = 0; i < 3; ++i)
        NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutTime);
    settle(0.5);
    EXPECT_EQ(platform::AlertStack::shared().count(), 1u);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "登录已过期，请重新登录");
    EXPECT_EQ(main->alertViewNum(), 1);
    tapAlertButton(1);
    settle();
    // Back to 0 once the alert is answered. This count lets the next expiry be told again, as the
    // end of the test shows.
    EXPECT_EQ(main->alertViewNum(), 0);
    auto login = std::dynamic_pointer_cast<BaseViewController>(nav->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->navItem()->title(), "VLLoginViewController");

    NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutTime);
    settle(0.5);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "登录已过期，请重新登录");
}

TEST_F(MainViewControllerTest, anExpiryDuringAnotherChoiceIsToldOnceThatChoiceIsAnswered) {
    long answered = -1;
    // Another question is on the screen before the expiry arrives, and it must be neither covered
    // nor replaced.
    ASSERT_TRUE(
        VLAlertView::shareAlertView().showChoiceAlert("另一个问题", [&](long index) { answered = index; }));
    settle(0.5);
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutTime);
    settle(0.5);
    EXPECT_EQ(platform::AlertStack::shared().count(), 1u);
    EXPECT_EQ(shownAlert()->message(), "另一个问题");
    // An alert that was not shown must not be counted. If it were, no button would ever lower the
    // count and later expiries would stay silent.
    EXPECT_EQ(main->alertViewNum(), 0);
    tapAlertButton(0);
    EXPECT_EQ(answered, 0);
    // With the other question answered, the expiry posted here is shown as usual.
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutTime);
    settle(0.5);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "登录已过期，请重新登录");
}

TEST_F(MainViewControllerTest, indexesOutsideTheTabsAreIgnored) {
    auto bar = main->tabBarView();
    tapTab(2);
    int before = switches;
    bar->selectTabAtIndex(5);
    bar->selectTabAtIndex(-1);
    bar->enableButtonItemAtIndex(9);
    // Calls the controller directly, past the tab bar's own check, so the controller has to refuse
    // the index by itself.
    main->tabBar(*bar, 7, true);
    EXPECT_EQ(switches, before);
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_FALSE(main->getViewControllerWithIndex(5));
    EXPECT_FALSE(main->getViewControllerWithIndex(-1));
    // A valid index still works: the selected button, which takes no touches, accepts them again.
    bar->enableButtonItemAtIndex(2);
    EXPECT_TRUE(bar->buttons()[2]->isUserInteractionEnabled());
}

TEST_F(MainViewControllerTest, tabBarLooksAsDrawn) {
    auto bar = main->tabBarView();
    // The bar's top is at 510. Its 320 points divided by 5 buttons give the columns of 64.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568 - 58, 320, 58));
    ASSERT_EQ(bar->buttons().size(), 5u);
    // Columns of 64 points; the middle button sits 5 points higher than the others.
    EXPECT_EQ(bar->buttons()[0]->frame(), CGRectMake(0, 5, 64, 58));
    EXPECT_EQ(bar->buttons()[2]->frame(), CGRectMake(128, 0, 64, 58));
    EXPECT_EQ(bar->buttons()[4]->frame(), CGRectMake(256, 5, 64, 58));
    // The point is 11 points below the bar's top, in the middle of the third button, whose column
    // runs from 128 to 192.
    expectColor(at(160, 568 - 58 + 11), {234, 90, 92, 255});
}

} // namespace
