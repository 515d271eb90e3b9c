#include "PlayCenterScreenFixture.h"
#include "ShareAppsOnMachine.h"

#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLWorkPopularView.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kAudioWork = 5002; // Lyra's, one picture
constexpr int64_t kVideoWork = 5003; // Cai's "Rain"
constexpr const char* kBo = "10002";
constexpr const char* kCai = "10003";
constexpr const char* kLyra = "10001";
constexpr const char* kAudioTitle = "Blue Sky 1+1 100%";
constexpr const char* kLoginPrompt = "您还没有登录，现在去登录?";

// One value of a query as the request carried it, decoded.
std::string queryValue(const std::string& target, const std::string& key) {
    for (size_t at = target.find('?'); at != std::string::npos; at = target.find('&', at + 1)) {
        const std::string pair = target.substr(at + 1, target.find('&', at + 1) - at - 1);
        if (pair.rfind(key + "=", 0) == 0)
            return stringDecode(pair.substr(key.size() + 1)).value_or("");
    }
    return "";
}

class PlayCenterShareTest : public PlayCenterScreenFixture {
protected:
    void SetUp() override {
        PlayCenterScreenFixture::SetUp();
        ASSERT_TRUE(VLConfig::parseConfigWithString("EnableShare=YES\nEnableHappyNewYear=NO"));
        // The configuration switches the log by its own key; the Weibo failure is read from it.
        VLLog::setShouldWriteLog(true);
        apps.install(delegate);
        VLNeighbours::shared().setGiftMoneyPresenter(
            [this](const std::shared_ptr<UIView>& view, bool, std::function<void()> success) {
                redPacketViews.push_back(view);
                if (success)
                    success();
            });
        // Names and titles come escaped; these read differently decoded twice or not at all.
        community().execute("UPDATE profiles SET nickname = 'Cai 彩云' WHERE uid = ?", {kCai});
        community().execute("UPDATE community_works SET title = ? WHERE id = ?",
                            {kAudioTitle, std::to_string(kAudioWork)});
        logInAs(kLyra);
    }
    void TearDown() override {
        apps.uninstall();
        PlayCenterScreenFixture::TearDown();
    }

    devservice::CommunityStore community() { return devservice::CommunityStore(service().state()); }
    void logInAs(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
    }

    // A tap on the tab bar's share button, and the new sheet once it stands
    // (slid up, its backdrop dimmed); nothing when the tap opened none. The
    // sheet of the share before may still be held: it is not the new one.
    std::shared_ptr<VLActionSheet> openSheet() {
        const auto before = playCenter()->shareSheet();
        frame();
        touch.tap(*playCenter()->shareBtn());
        const auto stands = [&] {
            auto sheet = playCenter()->shareSheet();
            return sheet && sheet != before && sheet->window() && !layersAnimate(*sheet);
        };
        for (int step = 0; step < 40 && !stands(); ++step)
            touch.wait(0.05);
        return stands() ? playCenter()->shareSheet() : nullptr;
    }
    // A tap on an item of the open sheet; the sheet slides away and leaves
    // the screen once the tap has reached its item.
    void choose(long item) {
        auto sheet = playCenter()->shareSheet();
        ASSERT_TRUE(sheet);
        std::vector<std::shared_ptr<VLActionSheetCell>> cells;
        for (const auto& view : sheet->scrollView()->subviews())
            if (auto cell = std::dynamic_pointer_cast<VLActionSheetCell>(view))
                cells.push_back(cell);
        ASSERT_LT(item, static_cast<long>(cells.size()));
        frame();
        touch.tap(*cells[item]->iconBtnView());
        for (int step = 0; step < 40 && sheet->superview(); ++step)
            touch.wait(0.05);
        EXPECT_FALSE(sheet->superview()) << "the tap on item " << item << " left the sheet standing";
    }
    // Lets the platform's answer come back, the report reach the stand-in
    // and the stand-in's answer come back (the card's counter rises then).
    // A share may first fetch a picture over the network, in real time, and
    // the platform answers on the clock after it: the clock goes on in small
    // steps until the counter has risen.
    // False, and what was reached, when it never settles.
    ::testing::AssertionResult settleShare(size_t reports, int64_t counterAfter) {
        const auto settled = [&] { return shareReports().size() >= reports && shareCounter() >= counterAfter; };
        for (int step = 0; step < 600 && !settled(); ++step) {
            runUntil(settled, 0.05);
            touch.wait(0.05);
        }
        touch.wait(0.1);
        if (settled())
            return ::testing::AssertionSuccess();
        auto sheet = playCenter()->shareSheet();
        return ::testing::AssertionFailure()
               << "the share never settled: " << apps.requestCount() << " platform requests, "
               << shareReports().size() << " of " << reports << " reports, counter " << shareCounter()
               << " of " << counterAfter << ", work on show " << currentWid() << ", sheet "
               << (sheet ? (sheet->superview() ? "still standing" : "detached") : "gone");
    }

    // The share reports that reached the stand-in: "<id>:<platform>".
    std::vector<std::string> shareReports() {
        std::vector<std::string> out;
        for (const auto& request : service().requests().all())
            if (request.path.ends_with("/workOperate") && queryValue(request.target, "act") == "trans")
                out.push_back(queryValue(request.target, "id") + ":" +
                              queryValue(request.target, "platform"));
        return out;
    }
    // The share statistics lines of the play centre: their platform names.
    std::vector<std::string> shareLogs() {
        std::vector<std::string> out;
        for (const auto& request : service().requests().all()) {
            const auto at = request.target.find("PLAT:");
            if (request.target.find("ACT:5004") == std::string::npos || at == std::string::npos)
                continue;
            const std::string rest = request.target.substr(at + 5);
            out.push_back(rest.substr(0, rest.find('&')));
        }
        return out;
    }
    int64_t shareCounter() const { return playCenter()->userInfoCell()->popularView()->forwardCount(); }
    size_t newYearChecks() {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.path.find("/redpack/iscj-") != std::string::npos;
        return count;
    }

    ShareAppsOnMachine apps;
    std::vector<std::shared_ptr<UIView>> redPacketViews;
};

// Five targets × own and another's work × audio and video, through the real
// wrappers to the simulators; every share succeeds, so each is followed by
// its statistics line, its report and the card's counter.
TEST_F(PlayCenterShareTest, eachTargetSharesTheWorkAsItsPlatformReceivesItAndReportsIt) {
    struct Target {
        long item;
        const char* source;
        const char* logged;
        const char* reported;
    };
    const Target targets[] = {{0, "WXSceneSession", "WxSession", "1"},
                              {1, "WXSceneTimeline", "WxTimeline", "2"},
                              {2, "qq", "qq", "4"},
                              {3, "qqzone", "qqzone", "3"},
                              {4, "sinaweibo", "sinaweibo", "5"}};
    struct Work {
        int64_t wid;
        const char* owner;
        const char* title;
        const char* ownerName;
        bool video;
    };
    const Work works[] = {{kAudioWork, kLyra, kAudioTitle, "Lyra", false},
                          {kVideoWork, kCai, "Rain", "Cai 彩云", true}};
    auto& cache = platform::WebImageCache::sharedImageCache();
    const std::string ownerBytes = content::PictureWriter::jpeg(24, 18, 9);
    auto ownerPicture = platform::WebImageCoder::decode(ownerBytes);
    const CGSize defaultSize = ShareAppsOnMachine::pixelSize(*imageFromCacheWithName("defaultImage"));
    open({kAudioWork, kVideoWork}, 0);
    size_t shares = 0;
    for (const Work& work : works) {
        if (work.wid == kVideoWork)
            playCenter()->playNextOpus();
        ASSERT_TRUE(waitUntilPlaying(work.wid));
        ASSERT_TRUE(runUntil([&] { return !playCenter()->opusDetailInfo().empty(); }));
        touch.wait(0.5);
        const std::string userpic = playCenter()->opusInfo()->userpic.value_or("");
        for (bool own : {true, false}) {
            logInAs(own ? work.owner : kBo);
            // The owner's picture is in the image cache for the own work only.
            cache.clearMemory();
            cache.clearDisk();
            if (own)
                cache.storeImage(ownerPicture, ownerBytes, userpic, false, true);
            for (const Target& target : targets) {
                SCOPED_TRACE(std::to_string(work.wid) + (own ? " own " : " other's ") + target.source);
                apps.clearRequests();
                const int64_t counter = shareCounter();
                ASSERT_TRUE(openSheet());
                EXPECT_EQ(playCenter()->shareOpusID(), work.wid);
                choose(target.item);
                EXPECT_TRUE(settleShare(++shares, counter + 1));
                if (shownAlert())
                    ADD_FAILURE() << "alert: " << shownAlert()->message();
                const std::string link =
                    "/play/" + std::to_string(work.wid) + "?source=" + std::string(target.source);
                if (target.item <= 1) {
                    ASSERT_EQ(apps.wechat.requests().size(), 1u);
                    const auto& sent = apps.wechat.requests()[0];
                    EXPECT_EQ(sent.field("scene"), target.item == 0 ? "0" : "1");
                    EXPECT_EQ(sent.field("media"), work.video ? "video" : "music");
                    EXPECT_EQ(sent.field("title"), work.title);
                    EXPECT_EQ(sent.field("description"), work.ownerName);
                    EXPECT_TRUE(sent.field("url").ends_with(link)) << sent.field("url");
                    EXPECT_EQ(ShareAppsOnMachine::pictureSize(sent, "thumb"),
                              own ? ShareAppsOnMachine::pixelSize(*ownerPicture) : defaultSize);
                } else if (target.item <= 3) {
                    ASSERT_EQ(apps.qq.requests().size(), 1u);
                    const auto& sent = apps.qq.requests()[0];
                    EXPECT_EQ(sent.field("target"), target.item == 2 ? "qq" : "qzone");
                    EXPECT_EQ(sent.field("kind"), work.video ? "video" : "audio");
                    EXPECT_EQ(sent.field("title"), work.title);
                    EXPECT_TRUE(sent.field("url").ends_with(link)) << sent.field("url");
                    EXPECT_EQ(sent.field("preview_url"), userpic);
                    EXPECT_EQ(sent.field("description"),
                              own ? "快来听听我唱的歌《" + std::string(work.title) + "》，请大家支持我哟！！"
                                  : "我分享了 " + std::string(work.ownerName) + " 唱的《" + work.title +
                                        "》，真是太棒了！！快来听听！！");
                } else {
                    ASSERT_EQ(apps.weibo.requests().size(), 1u);
                    const auto& sent = apps.weibo.requests()[0];
                    const std::string text = sent.field("text");
                    EXPECT_EQ(text.rfind(own ? "来听听我唱的歌《" + std::string(work.title) +
                                                   "》，请大家支持我呦！！试听地址>>>"
                                             : "我分享了@" + std::string(work.ownerName) + " 唱的歌《" +
                                                   work.title + "》，真的太棒了！！快来听听！！试听地址>>>",
                                         0),
                              0u)
                        << text;
                    EXPECT_TRUE(text.ends_with(link)) << text;
                }
                ASSERT_EQ(shareReports().size(), shares);
                EXPECT_EQ(shareReports().back(), std::to_string(work.wid) + ":" + target.reported);
                EXPECT_EQ(shareLogs().size(), shares);
                EXPECT_EQ(shareLogs().back(), target.logged);
                EXPECT_EQ(shareCounter(), counter + 1)
                    << "raised even when the stand-in refuses a second share within a minute";
            }
        }
    }
    EXPECT_TRUE(redPacketViews.size() == shares && redPacketViews.back() == playCenter()->view());
}

// The Weibo post carries the work's first cover as the stand-in's picture
// host serves it, fetched when the share is chosen.
TEST_F(PlayCenterShareTest, weiboCarriesTheFirstCoverFetchedFromThePictureHost) {
    const std::string cover = service().baseUrl("image") + "/pic/w5006.jpg";
    nlohmann::json information = {
        {"status", 200},   {"kid", kAudioWork}, {"uid", 10001}, {"title", "Blue%20Sky"},
        {"uname", "Lyra"}, {"userpic", ""},     {"type", 1},    {"piclist", {{{"path", cover}}}}};
    scriptApi(kBase, devservice::ScriptedReply(200, information.dump()));
    openAndPlay(kAudioWork);
    ASSERT_EQ(playCenter()->opusInfo()->firstOpusCover(), cover);
    platform::WebImageCache::sharedImageCache().clearMemory();
    platform::WebImageCache::sharedImageCache().clearDisk();
    const int64_t counter = shareCounter();
    openSheet();
    choose(4);
    EXPECT_TRUE(settleShare(1, counter + 1));
    ASSERT_EQ(apps.weibo.requests().size(), 1u);
    auto fetched = platform::WebImageCache::sharedImageCache().imageFromMemoryCache(cover);
    ASSERT_TRUE(fetched);
    EXPECT_GT(fetched->size().width, 0);
    EXPECT_EQ(ShareAppsOnMachine::pictureSize(apps.weibo.requests()[0], "image"),
              ShareAppsOnMachine::pixelSize(*fetched));
    EXPECT_EQ(shareReports(), std::vector<std::string>{"5002:5"});
}

// The mark on the share button: the day's first share stores the reward
// date and hides it; in the festive period the red packet's answer checks
// the new-year reward again.
TEST_F(PlayCenterShareTest, aShareStoresTheRewardDateHidesTheMarkAndOffersTheRedPacket) {
    ASSERT_FALSE(DBManagerFactory::getConfigDBManager()->alreadyReward());
    openAndPlay(kAudioWork);
    auto mark = playCenter()->shareBtnAnimatedView();
    ASSERT_TRUE(mark && !mark->isHidden());
    // The counter before the sheet: the report's answer may raise it before the sheet has gone.
    const int64_t counter = shareCounter();
    openSheet();
    choose(0);
    EXPECT_TRUE(settleShare(1, counter + 1));
    EXPECT_TRUE(DBManagerFactory::getConfigDBManager()->alreadyReward());
    EXPECT_TRUE(mark->isHidden());

    ASSERT_TRUE(VLConfig::parseConfigWithString("EnableHappyNewYear=YES"));
    playCenter()->checkNewYearReward();
    ASSERT_TRUE(runUntil([&] { return newYearChecks() > 0; }));
    touch.wait(0.2);
    const size_t checks = newYearChecks();
    openSheet();
    choose(1);
    EXPECT_TRUE(settleShare(2, counter + 2));
    EXPECT_TRUE(runUntil([&] { return newYearChecks() == checks + 1; }))
        << "the red packet's answer asks whether the reward can still be had";
}

TEST_F(PlayCenterShareTest, aFailedOrCancelledShareDoesNothingMore) {
    openAndPlay(kAudioWork);
    auto mark = playCenter()->shareBtnAnimatedView();
    const int64_t counter = shareCounter();
    struct Case {
        long item;
        platform::PlatformAppSimulator* app;
        ShareAppsOnMachine::Decision decision;
    };
    const Case cases[] = {{0, &apps.wechat, ShareAppsOnMachine::Decision::Cancel},
                          {3, &apps.qq, ShareAppsOnMachine::Decision::Refuse},
                          {4, &apps.weibo, ShareAppsOnMachine::Decision::Cancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        c.app->scriptNext({c.decision, -1, {}});
        openSheet();
        choose(c.item);
        touch.wait(1);
        EXPECT_EQ(c.app->requests().size(), 1u);
        c.app->clearRequests();
    }
    play(0.5);
    EXPECT_TRUE(shareReports().empty());
    EXPECT_TRUE(shareLogs().empty());
    EXPECT_EQ(shareCounter(), counter);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_FALSE(DBManagerFactory::getConfigDBManager()->alreadyReward());
    EXPECT_TRUE(redPacketViews.empty());
    EXPECT_NE(logText().find("分享失败"), std::string::npos) << "Weibo's failure is logged\n" << logText();
}

TEST_F(PlayCenterShareTest, aMissingOrOldAppIsToldAndNothingIsShared) {
    openAndPlay(kAudioWork);
    struct Case {
        long item;
        platform::PlatformAppSimulator* app;
        int version; // 0: not installed
        const char* alert;
    };
    const Case cases[] = {{0, &apps.wechat, 0, "您还未安装微信"},
                          {1, &apps.wechat, 1, "您当前微信版本不支持分享，请升级后再试！"},
                          {2, &apps.qq, 0, "您还未安装QQ"},
                          {3, &apps.qq, 1, "您当前的QQ版本不支持分享，请升级后再试！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        c.app->uninstall();
        if (c.version > 0)
            c.app->install(c.version);
        ASSERT_TRUE(openSheet());
        choose(c.item);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "提示");
        EXPECT_EQ(shownAlert()->message(), c.alert);
        tapAlertButton("确定");
        c.app->install();
    }
    EXPECT_EQ(apps.requestCount(), 0u);
    EXPECT_TRUE(shareReports().empty());
}

TEST_F(PlayCenterShareTest, loggedOutTheLoginPromptShowsAndNoSheet) {
    openAndPlay(kAudioWork);
    LoginManager::defaultManager().logout();
    platform::AlertStack::shared().reset();
    EXPECT_FALSE(openSheet());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), kLoginPrompt);
}

// The sheet holds the work that was on show when it opened: when the next
// work starts meanwhile, the link and the report both name the first, and
// the next work's card keeps its counter.
TEST_F(PlayCenterShareTest, theSharePinsTheWorkOnShowWhenTheSheetOpened) {
    open({kAudioWork, kVideoWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kAudioWork));
    ASSERT_TRUE(runUntil([&] { return !playCenter()->opusDetailInfo().empty(); }));
    touch.wait(0.5);
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    playCenter()->playNextOpus();
    ASSERT_TRUE(waitUntilPlaying(kVideoWork));
    ASSERT_TRUE(runUntil([&] { return playCenter()->opusInfo()->kid == kVideoWork; }));
    touch.wait(0.5);
    const int64_t counter = shareCounter();
    choose(0);
    EXPECT_TRUE(settleShare(1, 0));
    // The stand-in's answer to the report, which would raise the counter, has come back.
    ASSERT_TRUE(runUntil([] { return platform::HttpClient::shared().operations().empty(); }));
    touch.wait(0.1);
    ASSERT_EQ(apps.wechat.requests().size(), 1u);
    const auto& sent = apps.wechat.requests()[0];
    EXPECT_TRUE(sent.field("url").ends_with("/play/5002?source=WXSceneSession")) << sent.field("url");
    EXPECT_EQ(sent.field("title"), kAudioTitle);
    EXPECT_EQ(sent.field("media"), "music");
    EXPECT_EQ(shareReports(), std::vector<std::string>{"5002:1"});
    EXPECT_EQ(shareCounter(), counter) << "the card shows another work now";
}

} // namespace
