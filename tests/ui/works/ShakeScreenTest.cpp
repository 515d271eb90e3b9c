/*
 * Plays the shake screen as a user would, with simulated taps, device shakes and a scripted
 * service, and checks what is shown, heard, requested, played and shared. A test queues the
 * service's reply first, then shakes, then lets time pass until the screen has settled, and reads
 * the result from the views, the player, the request log or the share log. Two kinds of time run
 * side by side: play moves the clock and the device, while runUntil waits in real time for network
 * and media. Neighbours and analytics are shared state, so they are set up before each test.
 */
#include "ui/works/PlayCenterFixture.h"

#include "base/Tools/VLUmengManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "http/urlutil/VLOtherUrlUtil.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/SystemSoundService.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/AnalyticsService.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationItem.h"
#include "support/ShareLog.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/works/VLShakeOpusView.h"
#include "ui/works/VLShakeViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds to the play centre fixture one shake screen, a log that stands in for the share front, and
// the two app simulators whose presence and version the share tests change.
class ShakeScreenTest : public PlayCenterFixture {
protected:
    // Serves both to queue answers and to count requests, so it must match the path the screen
    // asks for letter by letter, odd spelling included.
    static constexpr const char* kRandom = "/nvl/mobile/getRadomWork";
    // The lengths decide how an excerpt ends. It starts at 20 s and lasts up to 30 s: the 70 s
    // work still has 50 s left and is cut at 50 s, while the 40 s work has 20 s left and runs out
    // first.
    static constexpr int64_t kLongWork = 5006;  // 70 s
    static constexpr int64_t kShortWork = 5007; // 40 s

    // The share log goes in after the neighbours are installed, so it is the share manager the
    // screen meets. The play source starts at a known value, so that the 13 read in the play
    // centre test has to come from the tap on the card.
    void SetUp() override {
        PlayCenterFixture::SetUp();
        WorksNeighbours::install();
        shares = std::make_shared<ShareLog>();
        VLNeighbours::shared().setShareManager(shares);
        platform::AnalyticsService::shared().resetForTesting();
        VLUmengManager::setPlayUmengType(VLUmengManager::kPlaySourceOther);
        m_wechat.install();
        m_qq.install();
    }
    // The fixture lets go of its own reference to the screen before the simulators, the sounds and
    // the base fixture are taken down, so it doesn't keep the screen alive past them.
    void TearDown() override {
        screen.reset();
        m_wechat.uninstall();
        m_qq.uninstall();
        platform::SystemSoundService::shared().resetForTesting();
        PlayCenterFixture::TearDown();
    }

    void openShake() {
        screen = std::dynamic_pointer_cast<VLShakeViewController>(
            VLNeighbours::shared().makeShakeViewController());
        // A fatal assertion needs a function that returns void, and it leaves this function alone.
        // The waiting helpers below return bool instead, so that a test can assert on them and
        // stop there itself.
        ASSERT_TRUE(screen) << "the neighbours make the real shake screen";
        nav->pushViewController(screen, false);
        play(0.1);
    }
    // The random-work answer for a seeded audio work, and the stand-in's next answer set to it.
    nlohmann::json workMessage(int64_t wid, const std::string& name = "Long Night") {
        // Both addresses follow from the id: 5006 gives /pic/w5006.jpg on the image host and
        // /works/5006.m4a on the media host. The id must belong to a seeded work if its media is
        // to play.
        return {{"wid", wid},
                {"wn", name},
                {"un", "Bo"},
                {"wi", service().baseUrl("image") + "/pic/w" + std::to_string(wid) + ".jpg"},
                {"wpalyurl", service().baseUrl("media") + "/works/" + std::to_string(wid) + ".m4a"}};
    }
    // The HTTP status is 200 whatever the body holds, so a bad body tests how the screen reads an
    // answer and not how it takes a failed request.
    void answerNext(const nlohmann::json& body) {
        service().scriptNext("api", kRandom, devservice::ScriptedReply(200, body.dump()));
    }
    void answerWork(int64_t wid, const std::string& name = "Long Night", double lateSeconds = 0) {
        devservice::ScriptedReply reply(
            200, nlohmann::json{{"status", 0}, {"msg", workMessage(wid, name)}}.dump());
        // The delay keeps the request open, which gives a test time to look at the spinner or to
        // shake again before the work arrives.
        reply.delaySeconds = lateSeconds;
        service().scriptNext("api", kRandom, reply);
    }
    // Counts over the whole log, not since the last call, so a test's second shake brings it to 2.
    // Each comparison adds 0 or 1.
    size_t randomRequests() {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.path == kRandom;
        return count;
    }
    // Runs the halves' animations to their end and waits for the answer.
    bool settleShake() {
        // The request leaves only after the halves have closed, at about 1.04 s, so the clock has
        // to pass that point before waiting for the answer makes sense. The later 0.35 s lets the
        // card finish sliding in.
        play(1.05);
        if (!runUntil([&] { return !screen->isShaking(); }, 20))
            return false;
        play(0.35);
        return true;
    }
    // Asks the card afresh each time, because the player is replaced by a new shake and gone after
    // a stop. Tests read a null result as "the excerpt is silent".
    std::shared_ptr<CMediaOnlinePlay> excerpt() { return screen->opusView()->mediaPlayer(); }
    // Waits in real time for the excerpt's first media, then lets the card's timer make its jump.
    bool jumped() {
        // Media must have arrived before the card makes its jump to 20 s, so the wait for the
        // buffer comes first. False means that no media came within 30 s or no jump within 2 s of
        // play.
        if (!runUntil([&] { return excerpt() && excerpt()->GetBufferProgress() > 0; }, 30))
            return false;
        return playUntil([&] { return screen->opusView()->isFinishSeek(); }, 2);
    }
    std::string countdown() { return screen->opusView()->missTimeLabel()->text(); }
    // Milliseconds into the whole work, not into the excerpt. The local copy keeps the check and
    // the read on the same player. Without a player the result is 0, so a wait for a later
    // position stays unmet.
    uint32_t position() {
        auto player = excerpt();
        return player ? player->GetCurrentTime() : 0;
    }
    // Plays (clock and device) until done holds, at most seconds of media.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        // The media arrives in real time while the clock and the device move on.
        for (double played = 0; played < seconds; played += 0.1) {
            // The condition is tried before each step, with 20 ms of real time for media to
            // arrive, so play goes past the wanted moment by about one 0.1 s step at most. A limit
            // of 2 s makes about 20 steps.
            if (done() || runUntil(done, 0.02))
                return true;
            play(0.1);
        }
        return done();
    }
    // Null as long as the navigation bar has no share item, which is the case until a first work
    // has arrived.
    std::shared_ptr<UIButton> shareButton() {
        auto item = screen->navItem() ? screen->navItem()->rightBarButtonItem() : nullptr;
        return item ? std::dynamic_pointer_cast<UIButton>(item->customView()) : nullptr;
    }
    // Labels in the order they were logged: "1" for a shake that brought a work, "0" for one that
    // failed. An event without a label counts as an empty string, so it would still show up in a
    // comparison.
    std::vector<std::string> shakeEvents() {
        std::vector<std::string> labels;
        for (const auto& event : platform::AnalyticsService::shared().events())
            if (event.event == "VL_SHARK")
                labels.push_back(event.label.value_or(""));
        return labels;
    }

    // Null until openShake. It also keeps the screen alive after it leaves the navigation stack.
    std::shared_ptr<VLShakeViewController> screen;
    // The same object the neighbours hand to the screen, so calls the screen makes can be read
    // here.
    std::shared_ptr<ShareLog> shares;
    platform::WeChatAppSimulator m_wechat;
    platform::QQAppSimulator m_qq;
};

TEST_F(ShakeScreenTest, theHalvesPartAndCloseBeforeTheRequestAndTheCardSlidesIn) {
    openShake();
    // Taken before the shake, because the moved and the closed positions are both measured against
    // them.
    const CGRect upRest = screen->upImageView()->frame();
    const CGRect downRest = screen->downImageView()->frame();
    EXPECT_TRUE(screen->opusView()->isHidden());
    EXPECT_FALSE(shareButton());
    // The answer is held a moment so the spinner can be seen while the request is out.
    answerWork(kLongWork, "Long Night", 1.0);
    // A tap on the empty screen starts a shake.
    touch.tap(CGPointMake(40, 120));
    EXPECT_TRUE(screen->isShaking());
    // During an animation the view's frame already holds the end value; the presentation layer has
    // what is on screen. Its position is the centre, so half the height is taken off to get the
    // top edge.
    auto shownTop = [](const std::shared_ptr<UIImageView>& half) {
        auto shown = half->layer()->presentationLayer();
        return shown->position().y - shown->bounds().size.height / 2;
    };
    // The samples fall at 0.32, 0.68 and 1.04 s: the halves are 100 points apart from rest at the
    // first, still there at the second, and back at rest by the third.
    play(0.32);
    EXPECT_NEAR(shownTop(screen->upImageView()), upRest.origin.y - 100, 0.01);
    EXPECT_NEAR(shownTop(screen->downImageView()), downRest.origin.y + 100, 0.01);
    EXPECT_NEAR(screen->upLineView()->layer()->presentationLayer()->opacity(), 1, 0.01);
    play(0.36);
    EXPECT_NEAR(shownTop(screen->upImageView()), upRest.origin.y - 100, 0.01) << "the pause";
    EXPECT_EQ(randomRequests(), 0u);
    play(0.36);
    EXPECT_EQ(screen->upImageView()->frame(), upRest);
    EXPECT_EQ(screen->downImageView()->frame(), downRest);
    EXPECT_TRUE(screen->upLineView()->isHidden());
    EXPECT_TRUE(runUntil([&] { return randomRequests() == 1; }, 10))
        << "the request leaves once the halves have closed";
    // Holds because the answer is kept back for one second; with an immediate answer the spinner
    // could be gone before this line.
    EXPECT_FALSE(screen->activityView()->isHidden());

    ASSERT_TRUE(runUntil([&] { return !screen->isShaking(); }, 20));
    play(0.35);
    EXPECT_TRUE(screen->activityView()->isHidden());
    EXPECT_FALSE(screen->opusView()->isHidden());
    EXPECT_DOUBLE_EQ(screen->opusView()->frame().origin.x, 33);
    // The "wn" value lands in userNameLabel and the "un" value in workNameLabel, so the expected
    // texts are crossed against the label names.
    EXPECT_EQ(screen->opusView()->userNameLabel()->text(), "Long Night");
    EXPECT_EQ(screen->opusView()->workNameLabel()->text(), "Bo");
    ASSERT_TRUE(shareButton());
    EXPECT_EQ(shareButton()->currentTitle(), "分享");
    EXPECT_EQ(shakeEvents(), std::vector<std::string>{"1"});

    // A device shake starts the next one.
    answerWork(kShortWork, "Short Dawn");
    touch.shake();
    EXPECT_TRUE(screen->isShaking());
    ASSERT_TRUE(settleShake());
    EXPECT_EQ(randomRequests(), 2u);
    EXPECT_EQ(screen->opusView()->userNameLabel()->text(), "Short Dawn");
}

TEST_F(ShakeScreenTest, theSwishAndThenTheChordReachTheDevice) {
    openShake();
    auto sound = [](const char* name) {
        return audio_test::readWav(platform::Sandbox::bundleResources() + "/" + name);
    };
    const audio_test::Frames swish = sound("Swish.caf"), chord = sound("chord.caf");
    // An empty sound file would later look like a screen that stays silent, so the files are
    // checked first.
    ASSERT_GT(swish.size(), 4096u);
    ASSERT_GT(chord.size(), 4096u);
    EXPECT_NE(screen->shakeSoundID(), 0u);
    EXPECT_NE(screen->finishSoundID(), 0u);
    // The excerpt's media never comes, so only the two sounds play.
    answerNext({{"status", 0},
                {"msg",
                 {{"wid", 5006},
                  {"wn", "x"},
                  {"un", "y"},
                  {"wpalyurl", service().baseUrl("media") + "/works/404.m4a"}}}});
    // A silent source keeps the device, and its output file, running from the shake on.
    platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
    touch.shake();
    play(1.05);
    ASSERT_TRUE(runUntil([&] { return !screen->isShaking(); }, 20));
    play(1.0);
    platform::AudioOutputEngine::shared().resetForTesting();
    const audio_test::Frames heard = audio_test::readWav(speakerPath());
    // Loudness of a stretch of the output, in seconds from the device's start.
    auto loudness = [&](double from, double to) {
        // The output holds two interleaved channels at 44100 frames a second, so 0.5 s starts at
        // sample 44100 and 1 s at 88200. The loop also stops at the end of the recording.
        const size_t first = static_cast<size_t>(from * 44100) * 2,
                     last = static_cast<size_t>(to * 44100) * 2;
        // The peak, not an average. Samples are widened to int before abs, since 32768, the size
        // of the lowest 16-bit value, doesn't fit in 16 bits.
        int loudest = 0;
        for (size_t i = first; i < last && i < heard.size(); ++i)
            loudest = std::max(loudest, std::abs(int(heard[i])));
        return loudest;
    };
    // The last second of output followed the answer.
    const double end = static_cast<double>(heard.size()) / 2 / 44100;
    EXPECT_GT(loudness(0.0, end - 1.0), 2000) << "the swish before the work arrives";
    EXPECT_GT(loudness(end - 1.0, end - 0.5), 2000) << "the chord when it arrives";
}

TEST_F(ShakeScreenTest, theExcerptJumpsToTwentySecondsCountsDownAndEndsWithTheTip) {
    openShake();
    answerWork(kLongWork);
    touch.shake();
    ASSERT_TRUE(settleShake());
    ASSERT_TRUE(excerpt());
    EXPECT_EQ(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock(), excerpt())
        << "the factory's online player";
    ASSERT_TRUE(jumped());
    // Gives the player a moment to act on the jump before its position is read.
    play(0.3);
    EXPECT_GE(position(), 20000u) << "from the first buffer on, the excerpt plays from 20 s";
    ASSERT_TRUE(playUntil([&] { return position() >= 20500; }, 5));
    play(0.15);
    // The label shows 30 less the whole seconds since 20 s: 20.5 s gives 30, 21.2 s gives 29, 25.2
    // s gives 25. The 0.15 s lets the card's timer refresh it. If play has already crossed into
    // the next second, another number would be right, so the check is skipped.
    if (position() < 21000) {
        EXPECT_EQ(countdown(), "30\"");
    }
    ASSERT_TRUE(playUntil([&] { return position() >= 21200; }, 5));
    play(0.15);
    if (position() < 22000) {
        EXPECT_EQ(countdown(), "29\"");
    }
    ASSERT_TRUE(playUntil([&] { return position() >= 25200; }, 5));
    play(0.15);
    if (position() < 26000) {
        EXPECT_EQ(countdown(), "25\"");
    }

    // The button pauses and resumes.
    const auto paused = position();
    touch.tap(*screen->opusView()->playButton());
    play(1.0);
    EXPECT_FALSE(screen->opusView()->isPlaying());
    // One second of clock time passes while paused, so a drift of up to 300 ms tells a real pause
    // from continued play. After resuming, more than 500 ms of progress is asked for.
    EXPECT_NEAR(position(), paused, 300);
    touch.tap(*screen->opusView()->playButton());
    play(1.0);
    EXPECT_TRUE(screen->opusView()->isPlaying());
    EXPECT_GT(position(), paused + 500);

    // The card lets its player go when the 30 s are over, so a null excerpt marks the end. More
    // than 5 s are already played, which leaves room within the 32 s limit.
    ASSERT_TRUE(playUntil([&] { return !excerpt(); }, 32)) << "the excerpt ends after 30 s";
    EXPECT_EQ(countdown(), "0\"");
    EXPECT_FALSE(screen->shakeTipLabel()->isHidden());
    EXPECT_FALSE(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock());

    // After the end the button plays the excerpt again from 20 s.
    touch.tap(*screen->opusView()->playButton());
    ASSERT_TRUE(excerpt());
    ASSERT_TRUE(jumped());
    play(0.3);
    EXPECT_GE(position(), 20000u);
    // A shake hides the tip.
    answerWork(kShortWork);
    touch.shake();
    // No time passes after the shake, so the tip has to go while the shake itself is handled and
    // not in a later animation.
    EXPECT_TRUE(screen->shakeTipLabel()->isHidden());
}

TEST_F(ShakeScreenTest, aShortWorkPlaysToItsEndWithoutTheTip) {
    openShake();
    answerWork(kShortWork, "Short Dawn");
    touch.shake();
    ASSERT_TRUE(settleShake());
    ASSERT_TRUE(jumped());
    // Only 20 s are left after the jump, so 24 s are enough. The player must still exist here,
    // unlike after a full 30 s excerpt, where the card has dropped it.
    ASSERT_TRUE(playUntil([&] { return excerpt() && excerpt()->GetPlayStatus() == 3; }, 24));
    play(0.5);
    // The end came at about 40 s, 19 or 20 s into the excerpt: its count stays there.
    EXPECT_TRUE(countdown() == "10\"" || countdown() == "11\"") << countdown();
    EXPECT_TRUE(screen->shakeTipLabel()->isHidden());
}

TEST_F(ShakeScreenTest, aShakeDuringAShakeSendsNothingMoreAndOneOverACardSilencesItAtOnce) {
    openShake();
    // The answer comes late, so that a shake falls while the request runs.
    answerWork(kLongWork, "Long Night", 2.0);
    // The extra shakes and the tap fall at 0.2, 0.8 and 1.05 s, while the halves part, while they
    // close and while the request is out. One answer is queued and one request may be counted.
    touch.shake();
    play(0.2);
    touch.shake();
    play(0.6);
    touch.tap(CGPointMake(40, 120));
    play(0.25);
    touch.shake(); // while the request runs
    ASSERT_TRUE(runUntil([&] { return !screen->isShaking(); }, 20));
    play(0.35);
    EXPECT_EQ(randomRequests(), 1u);
    ASSERT_TRUE(excerpt());

    // Over a card with its share sheet open.
    touch.tap(*shareButton());
    play(0.6);
    ASSERT_TRUE(screen->shareSheet());
    // Held separately, so its superview can still be asked for after the screen has closed the
    // sheet.
    auto sheet = screen->shareSheet();
    ASSERT_TRUE(sheet->superview());
    answerWork(kShortWork);
    touch.shake();
    EXPECT_FALSE(excerpt()) << "silenced at once";
    EXPECT_FALSE(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock());
    play(0.6);
    EXPECT_FALSE(sheet->superview()) << "the share sheet closes";
    EXPECT_TRUE(screen->opusView()->isHidden()) << "slid out";
    ASSERT_TRUE(settleShake());
    EXPECT_FALSE(screen->opusView()->isHidden());
}

TEST_F(ShakeScreenTest, theCardOpensThePlayCentreOnItsOneWorkAndLeavingStopsTheExcerpt) {
    openShake();
    answerWork(kLongWork);
    touch.shake();
    ASSERT_TRUE(settleShake());
    ASSERT_TRUE(excerpt());
    frame();
    touch.tap(*screen->opusView()->userNameLabel());
    play(0.5);
    EXPECT_FALSE(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock()) << "the excerpt stops first";
    // The fixture set another value at the start, so this shows that the tap marked where the play
    // came from.
    EXPECT_EQ(VLUmengManager::playUmengType(), 13);
    ASSERT_TRUE(playCenter());
    EXPECT_EQ(playCenter()->playList().wids(), std::vector<std::string>{"5006"});

    // Back on the shake screen with a new excerpt, leaving stops it.
    nav->popToViewController(screen, false);
    play(0.1);
    answerWork(kShortWork);
    touch.shake();
    ASSERT_TRUE(settleShake());
    ASSERT_TRUE(excerpt());
    // The test still holds the screen, so the excerpt has to be stopped by leaving and not by the
    // screen's destruction.
    nav->popViewControllerAnimated(false);
    play(0.1);
    EXPECT_FALSE(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock());
}

TEST_F(ShakeScreenTest, eachShakeAndEachCardPauseThePlayCentre) {
    // The play centre is opened first and keeps playing underneath, so there is something to
    // pause. In this test a status of 1 is playing and 2 is paused.
    open({kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    openShake();
    // The answer comes late, so that the play centre plays again before the card.
    answerWork(kLongWork, "Long Night", 2.0);
    touch.shake();
    EXPECT_EQ(status(), 2) << "the shake pauses it";
    play(1.05);
    // Without starting again here, the status would still be 2 from the shake, and the last check
    // couldn't tell whether the card pauses as well.
    playCenter()->startPlay();
    ASSERT_TRUE(runUntil([&] { return status() == 1; }, 10));
    ASSERT_TRUE(runUntil([&] { return !screen->isShaking(); }, 20));
    EXPECT_EQ(status(), 2) << "the card pauses it";
}

TEST_F(ShakeScreenTest, eachShareTargetGetsItsTextLinkAndPicture) {
    openShake();
    answerWork(kLongWork, "长夜");
    touch.shake();
    ASSERT_TRUE(settleShake());
    const std::string picture = service().baseUrl("image") + "/pic/w5006.jpg";
    const std::string text = "我正在 澜韵 玩摇一摇，摇到了 Bo 的歌《长夜》，一起来玩吧！";
    // Built by the same utility the app has, so the test pins down the work id and the target's
    // code and not the form of the address.
    auto link = [](int64_t code) {
        return VLUrlUtilFactory::defaultOtherUrlUtil().buildGetShareURLString(5006, code);
    };
    // The index is the place in the share sheet, the code is what goes into the link, and the two
    // part ways: place 2 has code 4 and place 4 has code 2. The last field isn't compared for
    // Weibo.
    struct Case {
        long index;
        const char* platform;
        int64_t code;
        bool friendsOrZone;
    } cases[] = {{0, "wechat", 0, true},
                 {1, "wechat", 1, false},
                 {2, "qq", 4, false},
                 {3, "qq", 3, true},
                 {4, "weibo", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        touch.tap(*shareButton());
        play(0.6);
        ASSERT_TRUE(screen->shareSheet());
        // Emptied just before the choice, so that exactly one call must come from it.
        shares->calls.clear();
        screen->didSelectItem(*screen->shareSheet(), c.index);
        ASSERT_EQ(shares->calls.size(), 1u);
        const auto& call = shares->calls[0];
        EXPECT_EQ(call.platform, c.platform);
        // Weibo gets a single text with the link joined to its end and the app name between #
        // signs; the other targets get text and link apart.
        if (c.index == 4) {
            EXPECT_EQ(call.title, "我正在 #澜韵# 玩摇一摇，摇到了 Bo 的歌《长夜》，一起来玩吧！" + link(2));
        } else {
            EXPECT_EQ(call.type, 2);
            EXPECT_EQ(call.title, text);
            EXPECT_EQ(call.url, link(c.code));
            EXPECT_EQ(call.toFriendsOrZone, c.friendsOrZone);
        }
        // The QQ targets are handed the picture's address, the others the picture itself.
        if (c.index == 2 || c.index == 3)
            EXPECT_EQ(call.imageUrl, picture);
        else
            EXPECT_TRUE(call.image);
        play(0.6);
    }
    // The picture from the disk cache, else the bundle's default.
    auto stored = platform::WebImageCache::sharedImageCache().imageFromDiskCache(picture);
    screen->shareUseSina();
    // The picture may not have reached the disk cache yet; then only the fallback below is
    // checked.
    if (stored) {
        EXPECT_EQ(shares->calls.back().image->size(), stored->size());
    }
    // Memory and disk are both emptied, since a copy in either could still supply the work's
    // picture in place of the default one.
    platform::WebImageCache::sharedImageCache().clearMemory();
    platform::WebImageCache::sharedImageCache().clearDisk();
    screen->shareUseSina();
    EXPECT_EQ(shares->calls.back().image->size(), imageFromCacheWithName("defaultImage")->size());
}

TEST_F(ShakeScreenTest, missingOrOldAppsGetTheirAlertsAndAFailedShakeKeepsTheLastWork) {
    openShake();
    answerWork(kLongWork, "长夜");
    touch.shake();
    ASSERT_TRUE(settleShake());
    // Version 0 leaves the app uninstalled, and version 1 installs one too old to share. Each turn
    // ends with a plain install, so the next case starts from a working app.
    struct Case {
        platform::PlatformAppSimulator* app;
        int version;
        long index;
        const char* message;
    } cases[] = {{&m_wechat, 0, 0, "您还未安装微信"},
                 {&m_wechat, 1, 1, "您当前微信版本不支持分享，请升级后再试！"},
                 {&m_qq, 0, 2, "您还未安装QQ"},
                 {&m_qq, 1, 3, "您当前的QQ版本不支持分享，请升级后再试！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        c.app->uninstall();
        if (c.version > 0)
            c.app->install(c.version);
        shares->calls.clear();
        // Cleared before the choice, so the top alert belongs to this case, and again afterwards,
        // so it doesn't stay over the screen for the next tap.
        platform::AlertStack::shared().reset();
        touch.tap(*shareButton());
        play(0.6);
        screen->didSelectItem(*screen->shareSheet(), c.index);
        auto alert = std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_TRUE(shares->calls.empty());
        platform::AlertStack::shared().reset();
        c.app->uninstall();
        c.app->install();
        play(0.6);
    }
    // Weibo asks for no app.
    m_wechat.uninstall();
    m_qq.uninstall();
    shares->calls.clear();
    screen->didSelectItem(*screen->shareSheet(), 4);
    ASSERT_EQ(shares->calls.size(), 1u);

    // A failed shake keeps the last work for sharing.
    service().scriptNext("api", kRandom, devservice::ScriptedReply(500, "down"));
    // The failure hides the card but leaves the stored work alone, so the share below still names
    // 《长夜》. The events then read "1" for the first shake and "0" for this one.
    touch.shake();
    ASSERT_TRUE(settleShake());
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "加载失败");
    EXPECT_TRUE(screen->opusView()->isHidden());
    shares->calls.clear();
    screen->shareUseSina();
    ASSERT_EQ(shares->calls.size(), 1u);
    EXPECT_NE(shares->calls[0].title.find("《长夜》"), std::string::npos);
    EXPECT_EQ(shakeEvents(), (std::vector<std::string>{"1", "0"}));
}

TEST_F(ShakeScreenTest, answersWithoutAPlayableWorkAreFailedShakes) {
    openShake();
    answerWork(kLongWork, "长夜");
    touch.shake();
    ASSERT_TRUE(settleShake());
    // In turn: no "msg", a text, an array, and an object without the media address. The last
    // carries id 5007, so it would show if a rejected answer replaced the stored 5006.
    const nlohmann::json bad[] = {
        {{"status", 0}},
        {{"status", 0}, {"msg", "a text"}},
        {{"status", 0}, {"msg", nlohmann::json::array({1, 2})}},
        {{"status", 0}, {"msg", {{"wid", 5007}, {"wn", "x"}, {"un", "y"}, {"wi", ""}}}},
    };
    for (const auto& body : bad) {
        SCOPED_TRACE(body.dump());
        VLAlertView::resetForTesting();
        answerNext(body);
        touch.shake();
        ASSERT_TRUE(settleShake());
        // Must stop the test when no alert came, because back() on an empty list is undefined.
        ASSERT_FALSE(VLAlertView::shownForTesting().empty());
        EXPECT_EQ(VLAlertView::shownForTesting().back().text, "加载失败");
        EXPECT_FALSE(screen->isShaking());
        EXPECT_TRUE(screen->opusView()->isHidden());
        EXPECT_FALSE(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock());
        EXPECT_EQ(ModelReader::integer(*screen->opusDict(), "wid"), 5006)
            << "the last work stays for sharing";
    }
    // The card then opens nothing odd: a tap on the hidden card is a shake.
    EXPECT_EQ(playCenter() ? playCenter()->playList().count() : 0, 0);
}

TEST_F(ShakeScreenTest, oddNamesPicturesAndMediaShowWithoutHarm) {
    openShake();
    // A face code, a broken escape, a picture that fails and media that never plays.
    answerNext({{"status", 0},
                {"msg",
                 {{"wid", "5006"},
                  {"wn", "[em:12]%E4%ZZ"},
                  {"un", "😀%"},
                  {"wi", service().baseUrl("image") + "/pic/none.bmp"},
                  {"wpalyurl", service().baseUrl("media") + "/works/404.m4a"}}}});
    touch.shake();
    ASSERT_TRUE(settleShake());
    // Names are shown exactly as sent: the face code isn't turned into a picture and the escapes
    // aren't decoded, so a broken one can't spoil the text. The id comes as a string here and as a
    // number elsewhere.
    EXPECT_EQ(screen->opusView()->userNameLabel()->text(), "[em:12]%E4%ZZ");
    EXPECT_EQ(screen->opusView()->workNameLabel()->text(), "😀%");
    play(3);
    EXPECT_FALSE(screen->opusView()->isFinishSeek());
    EXPECT_EQ(countdown(), "30\"") << "no buffer, no jump, no count-down";
    // The player stays in place although its media never comes, so the next shake has something to
    // stop.
    ASSERT_TRUE(excerpt());
    answerWork(kShortWork);
    touch.shake();
    EXPECT_FALSE(CMediaModelFactory::GetInstance().GetOnlinePlayer().lock())
        << "the next shake stops the player";
    ASSERT_TRUE(settleShake());
    frame();
}

} // namespace
