/*
 * Checks what the finish screen shows and does with a take just sung: its labels and record, the
 * share of singers beaten, the login question, playback, the slider and the echo buttons. A take
 * reaches the screen either through the sing screen's finish button or by handOver(), which builds
 * the screen directly with a chosen score. From there the tests tap controls, move time on and
 * compare the screen with the current replay, the recording singleton and the requests the
 * scripted service received. Replies must be scripted before the take is handed over, because the
 * screen sends its query by itself.
 */
#include "FinishScreenFixture.h"

#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Controls/TbqScrollNumView.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/sing/AudioVolumeView.h"

namespace {

constexpr const char* kDefeatRoute = "/zuk/mobile/UserPercent";

class FinishScreenReviewTest : public FinishScreenFixture {
protected:
    // A song take handed over as the sing screen does, with its score set,
    // pushed over a sing screen that has already let its recorder go.
    void handOver(int64_t points, int64_t rid = kLrcSong) {
        open(downloaded(rid));
        ASSERT_TRUE(waitForStatus(1));
        sing(2.0);
        screen->closeView();
        // The 2000 comes back as the record's uiDuration, 7 as its bid and 60000 as
        // totalDuration(). The closed sing screen must still exist here, as the song info is read
        // from it.
        finish = VLFinishSingViewController::initWithSongInfo(screen->songInfo(), false, 2000, 7, 60000);
        // Score and count go in before the push, so that the screen already has them when it
        // appears; a score of 0 must be answered without a query.
        finish->setTotalPoint(points);
        finish->setTotalNum(12);
        navigation->pushViewController(finish, false);
        platform::RunLoop::main().runPending();
    }
    std::string defeatText() const { return finish->defeatLabel()->plainText(); }
    // Returns the part after the question mark of each user_percent request, in the order
    // received. A target without one is kept whole, since npos + 1 wraps round to 0.
    std::vector<std::string> defeatQueries() {
        std::vector<std::string> out;
        for (const auto& request : service().requests().all())
            if (request.role == "user_percent")
                out.push_back(request.target.substr(request.target.find('?') + 1));
        return out;
    }
    // A tag with no button behind it counts as not selected, so a missing button fails only where
    // a selection is expected.
    bool echoSelected(int index) const {
        auto button = std::dynamic_pointer_cast<UIButton>(
            finish->view()->viewWithTag(VLFinishSingViewController::kFirstEchoTag + index));
        return button && button->isSelected();
    }
    std::shared_ptr<UIButton> echoButton(int index) const {
        return std::dynamic_pointer_cast<UIButton>(
            finish->view()->viewWithTag(VLFinishSingViewController::kFirstEchoTag + index));
    }
    // The tests compare this with the cached image by pointer, so it must be the very object the
    // cache hands out, not an equal copy.
    std::shared_ptr<UIImage> playImage() const {
        return finish->playButton()->backgroundImageForState(UIControlStateNormal);
    }
};

TEST_F(FinishScreenReviewTest, aFreeSingingTakeShowsTheDiscAndTheMeterAndAsksForNoScore) {
    singAndFinish(nullptr, 2.0);
    EXPECT_EQ(finish->titleLabel()->text(), "清唱");
    ASSERT_TRUE(finish->compactDiscView());
    EXPECT_FALSE(finish->compactDiscView()->isHidden());
    ASSERT_TRUE(finish->audioVolumeView());
    EXPECT_FALSE(finish->totalPointLabel());
    EXPECT_FALSE(finish->defeatLabel());
    EXPECT_FALSE(finish->lyricView());
    EXPECT_FALSE(finish->songInfo());
    EXPECT_EQ(finish->recordInfo()->rid, 0);
    // Long enough for a query to have gone out, so that the empty list means none was made and not
    // that it was still to come.
    passTime(1.5);
    EXPECT_TRUE(defeatQueries().empty());
    // The review plays by itself and spins the disc.
    EXPECT_EQ(replayStatus(), 1);
    EXPECT_EQ(playImage(), imageFromCacheWithName("s_pauseMedia"));
    EXPECT_TRUE(
        finish->compactDiscView()->lightView()->layer()->animationForKey(VLCompactDiscView::kRotationKey));
}

TEST_F(FinishScreenReviewTest, theTakesRecordCarriesTheSongTheClockTheLengthAndTheMatch) {
    // The record's id is the time of the take as text, so it has to fall between two clock
    // readings made around the hand-over. The millisecond of slack below absorbs the rounding to
    // text.
    const double before = NSDate::date().timeIntervalSince1970();
    handOver(0);
    const double after = NSDate::date().timeIntervalSince1970();
    auto record = finish->recordInfo();
    EXPECT_EQ(record->rid, kLrcSong);
    EXPECT_EQ(record->name, finish->songInfo()->name);
    EXPECT_EQ(record->bid, 7);
    EXPECT_FLOAT_EQ(record->uiDuration, 2000);
    EXPECT_FLOAT_EQ(finish->totalDuration(), 60000);
    ASSERT_TRUE(record->recodeID);
    EXPECT_GE(std::stod(*record->recodeID), before - 0.001);
    EXPECT_LE(std::stod(*record->recodeID), after + 0.001);
    // The difference counts the point together with the digits after it, hence 7 for six decimals.
    EXPECT_EQ(record->recodeID->size() - record->recodeID->find('.'), 7u) << "six decimals";
    EXPECT_EQ(record->eumLocalState, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLineLyricView>(finish->lyricView())) << "an LRC lyric";
}

TEST_F(FinishScreenReviewTest, aScoreOfZeroCongratulatesAtOnceWithoutAsking) {
    handOver(0);
    EXPECT_EQ(defeatText(), "恭喜你击败了全国0%的K友");
    passTime(1.5);
    EXPECT_TRUE(defeatQueries().empty());
    EXPECT_EQ(finish->totalPointLabel()->numberValue(), 0u);
}

TEST_F(FinishScreenReviewTest, theDefeatShareComesFromTheServiceAndABadReplyKeepsTheWaitingText) {
    const struct {
        const char* name;
        std::string reply;
        std::string shown;
    } cases[] = {
        {"nobody yet", R"({"result":"ok","total":0,"lower":0})", "恭喜你击败了全国100%的K友"},
        {"three in four", R"({"result":"ok","total":200,"lower":150})", "恭喜你击败了全国75%的K友"},
        {"numbers as text", R"({"result":"ok","total":"200","lower":"150"})", "恭喜你击败了全国75%的K友"},
        {"total missing", R"({"result":"ok","lower":150})", "你的演唱击败了全国0%的用户"},
        {"lower as words", R"({"result":"ok","total":200,"lower":"many"})", "你的演唱击败了全国0%的用户"},
        {"refused", R"({"result":"fail","msg":"no"})", "你的演唱击败了全国0%的用户"},
        {"not json", "<html>", "你的演唱击败了全国0%的用户"},
    };
    // While the service has not answered, the waiting text.
    service().scriptNext("user_percent", kDefeatRoute, devservice::ScriptedReply::stalled(0, "{}"));
    handOver(321);
    // Half a second goes by with no answer, and the text must still be the waiting one.
    passTime(0.5);
    EXPECT_EQ(defeatText(), "你的演唱击败了全国0%的用户");
    leaveFlow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the queries of earlier cases, so that the wait below for exactly one counts this
        // case alone.
        service().requests().clear();
        service().scriptNext("user_percent", kDefeatRoute, devservice::ScriptedReply(200, c.reply));
        handOver(321);
        ASSERT_TRUE(runUntil([&] { return defeatQueries().size() == 1; }, 10));
        EXPECT_NE(defeatQueries()[0].find("rid=" + std::to_string(kLrcSong) + "&score=321"),
                  std::string::npos);
        // For a bad reply the expected text is already on show before the reply comes, so the next
        // check would pass at once. This pause gives the reply time to arrive and do its damage,
        // if any.
        passTime(0.2);
        EXPECT_TRUE(runUntil([&] { return defeatText() == c.shown; }, 5)) << defeatText();
        // Only a usable reply gives the congratulating text, and only then is the share stored in
        // the record; otherwise uiDefeat stays 0. The number is cut from the expected text: 国
        // takes three bytes in UTF-8, and stoll stops at the percent sign, so "75%的K友" gives 75.
        const bool answered = c.shown.find("恭喜") == 0;
        EXPECT_EQ(finish->recordInfo()->uiDefeat,
                  answered ? std::stoll(c.shown.substr(c.shown.find("国") + 3)) : 0);
        EXPECT_EQ(finish->totalPointLabel()->numberValue(), 321u);
        // The sing screen and its navigation have to go before the next case can open its own.
        leaveFlow();
    }
}

TEST_F(FinishScreenReviewTest, theReviewStartsOnceAndTheLoginQuestionComesASecondAfterEachAppearance) {
    // With the login reset, the screen asks the login question instead of showing the score card.
    LoginManager::defaultManager().resetForTesting();
    singAndFinish(downloaded(kLrcSong), 2.0);
    auto first = replay();
    ASSERT_TRUE(first);
    EXPECT_EQ(replayStatus(), 1);
    // The second counts from the end of the flip: nothing after 0.8 s, the question after 0.2 s
    // more.
    passTime(0.8);
    EXPECT_FALSE(shownAlert());
    passTime(0.2);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), VLFinishSingViewController::kLoginQuestion);
    tapAlertButton("确定");
    platform::RunLoop::main().runPending();
    passTime(0.6);
    auto login = std::dynamic_pointer_cast<VLPlaceholderScreen>(navigation->topViewController());
    ASSERT_TRUE(login) << "the login screen";
    // Back from the login screen: the same review, and the question again a second later.
    navigation->popViewControllerAnimated(false);
    platform::RunLoop::main().runPending();
    // The same player object shows that coming back did not start the review afresh.
    EXPECT_EQ(replay(), first);
    passTime(1.1);
    ASSERT_TRUE(shownAlert());
    tapAlertButton("取消");
    EXPECT_EQ(navigation->topViewController(), finish);
}

TEST_F(FinishScreenReviewTest, playPausesResumesAndAfterTheEndStartsAgainWithANewPlayer) {
    singAndFinish(downloaded(kLrcSong), 2.0);
    auto first = replay();
    ASSERT_EQ(replayStatus(), 1);
    tap(*finish->playButton());
    EXPECT_EQ(replayStatus(), 2);
    // The status changes with the tap itself, but the button's picture is checked only after the
    // main loop has run its pending work.
    platform::RunLoop::main().runPending();
    EXPECT_EQ(playImage(), imageFromCacheWithName("s_playMedia"));
    tap(*finish->playButton());
    EXPECT_EQ(replayStatus(), 1);
    platform::RunLoop::main().runPending();
    EXPECT_EQ(playImage(), imageFromCacheWithName("s_pauseMedia"));
    // To the end of the two-second take.
    ASSERT_TRUE(runUntil(
        [&] {
            // Once the take is finished, sing() moves the playback on; small steps stop the loop
            // soon after status 3, the end, is reached.
            sing(0.25);
            return replayStatus() == 3;
        },
        60));
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(finish->hasProgressTimer());
    EXPECT_DOUBLE_EQ(finish->slider()->value(), 0);
    EXPECT_EQ(playImage(), imageFromCacheWithName("s_playMedia"));
    EXPECT_EQ(finish->totalTimeLabel()->text(),
              platform::FormatString("00:%02d", first->GetDuration() / 1000));
    // The test must drop its own reference, or the old player would stay alive and expired() could
    // never become true.
    std::weak_ptr<CMediaReplay> ended = first;
    first.reset();
    // The score card has come up by now and would catch the tap meant for the play button.
    closeScoreCard();
    tap(*finish->playButton());
    EXPECT_TRUE(ended.expired());
    EXPECT_EQ(replayStatus(), 1);
    EXPECT_TRUE(finish->hasProgressTimer());
}

TEST_F(FinishScreenReviewTest, aHeldSliderKeepsItsPlaceWhileTheTimerWritesThePlayTime) {
    open(downloaded(kRoadSong));
    ASSERT_TRUE(waitForStatus(1));
    // Eight seconds leave room to play for a while, drag ahead and play on before the take ends.
    sing(8.0);
    tapFinish();
    passTime(1.1);
    platform::RunLoop::main().runPending();
    finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
    ASSERT_TRUE(finish);
    auto slider = finish->slider();
    sing(2.6);
    EXPECT_GT(slider->value(), 0);
    EXPECT_NE(slider->valueLabel()->text(), "00:00");
    EXPECT_EQ(finish->totalTimeLabel()->text(), "00:08");
    // The finger holds the thumb and drags it towards the end.
    closeScoreCard();
    frame();
    // Touches are given in window coordinates, so the thumb's frame is converted from the slider's
    // own. The frame() call before it brings the layout up to date.
    const CGRect thumb = slider->convertRectToView(slider->thumbView()->frame(), nullptr);
    const CGPoint start = CGPointMake(CGRectGetMidX(thumb), CGRectGetMidY(thumb));
    touch.down(start);
    touch.move(CGPointMake(start.x + 120, start.y));
    const double held = slider->value();
    // While dragged, the label shows the time under the thumb. With a length of 8000 ms and a
    // value of 0.6 that is 4800 ms, shown as 00:04.
    const int length = replay()->GetDuration();
    EXPECT_EQ(slider->valueLabel()->text(), platform::FormatString("%02d:%02d", int(length * held) / 60000,
                                                                   int(length * held) / 1000 % 60));
    // The play time is read in whole seconds on both sides of the wait, because the moment of the
    // timer's last write is not known exactly.
    const int before = int(replay()->GetCurrentTime()) / 1000;
    sing(2.0, true);
    const int after = int(replay()->GetCurrentTime()) / 1000;
    EXPECT_DOUBLE_EQ(slider->value(), held);
    // The timer wrote the play time, somewhere between the two readings.
    const std::string shown = slider->valueLabel()->text();
    // Skips the minutes and the colon; the seconds alone are enough, as the take is shorter than a
    // minute.
    const int seconds = std::stoi(shown.substr(3));
    EXPECT_TRUE(seconds >= before && seconds <= after) << shown;
    touch.up(CGPointMake(start.x + 120, start.y));
    // Playback moves to the held place only after the finger lifts. The 300 ms allowed below cover
    // the tenth of a second played since then and the coarseness of the seek.
    sing(0.1, true);
    EXPECT_NEAR(replay()->GetCurrentTime(), length * held, 300);
}

TEST_F(FinishScreenReviewTest, theEchoButtonsFollowTheTakeAndTheTappedOneIsStored) {
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    sing(2.0);
    // Set before the finish tap, because the screen picks its selected button when it opens;
    // singAndFinish() leaves no room for this step. Type 7 appears as button 4.
    CRecordTask::GetInstance().SetEchoType(7);
    tapFinish();
    passTime(1.1);
    platform::RunLoop::main().runPending();
    finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
    ASSERT_TRUE(finish);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(echoSelected(i), i == 4) << i;
    const struct {
        int button;
        int echoType;
    } cases[] = {{4, 0}, {0, 1}, {2, 3}, {3, 4}};
    // Button 4 goes first, while it is already selected: its tap leaves the selection alone but
    // turns the stored 7 into 0. The other buttons tried store their index plus one, so button 2
    // gives 3.
    for (const auto& c : cases) {
        tap(*echoButton(c.button));
        EXPECT_EQ(CRecordTask::GetInstance().GetEchoType(), c.echoType) << c.button;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(echoSelected(i), i == c.button) << c.button << " " << i;
    }
}

} // namespace
