#include "ShellFixture.h"
#include "platform/net/WebViewStandIn.h"

#include "app/Web/VLWebViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "base/Tools/VLUmengManager.h"
#include "devservice/server/SharePageRoutes.h"
#include "platform/net/WebImageDownloader.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "support/RecordingPlayCenter.h"
#include "ui/Common/Views/VLActionSheetCell.h"

namespace {

// Writes down every share the screen asks for.
class WebShareRecorder : public IShareManager {
public:
    // Joins the arguments with bars in a fixed order, so one string comparison covers the whole
    // call. The image is noted only as present or not. The completion is never called, so the
    // caller hears no result.
    void shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                          const std::string& dataUrl, const std::string& description,
                          const std::shared_ptr<UIImage>& image, bool isToFriends, Completion) override {
        calls.push_back("wx " + std::to_string(type) + "|" + title + "|" + url + "|" + dataUrl + "|" +
                        description + "|" + (image ? "image" : "none") + "|" +
                        (isToFriends ? "friends" : "timeline"));
    }
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::string& imageUrl, bool isToZone,
                      Completion) override {
        calls.push_back("qq " + std::to_string(type) + "|" + title + "|" + url + "|" + description + "|" +
                        imageUrl + "|" + (isToZone ? "zone" : "friend"));
    }
    // Writes the same "qq" prefix as the overload above. Only the fifth field tells them apart:
    // "image" or "none" here, the picture's address there.
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::shared_ptr<UIImage>& image, bool isToZone,
                      Completion) override {
        calls.push_back("qq " + std::to_string(type) + "|" + title + "|" + url + "|" + description + "|" +
                        (image ? "image" : "none") + "|" + (isToZone ? "zone" : "friend"));
    }
    // Unlike the other shares, this one reports back, with false and before it returns. The check
    // allows for callers that pass no completion.
    void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                 Completion completion) override {
        calls.push_back("weibo " + text + "|" + (image ? "image" : "none"));
        if (completion)
            completion(false);
    }
    std::vector<std::string> calls;
};

class VLWebViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(web.setUp());
        platform::WebImageDownloader::sharedDownloader().resetForTesting();
        shares = std::make_shared<WebShareRecorder>();
        VLNeighbours::shared().setShareManager(shares);
        buildShell();
    }

    // Opens the screen on the address and waits for the page.
    std::shared_ptr<VLWebViewController> open(const std::string& url) {
        auto screen = VLWebViewController::initWithUrl(url, std::string("网页"));
        nav->pushViewController(screen, false);
        waitForPage(*screen);
        return screen;
    }
    // Polls the web view on the main run loop up to a limit of 30, then settles a little longer
    // for what follows the load. The result of runUntil is not looked at, so a page that never
    // finishes shows up in the caller's checks.
    void waitForPage(VLWebViewController& screen) {
        platform::RunLoop::main().runUntil([&] { return !screen.webView()->pWebView()->isLoading(); }, 30);
        settle(0.5);
    }
    static std::string evaluate(VLWebViewController& screen, const std::string& script) {
        return screen.webView()->pWebView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // Assigning location.href makes the page itself ask for the address. The closing 0 keeps the
    // script's value a plain number. The address sits between single quotes, so it must not
    // contain one.
    static void pageOpens(VLWebViewController& screen, const std::string& url) {
        evaluate(screen, "location.href = '" + url + "'; 0");
    }
    // Looks only at the direct subviews of the screen's view and gives null when no sheet is up,
    // so it also serves as the test for an open sheet.
    std::shared_ptr<VLActionSheet> shownSheet(VLWebViewController& screen) {
        for (const auto& view : screen.view()->subviews())
            if (auto sheet = std::dynamic_pointer_cast<VLActionSheet>(view))
                return sheet;
        return nullptr;
    }
    // The index counts the subviews of the sheet's scroll view from 0, and the sheet must already
    // be open. Settling and drawing a frame come before the tap, so that it meets a sheet that has
    // been laid out. A failed assertion leaves only this helper, not the calling test.
    void chooseSheetEntry(VLWebViewController& screen, long index) {
        auto sheet = shownSheet(screen);
        ASSERT_TRUE(sheet);
        settle(1);
        auto cell =
            std::dynamic_pointer_cast<VLActionSheetCell>(sheet->scrollView()->subviews()[size_t(index)]);
        ASSERT_TRUE(cell);
        frame();
        touch.tap(*cell->iconBtnView());
        settle(1);
    }

    WebViewStandIn web;
    // Shared with VLNeighbours, so the test reads the same list that the screen's shares are
    // written to.
    std::shared_ptr<WebShareRecorder> shares;
};

TEST_F(VLWebViewControllerTest, barButtonsFollowTheHistoryInBothLayouts) {
    web.put("/t/b.html", "<html><body>b</body></html>");
    web.put("/t/a.html", "<html><body style=\"margin:0\"><a href=\"b.html\" "
                         "style=\"display:block;height:200px\">to b</a></body></html>");
    auto screen = VLWebViewController::initWithUrl(web.url("/t/a.html"));
    EXPECT_FALSE(screen->backBtn()->isEnabled());
    EXPECT_FALSE(screen->forwardBtn()->isEnabled());
    nav->pushViewController(screen, false);
    waitForPage(*screen);
    EXPECT_FALSE(screen->backBtn()->isEnabled());

    // The web view starts at y 64 and the link fills the page's first 200 points, so it covers y
    // 64 to 264 and a tap at y 100 lands on it.
    touch.tap({100, 100});
    waitForPage(*screen);
    EXPECT_TRUE(screen->backBtn()->isEnabled());
    EXPECT_FALSE(screen->forwardBtn()->isEnabled());

    touch.tap(*screen->backBtn());
    waitForPage(*screen);
    EXPECT_FALSE(screen->backBtn()->isEnabled());
    EXPECT_TRUE(screen->forwardBtn()->isEnabled());
    EXPECT_EQ(screen->webView()->pWebView()->request().URL, web.url("/t/a.html"));

    // The heights add up: 64 + 454 = 518, where the 50 point bottom bar begins. Hiding the bar
    // gives its 50 points to the web view, 454 + 50 = 504, and showing it takes them back.
    EXPECT_EQ(screen->webView()->frame(), (CGRect{0, 64, 320, 454}));
    EXPECT_EQ(screen->bottomView()->frame(), (CGRect{0, 518, 320, 50}));
    screen->hideBottomView(true);
    EXPECT_EQ(screen->webView()->frame(), (CGRect{0, 64, 320, 504}));
    EXPECT_TRUE(screen->bottomView()->isHidden());
    screen->hideBottomView(false);
    EXPECT_EQ(screen->webView()->frame(), (CGRect{0, 64, 320, 454}));
}

TEST_F(VLWebViewControllerTest, servesTitleWorkAndUserCommands) {
    auto playCenter = std::make_shared<RecordingPlayCenter>();
    // The maker returns the same recorder however often it is called, so the test sees the plays
    // whenever the centre is made.
    VLNeighbours::shared().setPlayCenterMaker([playCenter] { return playCenter; });
    web.put("/t/plain.html", "<html><body>plain</body></html>");
    auto screen = open(web.url("/t/plain.html"));

    // The text is percent-escaped UTF-8, three bytes to a character, and must reach the title
    // decoded.
    pageOpens(*screen, "lyrano://pageTitle?text=%E6%AF%94%E8%B5%9B");
    EXPECT_EQ(screen->navItem()->title(), "比赛");

    // Starts from a known play source, which workDetail must then change to 10.
    VLUmengManager::setPlayUmengType(VLUmengManager::kPlaySourceOther);
    pageOpens(*screen, "lyrano://workDetail?kid=abc");
    settle();
    EXPECT_EQ(playCenter->played, std::vector<std::string>{"0"});
    EXPECT_EQ(VLUmengManager::playUmengType(), 10);

    pageOpens(*screen, "lyrano://userCenter?uid=10002");
    settle();
    // This command puts another page on top of the web screen, so it comes last. The cast gives
    // null if any other kind of page is on top.
    auto home = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(nav->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->uid(), "10002");
}

TEST_F(VLWebViewControllerTest, keepsTheServicePagesShareDataAndSharesEachEntry) {
    logIn(); // the page asks for the login first; logged out, the prompt would cover the sheet
    auto screen = open(web.url("/match/1"));
    EXPECT_TRUE(screen->shareInfoDic().empty());
    evaluate(*screen, "shareEvent(); 0");
    // A reference to the screen's own map, not a copy.
    const auto& info = screen->shareInfoDic();
    ASSERT_EQ(info.size(), 8u);
    EXPECT_EQ(info.at("title"), "Spring Voices");
    EXPECT_EQ(info.at("url"), web.url("/match/1"));
    EXPECT_EQ(info.at("imageUrl"), web.service().baseUrl("image") + "/pic/match1.jpg");
    EXPECT_EQ(info.count("imageurl"), 0u);
    // The picture arrives later than the share data. The cases below expect "image" in their
    // strings, so the loop must not start without it.
    platform::RunLoop::main().runUntil([&] { return screen->shareImage() != nullptr; }, 30);
    EXPECT_TRUE(screen->shareImage());
    EXPECT_TRUE(shownSheet(*screen));

    platform::WeChatAppSimulator wechat;
    platform::QQAppSimulator qq;
    // One tap on a sheet entry. An empty share means that nothing may be shared and the alert text
    // must appear instead.
    struct Case {
        long index;
        int wechatVersion; // 0: not installed
        int qqVersion;
        std::string share;
        std::string alert;
    };
    const std::string url = web.url("/match/1");
    const std::string picture = web.service().baseUrl("image") + "/pic/match1.jpg";
    // Entries 0 and 1 are WeChat friends and timeline, 2 and 3 QQ friend and zone, 4 Weibo, which
    // works with neither app installed. Version 1 is refused as too old and 0 as not installed. In
    // those rows the other app is at version 3, so the alert must concern the chosen one.
    const Case cases[] = {
        {0, 3, 3, "wx 2|Spring Voices|" + url + "|" + url + "|Spring Voices|image|friends", ""},
        {1, 3, 3, "wx 2|Spring Voices|" + url + "|" + url + "|一起来唱歌|image|timeline", ""},
        {2, 3, 3, "qq 2|澜韵|" + url + "|Spring Voices " + url + "|" + picture + "|friend", ""},
        {3, 3, 3, "qq 2|澜韵|" + url + "|Spring Voices|" + picture + "|zone", ""},
        {4, 0, 0, "weibo Spring Voices " + url + " " + url + "|image", ""},
        {0, 1, 3, "", "您当前微信版本不支持分享，请升级后再试！"},
        {1, 0, 3, "", "您还未安装微信"},
        {2, 3, 1, "", "您当前的QQ版本不支持分享，请升级后再试！"},
        {3, 3, 0, "", "您还未安装QQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Both apps go first, so no version carries over from the case before.
        wechat.uninstall();
        qq.uninstall();
        if (c.wechatVersion)
            wechat.install(c.wechatVersion);
        if (c.qqVersion)
            qq.install(c.qqVersion);
        shares->calls.clear();
        // The first case uses the sheet that shareEvent opened. Later ones open it again with the
        // share button if it has gone.
        if (!shownSheet(*screen))
            screen->shareBtnClick();
        chooseSheetEntry(*screen, c.index);
        if (c.share.empty()) {
            EXPECT_TRUE(shares->calls.empty());
            auto alert = shownAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), c.alert);
            // Closes the alert so that it does not stand in the way of the next case.
            tapAlertButton(0);
        } else {
            EXPECT_EQ(shares->calls, std::vector<std::string>{c.share});
        }
    }
}

TEST_F(VLWebViewControllerTest, withoutShareDataNothingIsShared) {
    platform::WeChatAppSimulator wechat;
    wechat.install();
    web.put("/t/plain.html", "<html><body>plain</body></html>");
    auto screen = open(web.url("/t/plain.html"));
    // One WeChat entry and the Weibo entry. WeChat is installed, so a missing app cannot be the
    // reason that nothing is shared.
    for (long index : {0L, 4L}) {
        screen->shareBtnClick();
        chooseSheetEntry(*screen, index);
    }
    EXPECT_TRUE(shares->calls.empty());
}

TEST_F(VLWebViewControllerTest, answersTheLoginOnlyToTheServicesOwnPages) {
    logIn();
    // Changed in place through the reference before the page opens, so that the answer's uname can
    // be traced to it.
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.nickName = "Lyra";
    auto screen = open(web.url("/match/1"));
    auto answer = nlohmann::json::parse(evaluate(*screen, "loginText()"));
    EXPECT_EQ(answer["uid"], "10001");
    EXPECT_EQ(answer["sid"], "session-10001");
    EXPECT_EQ(answer["uname"], "Lyra");
    EXPECT_TRUE(answer.contains("picurl"));

    // The same page served from a host outside the profile learns nothing.
    web.put("/t/foreign.html",
            devservice::SharePageRoutes::eventPage("match", "1", "Spring Voices",
                                                   web.service().baseUrl("image"), web.foreignUrl("")));
    auto foreign = open(web.foreignUrl("/t/foreign.html"));
    EXPECT_EQ(evaluate(*foreign, "loginText()"), "");
    // The refusal is silent: an empty answer and no prompt. Logged out on an own page, as below,
    // the answer is empty too but the prompt appears.
    EXPECT_FALSE(shownAlert());

    // Logged out, the page gets the login prompt and no answer.
    LoginManager::defaultManager().resetForTesting();
    auto again = open(web.url("/match/2"));
    EXPECT_EQ(evaluate(*again, "loginText()"), "");
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您还没有登录，现在去登录?");
}

} // namespace
