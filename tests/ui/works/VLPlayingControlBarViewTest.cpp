/*
 * Checks the now-playing bar first alone and then on the tab screen with the real play centre.
 * Alone, the bar gets its work through direct update calls and its play state through a posted
 * notification, while noting objects record what it asks of the play centre and of its delegate.
 * The button goes to the play centre and a tap on the strip goes to the delegate, so the two
 * records show which way a touch went. The tab screen test then follows the whole path from the
 * notification that shows the bar to the play centre on top.
 */
#include "PlayCenterFixture.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// The play centre as the bar sees it: it notes the calls.
class NotingPlayCenter : public UIViewController, public INowPlayingSongViewController {
public:
    bool isInPlayingState() override { return false; }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>&, long) override {}
    void rotateAppearInParent(const std::shared_ptr<UIView>&, bool, std::function<void()>) override {}
    void showGuideTip() override {}
    // Only pausing and starting are noted, and neither posts a play state back. Whatever the bar
    // shows after a tap on its button is therefore its own doing.
    void pausePlay() override { calls.push_back("pausePlay"); }
    void startPlay() override { calls.push_back("startPlay"); }
    void setIsRecording(bool) override {}
    void closeView() override {}
    std::vector<std::string> calls;
};

class NotingDelegate : public VLPalyingControlBarViewDelegate {
public:
    void showPlayCenterViewController() override { ++shown; }
    int shown = 0;
};

class VLPlayingControlBarViewTest : public UiTest {
protected:
    // The maker hands out the same noting centre each time, so the calls of a whole test gather in
    // one list.
    void SetUp() override {
        UiTest::SetUp();
        VLNeighbours::shared().resetForTesting();
        VLNeighbours::shared().setPlayCenterMaker([this] { return center; });
    }
    // The maker captures this fixture, so it is dropped before the fixture goes away; otherwise a
    // later test could call into a destroyed object.
    void TearDown() override {
        VLNeighbours::shared().resetForTesting();
        UiTest::TearDown();
    }
    std::shared_ptr<VLPlayingControlBarView> makeBar() {
        auto bar = VLPlayingControlBarView::initWithFrame(CGRectMake(0, 0, 320, 80));
        window->addSubview(bar);
        bar->setBarDelegate(delegate);
        return bar;
    }
    // Static, like post(), so that the steps below can use it without capturing the fixture.
    static std::shared_ptr<OpusInfo> work() {
        auto opus = std::make_shared<OpusInfo>();
        opus->kid = 5001;
        opus->title = "Moon River";
        opus->uname = "Bo";
        return opus;
    }
    // The object travels without its type, so the bar has to find out for itself whether it got a
    // number. The tests read the bar right after posting, so they count on delivery within the
    // call.
    static void post(std::shared_ptr<void> object) {
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kPlayStateChanged,
                                                                   std::move(object));
    }

    std::shared_ptr<NotingPlayCenter> center = std::make_shared<NotingPlayCenter>();
    std::shared_ptr<NotingDelegate> delegate = std::make_shared<NotingDelegate>();
    platform::TouchDriver touch{host};
};

// What the bar shows after what the play centre told it.
TEST_F(VLPlayingControlBarViewTest, theBarFollowsThePlayCentre) {
    using Step = std::function<void(VLPlayingControlBarView&)>;
    const Step loading = [](VLPlayingControlBarView& bar) { bar.updateWithPlayerLoading(); };
    const Step aWork = [](VLPlayingControlBarView& bar) { bar.updateWithOpusInfo(work()); };
    // A null work stands for a load that failed.
    const Step failed = [](VLPlayingControlBarView& bar) { bar.updateWithOpusInfo(nullptr); };
    const Step yes = [](VLPlayingControlBarView&) { post(NSNumber::numberWithBool(true)); };
    const Step no = [](VLPlayingControlBarView&) { post(NSNumber::numberWithBool(false)); };
    const Step text = [](VLPlayingControlBarView&) { post(std::make_shared<std::string>("YES")); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string title;
        bool detailsShown;
        std::string image;
        bool playing;
    };
    const std::string nothing = "你当前没有播放任何作品哦～";
    // Text and play state move apart: after loading and YES the title still says loading while
    // isPlaying is already true. A bar that was never told anything shows the close picture
    // although it is not playing. In the last case NO comes first, so a text "YES" wrongly taken
    // for true would change both the picture and the flag.
    const Case cases[] = {
        {"never played", {}, nothing, false, "main_playbarclose", false},
        {"loading", {loading}, "作品正在加载中...", false, "main_playbarclose", false},
        {"loading then YES", {loading, yes}, "作品正在加载中...", false, "main_playbarclose", true},
        {"a work", {loading, yes, aWork}, "Moon River", true, "main_playbarclose", true},
        {"a work paused", {aWork, no}, "Moon River", true, "main_playbarplay", false},
        {"a failed load", {aWork, loading, failed, no}, nothing, false, "main_playbarplay", false},
        {"a text object", {aWork, no, text}, "Moon River", true, "main_playbarplay", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new bar, so nothing carries over from the steps of the one
        // before.
        auto bar = makeBar();
        for (const Step& step : c.steps)
            step(*bar);
        EXPECT_EQ(bar->workNameLabel()->text(), c.title);
        EXPECT_EQ(!bar->workPicImageView()->isHidden(), c.detailsShown);
        EXPECT_EQ(!bar->workAuthorLabel()->isHidden(), c.detailsShown);
        EXPECT_EQ(!bar->closeBtn()->isHidden(), c.detailsShown);
        // The author is compared only where it is visible; a hidden label may hold any text.
        if (c.detailsShown) {
            EXPECT_EQ(bar->workAuthorLabel()->text(), "Bo");
        }
        EXPECT_EQ(bar->closeBtnImageName(), c.image);
        EXPECT_EQ(bar->isPlaying(), c.playing);
        bar->removeFromSuperview();
    }
}

TEST_F(VLPlayingControlBarViewTest, theButtonPausesAndClosesOrResumesAndStays) {
    auto bar = makeBar();
    bar->updateWithOpusInfo(work());
    bar->show();
    touch.wait(0.5);
    // No play state was posted here: the bar begins with the close picture, and with that picture
    // a tap pauses and hides the bar.
    touch.tap(*bar->closeBtn());
    touch.wait(0.5);
    EXPECT_EQ(center->calls, std::vector<std::string>{"pausePlay"});
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->closeBtnImageName(), "main_playbarplay");
    EXPECT_FALSE(bar->isPlaying());

    bar->show();
    touch.wait(0.5);
    // The button now shows the play picture, so the same touch starts playing, leaves the bar open
    // and turns the picture back.
    touch.tap(*bar->closeBtn());
    touch.wait(0.5);
    EXPECT_EQ(center->calls, (std::vector<std::string>{"pausePlay", "startPlay"}));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->closeBtnImageName(), "main_playbarclose");
    EXPECT_TRUE(bar->isPlaying());
    EXPECT_EQ(delegate->shown, 0) << "the button is no tap on the strip";
}

TEST_F(VLPlayingControlBarViewTest, aStripTapOpensThePlayCentreAndADimmedTapCloses) {
    auto bar = makeBar();
    bar->updateWithOpusInfo(work());
    bar->show();
    touch.wait(0.5);
    // The bar begins at 64 and its strip is 80 high, so 64 + 40 hits the middle of the strip. 150
    // lies left of the button, which begins at 240 on a screen 320 wide.
    touch.tap(CGPointMake(150, 64 + 40));
    touch.wait(0.5);
    EXPECT_EQ(delegate->shown, 1);
    EXPECT_FALSE(bar->isHidden());
    // 64 + 300 lies far below the strip, which ends at 144, but still inside the bar's own area.
    // Such a tap hides the bar and must not reach the delegate again.
    touch.tap(CGPointMake(150, 64 + 300));
    touch.wait(0.5);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(delegate->shown, 1);
}

TEST_F(VLPlayingControlBarViewTest, theBarCoversTheScreenBelowItsTopOnEveryWidth) {
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        const double height = width == 320 ? 568 : width == 375 ? 667 : 736;
        // The screen size has to be set before the bar is made, since the bar's height comes from
        // the screen and not from the 80 passed in.
        UIScreen::mainScreen().setProfile({{width, height}, 2});
        auto bar = VLPlayingControlBarView::initWithFrame(CGRectMake(0, 0, width, 80));
        EXPECT_TRUE(CGRectEqualToRect(bar->frame(), CGRectMake(0, 64, width, height - 64)));
        // Before show() the strip sits 80 above the bar's own top, ready to slide down into view.
        EXPECT_TRUE(CGRectEqualToRect(bar->backgroundView()->frame(), CGRectMake(0, -80, width, 80)));
        EXPECT_TRUE(CGRectEqualToRect(bar->closeBtn()->frame(), CGRectMake(width - 80, 0, 80, 80)));
        bar->updateWithOpusInfo(work());
        // At width 320 the name is 150 wide and runs from 80 to 230, which leaves 10 before the
        // button at 240.
        EXPECT_TRUE(CGRectEqualToRect(bar->workNameLabel()->frame(), CGRectMake(80, 10, width - 170, 30)));
        EXPECT_TRUE(CGRectEqualToRect(bar->workAuthorLabel()->frame(), CGRectMake(80, 40, width - 170, 30)));
        EXPECT_TRUE(CGRectEqualToRect(bar->workPicImageView()->frame(), CGRectMake(10, 10, 60, 60)));
        bar->updateWithOpusInfo(nullptr);
        // Without a work the picture and the button are hidden, so the message may use the whole
        // strip less 10 on each side, 300 of 320.
        EXPECT_TRUE(CGRectEqualToRect(bar->workNameLabel()->frame(), CGRectMake(10, 10, width - 20, 60)));
    }
}

// A type of its own gives these tests the real play centre in place of the noting one above.
class PlayingBarOnTheTabScreenTest : public PlayCenterFixture {};

// The tab screen's now-playing button shows the bar over the playing work; a
// tap on the strip opens the play centre on it without asking anything.
TEST_F(PlayingBarOnTheTabScreenTest, theStripOpensThePlayCentreOnThePlayingWork) {
    open({kFreeWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    // Leaving the play centre must not stop the work, because the bar is expected to name it.
    playCenter()->backBtnItemClick();
    touch.wait(0.5);
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kShowPlayControlBar);
    touch.wait(0.5);
    ASSERT_FALSE(bar()->isHidden());
    EXPECT_EQ(bar()->workNameLabel()->text(), "Blue Sky");
    EXPECT_EQ(bar()->closeBtnImageName(), "main_playbarclose");
    // Counted after the bar has come up, so that only requests caused by the tap would raise the
    // number.
    const size_t asked = service().requests().count();
    touch.tap(CGPointMake(150, 64 + 40));
    // The screen turns in, is pushed, and then the bar slides away (0.3 s).
    touch.wait(NowPlayingSongViewController::kRotateSeconds + 0.4);
    EXPECT_EQ(nav->topViewController(), playCenter());
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(requestsTo(kBase).size(), 1u);
    EXPECT_EQ(service().requests().count(), asked) << "no request";
}

} // namespace
