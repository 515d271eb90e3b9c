#include "PlayCenterScreenFixture.h"

#include "app/Introduction/VLGuideView.h"
#include "app/VLShellNotifications.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Views/VLBarrageView.h"
#include "ui/Common/Views/VLImagePlayerView.h"

namespace {

class PlayCenterTipsTest : public PlayCenterScreenFixture {
protected:
    // Asking for the view is what loads the screen; the guide test does nothing more before it
    // counts the guides.
    static std::shared_ptr<NowPlayingSongViewController> freshScreen() {
        auto screen = std::make_shared<NowPlayingSongViewController>();
        screen->view();
        return screen;
    }
    // Looks only at the window's direct subviews, so a guide placed deeper in the tree would not
    // be counted.
    size_t guidesShown() const {
        size_t count = 0;
        for (const auto& subview : window->subviews())
            count += static_cast<bool>(std::dynamic_pointer_cast<VLGuideView>(subview));
        return count;
    }
    // The session is opened in the service for the same uid, so the uid and sid that go into the
    // check's path belong together.
    void logIn() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = service().state().openSession(*info.uid);
    }
};

// With fresh settings: the pop-play guide first, then the barrage guide once
// the server's barrage switch is on, then none.
TEST_F(PlayCenterTipsTest, eachGuideShowsOnce) {
    auto config = DBManagerFactory::getConfigDBManager();
    config->setPopPlayViewTip(false);
    config->setShowBarrageTip(false);
    ASSERT_TRUE(VLConfig::parseConfigWithString("kConfigOpenBarrage=NO"));
    struct Step {
        const char* barrageSwitch;
        size_t guides;
        bool popPlayStored;
        // Stays false while the switch is off: a guide that was not shown must not be marked as
        // seen, or step two could not show it.
        bool barrageStored;
    };
    // The counts add up, because closing a screen leaves its guides on the window. The 2 of the
    // second step is the pop-play guide from the first plus the barrage guide, and the 2 of the
    // third means that nothing was added.
    const Step steps[] = {{"kConfigOpenBarrage=NO", 1, true, false},
                          {"kConfigOpenBarrage=YES", 2, true, true},
                          {"kConfigOpenBarrage=YES", 2, true, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.barrageSwitch);
        ASSERT_TRUE(VLConfig::parseConfigWithString(step.barrageSwitch));
        auto screen = freshScreen();
        EXPECT_EQ(guidesShown(), step.guides);
        EXPECT_EQ(config->isShowPopPlayViewTip(), step.popPlayStored);
        EXPECT_EQ(config->isShowBarrageTip(), step.barrageStored);
        screen->closeView();
    }
}

// One truth table: the new-year period, the login, the check's answer, a
// reward taken today and sharing decide whether the badge shows and how.
TEST_F(PlayCenterTipsTest, theShareRewardBadgeFollowsItsTruthTable) {
    // kNoAsk expects no request at all; the other three expect exactly one, and kFails answers it
    // with a 500.
    enum Answer { kNoAsk, kYes, kNo, kFails };
    // Outside the new-year period the badge shows when sharing is on and no reward was taken
    // today. Within it the stored reward date no longer counts: with sharing on, only the answer
    // NO hides the badge, so a failed check or a logged-out user still sees it. Sharing off hides
    // it in both periods, yet a logged-in user's check is still sent.
    struct Case {
        bool newYear;
        bool loggedIn;
        Answer answer;
        bool rewardedToday;
        bool sharing;
        bool shown;
    };
    // Rows that take the reward today come last: the day's reward cannot be given back.
    const Case cases[] = {
        {false, true, kNoAsk, false, true, true},   {false, false, kNoAsk, false, true, true},
        {false, true, kNoAsk, false, false, false}, {true, true, kYes, false, true, true},
        {true, true, kNo, false, true, false},      {true, true, kFails, false, true, true},
        {true, false, kNoAsk, false, true, true},   {true, true, kYes, false, false, false},
        {false, true, kNoAsk, true, true, false},   {true, true, kYes, true, true, true},
        {true, false, kNoAsk, true, true, true},
    };
    const char* iscj = "/beltopay/redpack/iscj-";
    // The check's own path, which names the user, the session and the reward key.
    auto checkPath = [] {
        auto& login = LoginManager::defaultManager();
        const std::string url = VLUrlUtilFactory::defaultOtherUrlUtil().buildCheckNewYearRewardURLString(
            login.getUID(), login.getSID());
        return url.substr(url.find("/beltopay/"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.newYear << c.loggedIn << c.answer << c.rewardedToday << c.sharing);
        if (c.rewardedToday)
            DBManagerFactory::getConfigDBManager()->updateRewardDate();
        // The screen is built with the new-year period off. The row's own value is set only once
        // the reply is scripted and the baseline taken, so the check counted is the one that
        // follows the notification.
        ASSERT_TRUE(VLConfig::parseConfigWithString(std::string("EnableHappyNewYear=NO\nEnableShare=") +
                                                    (c.sharing ? "YES" : "NO")));
        logIn();
        auto screen = freshScreen();
        screen->initShareRewardView();
        auto badge = screen->shareBtnAnimatedView();
        ASSERT_TRUE(badge);

        // Must be built before the logout below, since the path contains the uid and sid of the
        // login.
        const std::string path = checkPath();
        if (!c.loggedIn)
            LoginManager::defaultManager().resetForTesting();
        if (c.answer == kYes || c.answer == kNo)
            service().scriptNext("pay", path,
                                 devservice::ScriptedReply(200, c.answer == kYes
                                                                    ? R"({"status":0,"msg":"YES"})"
                                                                    : R"({"status":0,"msg":"NO"})"));
        if (c.answer == kFails)
            service().scriptNext("pay", path, devservice::ScriptedReply(500, "down"));
        // Requests pile up over the rows, so each row compares the difference with its own
        // expected 0 or 1.
        const size_t asked = requestsOfRole("pay", iscj);
        ASSERT_TRUE(VLConfig::parseConfigWithString(std::string("EnableHappyNewYear=") +
                                                    (c.newYear ? "YES" : "NO") +
                                                    "\nEnableShare=" + (c.sharing ? "YES" : "NO")));
        // The badge starts in the other state, so that only the screen's own
        // decision (after the check's answer, where it asks) settles it.
        badge->setHidden(c.shown);
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kConfigInfoUpdated);
        const CGSize size = c.newYear ? CGSizeMake(33, 18) : CGSizeMake(31, 22);
        const size_t checks = c.answer == kNoAsk ? 0u : 1u;
        // A shown badge must also have the size of its period, as the frame may still be the one
        // from before the notification.
        auto settled = [&] {
            if (requestsOfRole("pay", iscj) - asked != checks)
                return false;
            if (!c.shown)
                return badge->isHidden();
            return !badge->isHidden() && CGSizeEqualToSize(badge->frame().size, size);
        };
        EXPECT_TRUE(runUntil(settled, 10));
        EXPECT_EQ(requestsOfRole("pay", iscj) - asked, checks);
        if (c.shown) {
            const CGRect share = screen->shareBtn()->frame();
            // Both variants reach 10 points past the button's right edge: 33 - 23 in the new-year
            // period, 31 - 21 outside it.
            EXPECT_EQ(badge->frame().origin.x, CGRectGetMaxX(share) - (c.newYear ? 23 : 21));
            if (c.newYear) {
                ASSERT_TRUE(badge->image());
                EXPECT_GT(badge->image()->images().size(), 1u) << "the animated picture";
            } else {
                EXPECT_EQ(badge->image(), UIImage::imageNamed("share_reward"));
            }
        }
        screen->closeView();
    }
}

// The barrage asks for page 1 of 100 comments from the barrage's level on;
// the forty-comment work flies only those.
TEST_F(PlayCenterTipsTest, theBarrageFetchesItsLevelsCommentsForEachWork) {
    constexpr int64_t kManyCommentsWork = 5007;
    ASSERT_TRUE(VLConfig::parseConfigWithString("kConfigOpenBarrage=YES"));
    openAndPlay(kManyCommentsWork);
    auto barrage = playCenter()->imgPlayerView()->barrageView();
    ASSERT_TRUE(runUntil([&] { return barrage->dataArray().size() > 0; }));
    const auto& list = barrage->dataArray();
    // All 27 fit into the single page of 100, so no second page is needed to reach this count.
    EXPECT_EQ(list.size(), 27u);
    // An entry without a level reads as 0 and fails here too.
    for (const auto& entry : list)
        EXPECT_GE(entry.value("level", 0), 3);
    // The comment list uses the same path, so the level limit is what tells the barrage's request
    // apart; the last match is kept.
    std::string asked;
    for (const auto& request : service().requests().all())
        if (request.path == "/nvl/mobile/comment" &&
            request.target.find("levellimit=on") != std::string::npos)
            asked = request.target;
    EXPECT_NE(asked.find("wid=5007"), std::string::npos) << asked;
    EXPECT_NE(asked.find("page=1"), std::string::npos) << asked;
    EXPECT_NE(asked.find("size=100"), std::string::npos) << asked;
    EXPECT_TRUE(barrage->isRunning());
}

TEST_F(PlayCenterTipsTest, aFailedBarrageRequestIsOnlyLogged) {
    // The comment list asks the same route as the barrage, in either order.
    scriptApi("/nvl/mobile/comment", devservice::ScriptedReply(500, "down"));
    scriptApi("/nvl/mobile/comment", devservice::ScriptedReply(500, "down"));
    openAndPlay(kLrcWork);
    // Waiting for the log line gives the next two checks their meaning: before the failure has
    // arrived, the list would be empty and no alert would show anyway.
    ASSERT_TRUE(runUntil([&] { return logText().find("获得弹幕数据失败") != std::string::npos; }));
    EXPECT_EQ(playCenter()->imgPlayerView()->barrageView()->dataArray().size(), 0u);
    EXPECT_FALSE(shownAlert());
}

} // namespace
