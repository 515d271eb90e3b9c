/*
 * Drives the share bar as the app would: a work posted under the upload notification opens it, and
 * taps on its buttons send requests to simulated QQ, WeChat and Weibo apps. The tests then read
 * those requests, the alerts, and the calls the service received. The bar, the reward date in the
 * config database and the position are state that the fixture sets up before each test. A work has
 * to be posted before a button is tapped, because the buttons share the work posted last.
 */
#include "AccountScreenFixture.h"

#include "base/db/DBManagerFactory.h"
#include "base/model/MyOpusInfo.h"
#include "platform/system/CLLocationManager.h"
#include "platform/ui/UILabel.h"
#include "support/LayersAnimate.h"
#include "ui/account/share/VLShareOpusBarView.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLGiftMoneyView.h"

#include <gtest/gtest.h>

namespace {

using Decision = platform::PlatformAppSimulator::Decision;
using Request = platform::PlatformAppSimulator::Request;

// The id given to each work here. It comes back as /play/6001 in the shared links and as id 6001
// in the position request.
constexpr int64_t kKid = 6001;

class ShareBarTest : public AccountScreenFixture {
protected:
    // The order matters: the neighbours have to be installed before VLNeighbours makes the bar.
    // The position is cleared, so an upload sends none unless a test sets one.
    void SetUp() override {
        AccountScreenFixture::SetUp();
        GiftsNeighbours::install();
        CLLocationManager::setPositionForTesting(std::nullopt);
        logInAs("10001");
        info().nickName = "lyra";
        // In this state the first upload shows the text that promises 10 coins; once
        // updateRewardDate has been called, the plain recommendation takes its place.
        DBManagerFactory::getConfigDBManager()->setIsNewUser(true);
        DBManagerFactory::getConfigDBManager()->updateNewUserLastStartDate();
        // The cast gives null if the factory made some other view. The assertion then fails SetUp,
        // and gtest skips the test body instead of running it on a null bar.
        bar = std::dynamic_pointer_cast<VLShareOpusBarView>(VLNeighbours::shared().makeShareOpusBarView());
        ASSERT_TRUE(bar) << "the neighbours make the real bar";
        // Starting hidden means that a visible bar later can only come from a posted work.
        bar->setHidden(true);
        root->view()->addSubview(bar);
    }
    // The loop gives up after counting 30 s in steps of 0.1 s, so an animation that never ends
    // cannot hang the run.
    void TearDown() override {
        // The red envelope's entrance holds it until it has played.
        for (double spent = 0; spent < 30 && layersAnimate(*window); spent += 0.1)
            wait(0.1);
        bar.reset();
        CLLocationManager::setPositionForTesting(std::nullopt);
        AccountScreenFixture::TearDown();
    }

    // is_video selects the form of the share. With an empty intro, the QQ and Weibo texts are
    // built around the work's name; otherwise they use the intro.
    static std::shared_ptr<MyOpusInfo> work(const std::string& name, const std::string& intro, bool video) {
        auto opus = std::make_shared<MyOpusInfo>();
        opus->name = name;
        opus->intro = intro;
        opus->is_video = video;
        opus->kid = kKid;
        return opus;
    }
    // The work travels as the notification's object. The half second spent here counts towards the
    // bar's 30 s, which the closing test includes in its sums.
    void postUpload(const std::shared_ptr<MyOpusInfo>& opus) {
        NSNotificationCenter::defaultCenter().postNotificationName(VLShareOpusBarView::kUploadOpusSuccess,
                                                                   opus);
        wait(0.5);
    }
    // Taps a share button and waits for its platform's answer.
    void share(long tag) {
        tap(bar->shareButton(tag));
        drain(1.0);
    }
    // Gives an empty request when the app has received none, so the field checks fail instead of
    // back() running on an empty list. Otherwise the result refers to the app's own list: read it
    // before the next share to the same app.
    const Request& lastRequest(const platform::PlatformAppSimulator& app) {
        static const Request none;
        return app.requests().empty() ? none : app.requests().back();
    }
    // Picks the reports of shares out of everything the service has seen; a target must contain
    // both the path and the action to count.
    std::vector<std::string> shareLines() {
        std::vector<std::string> lines;
        for (const auto& request : seen())
            if (request.target.find("/belto.pl") != std::string::npos &&
                request.target.find("ACT:5002") != std::string::npos)
                lines.push_back(request.target);
        return lines;
    }
    // Looks only at the window's direct subviews; an envelope nested deeper would not be found.
    bool giftMoneyShown() {
        for (const auto& view : window->subviews())
            if (std::dynamic_pointer_cast<VLGiftMoneyView>(view))
                return true;
        return false;
    }

    std::shared_ptr<VLShareOpusBarView> bar;
};

TEST_F(ShareBarTest, textsFollowTheDaysRewardAndALongNameIsCutToHalfThePanel) {
    postUpload(work("晴天", "", false));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->backgroundView()->frame().origin.y, 0);
    EXPECT_EQ(bar->titleLabel()->text(), "上传成功，");
    EXPECT_EQ(bar->titleLabel2()->text(), "分享作品将获得10金币奖励！");

    // From here on today's reward counts as given, so the next upload must not promise coins.
    DBManagerFactory::getConfigDBManager()->updateRewardDate();
    std::string longName(60, 'w');
    postUpload(work(longName, "", false));
    EXPECT_EQ(bar->titleLabel()->text(), "上传《" + longName);
    EXPECT_EQ(bar->titleLabel2()->text(), "》成功，推荐分享到：");
    // Sixty letters are wider than half the panel, so the first label's frame stops at exactly
    // half and the second label begins where it ends. Only the frame is cut; the label's text
    // keeps the whole name.
    double half = bar->backgroundView()->frame().size.width / 2;
    EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().size.width, half);
    EXPECT_DOUBLE_EQ(bar->titleLabel2()->frame().origin.x, bar->titleLabel()->frame().origin.x + half);
}

// From the first post the waits add up to 0.5 + 19.5 + 0.5 + 9.5 = 30 s with the bar still open,
// and one second later it is closed. Had the second upload at 20 s restarted the count, the bar
// would have stayed until about 50 s.
TEST_F(ShareBarTest, closesThirtySecondsAfterItsFirstShowingAndOnALoginChange) {
    postUpload(work("晴天", "", false));
    wait(19.5);
    postUpload(work("晴天", "", false));
    wait(9.5);
    EXPECT_FALSE(bar->isHidden());
    wait(1.0);
    EXPECT_TRUE(bar->isHidden()) << "30 s after the first showing";

    postUpload(work("晴天", "", false));
    ASSERT_FALSE(bar->isHidden());
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged",
                                                               NSNumber::numberWithBool(false));
    wait(0.5);
    EXPECT_TRUE(bar->isHidden());
    // Cancelling a bar that has already closed must leave it closed.
    tap(bar->cancelButton());
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ShareBarTest, eachButtonSharesTheWorkAsItsPlatformReceivesIt) {
    // The take holds its name as written, and every platform receives it so.
    const std::string name = "晴天+2 %2B";
    // Any URL decoding on the way would show in this name: the plus would become a space and %2B
    // would become a plus.
    postUpload(work(name, "", false));
    share(VLShareOpusBarView::kWeiXinTag);
    const auto& chat = lastRequest(m_wechat);
    EXPECT_EQ(chat.field("media"), "music") << "type 1: an audio work";
    EXPECT_EQ(chat.field("scene"), "0");
    EXPECT_EQ(chat.field("title"), name);
    EXPECT_EQ(chat.field("description"), "lyra");
    EXPECT_NE(chat.field("url").find("/play/6001?source=WXSceneSession"), std::string::npos)
        << chat.field("url");
    share(VLShareOpusBarView::kWeiXinFriendsTag);
    EXPECT_EQ(lastRequest(m_wechat).field("scene"), "1");
    EXPECT_NE(lastRequest(m_wechat).field("url").find("?source=WXSceneTimeline"), std::string::npos);

    share(VLShareOpusBarView::kQQTag);
    // The two apps number the types in opposite ways: audio is 1 for WeChat and 0 for QQ, and
    // video is 0 for WeChat and 1 for QQ.
    const auto& qq = lastRequest(m_qq);
    EXPECT_EQ(qq.field("target"), "qq");
    EXPECT_EQ(qq.field("kind"), "audio") << "type 0: an audio work";
    EXPECT_NE(qq.field("url").find("/play/6001?source=qq"), std::string::npos) << qq.field("url");
    EXPECT_EQ(qq.field("description"), "来听听我唱的歌《" + name + "》，请大家支持我呦！");
    share(VLShareOpusBarView::kQZoneTag);
    EXPECT_EQ(lastRequest(m_qq).field("target"), "qzone");
    EXPECT_NE(lastRequest(m_qq).field("url").find("?source=qqzone"), std::string::npos);

    share(VLShareOpusBarView::kSinaTag);
    std::string text = lastRequest(m_weibo).field("text");
    // rfind with position 0 tests for a prefix. Before the link label, the standard sentence is
    // followed by a further exclamation mark, while an introduction is followed by a space.
    EXPECT_EQ(text.rfind("来听听我唱的歌《" + name + "》，请大家支持我呦！！试听地址>>>", 0), 0u) << text;
    EXPECT_NE(text.find("/play/6001?source=sinaweibo（通过#澜韵#录制）"), std::string::npos) << text;

    // A video work with an introduction.
    postUpload(work("晴天", "我的歌", true));
    share(VLShareOpusBarView::kWeiXinTag);
    EXPECT_EQ(lastRequest(m_wechat).field("media"), "video");
    share(VLShareOpusBarView::kQQTag);
    EXPECT_EQ(lastRequest(m_qq).field("kind"), "video");
    EXPECT_EQ(lastRequest(m_qq).field("description"), "我的歌");
    share(VLShareOpusBarView::kSinaTag);
    EXPECT_EQ(lastRequest(m_weibo).field("text").rfind("我的歌 试听地址>>>", 0), 0u);
}

TEST_F(ShareBarTest, missingOrOldAppsGetTheirAlerts) {
    postUpload(work("晴天", "", false));
    struct Case {
        platform::PlatformAppSimulator* app;
        int version;
        long tag;
        const char* message;
    };
    const Case cases[] = {
        {&m_qq, 0, VLShareOpusBarView::kQQTag, "您还未安装QQ"},
        {&m_qq, 1, VLShareOpusBarView::kQZoneTag, "您当前的QQ版本不支持分享，请升级后再试！"},
        {&m_wechat, 0, VLShareOpusBarView::kWeiXinTag, "您还未安装微信"},
        {&m_wechat, 1, VLShareOpusBarView::kWeiXinFriendsTag, "您当前微信版本不支持分享，请升级后再试！"},
    };
    // Version 0 leaves the app uninstalled, and version 1 installs one too old to share. Each
    // round ends with a plain install, so the next case starts with a working app.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        c.app->uninstall();
        if (c.version > 0)
            c.app->install(c.version);
        c.app->clearRequests();
        tap(bar->shareButton(c.tag));
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(shownAlert() ? shownAlert()->title() : "", "提示");
        answerAlert(0);
        EXPECT_TRUE(c.app->requests().empty());
        c.app->uninstall();
        c.app->install();
    }
}

TEST_F(ShareBarTest, aSuccessfulShareRewardsReportsAndShowsTheEnvelopeEvenWhenAlreadyRewarded) {
    ASSERT_TRUE(VLConfig::parseConfigWithString("EnableHappyNewYear=YES"));
    postUpload(work("晴天", "", false));
    // Scripts only the next QQ answer; the Weibo share further down gets the simulator's usual
    // one.
    m_qq.scriptNext({Decision::Cancel, -1, {}});
    share(VLShareOpusBarView::kQQTag);
    EXPECT_FALSE(DBManagerFactory::getConfigDBManager()->alreadyReward())
        << "a cancelled share changes nothing";
    EXPECT_TRUE(shareLines().empty());
    EXPECT_FALSE(giftMoneyShown());

    DBManagerFactory::getConfigDBManager()->updateRewardDate();
    share(VLShareOpusBarView::kSinaTag);
    // The envelope and the report arrive independently, so the wait covers both.
    ASSERT_TRUE(settle([&] { return giftMoneyShown() && !shareLines().empty(); }));
    EXPECT_TRUE(DBManagerFactory::getConfigDBManager()->alreadyReward());
    EXPECT_TRUE(hudShows(std::string("loading:") + VLGiftMoneyView::kLoadingText));
    auto lines = shareLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("TYPE:SHARE"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("AUTO:0&PLAT:sinaweibo"), std::string::npos) << lines[0];
}

TEST_F(ShareBarTest, theWorksPositionReachesTheServiceOnlyWhenThereIsOne) {
    postUpload(work("晴天", "", false));
    // Gives a request that should not exist time to arrive before the count is checked.
    drain(1.0);
    EXPECT_EQ(seenWith("/WorkLbs"), 0u) << "no position, nothing sent";

    CLLocationManager::setPositionForTesting(CLLocationCoordinate2D{22.5430961, 114.0578652});
    postUpload(work("晴天", "", false));
    ASSERT_TRUE(settle([&] { return seenWith("/WorkLbs") > 0; }));
    EXPECT_EQ(received("/WorkLbs", "act"), "locate");
    // Coordinates go out with six decimals: 22.5430961 becomes 22.543096 and 114.0578652 becomes
    // 114.057865.
    EXPECT_EQ(received("/WorkLbs", "lat"), "22.543096");
    EXPECT_EQ(received("/WorkLbs", "lon"), "114.057865");
    EXPECT_EQ(received("/WorkLbs", "id"), "6001");
    EXPECT_EQ(received("/WorkLbs", "uid"), "10001");
}

TEST_F(ShareBarTest, anythingButAWorkUnderTheUploadNameIsIgnored) {
    // With a position set, an object wrongly taken for a work would also show up as a /WorkLbs
    // request.
    CLLocationManager::setPositionForTesting(CLLocationCoordinate2D{22.5430961, 114.0578652});
    auto song = std::make_shared<MySongInfo>();
    song->name = "晴天";
    const std::vector<std::shared_ptr<void>> strangers = {nullptr, NSNumber::numberWithBool(true), song,
                                                          std::make_shared<std::string>("晴天")};
    for (const auto& object : strangers) {
        NSNotificationCenter::defaultCenter().postNotificationName(VLShareOpusBarView::kUploadOpusSuccess,
                                                                   object);
        wait(0.5);
        EXPECT_TRUE(bar->isHidden());
    }
    drain(1.0);
    EXPECT_EQ(seenWith("/WorkLbs"), 0u) << "no work, no position sent";

    // A copy of a work is a work too.
    auto copy = std::make_shared<MyOpusInfo>(*work("晴天", "", false));
    // The copy is a new object with its own address, so the bar has to accept it for what it is
    // and not as an object it already knows.
    postUpload(copy);
    EXPECT_FALSE(bar->isHidden());
}

} // namespace
