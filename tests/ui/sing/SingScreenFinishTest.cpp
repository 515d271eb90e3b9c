/*
 * Tests how a take ends and what the sing screen shows while it is being scored. A take can end by
 * the finish button, the recorder's own end message, a phone call or, for video, the app leaving
 * the foreground; the first two flip to the finish screen over about a second, the others switch
 * at once. Figures are read from the recorder before the ending, because the sing screen releases
 * it on the way. The score and marker tests skip the audio and call the screen's callbacks
 * directly.
 */
#include "FinishScreenFixture.h"

#include "base/category/UIImage+Extended.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/sing/VLFilterView.h"

namespace {

class SingScreenFinishTest : public FinishScreenFixture {
protected:
    // Counts over the whole stack, because a second finish screen pushed by a repeated ending
    // would not show from the top one alone.
    size_t finishScreens() const {
        size_t count = 0;
        for (const auto& shown : navigation->viewControllers())
            count += std::dynamic_pointer_cast<VLFinishSingViewController>(shown) != nullptr;
        return count;
    }
    static void post(const char* name) { NSNotificationCenter::defaultCenter().postNotificationName(name); }
    // Goes through the message manager, so the screen's subscription is tested along with its
    // handling.
    static void recorderEnds() {
        CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState,
                                                   IAudioStateObserver::kRecordStatusFinish, nullptr);
    }
};

TEST_F(SingScreenFinishTest, theFinishButtonFlipsToTheFinishScreenWithTheTakesFigures) {
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    sing(3.0);
    // Position and length are both read now, since the recorder is gone once the finish screen is
    // up.
    const uint32_t position = recorder()->GetCurrentTime();
    const int length = recorder()->GetDuration();
    tapFinish();
    // During the flip the recorder's end and a phone call only count.
    passTime(0.4);
    // The flip is still running at 0.4 s and over by 1.1 s, so the two endings that follow arrive
    // in the middle of it.
    EXPECT_TRUE(VLSingViewController::isFinishTransitionRunning());
    recorderEnds();
    post("vlNotificationCallStatusChanged");
    passTime(0.7);
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(VLSingViewController::isFinishTransitionRunning());

    finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
    ASSERT_TRUE(finish);
    EXPECT_EQ(finishScreens(), 1u);
    EXPECT_EQ(screen->finishViewController(), finish);
    EXPECT_FLOAT_EQ(finish->duration(), float(position));
    EXPECT_FLOAT_EQ(finish->totalDuration(), float(length));
    EXPECT_FALSE(finish->isVideo());
    EXPECT_EQ(finish->songInfo()->rid, kLrcSong);
    EXPECT_FALSE(recorder()) << "the sing screen let its recorder go";
    // One result for the button, one for the recorder's end and one for the call, though a single
    // finish screen was pushed.
    EXPECT_EQ(results("VL_RECORD_MUSIC"), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_TRUE(runUntil([&] { return countsOf(1011) == 3; }, 10));

    // Later messages find no recorder and no top screen: they only count.
    recorderEnds();
    EXPECT_EQ(finishScreens(), 1u);
    EXPECT_EQ(results("VL_RECORD_MUSIC").size(), 4u);
}

TEST_F(SingScreenFinishTest, theRecordersEndFinishesWithTheLengthLastReadAndACallAtOnce) {
    // The flips field also selects the expected duration: an ending that flips reports the song's
    // length, the phone call the position reached.
    struct Case {
        const char* name;
        std::function<void()> ending;
        bool flips;
    };
    const Case cases[] = {
        {"recorder's end", [] { recorderEnds(); }, true},
        {"phone call", [] { post("vlNotificationCallStatusChanged"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(downloaded(kLrcSong));
        ASSERT_TRUE(waitForStatus(1));
        sing(2.2);
        const int length = recorder()->GetDuration();
        const uint32_t position = recorder()->GetCurrentTime();
        c.ending();
        if (c.flips) {
            // The finish screen must not be on top until the flip is over. The phone call gets no
            // such wait, so a flip there would fail the cast below.
            EXPECT_EQ(navigation->topViewController(), screen) << "the flip runs";
            passTime(1.1);
        }
        platform::RunLoop::main().runPending();
        finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
        ASSERT_TRUE(finish);
        EXPECT_FLOAT_EQ(finish->duration(), c.flips ? float(length) : float(position));
        // The flow is left before the next case opens a new screen and recorder.
        leaveFlow();
    }
}

TEST_F(SingScreenFinishTest, goingToTheBackgroundFinishesOnlyAVideoTakeThatHasRecorded) {
    // An audio take goes on.
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    sing(1.0);
    post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(navigation->topViewController(), screen);
    closeScreen();

    // A video take in its waiting step stands at 0 ms.
    open(downloaded(kLrcSong), true);
    ASSERT_TRUE(waitForStatus(1));
    camera->step(2);
    sing(1.1);
    // Status 3 is the waiting step of a video take. Nothing has been recorded yet, so leaving the
    // foreground must not finish it.
    ASSERT_EQ(status(), 3);
    post(UIApplicationWillResignActiveNotification);
    EXPECT_EQ(navigation->topViewController(), screen);

    // Started for real by the finish button, it finishes at once when it has recorded.
    tapFinish();
    // In the waiting step the finish button starts the take; its title then changes to the one for
    // finishing.
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_EQ(screen->finishButton()->currentTitle(), "完成录制");
    EXPECT_EQ(screen->aobutton()->currentTitle(), "原唱");
    EXPECT_TRUE(screen->filterView()->isHidden());
    camera->step(2);
    sing(1.0);
    post(UIApplicationDidEnterBackgroundNotification);
    // Checked with no time passed since the notice, which rules out a flip.
    finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->isVideo());
    EXPECT_GT(finish->duration(), 0);
}

TEST_F(SingScreenFinishTest, eachSentenceScoreShowsItsBadgeWithABurstThatFadesAfterThreeSeconds) {
    open(downloaded(kRoadSong));
    ASSERT_TRUE(waitForStatus(1));
    // The scores sit on both sides of each limit: 85 is perfect, 84 and 75 great, 74 and 60 cool,
    // and 59 gets no badge.
    const struct {
        int32_t score;
        const char* badge;
    } cases[] = {{85, "s_sing_perfect"}, {84, "s_sing_great"}, {75, "s_sing_great"},
                 {74, "s_sing_cool"},    {60, "s_sing_cool"},  {59, nullptr}};
    auto badge = screen->singHelpView();
    ASSERT_TRUE(badge);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        screen->didUpdatePoint(c.score);
        EXPECT_EQ(screen->onePointLabel()->text(), "单句得分:" + std::to_string(c.score) + "分");
        // The total comes from elsewhere: calling didUpdatePoint by hand sets the sentence label
        // and leaves the total at 0.
        EXPECT_EQ(screen->totalPointLabel()->text(), "0分");
        if (c.badge)
            EXPECT_EQ(badge->image(), imageFromCacheWithName(c.badge));
        else
            EXPECT_FALSE(badge->image());
        // The burst is added for a score of 59 too, where it has no picture to show.
        auto burst = std::dynamic_pointer_cast<CABasicAnimation>(badge->layer()->animationForKey("burst"));
        ASSERT_TRUE(burst);
        EXPECT_DOUBLE_EQ(burst->duration(), 0.2);
        // The last subview is drawn on top, so the badge is not covered by the other views.
        EXPECT_EQ(screen->view()->subviews().back(), badge);
        // 3.4 s covers the three seconds of display and the fade. Afterwards the alpha must be
        // back at 1, or the next badge would be invisible.
        passTime(3.4);
        EXPECT_FALSE(badge->image());
        EXPECT_DOUBLE_EQ(badge->alpha(), 1.0);
    }
}

TEST_F(SingScreenFinishTest, theSparksFollowTheMarkerOnlyWhileOnTheNote) {
    open(downloaded(kRoadSong));
    ASSERT_TRUE(waitForStatus(1));
    auto band = screen->freqView();
    ASSERT_TRUE(band);
    const double height = UIScreen::mainScreen().bounds().size.height;
    screen->didVernierChangedInLine(true, 12);
    EXPECT_TRUE(screen->emitterLayer()->isShow());
    // The offset 12 counts downwards from the band's top edge. With a screen 667 high and a band
    // of 100, the sparks sit at 667 - 48 - 100 + 12 = 531.
    EXPECT_DOUBLE_EQ(screen->emitterLayer()->emitterPosition().y,
                     height - 48 - band->frame().size.height + 12);
    screen->didVernierChangedInLine(false, 30);
    EXPECT_FALSE(screen->emitterLayer()->isShow());
}

} // namespace
