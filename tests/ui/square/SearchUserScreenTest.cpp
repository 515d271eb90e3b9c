#include "ui/square/DiscoveryFixture.h"

#include "app/neighbours/IShareManager.h"
#include "base/ServiceProfile.h"
#include "base/model/UserInfo.h"
#include "platform/graphics/Utf16.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLSearchUserTableViewCell.h"
#include "ui/square/VLSearchUserViewController.h"

#include <httplib.h>

namespace {

using Search = VLSearchUserViewController;

// What the share front was handed; every share succeeds.
class InviteShareLog : public IShareManager {
public:
    // The channel and its target are folded into where. Weibo takes neither title, link nor type,
    // so those stay empty or 0 for it.
    struct Call {
        std::string where, title, url, text;
        int type = 0;
        bool picture = false;
    };
    void shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                          const std::string& dataUrl, const std::string& description,
                          const std::shared_ptr<UIImage>& image, bool isToFriends,
                          Completion completion) override {
        // Only one of the two addresses is kept in the log, so a difference between them has to be
        // caught here.
        EXPECT_EQ(url, dataUrl);
        calls.push_back(
            {isToFriends ? "wechat-friend" : "wechat-timeline", title, url, description, type, !!image});
        completion(true);
    }
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::string&, bool isToZone,
                      Completion completion) override {
        // This overload takes the picture as a string. The suffix keeps it apart from the one
        // taking an image, so an invitation sent this way would not match the expected qq or
        // qzone.
        calls.push_back({isToZone ? "qzone-address" : "qq-address", title, url, description, type, false});
        completion(true);
    }
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::shared_ptr<UIImage>& image, bool isToZone,
                      Completion completion) override {
        calls.push_back({isToZone ? "qzone" : "qq", title, url, description, type, !!image});
        completion(true);
    }
    void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                 Completion completion) override {
        calls.push_back({"weibo", "", "", text, 0, !!image});
        completion(true);
    }
    std::vector<Call> calls;
};

class SearchUserScreenTest : public DiscoveryFixture {
protected:
    // The share log replaces the share front before any screen is opened, so an invitation ends in
    // the log.
    void SetUp() override {
        DiscoveryFixture::SetUp();
        shares = std::make_shared<InviteShareLog>();
        VLNeighbours::shared().setShareManager(shares);
    }
    void TearDown() override {
        m_wechat.uninstall();
        m_qq.uninstall();
        DiscoveryFixture::TearDown();
    }

    std::shared_ptr<Search> open() {
        // Counts dismissals instead of looking for one, because a second screen opened in the same
        // test would otherwise be satisfied by the first one's entry. With one dismissal logged
        // before, it waits for two.
        auto dismissals = [&] { return std::count(hud->calls.begin(), hud->calls.end(), "dismiss"); };
        const auto before = dismissals();
        auto screen = push(std::make_shared<Search>());
        // The first batch comes under the loading HUD, dismissed with its answer.
        EXPECT_TRUE(until([&] { return dismissals() > before; }));
        settle(0.5);
        frame();
        return screen;
    }
    // The tap gives the bar the focus that typed text needs, and the text of an earlier search is
    // emptied so that the new one does not extend it.
    void search(const std::shared_ptr<Search>& screen, const std::string& text) {
        tap(*screen->searchBar());
        screen->searchBar()->setText("");
        touch.type(text);
        const size_t before = requestsTo("/SearchUserInfo").size();
        touch.pressKey(platform::Key::Return);
        ASSERT_TRUE(until([&] { return requestsTo("/SearchUserInfo").size() > before; }));
        // Anything logged after the search HUD, a dismissal or a message, means the answer was
        // handled. The request is awaited first, since an old last entry would already meet this
        // condition. An empty log does not count as done, because a test may have cleared it.
        ASSERT_TRUE(until([&] { return !hud->calls.empty() && hud->calls.back() != "loading:搜索中"; }));
        settle(0.5);
    }
    std::shared_ptr<VLSearchUserTableViewCell> row(const std::shared_ptr<Search>& screen, long index) {
        frame();
        return std::dynamic_pointer_cast<VLSearchUserTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
    size_t hotFetches() { return requestsTo("/GetRecUserList").size(); }
    size_t loadingHuds() {
        // Matches only the HUD of the recommended batch; the search has its own text and is not
        // counted.
        return size_t(std::count(hud->calls.begin(), hud->calls.end(), "loading:正在加载..."));
    }
    // Gives null when the bar has no right item or its custom view is no button, which is how a
    // test sees that inviting is not offered.
    std::shared_ptr<UIButton> inviteButton(const std::shared_ptr<Search>& screen) {
        auto item = screen->navItem()->rightBarButtonItem();
        return item ? std::dynamic_pointer_cast<UIButton>(item->customView()) : nullptr;
    }
    std::shared_ptr<VLActionSheet> shownSheet(const std::shared_ptr<Search>& screen) {
        for (const auto& view : screen->view()->subviews())
            if (auto sheet = std::dynamic_pointer_cast<VLActionSheet>(view))
                return sheet;
        return nullptr;
    }
    // The invitation page as the stand-in shows it for a link.
    std::string invitePage(const std::string& link) {
        // Splits the link into host and path and connects to the local machine on the host's port,
        // so the name need not resolve. The original host goes along as the Host header. The link
        // must carry a port: from a host part h:81 the text after the last colon gives 81. No
        // reply, or a status other than 200, gives an empty page, on which the later searches
        // fail.
        const size_t hostStart = link.find("://") + 3;
        const size_t pathStart = link.find('/', hostStart);
        const std::string host = link.substr(hostStart, pathStart - hostStart);
        httplib::Client client("127.0.0.1", std::atoi(host.substr(host.rfind(':') + 1).c_str()));
        auto reply = client.Get(link.substr(pathStart), {{"Host", host}});
        return reply && reply->status == 200 ? reply->body : "";
    }
    // Asks the service's store, so it proves that a follow arrived there and not merely that the
    // button changed.
    bool follows(const std::string& uid, const std::string& attuid) {
        return store().count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {uid, attuid}) > 0;
    }

    std::shared_ptr<InviteShareLog> shares;
    platform::WeChatAppSimulator m_wechat;
    platform::QQAppSimulator m_qq;
};

TEST_F(SearchUserScreenTest, theFieldTakesFiftyCharactersYetStillDeletesAndSearches) {
    auto screen = open();
    tap(*screen->searchBar());
    EXPECT_TRUE(screen->searchBar()->showsCancelButton());
    // 48 letters and two Chinese characters make 50 UTF-16 units, although they take 48 + 6 = 54
    // bytes in UTF-8. A limit counted in bytes would cut this text short.
    touch.type(std::string(48, 'a') + "歌手");
    EXPECT_EQ(platform::Utf16::length(screen->searchBar()->text()), 50u);
    touch.type("b");
    EXPECT_EQ(platform::Utf16::length(screen->searchBar()->text()), 50u) << "a 51st character is refused";
    // Deleting must still work in a full field: 50 goes to 49, and the next letter fills it again.
    // Return must likewise pass at 50 and send the search instead of being refused as one
    // character too many.
    touch.pressKey(platform::Key::Backspace);
    EXPECT_EQ(platform::Utf16::length(screen->searchBar()->text()), 49u);
    touch.type("c");
    EXPECT_EQ(platform::Utf16::length(screen->searchBar()->text()), 50u);
    touch.pressKey(platform::Key::Return);
    ASSERT_TRUE(until([&] { return requestsTo("/SearchUserInfo").size() == 1; }));
}

TEST_F(SearchUserScreenTest, theHotUsersShowUnderTheirHeaderWithTheirDetails) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    EXPECT_EQ(screen->navItem()->title(), "添加好友");
    ASSERT_EQ(screen->hotArray().size(), 3u);
    EXPECT_EQ(screen->headerLabel()->text(), "推荐关注的人");
    // The recommended list needs 70 points for its header, which also holds the follow-all button;
    // search results make do with 20.
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView(), 0), 70);
    EXPECT_FALSE(screen->followAllBtn()->isHidden());
    auto dee = row(screen, 0);
    ASSERT_TRUE(dee);
    EXPECT_EQ(dee->titleLabel()->text(), "Dee");
    EXPECT_EQ(dee->contentLabel()->text(), "0人关注");
    EXPECT_EQ(dee->followBtn()->titleLabel()->text(), "关注");
    EXPECT_EQ(hud->calls.front(), "loading:正在加载...");
}

TEST_F(SearchUserScreenTest, followAllFollowsEveryHotUserThenBringsAnotherBatchQuietly) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    ASSERT_EQ(screen->uidsArrayWithHotArray(), (std::vector<std::string>{"10004", "10005", "10006"}));
    const size_t fetches = hotFetches(), loadings = loadingHuds();
    tap(*screen->followAllBtn());
    // The next batch is requested once the follow request has succeeded, so the store can be
    // checked as soon as this fetch is counted.
    ASSERT_TRUE(until([&] { return hotFetches() == fetches + 1; }));
    for (const char* uid : {"10004", "10005", "10006"})
        EXPECT_TRUE(follows(kLyra, uid)) << uid;
    EXPECT_NE(std::find(hud->calls.begin(), hud->calls.end(), "text:已关注3位用户,小编为你换一批..."),
              hud->calls.end());
    EXPECT_EQ(loadingHuds(), loadings) << "the new batch comes without the loading HUD";
    ASSERT_TRUE(until([&] { return screen->hotArray().empty(); })) << "everyone is followed now";

    // With no hot users left, nothing is sent.
    tap(*screen->followAllBtn());
    EXPECT_EQ(hud->calls.back(), "text:列表为空...");
    EXPECT_EQ(requestsTo("/PayAttentionMore").size(), 1u);
}

TEST_F(SearchUserScreenTest, aLoggedOutUserIsAskedToLogInBeforeFollowingOrInviting) {
    VLConfig::parseConfigWithString("EnableShare=True");
    auto screen = open();
    tap(*screen->followAllBtn());
    EXPECT_EQ(alertMessage(), Search::kLoginText);
    // Button 0 declines and leaves the screen in place for the next attempt; button 1, used at the
    // end, leads to the login screen.
    answerAlert(0);
    auto dee = row(screen, 0);
    ASSERT_TRUE(dee);
    tap(*dee->followBtn());
    EXPECT_EQ(alertMessage(), Search::kLoginText);
    answerAlert(0);
    ASSERT_TRUE(inviteButton(screen));
    tap(*inviteButton(screen));
    EXPECT_EQ(alertMessage(), Search::kLoginText);
    answerAlert(1);
    EXPECT_FALSE(shownSheet(screen));
    // Following all and following one user go to different paths, so both are checked for silence.
    EXPECT_TRUE(requestsTo("/PayAttentionMore").empty());
    EXPECT_TRUE(requestsTo("/payatt").empty());
    auto login = std::dynamic_pointer_cast<VLPlaceholderScreen>(top());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->className(), "VLLoginViewController");
}

TEST_F(SearchUserScreenTest, aRowFollowsAndUnfollowsAndKeepsItsStateInTheRecord) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    auto dee = row(screen, 0);
    ASSERT_TRUE(dee);
    tap(*dee->followBtn());
    // The store changes before the reply reaches the row, so the two are awaited separately.
    ASSERT_TRUE(until([&] { return follows(kLyra, "10004"); }));
    ASSERT_TRUE(until([&] { return dee->followStatus() == 1; }));
    EXPECT_EQ(dee->followBtn()->titleLabel()->text(), "已关注");
    // The record must change along with the button, because a row that is reused or reloaded is
    // filled from the record again.
    EXPECT_EQ(screen->hotArray()[0]->isPayAtt, 1);
    EXPECT_EQ(hud->calls.back(), "text:关注成功");

    tap(*dee->followBtn());
    ASSERT_TRUE(until([&] { return !follows(kLyra, "10004"); }));
    ASSERT_TRUE(until([&] { return dee->followStatus() == 0; }));
    EXPECT_EQ(dee->followBtn()->titleLabel()->text(), "关注");
    EXPECT_EQ(screen->hotArray()[0]->isPayAtt, 0);
    EXPECT_EQ(hud->calls.back(), "text:取消关注成功");
}

TEST_F(SearchUserScreenTest, theOwnRowHasNoFollowButtonAndEveryRowOpensItsHomePage) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    // The letter occurs in both Lyra and Fay, so one search brings the logged-in user's own row
    // and a foreign one.
    search(screen, "y");
    ASSERT_TRUE(screen->isSearching());
    ASSERT_EQ(screen->searchArray().size(), 2u) << "Lyra and Fay";
    EXPECT_EQ(screen->headerLabel()->text(), "搜索结果");
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView(), 0), 20);
    EXPECT_TRUE(screen->followAllBtn()->isHidden());
    auto own = row(screen, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->titleLabel()->text(), "Lyra");
    EXPECT_TRUE(own->followBtn()->isHidden());
    auto fay = row(screen, 1);
    EXPECT_FALSE(fay->followBtn()->isHidden());

    // The tap lands on the name and not on the follow button, so it selects the row.
    tap(*fay->titleLabel());
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curUID(), "10006");
    EXPECT_EQ(page->curNickName(), "Fay");
}

TEST_F(SearchUserScreenTest, aChineseNicknameWithABlankIsFound) {
    // The row is added before the search, and its name holds a blank between two Chinese
    // characters. Both have to survive typing and encoding into the request for the service to
    // find user 10020.
    store().execute(
        "INSERT INTO profiles VALUES ('10020', '小 雨', 2, 0, '', '', 1, 11, '', 0, 3, 'x', '', 0)");
    auto screen = open();
    search(screen, "小 雨");
    ASSERT_EQ(screen->searchArray().size(), 1u);
    EXPECT_EQ(screen->searchArray()[0]->uid, 10020);
    EXPECT_EQ(row(screen, 0)->titleLabel()->text(), "小 雨");
}

TEST_F(SearchUserScreenTest, noMatchGoesBackToANewBatchOfHotUsersWithoutTheLoadingHud) {
    auto screen = open();
    // The stand-in answers 300; a service may also answer an empty list.
    for (bool emptyList : {false, true}) {
        if (emptyList)
            scriptApi("/SearchUserInfo", 200, R"({"status":0,"list":[]})");
        // Taken anew in each round, because the fetch caused by the first round stays in the
        // request log.
        const size_t fetches = hotFetches(), loadings = loadingHuds();
        search(screen, "nobody");
        EXPECT_NE(std::find(hud->calls.begin(), hud->calls.end(), "text:没有搜索到该用户"), hud->calls.end());
        EXPECT_FALSE(screen->isSearching()) << emptyList;
        ASSERT_TRUE(until([&] { return hotFetches() == fetches + 1; })) << emptyList;
        EXPECT_EQ(loadingHuds(), loadings) << emptyList;
        frame();
        EXPECT_EQ(screen->headerLabel()->text(), "推荐关注的人") << emptyList;
        // Without this the second round would find the message of the first and pass even if none
        // was shown.
        hud->calls.clear();
    }
}

TEST_F(SearchUserScreenTest, anotherFailureKeepsTheEarlierResultsInSearchMode) {
    auto screen = open();
    search(screen, "Ca");
    ASSERT_EQ(screen->searchArray().size(), 1u);
    // The HTTP status is 200 and only the status in the body reports the failure. Unlike a search
    // without a match, it must not throw away what the list shows.
    scriptApi("/SearchUserInfo", 200, R"({"status":500,"msg":"busy"})");
    search(screen, "Bo");
    EXPECT_TRUE(screen->isSearching());
    ASSERT_EQ(screen->searchArray().size(), 1u);
    EXPECT_EQ(screen->searchArray()[0]->nickName, "Cai");
    frame();
    EXPECT_EQ(screen->headerLabel()->text(), "搜索结果");

    // Cancel shows the hot users again and keeps the results.
    tap(*screen->searchBar());
    ASSERT_TRUE(screen->searchBar()->cancelButton());
    tap(*screen->searchBar()->cancelButton());
    EXPECT_FALSE(screen->isSearching());
    // The row count follows the mode, not the stored results: after Cancel the table counts the
    // recommended users while the one result is still held.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<long>(screen->hotArray().size()));
    EXPECT_EQ(screen->searchArray().size(), 1u);
}

TEST_F(SearchUserScreenTest, usersOfWrongKindsTakeTheDefaults) {
    // Of the four entries, 7 and null are no objects and are dropped. The object with wrong types
    // and the empty one remain, which makes two users. The text many counts as 0 fans, and a list
    // for isPayAtt as not followed.
    scriptApi("/GetRecUserList", 200,
              R"({"status":0,"list":[{"uid":"x","nickName":5,"fans":"many","isPayAtt":[1]},7,null,{}]})");
    auto screen = open();
    ASSERT_EQ(screen->hotArray().size(), 2u);
    auto odd = row(screen, 0);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->contentLabel()->text(), "0人关注");
    EXPECT_EQ(odd->followBtn()->titleLabel()->text(), "关注");
}

TEST_F(SearchUserScreenTest, theInviteButtonNeedsSharingAndEachChannelLinksToTheInviter) {
    logIn(kLyra, "Lyra");
    EXPECT_FALSE(inviteButton(open())) << "no invitations while sharing is off";
    nav->popViewControllerAnimated(false);
    VLConfig::parseConfigWithString("EnableShare=True");
    auto screen = open();
    ASSERT_TRUE(inviteButton(screen));

    const std::string text = Search::kInviteText;
    // LINK marks where the real link belongs, as it is known only after the share. The timeline
    // uses the invitation text as its title too; the QQ zone and Weibo add the download link to
    // the text.
    struct Case {
        long item;
        const char* where;
        const char* source;
        std::string title, description;
    } cases[] = {
        {0, "wechat-friend", "WXSceneSession", "澜韵", text},
        {1, "wechat-timeline", "WXSceneTimeline", text, text},
        {2, "qq", "qq", "澜韵", text},
        {3, "qzone", "qqzone", "澜韵", text + "下载地址：LINK"},
        {4, "weibo", "sinaweibo", "", text + "下载地址：LINK"},
    };
    // Both clients are present so that no channel stops at the alert about a missing or old app.
    m_wechat.install();
    m_qq.install();
    for (const auto& c : cases) {
        shares->calls.clear();
        tap(*inviteButton(screen));
        auto sheet = shownSheet(screen);
        ASSERT_TRUE(sheet) << c.item;
        // The choice is handed to the screen directly instead of by a tap. The sheet is then
        // removed by hand, so that shownSheet cannot find an old one in the next round.
        screen->didSelectItem(*sheet, c.item);
        sheet->removeView();
        settle(0.6);
        ASSERT_EQ(shares->calls.size(), 1u) << c.where;
        const auto& call = shares->calls[0];
        EXPECT_EQ(call.where, c.where);
        EXPECT_TRUE(call.picture) << c.where;
        std::string link = call.url;
        // Weibo has no field for the link, so it is read from the text: everything after the
        // marker.
        if (call.where == "weibo")
            link = call.text.substr(call.text.find("下载地址：") + std::string("下载地址：").size());
        // A reverse search limited to position 0 succeeds only if the link starts with this
        // address.
        EXPECT_EQ(link.rfind(ServiceProfile::current()->baseUrl("invite") + "/downRewriteC?s=", 0), 0u)
            << link;
        std::string description = c.description;
        if (auto at = description.find("LINK"); at != std::string::npos)
            description.replace(at, 4, link);
        EXPECT_EQ(call.text, description) << c.where;
        EXPECT_EQ(call.title, c.title) << c.where;
        if (call.where != "weibo") {
            EXPECT_EQ(call.type, 2);
        }
        // The link is followed, not taken apart: the page it opens must name user 10001 as the
        // inviter and the channel as the source.
        const std::string page = invitePage(link);
        EXPECT_NE(page.find("<span id=\"uid\">10001</span>"), std::string::npos) << c.where << page;
        EXPECT_NE(page.find("<span id=\"source\">" + std::string(c.source) + "</span>"), std::string::npos)
            << c.where << page;
    }
}

TEST_F(SearchUserScreenTest, aMissingOrOldClientIsToldAndNothingIsShared) {
    logIn(kLyra, "Lyra");
    VLConfig::parseConfigWithString("EnableShare=True");
    auto screen = open();
    // In each row only the client of the chosen channel is missing or too old while the other has
    // version 3, so an alert caused by the wrong app would show up.
    struct Case {
        long item;
        int wechat, qq; // -1 not installed, else the installed version
        const char* alert;
    } cases[] = {
        {0, -1, 3, "您还未安装微信"},
        {1, 1, 3, "您当前微信版本不支持分享，请升级后再试！"},
        {2, 3, -1, "您还未安装QQ"},
        {3, 3, 1, "您当前的QQ版本不支持分享，请升级后再试！"},
    };
    for (const auto& c : cases) {
        // Both clients are set again in every round, so nothing carries over from the one before.
        c.wechat < 0 ? m_wechat.uninstall() : m_wechat.install(c.wechat);
        c.qq < 0 ? m_qq.uninstall() : m_qq.install(c.qq);
        tap(*inviteButton(screen));
        auto sheet = shownSheet(screen);
        ASSERT_TRUE(sheet);
        screen->didSelectItem(*sheet, c.item);
        sheet->removeView();
        settle();
        EXPECT_EQ(alertMessage(), c.alert) << c.item;
        answerAlert(0);
    }
    // Checked after all four rounds: a refused channel must stop at its alert and never reach the
    // share front.
    EXPECT_TRUE(shares->calls.empty());
}

} // namespace
