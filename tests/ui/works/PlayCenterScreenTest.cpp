/*
 * Checks the play centre's screen: its layout, button images, menus, title and collect button.
 * Layout and image tests build a bare controller, load its view by calling view() and end with
 * closeView(), without opening a work. The delegate test puts two menu bars straight on the window
 * and taps them. The others open works through the fixture, mostly with openAndPlay, then use
 * taps, notifications or direct calls and let touch.wait run the timers and fades before looking.
 * Screen size, share switch, network and stored collections are set before the screen or work that
 * depends on them.
 */
#include "PlayCenterScreenFixture.h"

#include "base/db/VLCollectionDBManager.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/VLCollectionManager.h"

#include <functional>

namespace {

class PlayCenterScreenTest : public PlayCenterScreenFixture {};

// The table under the tab bar, the five bar buttons centred 60 points apart,
// and the tab buttons from the bar's right end, with and without sharing.
TEST_F(PlayCenterScreenTest, layoutFollowsTheScreenWidthAndTheShareSwitch) {
    struct Case {
        double width;
        double height;
        bool sharing;
    };
    for (const Case& c : {Case{320, 568, true}, Case{375, 667, true}, Case{414, 736, false}}) {
        SCOPED_TRACE(c.width);
        // Size and share switch are set before the controller is made, so its view is built with
        // both in place.
        UIScreen::mainScreen().setProfile({{c.width, c.height}, 2});
        ASSERT_TRUE(VLConfig::parseConfigWithString(c.sharing ? "EnableShare=YES" : "EnableShare=NO"));
        auto screen = std::make_shared<NowPlayingSongViewController>();
        screen->view();
        screen->tableView()->reloadData();

        const CGRect table = screen->tableView()->frame();
        EXPECT_EQ(table.size.width, c.width);
        // The table leaves 48 points for the tab bar below it: on a 568-point screen it is 520
        // high.
        EXPECT_EQ(table.size.height, c.height - 48);
        EXPECT_EQ(screen->tableView()->separatorStyle(), UITableViewCellSeparatorStyle::None);
        EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 0}).size.height, c.width);

        auto bar = screen->playBottomMenuBar();
        // The picture row is as high as the screen is wide, so the menu bar ends on its lower
        // edge: at width 320 it runs from 260 to 320.
        EXPECT_EQ(bar->frame(), CGRectMake(0, c.width - 60, c.width, 60));
        EXPECT_EQ(screen->playTopMenuBar()->frame(), CGRectMake(0, 0, c.width, 50));
        const std::shared_ptr<UIButton> buttons[] = {bar->cycleModeBtn(), bar->rewindBtn(), bar->playBtn(),
                                                     bar->fastForwardBtn(), bar->iwantSingBtn()};
        for (int i = 0; i < 5; ++i) {
            // Five buttons of 60 points take 300, and what is left is split between both sides: at
            // width 375 they start at 37.5, 97.5, 157.5, 217.5 and 277.5.
            EXPECT_EQ(buttons[i]->frame().origin.x, (c.width - 300) / 2 + 60 * i) << i;
            EXPECT_EQ(buttons[i]->frame().size.width, 60);
            EXPECT_EQ(buttons[i]->frame().size.height, 50);
        }

        // Buttons are 69 wide with gaps of 10 and a margin of 20 at the right end. Three need 3 *
        // 69 + 2 * 10 + 20 = 247 points, two need 2 * 69 + 10 + 20 = 168.
        const double first = screen->bottomBarView()->bounds().size.width - (c.sharing ? 247 : 168);
        EXPECT_EQ(screen->sendGiftBtn()->frame(), CGRectMake(first, 9.5, 69, 29));
        EXPECT_EQ(screen->commentBtn()->frame(), CGRectMake(first + 79, 9.5, 69, 29));
        // With sharing off the button is not created at all, rather than hidden, and the other two
        // move right to close the space.
        EXPECT_EQ(static_cast<bool>(screen->shareBtn()), c.sharing);
        if (c.sharing) {
            EXPECT_EQ(screen->shareBtn()->frame(), CGRectMake(first + 158, 9.5, 69, 29));
        }
        screen->closeView();
    }
}

TEST_F(PlayCenterScreenTest, barButtonsShowTheirStateImages) {
    auto screen = std::make_shared<NowPlayingSongViewController>();
    screen->view();
    auto bar = screen->playBottomMenuBar();
    auto image = [](const char* name) { return UIImage::imageNamed(name); };
    // Without this check a missing image could equal another missing one, and the comparisons
    // below would pass while showing nothing.
    ASSERT_TRUE(image("np_play") && image("pause") && image("all_cycle") && image("single_cycle"));
    EXPECT_EQ(bar->playBtn()->currentImage(), image("np_play"));
    screen->changePlayBtnImageWithState(true);
    EXPECT_EQ(bar->playBtn()->currentImage(), image("pause"));
    screen->changePlayBtnImageWithState(false);
    EXPECT_EQ(bar->playBtn()->currentImage(), image("np_play"));

    EXPECT_EQ(bar->cycleModeBtn()->currentImage(), image("all_cycle"));
    screen->setCycleBtnClick();
    EXPECT_EQ(bar->cycleModeBtn()->currentImage(), image("single_cycle"));
    screen->setCycleBtnClick();
    EXPECT_EQ(bar->cycleModeBtn()->currentImage(), image("all_cycle"));

    EXPECT_EQ(bar->iwantSingBtn()->currentImage(), image("collection_normal"));
    // Selection is set on the button directly, so only the choice of image per state is tested and
    // no collection is touched.
    bar->iwantSingBtn()->setSelected(true);
    EXPECT_EQ(bar->iwantSingBtn()->currentImage(), image("collection_selected"));
    screen->closeView();
}

// A delegate that answers every bottom-bar method and, by choice, the top
// bar's optional one.
class RecordingBarDelegate : public PlayerBottomMenuBarDelegate, public PlayerTopMenuBarDelegate {
public:
    void playOrPauseBtnClick() override { calls.push_back("playOrPause"); }
    void setCycleBtnClick(UIButton&) override { calls.push_back("cycle"); }
    void rewindBtnClick() override { calls.push_back("rewind"); }
    void fastForwardBtnClick() override { calls.push_back("fastForward"); }
    // Recorded although no tap here should lead to it: the button called iwantSingBtn is expected
    // to report collection, and a call to this method would show up as a mismatch.
    void iwantSingBtnClick() override { calls.push_back("iwantSing"); }
    void collectionBtnClick() override { calls.push_back("collection"); }
    std::vector<std::string> calls;
};

// The more method lives in an interface of its own, so a delegate can be a full top-bar delegate
// and still lack it. This one has both.
class RecordingMoreDelegate : public RecordingBarDelegate, public PlayerTopMenuBarMoreDelegate {
public:
    void moreBtnClick() override { calls.push_back("more"); }
};

TEST_F(PlayCenterScreenTest, eachBarButtonReachesOnlyItsDelegateMethod) {
    auto bottom = std::make_shared<PlayerBottomMenuBar>(CGRectMake(0, 100, 320, 60));
    auto top = std::make_shared<PlayerTopMenuBar>(CGRectMake(0, 0, 320, 50));
    window->addSubview(bottom);
    window->addSubview(top);
    // No delegate is set yet; these two taps only have to pass without harm.
    touch.tap(*bottom->playBtn());
    touch.tap(*top->moreButton());

    auto plain = std::make_shared<RecordingBarDelegate>();
    bottom->setDelegate(plain);
    top->setDelegate(plain);
    struct Tap {
        std::shared_ptr<UIButton> button;
        const char* call;
    };
    for (const Tap& tap :
         {Tap{bottom->cycleModeBtn(), "cycle"}, Tap{bottom->rewindBtn(), "rewind"},
          Tap{bottom->playBtn(), "playOrPause"}, Tap{bottom->fastForwardBtn(), "fastForward"},
          Tap{bottom->iwantSingBtn(), "collection"}}) {
        // Cleared before each tap, so comparing the whole list also catches a second or additional
        // call, not just a missing one.
        plain->calls.clear();
        touch.tap(*tap.button);
        EXPECT_EQ(plain->calls, std::vector<std::string>{tap.call});
    }
    plain->calls.clear();
    touch.tap(*top->moreButton());
    EXPECT_TRUE(plain->calls.empty()) << "a delegate without the more method is not asked";

    auto more = std::make_shared<RecordingMoreDelegate>();
    top->setDelegate(more);
    touch.tap(*top->moreButton());
    EXPECT_EQ(more->calls, std::vector<std::string>{"more"});
}

// The menus show when a work starts and hide 4 s later; a tap hides them at
// once or shows them for 4 s; the lyric strip rises with them.
TEST_F(PlayCenterScreenTest, menusFollowTapsAndTheirFourSecondTimer) {
    openAndPlay(kLrcWork);
    ASSERT_TRUE(menusShown());
    auto lyric = playCenter()->lyricView();
    ASSERT_TRUE(lyric);
    // The strip's position while the menus are up; the later checks measure from it, 50 points
    // lower once the menus are gone.
    const double lifted = lyric->frame().origin.y;
    touch.wait(4.5); // 4 s shown, then the 0.4-s fade
    EXPECT_TRUE(menusHidden());
    EXPECT_EQ(lyric->frame().origin.y, lifted + 50) << "the strip came down";

    const CGPoint picture = CGPointMake(160, 120);
    touch.tap(picture);
    touch.wait(0.5);
    EXPECT_TRUE(menusShown());
    EXPECT_EQ(lyric->frame().origin.y, lifted);
    touch.wait(1);
    touch.tap(picture);
    touch.wait(0.5);
    EXPECT_TRUE(menusHidden()) << "a tap while shown hides at once";

    // The timer left from the showing must not hide the menus shown again since.
    touch.tap(picture);
    // Counting from the tap that first showed the menus, they were hidden at about 1.5 s and shown
    // again at about 2 s. This wait ends near 5 s, past the 4 s at which the first timer would
    // fire but before the new one is due at 6 s. The next wait ends near 6.5 s, after the 0.4-s
    // fade.
    touch.wait(3);
    EXPECT_TRUE(menusShown());
    touch.wait(1.5);
    EXPECT_TRUE(menusHidden());
}

TEST_F(PlayCenterScreenTest, theDismissNotificationHidesTheMenus) {
    openAndPlay(kLrcWork);
    ASSERT_TRUE(menusShown());
    NSNotificationCenter::defaultCenter().postNotificationName("NOTI_dismissMenuNotification");
    // Long enough for the fade but far short of the 4-second timer, so only the notification can
    // have hidden the menus.
    touch.wait(0.5);
    EXPECT_TRUE(menusHidden());
}

// The "更多" menu hangs from the top bar: whatever hides the bars takes it away too.
TEST_F(PlayCenterScreenTest, hidingTheMenusTakesTheMoreMenuAway) {
    openAndPlay(kLrcWork);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the dismiss notification",
         [] { NSNotificationCenter::defaultCenter().postNotificationName("NOTI_dismissMenuNotification"); }},
        {"the bars hidden", [this] { playCenter()->hidePlayerMenuWithAnimated(true); }},
    };
    for (const auto& [name, hide] : ways) {
        SCOPED_TRACE(name);
        // The previous way left the bars hidden, so each pass shows them again before opening the
        // menu.
        playCenter()->showPlayerMenuAuto();
        touch.wait(0.5);
        ASSERT_TRUE(menusShown());
        touch.tap(*topBar()->moreButton());
        // The menu is held here so its visibility can still be read after the bars have gone.
        auto menu = playCenter()->moreMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        hide();
        touch.wait(0.5);
        EXPECT_TRUE(menusHidden());
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(PlayCenterScreenTest, theMenusComeToTheFrontInTheirOrder) {
    openAndPlay(kLrcWork);
    playCenter()->bringPlayerMenuToFront();
    const auto& subviews = playCenter()->pictureCell()->subviews();
    // The size is unsigned: with fewer than five subviews the subtractions below would wrap round
    // to huge indexes.
    ASSERT_GE(subviews.size(), 5u);
    // Subviews run from back to front, so the last five are the topmost and the duration label
    // lies above them all. Plain UIView pointers let controls of different types be compared in
    // one list.
    const std::vector<UIView*> front(
        {subviews[subviews.size() - 5].get(), subviews[subviews.size() - 4].get(),
         subviews[subviews.size() - 3].get(), subviews[subviews.size() - 2].get(), subviews.back().get()});
    EXPECT_EQ(front,
              (std::vector<UIView*>{bottomBar().get(), topBar().get(), playCenter()->progressBar().get(),
                                    playCenter()->progressBarPopupLabel().get(),
                                    playCenter()->mediaDurationLabel().get()}));
}

// Works with one or two pictures and the video work show a plain banner, the
// four-picture work a slide show; the top bar names the work and its singer.
TEST_F(PlayCenterScreenTest, theWorkFillsThePictureAreaAndTheTopBar) {
    constexpr int64_t kTwoPictureWork = 5004;
    struct Case {
        int64_t work;
        bool simple;
        const char* title;
    };
    for (const Case& c :
         {Case{kFreeWork, true, "Blue Sky-Lyra"}, Case{kTwoPictureWork, true, "Harbour Song-Dee"},
          Case{kVideoWork, true, "Rain-Cai"}, Case{kLrcWork, false, "Moon River-Bo"}}) {
        SCOPED_TRACE(c.work);
        openAndPlay(c.work);
        EXPECT_EQ(playCenter()->imgPlayerView()->isSimpleCycle(), c.simple);
        EXPECT_EQ(topBar()->title()->text(), c.title);
        // Nothing has called play() to run the work on, so the bar must stand at its start, also
        // after an earlier work in the loop.
        EXPECT_EQ(playCenter()->progressBar()->value(), 0);
    }
}

TEST_F(PlayCenterScreenTest, aWorkInLoadingReadsAsLoading) {
    // The network is set before opening, since the tip has to stop this very load. open is used
    // instead of openAndPlay, which would wait for a work that does not start.
    setNetwork("cellular");
    open({kLrcWork}, 0); // the mobile-network tip holds the loading back
    touch.wait(0.5);
    EXPECT_EQ(topBar()->title()->text(), "作品加载中...");
}

TEST_F(PlayCenterScreenTest, aCollectedWorkShowsTheCollectButtonSelected) {
    VLCollectionInfo collected;
    collected.wid = std::to_string(kLrcWork);
    ASSERT_TRUE(VLCollectionDBManager::sharedManager()->insertCollectionInfo(collected));
    // The row was written straight to the database, so the manager has to read it again before the
    // work opens.
    VLCollectionManager::defaultManager()->reloadForTesting();
    openAndPlay(kLrcWork);
    EXPECT_TRUE(bottomBar()->iwantSingBtn()->isSelected());

    // Cleared by hand, so that the selection seen next can only come from viewWillAppear and not
    // be left over from opening the work.
    bottomBar()->iwantSingBtn()->setSelected(false);
    playCenter()->viewWillAppear(false);
    EXPECT_TRUE(bottomBar()->iwantSingBtn()->isSelected()) << "also when the screen comes back";

    VLCollectionManager::defaultManager()->deleteCollectionItemWithWid(std::to_string(kLrcWork));
    // The button is still selected from the work before; opening one that was not collected has to
    // clear it.
    openAndPlay(kFreeWork);
    EXPECT_FALSE(bottomBar()->iwantSingBtn()->isSelected());
}

} // namespace
