#include "ShellFixture.h"
#include "platform/net/WebViewStandIn.h"

#include "app/Web/VLGameListWebViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/IVLMusicResultViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/ServiceProfile.h"
#include "base/model/ListInfo.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/NSBundle.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLActionSheetCell.h"

namespace {

// Keeps the QQ shares that carry an image address, each as one string, so a test can compare a
// whole share at once. The other ways of sharing do nothing, and no completion is called.
class RecordingShares : public IShareManager {
public:
    void shareWeiXinInAPP(int, const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::shared_ptr<UIImage>&, bool, Completion) override {}
    void shareQQInAPP(int type, const std::string& title, const std::string& url,
                      const std::string& description, const std::string& imageUrl, bool isToZone,
                      Completion) override {
        // Fields in order: type, title, address, description, image address, and then "zone" or
        // "friend".
        calls.push_back(std::to_string(type) + "|" + title + "|" + url + "|" + description + "|" + imageUrl +
                        "|" + (isToZone ? "zone" : "friend"));
    }
    void shareQQInAPP(int, const std::string&, const std::string&, const std::string&,
                      const std::shared_ptr<UIImage>&, bool, Completion) override {}
    void shareWeiBoInAPPWithText(const std::string&, const std::shared_ptr<UIImage>&, Completion) override {}
    std::vector<std::string> calls;
};

// A song list that keeps the match it was opened for.
class MatchSongList : public VLPlaceholderScreen, public IVLMusicResultViewController {
public:
    // Passes as a placeholder screen for the navigation and as the song list for the code that
    // opens it. matchId stays 0 until a game list is asked for, so a rank list request leaves no
    // trace.
    MatchSongList() : VLPlaceholderScreen("VLMusicResultViewController", false) {}
    void setTypeRankListWithId(int64_t) override {}
    void setTypeGameListWithId(int64_t id) override { matchId = id; }
    int64_t matchId = 0;
};

class VLGameListWebViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(web.setUp());
        // The sign-up requests go to the stand-in's API host on its own port.
        ServiceProfile::setCurrent(ServiceProfile::fromFile(web.service().effectiveProfilePath()));
        // Any channel other than the store's leaves sharing switched on. It is set before VLConfig
        // is reset, so the configuration is read with this channel in place.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", "huawei"}});
        VLConfig::resetForTesting();
        shares = std::make_shared<RecordingShares>();
        VLNeighbours::shared().setShareManager(shares);
        VLNeighbours::shared().setMusicResultViewControllerMaker(
            [] { return std::make_shared<MatchSongList>(); });
        buildShell();
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = web.service().state().openSession(devservice::ServiceState::kSeededUid);
    }
    void TearDown() override {
        // The form leaves the window when its fade ends.
        if (screen) {
            // The form and its dimmed background hang in the window rather than in the screen's
            // view, so letting go of the screen alone would not take them down.
            screen->removeFillNameAndPhoneInfoView();
            settle(0.5);
        }
        screen.reset();
        NSBundle::setInfoDictionaryForTesting(nlohmann::json::object());
        ServiceProfile::reload();
        ShellFixture::TearDown();
    }

    // Starts from an empty dictionary and fills in just the page address, the name and the
    // picture, which are what the tests use.
    std::shared_ptr<ListInfo> matchInfo(int id, const std::string& name) {
        auto info = ListInfo::gameListInfoWithDic(nlohmann::json::object());
        info->detail = web.url("/match/" + std::to_string(id));
        info->name = name;
        info->imageUrl = web.service().baseUrl("image") + "/pic/match" + std::to_string(id) + ".jpg";
        return info;
    }
    void open(std::shared_ptr<ListInfo> info) {
        screen = VLGameListWebViewController::initWithGameListInfo(std::move(info));
        nav->pushViewController(screen, false);
        // Waits up to 30 seconds for the page to load; the settling afterwards finishes what the
        // screen does in reply.
        platform::RunLoop::main().runUntil([&] { return !screen->webView()->pWebView()->isLoading(); }, 30);
        settle(0.5);
    }
    // The page's sign-up link, tapped as a person would, and the service's answer.
    void tapJoin() {
        // The count from before the tap tells the new request from those of the page load and of
        // earlier steps.
        size_t before = web.service().requests().count();
        screen->webView()->pWebView()->stringByEvaluatingJavaScriptFromString(
            "location.href = 'lyrano://joinMatch?id=1'; 0");
        platform::RunLoop::main().runUntil([&] { return web.service().requests().count() > before; }, 10);
        platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        settle(0.5);
    }
    // The screen can keep the form object after taking it down, so being shown means having a
    // superview as well.
    bool formShown() const { return screen->infoView() && screen->infoView()->superview(); }
    void submitAndSettle() {
        size_t before = web.service().requests().count();
        // The panel takes no taps while it moves with the keyboard.
        settle(0.5);
        touch.tap(*screen->submitBtn());
        // Expects the entries to pass the form's own checks. With refused entries no request goes
        // out and this runs for its full 5 seconds.
        platform::RunLoop::main().runUntil([&] { return web.service().requests().count() > before; }, 5);
        platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        settle(0.5);
    }
    std::string signedName() {
        devservice::CommunityStore store(web.service().state());
        return store.scalar("SELECT name FROM match_signups WHERE uid = '10001' AND bid = '1'");
    }

    WebViewStandIn web;
    std::shared_ptr<RecordingShares> shares;
    std::shared_ptr<VLGameListWebViewController> screen;
};

TEST_F(VLGameListWebViewControllerTest, theShareButtonFollowsTheSharingSwitch) {
    open(matchInfo(1, "Spring Voices"));
    auto item = screen->navItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto button = std::dynamic_pointer_cast<UIButton>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "分享");
    nav->popViewControllerAnimated(false);

    // The store's channel hides sharing. The configuration has to be reset and a new screen opened
    // for the change to show, so the first screen is popped before this.
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", VLConfig::kStoreChannelName}});
    VLConfig::resetForTesting();
    open(matchInfo(2, "Summer Duets"));
    EXPECT_FALSE(screen->navItem()->rightBarButtonItem());
}

TEST_F(VLGameListWebViewControllerTest, joiningWithoutASignUpOpensTheFormAboveTheKeyboard) {
    open(matchInfo(1, "Spring Voices"));
    tapJoin();
    ASSERT_TRUE(formShown());
    EXPECT_EQ(screen->bid(), "1");
    auto panel = screen->infoView();
    // In the window, the form lies above the navigation bar as well as above the page.
    EXPECT_EQ(panel->superview(), window);
    EXPECT_EQ(screen->backgroundView()->superview(), window);
    EXPECT_NEAR(screen->backgroundView()->alpha(), 0.5, 0.01);
    // The middle of the 320 x 568 point screen, before the keyboard pushes the panel up.
    EXPECT_EQ(panel->center(), (CGPoint{160, 284}));
    // The rows stand one below the other as the form lays them out.
    CGRect name = screen->nameField()->frame();
    EXPECT_EQ(screen->nameErrorLabel()->frame(), RectBelow(name, 20, 2));
    CGRect phoneLabel = RectBelow(name, 30, 0);
    EXPECT_EQ(screen->phoneField()->frame(), RectBelow(phoneLabel, 35, 0));
    CGRect submit = screen->submitBtn()->frame();
    EXPECT_EQ(submit.size.width, 240);
    EXPECT_EQ(panel->bounds().size.height, submit.origin.y + 40 + 40);

    touch.tap(*screen->phoneField());
    settle(0.5);
    CGRect keyboard = platform::KeyboardPresenter::shared().frame();
    // The panel's lower edge comes to rest 10 points above the keyboard; half a point is allowed
    // for rounding.
    EXPECT_NEAR(panel->frame().origin.y + panel->frame().size.height, keyboard.origin.y - 10, 0.5);
}

TEST_F(VLGameListWebViewControllerTest, theFormChecksItsEntriesAndSignsUp) {
    open(matchInfo(1, "Spring Voices"));
    tapJoin();
    ASSERT_TRUE(formShown());
    struct Case {
        const char* name;
        const char* phone;
        const char* nameError;
        const char* phoneError;
    };
    // The expected texts mean "the name must not be empty" and "the phone number must be 11 digits
    // long". The check looks at the length alone: 10 and 12 digits fail while eleven letters pass,
    // leaving the rest to the service.
    const Case cases[] = {
        {"", "13800138000", "姓名不能为空", ""},
        {"Lyra", "1380013800", "", "电话号码必须为11位数字"},
        {"Lyra", "138001380001", "", "电话号码必须为11位数字"},
        {"Lyra", "abcdefghijk", "", ""},
        // Characters, not bytes: eleven full-width digits are eleven long, ten are short.
        {"Lyra", "１３８００１３８０００", "", ""},
        {"Lyra", "１３８００１３８００", "", "电话号码必须为11位数字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.phone);
        screen->nameField()->setText(c.name);
        screen->phoneField()->setText(c.phone);
        // Each check returns its error and also writes it to its label. A passing check has to
        // clear the label, as the cases run on one form and the text of the case before would
        // otherwise remain.
        EXPECT_EQ(screen->checkNameField().value_or(""), c.nameError);
        EXPECT_EQ(screen->checkPhoneField().value_or(""), c.phoneError);
        EXPECT_EQ(screen->nameErrorLabel()->text(), c.nameError);
        EXPECT_EQ(screen->phoneErrorLabel()->text(), c.phoneError);
    }

    // Return on the name moves to the mobile number.
    screen->nameField()->setText("");
    screen->phoneField()->setText("");
    touch.tap(*screen->nameField());
    touch.type("Lyra");
    touch.pressKey(platform::Key::Return);
    EXPECT_TRUE(screen->phoneField()->isFirstResponder());

    // Eleven letters (pasted: the number pad types none) pass here; the service refuses them with 301,
    // and the form keeps its entries.
    screen->phoneField()->setText("abcdefghijk");
    submitAndSettle();
    EXPECT_TRUE(formShown());
    EXPECT_EQ(screen->nameField()->text(), "Lyra");
    EXPECT_EQ(screen->phoneField()->text(), "abcdefghijk");
    EXPECT_EQ(signedName(), "");

    // Done on a valid number submits; the stand-in keeps the sign-up and the song list follows the tip.
    screen->phoneField()->setText("");
    touch.tap(*screen->phoneField());
    touch.type("13800138000");
    touch.pressKey(platform::Key::Return);
    platform::RunLoop::main().runUntil([&] { return !signedName().empty(); }, 5);
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    settle(0.5);
    EXPECT_EQ(signedName(), "Lyra");
    EXPECT_FALSE(formShown());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "报名成功");
    // The song list opens only after the tip saying that the sign-up succeeded is answered.
    tapAlertButton(0);
    auto songs = std::dynamic_pointer_cast<MatchSongList>(nav->topViewController());
    ASSERT_TRUE(songs);
    EXPECT_EQ(songs->matchId, 1);
    EXPECT_EQ(songs->title(), "比赛曲目");

    // Signed up, the link goes to the song list at once.
    nav->popViewControllerAnimated(false);
    // The screen has to be back in view before the link is used, since an answer that reaches a
    // covered screen is dropped.
    settle();
    tapJoin();
    EXPECT_FALSE(formShown());
    EXPECT_TRUE(std::dynamic_pointer_cast<MatchSongList>(nav->topViewController()));
}

TEST_F(VLGameListWebViewControllerTest, aFullWidthNumberIsRefusedByTheServiceAndAStatusTextCounts) {
    open(matchInfo(1, "Spring Voices"));
    tapJoin();
    ASSERT_TRUE(formShown());
    screen->nameField()->setText("Lyra");
    // Eleven full-width digits are eleven characters, so the form lets them through and the
    // refusal can only come from the service.
    screen->phoneField()->setText("１３８００１３８０００");
    submitAndSettle();
    EXPECT_TRUE(formShown()) << "the service refuses digits it cannot dial";
    EXPECT_EQ(signedName(), "");

    // A service that writes its status as a text signs the user up all the same.
    web.service().scriptNext("api", "/nvl/mobile/matchSign",
                             devservice::ScriptedReply(200, R"({"status":"200","msg":"ok"})"));
    screen->phoneField()->setText("13800138000");
    submitAndSettle();
    EXPECT_FALSE(formShown());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    // The tip means "signed up". Together with the closed form, it shows that the text "200" is
    // read like the number.
    EXPECT_EQ(alert->message(), "报名成功");
    tapAlertButton(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<MatchSongList>(nav->topViewController()));
}

TEST_F(VLGameListWebViewControllerTest, aTapOnTheDimmedAreaClosesTheFormAndLateAnswersDoNothing) {
    open(matchInfo(1, "Spring Voices"));
    tapJoin();
    ASSERT_TRUE(formShown());
    size_t requests = web.service().requests().count();
    // A point near the top edge, above the centred panel and thus on the dimmed background.
    touch.tap({160, 10});
    settle(0.5);
    EXPECT_FALSE(formShown());
    // Closing the form this way sends nothing, so the user is not signed up by leaving.
    EXPECT_EQ(web.service().requests().count(), requests);

    // The answer reaches a screen that has gone away: no form.
    screen->webView()->pWebView()->stringByEvaluatingJavaScriptFromString(
        "location.href = 'lyrano://joinMatch?id=1'; 0");
    // Pushed straight after the link is used and before the loop runs again, so the answer finds
    // the screen covered.
    nav->pushViewController(std::make_shared<BaseViewController>(), false);
    platform::RunLoop::main().runUntil([] { return false; }, 1);
    settle(0.5);
    EXPECT_FALSE(formShown());
}

TEST_F(VLGameListWebViewControllerTest, theEventShareTagsItsAddressForEachDestination) {
    // The tag starts a query with "?" when the address has none and joins an existing one with
    // "&".
    EXPECT_EQ(VLGameListWebViewController::taggedAddress("http://a/m/1", "qqzone"),
              "http://a/m/1?source=qqzone");
    EXPECT_EQ(VLGameListWebViewController::taggedAddress("http://a/m?id=1", "qqzone"),
              "http://a/m?id=1&source=qqzone");

    platform::QQAppSimulator qq;
    qq.install();
    auto info = matchInfo(1, "Spring Voices");
    open(info);
    screen->shareBtnClick();
    // Finds the sheet among the screen's subviews and returns null when there is none, which the
    // assertion below turns into a failure.
    auto sheet = [&]() -> std::shared_ptr<VLActionSheet> {
        for (const auto& view : screen->view()->subviews())
            if (auto found = std::dynamic_pointer_cast<VLActionSheet>(view))
                return found;
        return nullptr;
    }();
    ASSERT_TRUE(sheet);
    settle(1);
    // The fourth entry of the sheet; the recorded share below ends in "zone", which confirms the
    // destination it stands for.
    auto cell = std::dynamic_pointer_cast<VLActionSheetCell>(sheet->scrollView()->subviews()[3]);
    frame();
    touch.tap(*cell->iconBtnView());
    settle(1);
    // The match address carries no query of its own, so the tag follows a "?".
    const std::string address = *info->detail + "?source=qqzone";
    ASSERT_EQ(shares->calls.size(), 1u);
    // The tagged address appears twice, as the link of the share and inside its description, so
    // neither place may carry the plain one.
    EXPECT_EQ(shares->calls[0], "2|Spring Voices|" + address +
                                    "|我参加了 #澜韵# 举办的活动:\"Spring Voices\"。链接地址:" + address +
                                    "。下载澜韵，一起参见比赛吧！|" + *info->imageUrl + "|zone");
}

} // namespace
