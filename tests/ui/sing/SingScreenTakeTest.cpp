/*
 * Follows one take on the sing screen from preparation to closing: the progress line and its
 * blinking light, an undecodable accompaniment, the video take with camera and filters, the taller
 * status bar, and reappearing and closing. The fixture opens the screen and lets time pass; the
 * tests then compare the recorder's status with what the labels, buttons and views show. The
 * progress line is written on timer ticks, so a status change needs singing time after it before
 * the text can be checked.
 */
#include "SingScreenFixture.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/sing/VLFilterView.h"

#include <fstream>

namespace {

class SingScreenTakeTest : public SingScreenFixture {};

TEST_F(SingScreenTakeTest, theProgressLineFollowsTheRecordersStatusAndTheLightBlinks) {
    // A tick while the recorder is still being built (its last step waits
    // on the main queue, which the test has not run yet).
    open(nullptr, false, false);
    ASSERT_EQ(status(), 0);
    screen->updateProgress();
    EXPECT_EQ(screen->recordTimeLabel()->text(), "正在准备...");
    std::vector<double> light{screen->recordIconLight()->alpha()};
    ASSERT_TRUE(waitForStatus(1));
    // The ticks fall half a second into each second of the take.
    sing(2.0);
    // The ticks of these two seconds fall at 0.5 and 1.5, and the last one shows the whole
    // seconds, 00:01. The paused line further down keeps that time because the take stands still.
    EXPECT_EQ(screen->recordTimeLabel()->text(), "正在录制 00:01/15:00");
    light.push_back(screen->recordIconLight()->alpha());
    recorder()->Pause();
    sing(1.0);
    EXPECT_EQ(screen->recordTimeLabel()->text(), "暂停录制 00:01/15:00");
    light.push_back(screen->recordIconLight()->alpha());
    recorder()->Stop();
    sing(1.0);
    EXPECT_EQ(screen->recordTimeLabel()->text(), "停止录制");
    light.push_back(screen->recordIconLight()->alpha());
    // Four ticks so far, each turning the light the other way.
    EXPECT_EQ(light, (std::vector<double>{1.0, 1.0, 0.1, 1.0}));
    EXPECT_TRUE(recordResults().empty());
}

TEST_F(SingScreenTakeTest, anAccompanimentThatDoesNotDecodeShowsTheFailureAndCountsIt) {
    auto song = downloaded(kLrcSong);
    // Overwritten before the screen opens, so the recorder finds the file where it expects it but
    // can't decode it.
    std::ofstream(song->acSongPath.value_or(""), std::ios::binary | std::ios::trunc)
        << "no audio in here at all";
    open(song);
    ASSERT_TRUE(waitForStatus(5));
    // Lets a tick pass, which turns the failed status into the text.
    sing(1.0);
    EXPECT_EQ(screen->recordTimeLabel()->text(), "录制失败");
    EXPECT_EQ(recordResults(), std::vector<std::string>{"2"});
}

TEST_F(SingScreenTakeTest, aVideoTakeWaitsAfterASecondWithTheCameraAndTheFilters) {
    open(downloaded(kLrcSong), true);
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_TRUE(CRecordTask::GetInstance().m_video);
    auto stage = screen->videoView();
    EXPECT_FALSE(stage->isHidden());
    EXPECT_TRUE(stage->isMirrored()) << "the front camera";
    EXPECT_TRUE(screen->filterView()->isHidden());
    // The take needs camera frames and a little over one second of time to get from status 1 to
    // the waiting status 3.
    camera->step(2);
    sing(1.1);
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(screen->finishButton()->currentTitle(), "开始录制");
    EXPECT_EQ(screen->aobutton()->currentTitle(), "摄像头");
    EXPECT_EQ(screen->recordTimeLabel()->text(), "等待录制");
    EXPECT_TRUE(screen->freqView()->isHidden());
    // The timer rests while the take waits, so the line keeps its text until recording starts.
    EXPECT_FALSE(screen->hasProgressTimer());
    EXPECT_FALSE(screen->filterView()->isHidden());
    // The last subview is the front one, so the taps on the filters below aren't caught by another
    // view.
    EXPECT_EQ(screen->view()->subviews().back(), screen->filterView());

    frame();
    touch.tap(*screen->aobutton());
    EXPECT_FALSE(stage->isMirrored()) << "the back camera";

    // The picker is wider than the screen: the black-and-white look lies past its edge.
    auto filters = screen->filterView();
    // Scrolls to the right end of the strip: with a pitch of 85 the content is 85 * 5 + 10 = 435
    // wide, and taking off the visible width leaves the fifth button 10 points inside the edge.
    filters->setContentOffset({VLFilterView::kButtonPitch * 5 + 10 - filters->bounds().size.width, 0});
    touch.tap(*filters->buttonAt(5));
    // The finish button's start of the take brings the camera back with the look chosen.
    screen->startRecord();
    // The camera doesn't run at once after the start, so the frames are stepped only when it
    // reports that it is running.
    ASSERT_TRUE(runUntil([&] { return camera->isRunning(); }, 10));
    camera->step(3);
    passTime(0.1);
    auto shot = frame();
    const CGRect shown = stage->frame();
    // Samples a grid of points well inside the stage. A point counts as grey when red and green,
    // and green and blue, differ by at most 3, which leaves room for rounding. Comparing the two
    // counts shows on failure how many points kept their colour.
    int grey = 0, probed = 0;
    for (double x = 40; x < shown.size.width - 40; x += 29)
        for (double y = shown.origin.y + 110; y < CGRectGetMaxY(shown) - 130; y += 23) {
            const RGBA8 p = at(x, y);
            ++probed;
            grey += std::abs(p.r - p.g) <= 3 && std::abs(p.g - p.b) <= 3;
        }
    EXPECT_EQ(grey, probed);
}

TEST_F(SingScreenTakeTest, anInCallStatusBarRaisesTheStageWithTheLyricAndLowersItAgain) {
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    // Both frames are taken before the bar grows, so the test checks the shift of 20 points
    // upwards and the exact return without fixing the layout itself.
    const CGRect stage = screen->videoView()->frame();
    const CGRect lyric = screen->lyricView()->frame();
    UIApplication::sharedApplication().setInCallStatusBarForTesting(true);
    EXPECT_EQ(screen->videoView()->frame(), CGRectOffset(stage, 0, -20));
    EXPECT_EQ(screen->lyricView()->frame(), CGRectOffset(lyric, 0, -20));
    UIApplication::sharedApplication().setInCallStatusBarForTesting(false);
    EXPECT_EQ(screen->videoView()->frame(), stage);
    EXPECT_EQ(screen->lyricView()->frame(), lyric);
}

TEST_F(SingScreenTakeTest, reappearingStartsNothingAndClosingTwiceLeavesNothingBehind) {
    open(downloaded(kRoadSong));
    ASSERT_TRUE(waitForStatus(1));
    const auto first = recorder();
    screen->viewDidAppear(false);
    EXPECT_EQ(recorder(), first);
    EXPECT_EQ(status(), 1);
    // Even a stopped take must not be started again by a second appearance: the recorder stays the
    // same and its status stays 3.
    first->Stop();
    screen->viewDidAppear(false);
    EXPECT_EQ(recorder(), first);
    EXPECT_EQ(status(), 3);

    std::weak_ptr<CLyricInfo> lyric = screen->lyricInfo();
    std::weak_ptr<VLLyricView> lyricView = screen->lyricView();
    std::weak_ptr<VLFrequencyDrawView> band = screen->freqView();
    ASSERT_FALSE(lyric.expired());
    // The test gives up its own strong reference before closing. If it kept one, the recorder
    // would outlive the screen's and could never expire.
    std::weak_ptr<CMediaRecord> held = first;
    const_cast<std::shared_ptr<CMediaRecord>&>(first).reset();
    // The second round closes a screen whose timer, views, lyric and recorder are already gone, so
    // closing has to cope with missing parts.
    for (int i = 0; i < 2; ++i) {
        screen->closeView();
        EXPECT_FALSE(screen->hasProgressTimer());
        EXPECT_FALSE(screen->lyricView());
        EXPECT_FALSE(screen->freqView());
        EXPECT_FALSE(screen->lyricInfo());
        EXPECT_FALSE(recorder());
    }
    EXPECT_TRUE(lyric.expired());
    EXPECT_TRUE(lyricView.expired());
    EXPECT_TRUE(band.expired());
    EXPECT_TRUE(held.expired());
    // Nothing is checked after this. Time runs on so that a timer or queued call left behind would
    // fire here, after the parts it needs are gone.
    passTime(2);
}

} // namespace
