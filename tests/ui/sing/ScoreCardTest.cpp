/*
 * Checks the score card over the finish screen: its sentence and layout, how it opens and closes,
 * and what each share target receives. A share runs from the card's sheet through the share front
 * to a simulated app, whose answer comes back by URL scheme to that platform's manager; an
 * accepted one then appears as a statistics request at the service. The song tests call songTake
 * before openCard, so that score and percentage are settled when the card appears. The simulators
 * and the service keep lists of requests that grow during a test, so checks clear them or count
 * from a noted length.
 */
#include "FinishScreenFixture.h"

#include "base/ServiceProfile.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/account/share/ShareManagerNeighbour.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"
#include "ui/account/share/WeiXinApiManager.h"
#include "ui/sing/VLShowScoreView.h"
#include "ui/sing/VLTurningAideView.h"

namespace {

using Decision = platform::PlatformAppSimulator::Decision;

// The score card over a finish screen, with the three platform apps on this
// machine and the share front installed as the app installs it.
class ScoreCardTest : public FinishScreenFixture {
protected:
    void SetUp() override {
        FinishScreenFixture::SetUp();
        auto profile = ServiceProfile::current();
        platform::WXApi::registerApp(profile->constant("wechat_app_id"));
        platform::WeiboSDK::registerApp(profile->constant("weibo_app_key"));
        auto& app = UIApplication::sharedApplication();
        // The app's answer arrives as a URL, and the scheme decides which manager gets it. The
        // schemes differ in form: the bare id for WeChat, "tencent" before the id for QQ, "wb"
        // before the key for Weibo. A scheme that does not match its app would leave the share
        // without an answer.
        app.registerURLSchemeHandler(profile->constant("wechat_app_id"), [](const std::string& url) {
            return platform::WXApi::handleOpenURL(url, WeiXinApiManager::defaultManager());
        });
        app.registerURLSchemeHandler("tencent" + profile->constant("qq_app_id"), [](const std::string& url) {
            return platform::QQApiInterface::handleOpenURL(url, TencentApiManager::defaultManager());
        });
        app.registerURLSchemeHandler("wb" + profile->constant("weibo_app_key"), [](const std::string& url) {
            return platform::WeiboSDK::handleOpenURL(url, SinaWeiboApiManager::defaultManager());
        });
        m_wechat.install();
        m_qq.install();
        m_weibo.install();
        VLNeighbours::shared().setShareManager(std::make_shared<ShareManagerNeighbour>());
        // The name the card must show for the singer.
        LoginManager::defaultManager().loginDataInfo().nickName = "lyra";
    }
    // The SDKs and the application object are shared by the whole process, so what SetUp
    // registered has to be undone here, or it would reach into the next test.
    void TearDown() override {
        m_wechat.uninstall();
        m_qq.uninstall();
        m_weibo.uninstall();
        platform::WXApi::resetForTesting();
        platform::WeiboSDK::resetForTesting();
        platform::QQApiInterface::resetForTesting();
        FinishScreenFixture::TearDown();
        UIApplication::sharedApplication().resetForTesting();
    }

    // A song take with its score handed over, the service answering 200 and 150.
    void songTake(int64_t points) {
        // Queued before the finish screen exists, so that its query meets this reply. 150 of 200
        // beaten gives the 75 percent awaited below.
        service().scriptNext("user_percent", "/zuk/mobile/UserPercent",
                             devservice::ScriptedReply(200, R"({"result":"ok","total":200,"lower":150})"));
        open(downloaded(kLrcSong));
        ASSERT_TRUE(waitForStatus(1));
        sing(2.0);
        screen->closeView();
        finish = VLFinishSingViewController::initWithSongInfo(screen->songInfo(), false, 2000, 0, 60000);
        // The score is handed over before the push, so it is in place when the screen appears.
        finish->setTotalPoint(points);
        navigation->pushViewController(finish, false);
        platform::RunLoop::main().runPending();
        // Waits for the percentage while the clock stands. The card, which needs the clock to
        // move, therefore cannot open before the figure is there.
        ASSERT_TRUE(runUntil([&] { return finish->recordInfo()->uiDefeat == 75; }, 10));
    }
    // The card comes up by itself a second after the screen appears.
    std::shared_ptr<VLShowScoreView> openCard() {
        // One second until the card comes up and half a second for it to grow to full size.
        passTime(1.5);
        auto card = finish->showScoreView();
        // An EXPECT, because googletest's ASSERT macros cannot be used in a function that returns
        // a value. The card may thus come back null, and callers assert it themselves.
        EXPECT_TRUE(card && !card->isHidden());
        return card;
    }
    // Chooses an item of the share sheet and lets the platform answer.
    void choose(const std::shared_ptr<VLShowScoreView>& card, long index) {
        // The index is the cell's place among the scroll view's subviews: 0 and 1 are the two
        // WeChat targets, 2 and 3 the two of QQ, 4 is Weibo. It holds as long as the cells are the
        // first children, in that order.
        tap(*card->shareButton());
        ASSERT_TRUE(card->sheetView());
        passTime(0.6);
        auto cell = std::dynamic_pointer_cast<VLActionSheetCell>(
            card->sheetView()->scrollView()->subviews()[size_t(index)]);
        ASSERT_TRUE(cell);
        tap(*cell->iconBtnView());
        // Alternates the two kinds of time. The condition is never true, so each runUntil uses up
        // its 0.05 s while the clock stands, and passTime then moves the clock by 0.1. Ten rounds
        // let an answer through that needs both the run loop and timers.
        for (int i = 0; i < 10; ++i) {
            runUntil([] { return false; }, 0.05);
            passTime(0.1);
        }
    }
    // Points into the app's own list, so the result is to be used before another request arrives
    // or the list is cleared.
    static const platform::PlatformAppSimulator::Request* last(const platform::PlatformAppSimulator& app) {
        return app.requests().empty() ? nullptr : &app.requests().back();
    }
    // Keeps the statistics requests that name a platform and cuts each down to the part from
    // "AUTO:" on. A target with "PLAT:" must hold "AUTO:" too, since substr throws when the search
    // finds nothing.
    std::vector<std::string> shareLines() {
        std::vector<std::string> out;
        for (const auto& request : service().requests().all())
            if (request.role == "statistics" && request.target.find("PLAT:") != std::string::npos)
                out.push_back(request.target.substr(request.target.find("AUTO:")));
        return out;
    }
    std::string site() const { return ServiceProfile::current()->baseUrl("share"); }

    platform::WeChatAppSimulator m_wechat;
    platform::QQAppSimulator m_qq;
    platform::WeiboAppSimulator m_weibo;
};

TEST_F(ScoreCardTest, theSentenceFollowsTheBandsOfTheShareBeaten) {
    // The values sit on both sides of each edge: the bands end at 30, 60 and 80, and 81 opens the
    // last. A negative share falls into the lowest band but is still printed as it is, "-5%".
    const struct {
        int64_t percent;
        const char* ending;
    } cases[] = {{-5, "我唱歌要命啊！"},       {0, "我唱歌要命啊！"}, {30, "我唱歌要命啊！"},
                 {31, "不是好歌手"},           {60, "不是好歌手"},    {61, "再努力下就能当歌手了"},
                 {80, "再努力下就能当歌手了"}, {81, "走向人生巅峰"}};
    for (const auto& c : cases) {
        const std::string text = VLShowScoreView::detailTextWithDefeatPercent(c.percent);
        // A result of 0 from rfind with start 0 means that the text begins with this string.
        EXPECT_EQ(
            text.rfind("我击败了<font color='#07d37f'>" + std::to_string(c.percent) + "%</font>的K友，\n", 0),
            0u)
            << text;
        EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending) << c.percent;
    }
}

TEST_F(ScoreCardTest, aSongsCardGrowsFromTheShareButtonWithTheTakeAndShrinksBackOnATap) {
    songTake(321);
    auto card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->closedFrame(), finish->shareButton()->frame());
    const CGSize screenSize = UIScreen::mainScreen().bounds().size;
    // Margins of 40 on either side and a fixed height, centred: on a 320 by 568 screen the card
    // would lie at 40, 132 and measure 240 by 304.
    EXPECT_EQ(card->shareView()->frame(),
              CGRectMake(40, (screenSize.height - 304) / 2, screenSize.width - 80, 304));
    EXPECT_FALSE(card->detailLabel()->isHidden());
    // The plain text drops the font markup; 75 lies in the band from 61 to 80.
    EXPECT_EQ(card->detailLabel()->plainText(), "我击败了75%的K友，\n不愧是人才啊，\n再努力下就能当歌手了");
    EXPECT_EQ(card->userNameLabel()->text(), "lyra");
    EXPECT_EQ(card->workNameLabel()->text(), finish->songInfo()->name.value_or(""));
    EXPECT_EQ(card->pointLabel()->text(), "321分");
    EXPECT_EQ(finish->recordInfo()->uiPoints, 321);

    // A tap on the card outside its buttons closes it.
    frame();
    // Halfway across and 60 below the top edge, a spot that no button covers.
    touch.tap(CGPointMake(CGRectGetMidX(card->shareView()->frame()),
                          CGRectGetMinY(card->shareView()->frame()) + 60));
    // The texts vanish with the tap itself, while the frame takes time to shrink to the share
    // button.
    EXPECT_TRUE(card->detailLabel()->isHidden());
    passTime(0.4);
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(card->shareView()->frame(), card->closedFrame());
}

TEST_F(ScoreCardTest, aFreeSingingCardIsShorterAndNamesNoSongOrScore) {
    singAndFinish(nullptr, 1.0);
    auto card = openCard();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isFreeSing());
    // 80 less than the card of a song.
    EXPECT_DOUBLE_EQ(card->shareView()->frame().size.height, 224);
    EXPECT_EQ(card->detailLabel()->plainText(), "演唱了一首新歌");
    // The song's labels are made transparent rather than hidden, so alpha is what tells.
    EXPECT_DOUBLE_EQ(card->workNameLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(card->pointLabel()->alpha(), 0);
}

TEST_F(ScoreCardTest, eachShareReachesItsAppWithTheCardAndOnlyASuccessIsCounted) {
    songTake(321);
    auto card = openCard();
    ASSERT_TRUE(card);
    // The card's sentence with its line breaks taken out, which is how the apps receive it.
    const std::string sentence = "我击败了75%的K友，不愧是人才啊，再努力下就能当歌手了";
    const std::string name = finish->songInfo()->name.value_or("");
    struct Case {
        long index;
        platform::PlatformAppSimulator* app;
        std::map<std::string, std::string> fields;
        const char* line;
    };
    // Only the fields listed are compared. The punctuation differs by platform: a plain comma
    // follows the title for WeChat and Weibo, a full-width one for QQ.
    const Case cases[] = {
        {0,
         &m_wechat,
         {{"media", "image"}, {"scene", "0"}, {"title", "我在 澜韵 演唱了《" + name + "》," + sentence}},
         "AUTO:0&PLAT:WxSession"},
        {1, &m_wechat, {{"media", "image"}, {"scene", "1"}}, "AUTO:0&PLAT:WxTimeline"},
        {2,
         &m_qq,
         {{"target", "qq"},
          {"title", "澜韵"},
          {"description", "我在 澜韵 演唱了《" + name + "》，" + sentence}},
         "AUTO:0&PLAT:qq"},
        {3, &m_qq, {{"target", "qzone"}, {"url", site()}}, "AUTO:0&PLAT:qqzone"},
        {4,
         &m_weibo,
         {{"text", "我在#澜韵#演唱了《" + name + "》," + sentence + " 澜韵下载地址>>>" + site()}},
         "AUTO:0&PLAT:sinaweibo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Cancelled first: nothing is counted.
        c.app->clearRequests();
        // Scripts the next answer only; the second share below gets the simulator's own answer, an
        // acceptance.
        c.app->scriptNext({Decision::Cancel, -1, {}});
        const size_t linesBefore = shareLines().size();
        choose(card, c.index);
        ASSERT_TRUE(last(*c.app));
        for (const auto& [field, value] : c.fields)
            EXPECT_EQ(last(*c.app)->field(field), value) << field;
        // choose has already let time pass for the answer, so an unchanged count means that the
        // cancelled share was not counted.
        EXPECT_EQ(shareLines().size(), linesBefore);
        // Accepted: counted once with its platform.
        choose(card, c.index);
        ASSERT_TRUE(runUntil([&] { return shareLines().size() == linesBefore + 1; }, 10));
        EXPECT_NE(shareLines().back().find(c.line), std::string::npos) << shareLines().back();
    }
    // The picture shared is the card without its button bar, at the screen's scale.
    auto picture = card->shareImage();
    ASSERT_TRUE(picture);
    const CGSize cardSize = card->shareView()->frame().size;
    EXPECT_DOUBLE_EQ(picture->size().width, cardSize.width);
    // The size is in points, with the pixel density held apart in scale, so it compares directly
    // with the card's frame.
    EXPECT_DOUBLE_EQ(picture->size().height, cardSize.height - VLShowScoreView::kBarHeight);
    EXPECT_DOUBLE_EQ(picture->scale(), UIScreen::mainScreen().scale());
    EXPECT_FALSE(card->closeIcon()->isHidden()) << "the icon is back after the picture";
}

TEST_F(ScoreCardTest, aMissingOrOldAppIsToldAndNothingIsShared) {
    songTake(321);
    auto card = openCard();
    ASSERT_TRUE(card);
    struct Case {
        platform::PlatformAppSimulator* app;
        int version;
        long index;
        const char* message;
    };
    // Version 0 stands for an app that is absent, version 1 for one too old to share. Each app is
    // tried through both of its targets.
    const Case cases[] = {
        {&m_wechat, 0, 0, "您还未安装微信"},
        {&m_wechat, 1, 1, "您当前微信版本不支持分享，请升级后再试！"},
        {&m_qq, 0, 2, "您还未安装QQ"},
        {&m_qq, 1, 3, "您当前的QQ版本不支持分享，请升级后再试！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // SetUp has installed a current app, which must go before the case's own state can be set.
        c.app->uninstall();
        if (c.version > 0)
            c.app->install(c.version);
        c.app->clearRequests();
        choose(card, c.index);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "提示");
        EXPECT_EQ(shownAlert()->message(), c.message);
        tapAlertButton("确定");
        EXPECT_TRUE(c.app->requests().empty());
        // Puts a current app back, so that no case inherits the state of the one before.
        c.app->uninstall();
        c.app->install();
    }
}

TEST_F(ScoreCardTest, aTapWithTheSheetOpenClosesBothAndTheTuningButtonOpensThePanel) {
    songTake(321);
    auto card = openCard();
    ASSERT_TRUE(card);
    tap(*card->shareButton());
    // Held here so that the sheet can still be examined after the card has closed.
    auto sheet = card->sheetView();
    ASSERT_TRUE(sheet);
    passTime(0.6);
    card->tapGestureClick();
    // The sheet is gone at once, whereas the card still needs its closing animation.
    EXPECT_FALSE(sheet->superview());
    passTime(0.4);
    EXPECT_TRUE(card->isHidden());

    // Opens the card again by way of the finish screen, as it does not come up a second time by
    // itself.
    finish->shareButtonClick();
    passTime(0.5);
    tap(*card->toningButton());
    passTime(0.8);
    EXPECT_TRUE(card->isHidden());
    ASSERT_TRUE(finish->turnView());
    EXPECT_FALSE(finish->turnView()->isHidden());
    // An origin of 0 shows the panel fully in place after its 0.8 s, not halfway through its
    // movement.
    EXPECT_DOUBLE_EQ(finish->turnView()->frame().origin.y, 0);
}

} // namespace
