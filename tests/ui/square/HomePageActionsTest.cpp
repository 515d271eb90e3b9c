/*
 * Opens seeded users' home pages, acts on them mostly by touch, and follows each action to where
 * it ends. Deleting, uploading, following and messaging are checked against the service's store as
 * well as the screen, while shares end in a log that stands in for the share manager. Scripted
 * replies play the refusals, and counts of logged requests show when nothing was sent. Many
 * actions pass through an alert first, so the tests tap, answer the alert and then wait with
 * until, because replies arrive later. Alerts, configuration and the chat managers are shared by
 * the whole process, so tests clean up after themselves.
 */
#include "HomePageFixture.h"

#include "app/VLShellNotifications.h"
#include "app/neighbours/IOpusTableViewCell.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "app/neighbours/VLPlaceholderSendMessageScreen.h"
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/ModelReader.h"
#include "base/model/MyOpusInfo.h"
#include "devservice/content/PictureWriter.h"
#include "opensource/NSBubble/NSBubbleData.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCoder.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLSendMessageViewController.h"
#include "ui/messages/VLSessionManager.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/WorksNeighbours.h"

namespace {

// What the share front was handed, answered as scripted.
class ShareLog : public IShareManager {
public:
    // The two WeChat targets differ only in isToFriends, so the flag becomes the name that the
    // share table compares. The completion runs before this call returns, so the page gets its
    // answer inside its own share call.
    void shareWeiXinInAPP(int type, const std::string& title, const std::string& url, const std::string&,
                          const std::string&, const std::shared_ptr<UIImage>& image, bool isToFriends,
                          Completion completion) override {
        calls.push_back({isToFriends ? "wechat-friend" : "wechat-timeline", type, title, url, image, ""});
        completion(succeed);
    }
    // Records the picture's address and a null image, the reverse of the WeChat call, so a test
    // can tell which of the two the page handed over.
    void shareQQInAPP(int type, const std::string& title, const std::string& url, const std::string&,
                      const std::string& imageUrl, bool isToZone, Completion completion) override {
        calls.push_back({isToZone ? "qzone" : "qq", type, title, url, nullptr, imageUrl});
        completion(succeed);
    }
    // This overload logs a name that no row of the share table expects and does not run its
    // completion. A page that picked it for a QQ share would fail on the name and send no share
    // line.
    void shareQQInAPP(int, const std::string&, const std::string&, const std::string&,
                      const std::shared_ptr<UIImage>&, bool, Completion) override {
        calls.push_back({"qq-picture", 0, "", "", nullptr, ""});
    }
    // Weibo gets one text with no separate link, so the text is kept as the title, the url stays
    // empty and the type stays 0.
    void shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                 Completion completion) override {
        calls.push_back({"weibo", 0, text, "", image, ""});
        completion(succeed);
    }

    // One shape serves every share target. What a target was not given stays null, empty or 0, so
    // check only the fields that its method fills in.
    struct Call {
        std::string where;
        int type = 0;
        std::string title;
        std::string url;
        std::shared_ptr<UIImage> image;
        std::string imageUrl;
    };
    std::vector<Call> calls;
    // The answer passed to the completions. Setting it to false plays a share that the user
    // cancelled in the other app.
    bool succeed = true;
};

class HomePageActionsTest : public HomePageFixture {
protected:
    void SetUp() override {
        HomePageFixture::SetUp();
        WorksNeighbours::install();
        shares = std::make_shared<ShareLog>();
        // Set after the neighbours are installed, so the log is the share manager in place
        // whatever the install registers.
        VLNeighbours::shared().setShareManager(shares);
    }
    // The configuration and the alert stack outlive a test. Without the reset, EnableShare=True or
    // a panel left open would reach the next one.
    void TearDown() override {
        m_wechat.uninstall();
        m_qq.uninstall();
        VLConfig::resetForTesting();
        platform::AlertStack::shared().reset();
        HomePageFixture::TearDown();
    }

    // Null both when no panel is open and when the top panel is of another kind, such as the
    // action sheet for choosing a picture.
    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    // In these tests index 0 cancels or closes and index 1 confirms. The assertion leaves only
    // this helper, so a missing alert is reported but the calling test runs on.
    void answerAlert(long index) {
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(index));
        settle(0.5);
    }
    // Looks only at the direct subviews of the page's view, where the share sheet is placed. The
    // picture sheet is a UIActionSheet and is found on the alert stack instead.
    template <class Sheet> std::shared_ptr<Sheet> shownSheet(const std::shared_ptr<Page>& page) {
        for (const auto& view : page->view()->subviews())
            if (auto sheet = std::dynamic_pointer_cast<Sheet>(view))
                return sheet;
        return nullptr;
    }
    // Counts over the whole request log, so callers take a count before an action and compare
    // afterwards. An empty platform counts every share line. The name is matched as a substring,
    // so "qq" also counts a "qqzone" line; the share table therefore shares to qq before qzone.
    size_t shareLines(const std::string& platform) {
        size_t found = 0;
        for (const auto& request : service().requests().all())
            if (request.target.find("/belto.pl") != std::string::npos &&
                request.target.find("ACT:5005") != std::string::npos &&
                (platform.empty() || request.target.find(platform) != std::string::npos))
                ++found;
        return found;
    }
    // A logged-in user with works of their own: Nat's own page.
    std::shared_ptr<Page> ownPage() {
        logIn(kNat, "Nat");
        return open(kNat, "Nat");
    }
    // The title carries the count, as in "作品 9", so this text is how the tests read the number
    // shown. A label without attributed text gives "".
    std::string segmentTitle(const std::shared_ptr<Page>& page, long segment) {
        auto title = page->segmentedControl()->labelArr()[static_cast<size_t>(segment)]->attributedText();
        return title ? title->string() : "";
    }
    // The works are in section 1. The row is scrolled to the top so that its button is on screen
    // for the tap. The tap only brings up the question: nothing is deleted until answerAlert(1).
    void tapDelete(const std::shared_ptr<Page>& page, long row) {
        frame();
        auto cell = page->tableView()->cellForRowAtIndexPath(NSIndexPath{1, row});
        ASSERT_TRUE(cell);
        auto opus = std::dynamic_pointer_cast<IOpusTableViewCell>(cell);
        ASSERT_TRUE(opus);
        page->tableView()->scrollToRowAtIndexPath(NSIndexPath{1, row}, UITableViewScrollPosition::Top, false);
        frame();
        tap(*opus->deleteButton());
    }

    std::shared_ptr<ShareLog> shares;
    platform::WeChatAppSimulator m_wechat;
    platform::QQAppSimulator m_qq;
};

TEST_F(HomePageActionsTest, deletingAWorkRemovesItsRowLowersTheCountAndUndoesTheLocalUpload) {
    auto page = ownPage();
    ASSERT_EQ(rows(page), 9);
    ASSERT_EQ(segmentTitle(page, Page::kWorks), "作品 9");
    // Row 0 is the one deleted below. The local take is tied to that work through kid and marked
    // as uploaded, so the delete has an upload to undo.
    const int64_t wid = ModelReader::integer((*page->hpDataMgr()->getOpusInfoList())[0], "id");
    auto take = std::make_shared<MyOpusInfo>();
    take->recodeID = "home-page-take";
    take->uid = kNat;
    take->kid = wid;
    take->eumLocalState = MyOpusInfo::kLocalStateUploaded;
    MyOpusManager::defaultManager()->updateMyOpus(take);

    tapDelete(page, 0);
    ASSERT_TRUE(shownAlert());
    // The seed gives work i the time 1418300000 - i, so "Song 0" is the newest of the nine and
    // stands in row 0.
    EXPECT_EQ(shownAlert()->message(), "是否确认删除作品《Song 0》");
    answerAlert(1);
    ASSERT_TRUE(until([&] { return rows(page) == 8; }));
    EXPECT_EQ(segmentTitle(page, Page::kWorks), "作品 8");
    EXPECT_TRUE(hud->calls.end() != std::find(hud->calls.begin(), hud->calls.end(), "loading:删除中"));
    // The service keeps the row of a deleted work and only marks it, so the check looks for the
    // mark and not for a missing row.
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM community_works WHERE id = ? AND deleted = 1",
                            {std::to_string(wid)}),
              1);
    EXPECT_EQ(take->kid, 0) << "the local take is a saved take again";
    EXPECT_EQ(take->eumLocalState, MyOpusInfo::kLocalStateSaved);
    // The take lives in the shared manager and has to be removed by hand, or later tests would
    // find it there.
    MyOpusManager::defaultManager()->deleteMySong(take);
    EXPECT_EQ(page->currentPage(Page::kWorks), 2) << "the page counter stays";

    const size_t before = count("/workOperate");
    tapDelete(page, 0);
    answerAlert(0);
    EXPECT_EQ(count("/workOperate"), before) << "取消 sends nothing";
}

TEST_F(HomePageActionsTest, aVanishedWorkGoesButARefusedDeleteKeepsItsRow) {
    auto page = ownPage();
    // Status 402 takes the row away but leaves the count in the title alone, so the two differ
    // from here on: 8 rows under "作品 9".
    scriptApi("/workOperate", 200, R"({"status":402})");
    tapDelete(page, 0);
    answerAlert(1);
    ASSERT_TRUE(until([&] { return rows(page) == 8; }));
    EXPECT_EQ(segmentTitle(page, Page::kWorks), "作品 9") << "402 keeps the count";

    // The refusal above may have told the user already: wait for this one's own message.
    const size_t told = VLAlertView::shownForTesting().size();
    // Status 401 is a refusal: the row stays and the user is told. The row count is read only
    // after the message has appeared, when the reply has surely been handled.
    scriptApi("/workOperate", 200, R"({"status":401})");
    tapDelete(page, 0);
    answerAlert(1);
    settle(1.0);
    ASSERT_TRUE(until([&] { return VLAlertView::shownForTesting().size() > told; }));
    EXPECT_EQ(rows(page), 8);
    EXPECT_FALSE(VLAlertView::shownForTesting().back().text.empty()) << "the delete kind's error text";

    // The list is the live one behind the table, so erasing here leaves row 0 showing a work
    // without an id. Confirming its deletion must then send no request.
    page->hpDataMgr()->getOpusInfoList()->front().erase("id");
    const size_t before = count("/workOperate");
    tapDelete(page, 0);
    answerAlert(1);
    settle(0.5);
    EXPECT_EQ(count("/workOperate"), before) << "a work without an id is not named to the service";
}

TEST_F(HomePageActionsTest, anUploadedPictureReachesTheAlbumAlsoAfterThePageWasLeft) {
    auto page = ownPage();
    // The sides differ, so a picture stored with width and height swapped would fail the size
    // checks below.
    const std::string picked = content::PictureWriter::jpeg(64, 48, 3);
    // On the user's own page the right button offers a new album picture; on another user's page
    // the same button opens the chat.
    tap(*page->rightBtn());
    auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "选取图片");
    // Two picture sources, at 0 and 1, come before the cancel button.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    settle(0.5);
    tap(*sheet->buttonAtIndex(0));
    settle(0.5);
    // Either the page or the navigation controller may be the one presenting the picker, so both
    // are asked.
    auto presented =
        page->presentedViewController() ? page->presentedViewController() : nav->presentedViewController();
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(presented);
    ASSERT_TRUE(picker) << "the picture library on a machine without a camera";
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::PhotoLibrary);
    // The delegate method is called directly with a decoded picture, in place of a choice made in
    // the library.
    page->didFinishPickingMediaWithInfo(
        *picker, {{UIImagePickerControllerOriginalImage, platform::WebImageCoder::decode(picked)}});
    // The page leaves the stack before the result is awaited. The pointer held here keeps the
    // controller alive, so this covers a page that is off screen, not one that was destroyed.
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(until([&] {
        return std::find(hud->calls.begin(), hud->calls.end(), "text:上传成功") != hud->calls.end();
    }));
    // Uploaded pictures are kept as hex text.
    const std::string hex = store().scalar(
        "SELECT bytes FROM pictures WHERE uid = ? AND kind = 'album' ORDER BY id DESC LIMIT 1", {kNat});
    std::string bytes;
    // Two hex digits make one byte, so "ffd8" becomes 0xFF and 0xD8. The bound i + 1 skips a lone
    // last digit, and empty text gives no bytes, which the decode assertion below then reports.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    auto storedPicture = platform::WebImageCoder::decode(bytes);
    ASSERT_TRUE(storedPicture) << "a JPEG";
    EXPECT_EQ(storedPicture->pixelWidth(), 64);
    EXPECT_EQ(storedPicture->pixelHeight(), 48);

    page = open(kNat, "Nat");
    // A server error whose body is not JSON must still end in the general failure message.
    service().scriptNext("api", "/nvl/mobile/uploaduserpic", devservice::ScriptedReply(500, "oops"));
    page->didFinishPickingMediaWithInfo(
        *picker, {{UIImagePickerControllerOriginalImage, platform::WebImageCoder::decode(picked)}});
    // Waits for the first message of the whole test, which works because a successful upload
    // reports through the hud and not through an alert view.
    ASSERT_TRUE(until([&] { return !VLAlertView::shownForTesting().empty(); }));
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "数据获取失败");
}

TEST_F(HomePageActionsTest, loggedOutFollowAndChatAskToLogIn) {
    auto page = open(kMia, "Mia");
    EXPECT_EQ(page->payattImageName(), "nowplaying_payatt_no");
    // Both buttons must lead to the login screen. It is popped at the end of each round, so the
    // second button is tapped on the home page again.
    for (auto button : {page->leftBtn(), page->rightBtn()}) {
        tap(*button);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), Page::kLoginQuestion);
        answerAlert(1);
        auto login = std::dynamic_pointer_cast<VLPlaceholderScreen>(top());
        ASSERT_TRUE(login);
        EXPECT_EQ(login->className(), "VLLoginViewController");
        nav->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(count("/payatt"), 0u);
}

TEST_F(HomePageActionsTest, followingFollowsTheGraphAndFailuresKeepTheState) {
    logIn(kLyra, "Lyra");
    auto page = open(kBo, "Bo");
    ASSERT_TRUE(until([&] { return page->alreadyPayatt(); })) << "Lyra follows Bo in the seed";
    EXPECT_EQ(page->payattImageName(), "nowplaying_payatt_yes");
    EXPECT_EQ(page->leftBtn()->titleForState(UIControlStateNormal), "关注");

    // Unfollowing asks no question: one tap removes the row from the follow graph, where uid is
    // the follower and attuid the followed user. The button's title is the same in both states, so
    // the picture is what tells them apart.
    tap(*page->leftBtn());
    ASSERT_TRUE(until([&] { return !page->alreadyPayatt(); }));
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {kLyra, kBo}), 0);
    EXPECT_EQ(page->payattImageName(), "nowplaying_payatt_no");
    EXPECT_EQ(page->leftBtn()->titleForState(UIControlStateNormal), "关注");

    // The scripted reply serves one request only, so the next tap reaches the service again and
    // succeeds.
    scriptApi("/payatt", 200, R"({"status":500})");
    tap(*page->leftBtn());
    // A fixed wait, because until cannot wait for a change that must not happen.
    settle(1.0);
    EXPECT_FALSE(page->alreadyPayatt());
    EXPECT_EQ(page->payattImageName(), "nowplaying_payatt_no");

    tap(*page->leftBtn());
    ASSERT_TRUE(until([&] { return page->alreadyPayatt(); }));
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {kLyra, kBo}), 1);
    EXPECT_EQ(page->payattImageName(), "nowplaying_payatt_yes");
}

TEST_F(HomePageActionsTest, chatOpensOnlyOnceTheOwnerRecordIsIn) {
    logIn(kLyra, "Lyra");
    scriptApi("/userindexinfo", 200, R"({"status":500})");
    // The owner record is made to fail, so open is told not to wait for it. The chat button must
    // then show the failure and not open a chat without a user.
    auto page = open(kBo, "Bo", -1, false);
    tap(*page->rightBtn());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "数据获取失败");
    answerAlert(0);

    page = open(kBo, "Bo");
    tap(*page->rightBtn());
    auto chat = std::dynamic_pointer_cast<VLPlaceholderSendMessageScreen>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->userInfo()->uid, 10002);
}

TEST_F(HomePageActionsTest, eachShareItemChecksItsAppAndSharesThePagesTextLinkAndPicture) {
    logIn(kLyra, "Lyra");
    DBManagerFactory::getConfigDBManager()->setIsNewUser(true);
    DBManagerFactory::getConfigDBManager()->updateNewUserLastStartDate();
    EXPECT_FALSE(open(kBo, "Bo")->shareButton()) << "no share button while sharing is off";
    // The button depends on the setting at the time a page is opened, so a new page is opened
    // after the change.
    VLConfig::parseConfigWithString("EnableShare=True");
    auto page = open(kBo, "Bo");
    ASSERT_TRUE(page->shareButton());
    const std::string link = ServiceProfile::current()->baseUrl("share") + "/";
    const std::string other = "强烈推荐澜韵里的@Bo，快来关注他吧！(@澜韵：)。";

    // A row sets either alert, when the share must be stopped, or where and platform, when it must
    // go through. The loop branches on alert alone.
    struct Case {
        long item;
        int wechat, qq; // -1 not installed, else the installed version
        const char* alert;
        const char* where;
        const char* platform;
    };
    // Version 1 is too old and version 3 is new enough. In the four stopped rows the other app is
    // at version 3, which shows that an item looks at its own app: item 0 fails without WeChat
    // although QQ is ready. Weibo goes through with neither installed.
    const Case cases[] = {
        {0, -1, 3, "您还未安装微信", nullptr, nullptr},
        {1, 1, 3, "您当前微信版本不支持分享，请升级后再试！", nullptr, nullptr},
        {2, 3, -1, "您还未安装QQ", nullptr, nullptr},
        {3, 3, 1, "您当前的QQ版本不支持分享，请升级后再试！", nullptr, nullptr},
        {0, 3, 3, nullptr, "wechat-friend", "WxSession"},
        {1, 3, 3, nullptr, "wechat-timeline", "WxTimeline"},
        {2, 3, 3, nullptr, "qq", "qq"},
        {3, 3, 3, nullptr, "qzone", "qqzone"},
        {4, -1, -1, nullptr, "weibo", "sinaweibo"},
    };
    for (const Case& c : cases) {
        c.wechat < 0 ? m_wechat.uninstall() : m_wechat.install(c.wechat);
        c.qq < 0 ? m_qq.uninstall() : m_qq.install(c.qq);
        shares->calls.clear();
        const size_t lines = shareLines("");
        tap(*page->shareButton());
        auto sheet = shownSheet<VLActionSheet>(page);
        ASSERT_TRUE(sheet);
        page->didSelectItem(*sheet, c.item);
        // The choice is passed straight to the page, so the sheet is removed by hand. Left in
        // place, it would be the first one shownSheet finds in the next round.
        sheet->removeView();
        settle(0.6);
        if (c.alert) {
            ASSERT_TRUE(shownAlert()) << c.item;
            EXPECT_EQ(shownAlert()->message(), c.alert);
            answerAlert(0);
            EXPECT_TRUE(shares->calls.empty());
            EXPECT_EQ(shareLines(""), lines);
            continue;
        }
        ASSERT_EQ(shares->calls.size(), 1u) << c.item;
        const auto& call = shares->calls[0];
        EXPECT_EQ(call.where, c.where);
        // Weibo has no link argument, so the page must write the link into the text itself.
        if (call.where == std::string("weibo")) {
            EXPECT_EQ(call.title, other + "点击查看：" + link);
        } else {
            EXPECT_EQ(call.title, other);
            EXPECT_EQ(call.url, link);
            EXPECT_EQ(call.type, 2);
        }
        // The names starting with "q" are qq and qzone, which get the picture's address, empty
        // when the owner has none. WeChat and Weibo get the picture itself.
        if (call.where.starts_with("q")) {
            EXPECT_EQ(call.imageUrl, page->hpDataMgr()->getUserInfo()->pic.value_or(""));
        } else {
            EXPECT_TRUE(call.image) << "the cached picture or the default";
        }
        // A completed share reports one line to the service, naming the platform. Both counts are
        // needed: the first shows the right name, the second that exactly one line was added.
        ASSERT_TRUE(until([&] { return shareLines(c.platform) > 0 && shareLines("") == lines + 1; }))
            << c.item;
    }

    // The log now answers false, so the page reaches the share manager as before but must not
    // report the share.
    shares->succeed = false;
    const size_t lines = shareLines("");
    page->shareUseSina();
    settle(0.5);
    EXPECT_EQ(shareLines(""), lines) << "a cancelled share sends nothing";
}

TEST_F(HomePageActionsTest, theOwnPageSharesTheOwnersNickname) {
    auto page = ownPage();
    EXPECT_EQ(page->shareText(), "这是我在澜韵的昵称:Nat,求鲜花，求关注(@澜韵：)。");
    // The text uses the nickname the page was opened with. Mia has one in her record, yet a page
    // opened with an empty name shares an empty name.
    auto nameless = open(kMia, "");
    EXPECT_EQ(nameless->shareText(), "强烈推荐澜韵里的@，快来关注他吧！(@澜韵：)。");
}

// Two users, one conversation: the home page's chat button leads to the
// private chat, whose message reaches the peer as written.
TEST_F(HomePageActionsTest, aMessageFromAHomePageReachesThePeerUnchanged) {
    // Puts the real chat screen in place of the placeholder seen in the chat test above. It has to
    // come before the chat is opened, or the cast to VLSendMessageViewController fails.
    MessagesNeighbours::install();
    logIn(kLyra, "Lyra");
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    auto own = open(kLyra, "Lyra", Page::kFollows);
    const auto& follows = *own->hpDataMgr()->getPayAttInfoList();
    auto bo = std::find_if(follows.begin(), follows.end(), [](const auto& u) { return u->tid == 10002; });
    ASSERT_NE(bo, follows.end());
    frame();
    // The position in the follows list is also the row in section 1, so Bo's row is found from the
    // data. The assertion above keeps the end position from being used as a row.
    tap(*own->tableView()->cellForRowAtIndexPath(NSIndexPath{1, static_cast<long>(bo - follows.begin())}));
    auto page = std::dynamic_pointer_cast<Page>(top());
    ASSERT_TRUE(page);
    // The chat button needs the owner record, so tapping before it arrives would bring up the
    // failure alert.
    ASSERT_TRUE(until([&] { return page->hpDataMgr()->getUserInfo()->uid == 10002; }));
    tap(*page->rightBtn());
    auto chat = std::dynamic_pointer_cast<VLSendMessageViewController>(top());
    ASSERT_TRUE(chat);
    frame();
    touch.tap(*chat->editBar()->textField());
    settle(0.4);
    // The plus, the percent sign, the space and the Chinese text are what URL coding changes.
    // Coding once too often or too seldom on the way would alter the text Bo receives.
    touch.type("你好 a+b 100%");
    touch.pressKey(platform::Key::Return);
    ASSERT_TRUE(
        until([&] { return !chat->bubbleData().empty() && chat->bubbleData()[0]->sendStatu() == 1; }));
    nav->popViewControllerAnimated(false);
    settle();

    // Bo takes over in the same process. The notification is posted after the login, as it was for
    // Lyra, so that its listeners find the new user already in place.
    logIn(kBo, "Bo");
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    VLChatManager::defaultManager()->fetchRecvChatMessage();
    ASSERT_TRUE(until([&] {
        // A session is looked up by the other party, so Bo finds the conversation under Lyra's id.
        auto session = VLSessionManager::defaultManager()->getSession(kLyra);
        return session && session->unreadCount == 1;
    }));
    // A missing result becomes an empty list, so the size check reports it and nothing throws.
    auto received = DBManagerFactory::getMessageDBManager()->getMessage(kLyra, 0).value_or(
        std::vector<std::shared_ptr<ChatMessageInfo>>{});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->content, "你好 a+b 100%");
    // The session manager is shared, so the conversation is removed and the empty state saved
    // before the next test.
    VLSessionManager::defaultManager()->deleteAllSession();
    VLSessionManager::defaultManager()->saveMysongToDB();
}

} // namespace
