/*
 * Drives the share screen's form: the description field, the picture strip, the Weibo switch, the
 * login question and the check of a known work with the service. A test builds a work with
 * savedWork, may adjust its fields, and only then calls open, because the screen reads the work
 * while it opens. Results are read back from the screen, the alerts, the HUD texts and the request
 * log of the test service. Time moves only as far as a test lets it, with passTime for animations
 * and runUntil for answers. Tests that open the screen repeatedly close it and drop the pointer in
 * between.
 */
#include "ShareScreenFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/imageItem.h"

namespace {

// The sentence expected for savedWork with its default arguments. The title, the 88 points and the
// 75 percent come from that work, so changing the fixture's defaults breaks the tests that compare
// against it.
constexpr const char* kScoredSuggestion =
    "我用#澜韵#iPhone版演唱了《月亮代表我的心》，得到88分，击败了全国75%的网友哦，大家快来听听吧!";

class ShareScreenFormTest : public ShareScreenFixture {
protected:
    size_t uploadRequests() { return uploadSteps().size(); }
    // The picker's thumbnails, newest first.
    std::vector<std::shared_ptr<imageItem>> thumbnails() {
        // The strip's scroll view may hold other subviews, so only those that cast to imageItem
        // are kept, in subview order.
        std::vector<std::shared_ptr<imageItem>> items;
        for (const auto& view : screen->pickerView()->sview()->subviews())
            if (auto item = std::dynamic_pointer_cast<imageItem>(view))
                items.push_back(item);
        return items;
    }
    void closeScreen() {
        // Dismissing without animation and then passing a second lets the screen finish going away
        // before the pointer is dropped, so the next open starts with none on display.
        root->dismissViewControllerAnimated(false);
        passTime(1.0);
        screen.reset();
    }
    // Waits until the stand-in has answered the template request of an opening.
    void awaitTemplateAnswer(size_t asked) {
        // The count covers requests since the log was last cleared, not since the latest opening,
        // so a second opening has to wait for 2. A failed ASSERT here leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(runUntil(
            [&] {
                size_t seen = 0;
                for (const auto& request : service().requests().all())
                    seen += request.path == "/nvl/mobile/getBeltoCopy";
                return seen >= asked;
            },
            10));
        // A request can be in the log before the screen has handled its reply. The predicate stays
        // false on purpose, so the loop runs for the full 0.2 seconds.
        runUntil([] { return false; }, 0.2);
    }
};

TEST_F(ShareScreenFormTest, theDescriptionTakesNinetyTwoUnitsAndNoLineBreak) {
    open(savedWork());
    auto text = screen->textviewShare();
    EXPECT_EQ(text->text(), kScoredSuggestion);
    EXPECT_EQ(text->textColor(), HexColor(0xD5D3CD));
    // The counter shows the full 92 although the suggestion already stands in the field: suggested
    // text does not count as typed.
    EXPECT_EQ(screen->labWordTip()->text(), "还可以输入92个字");

    // The first touch takes the suggestion away.
    std::string typed;
    // Alternates a one-byte and a three-byte character. 46 of each make 184 UTF-8 bytes but 92
    // units, so a counter at 0 shows that bytes are not what is counted.
    for (int i = 0; i < 92; ++i)
        typed += i % 2 ? "歌" : "a";
    write(typed);
    EXPECT_EQ(text->text(), typed);
    EXPECT_EQ(text->textColor(), VLColorConfig::colorWithFont());
    EXPECT_EQ(screen->labWordTip()->text(), "还可以输入0个字");
    // The 93rd unit is taken into the field rather than blocked. The label changes to a bare red
    // -1, and the refusal comes only from the upload button.
    touch.type("x");
    EXPECT_EQ(screen->labWordTip()->text(), "-1");
    EXPECT_EQ(screen->labWordTip()->textColor(), UIColor::redColor());
    tap(*screen->btnSend());
    EXPECT_EQ(tips(), std::vector<std::string>{"字数不能超过92字"});
    EXPECT_EQ(uploadRequests(), 0u);

    tapAlertButton("确定");
    tap(*text);
    EXPECT_TRUE(platform::KeyboardPresenter::shared().isVisible());
    touch.type("\n");
    EXPECT_EQ(text->text(), typed + "x") << "return ends editing and types nothing";
    EXPECT_FALSE(platform::KeyboardPresenter::shared().isVisible());
}

TEST_F(ShareScreenFormTest, emptyTextAndEmojiAreRefusedBeforeAnythingIsSent) {
    const struct {
        const char* typed;
        const char* tip;
    } cases[] = {{"", ShareViewController::kEmptyText}, {"好听😀", ShareViewController::kEmojiText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The tips are compared as a complete list, so the alert of the first case must be cleared
        // before the second.
        VLAlertView::resetForTesting();
        open(savedWork());
        write(c.typed);
        tap(*screen->btnSend());
        EXPECT_EQ(tips(), std::vector<std::string>{c.tip});
        // Holds whether the popup was not created yet or exists but is hidden; either way no
        // upload display has started.
        EXPECT_TRUE(!screen->popView() || screen->popView()->isHidden());
        tapAlertButton("确定");
        closeScreen();
    }
    EXPECT_EQ(uploadRequests(), 0u);
}

TEST_F(ShareScreenFormTest, theSuggestionFollowsTheWorkAndATemplateServesTheNextOpening) {
    // The first opening asks for the template and fills the field at once.
    service().scriptNext("api", "/nvl/mobile/getBeltoCopy",
                         devservice::ScriptedReply(200, R"({"status":0,"msg":{"content":"####****@@@@"}})"));
    open(savedWork());
    awaitTemplateAnswer(1);
    // The template has arrived by now, yet the field still holds the built-in sentence: an answer
    // is kept for later openings and does not rewrite text already shown.
    EXPECT_EQ(screen->textviewShare()->text(), kScoredSuggestion);
    EXPECT_EQ(ShareViewController::cachedShareTemplate(), "####****@@@@");
    closeScreen();

    // In the cached template #### becomes the title in its brackets, **** the score 88 and @@@@
    // the share 75%, which together read 8875% after the title. Zero points or a rid of 0 bypass
    // the template and use built-in sentences of their own.
    const struct {
        const char* name;
        int64_t rid;
        int64_t points;
        std::string expected;
    } cases[] = {
        {"the template's marks", kLrcSong, 88, "《月亮代表我的心》8875%"},
        {"a song without score", kLrcSong, 0, "我用#澜韵#iPhone版演唱了《月亮代表我的心》大家快来听听吧!"},
        {"free singing", 0, 88, "我用#澜韵#iPhone版清唱了一首歌，大家快来听听吧!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto work = savedWork(c.points);
        work->rid = c.rid;
        open(work);
        EXPECT_EQ(screen->textviewShare()->text(), c.expected);
        closeScreen();
    }
    // Covers the first opening and the three cases together, because the request log is not
    // cleared in between.
    size_t templateRequests = 0;
    for (const auto& request : service().requests().all())
        templateRequests += request.path == "/nvl/mobile/getBeltoCopy";
    EXPECT_EQ(templateRequests, 1u) << "a cached template is not asked for again";
}

TEST_F(ShareScreenFormTest, aTemplateThatIsNotTextLeavesTheBuiltInSentence) {
    // The content is a number, then msg is a string instead of an object, then the content is
    // empty. None of these may be cached or reach the field.
    for (const char* reply : {R"({"status":0,"msg":{"content":5}})", R"({"status":0,"msg":"####"})",
                              R"({"status":0,"msg":{"content":""}})"}) {
        SCOPED_TRACE(reply);
        // Both openings ask, as no usable template came.
        for (int opening = 0; opening < 2; ++opening)
            service().scriptNext("api", "/nvl/mobile/getBeltoCopy", devservice::ScriptedReply(200, reply));
        open(savedWork());
        awaitTemplateAnswer(1);
        closeScreen();
        open(savedWork());
        // Read before the second answer is awaited, so this checks what the first, already handled
        // reply left behind.
        EXPECT_EQ(screen->textviewShare()->text(), kScoredSuggestion);
        awaitTemplateAnswer(2);
        EXPECT_FALSE(ShareViewController::cachedShareTemplate());
        closeScreen();
        // Without this, awaitTemplateAnswer(1) in the next round would be satisfied by requests of
        // this one.
        service().clearScripts();
        service().requests().clear();
    }
}

TEST_F(ShareScreenFormTest, theFormSitsUnderThePictureAreaAndMovesUpForTheKeyboard) {
    const struct {
        const char* name;
        bool video;
        bool theme;
        double area;
    } cases[] = {
        {"audio", false, false, 375}, {"video with the theme", true, true, 375}, {"video", true, false, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before open, because the height of the picture area is checked right after it.
        VLConfig::parseConfigWithString(c.theme ? "kConfigVideoUploadTheme=YES"
                                                : "kConfigVideoUploadTheme=NO");
        open(savedWork(88, 75, c.video));
        EXPECT_DOUBLE_EQ(screen->uploadBackground()->frame().size.height, c.area);
        // The form hangs off the area's height. With 375 the text runs from 383 to 503 and the
        // counter and Weibo button sit at 505; with 20 the same positions are 28, 148 and 150.
        EXPECT_DOUBLE_EQ(screen->textviewShare()->frame().origin.y, c.area + 8);
        EXPECT_DOUBLE_EQ(screen->textviewShare()->frame().size.height, 120);
        EXPECT_DOUBLE_EQ(screen->labWordTip()->frame().origin.y, c.area + 130);
        EXPECT_DOUBLE_EQ(screen->sinaBtn()->frame().origin.y, c.area + 130);
        EXPECT_EQ(bool(screen->pickerView()), !c.video);
        // The themed video alone has its still in this directory after opening. The plain video
        // comes last in the table, so a single still left over from the case before would fail it.
        const auto stills = VLFileManager::findFiles(VLFileManager::getPathWithType(9));
        EXPECT_EQ(stills && stills->size() == 1, c.video && c.theme) << "the still waits as the pack";

        tap(*screen->textviewShare());
        passTime(0.4);
        // The raised position equals the layout for an area of 20, so the plain video's form stays
        // in place while the other two move up by 355.
        EXPECT_DOUBLE_EQ(screen->textviewShare()->frame().origin.y, 28);
        EXPECT_DOUBLE_EQ(screen->textviewShare()->frame().size.height, 120);
        EXPECT_DOUBLE_EQ(screen->labWordTip()->frame().origin.y, 150);
        EXPECT_DOUBLE_EQ(screen->uploadBackground()->alpha(), 0);
        // A touch outside the text ends editing; everything returns.
        touch.tap(CGPointMake(300, 300));
        passTime(0.4);
        EXPECT_DOUBLE_EQ(screen->textviewShare()->frame().origin.y, c.area + 8);
        EXPECT_DOUBLE_EQ(screen->uploadBackground()->alpha(), 1);
        closeScreen();
    }
}

TEST_F(ShareScreenFormTest, picturesShowNewestFirstAndTheLastOneGoneHidesBannerAndStrip) {
    open(savedWork());
    EXPECT_TRUE(screen->cycleScrollView()->isHidden());
    pick(1);
    pick(2);
    ASSERT_EQ(screen->pictureArray().size(), 2u);
    EXPECT_FALSE(screen->cycleScrollView()->isHidden());
    EXPECT_FALSE(screen->pickerView()->isHidden());
    EXPECT_EQ(screen->cycleScrollView()->totalPage(), 2);
    // The two lists run in opposite directions: the newest picture is last in the picker's list
    // and first in the screen's array, which feeds the banner's order.
    EXPECT_EQ(screen->pictureArray()[0], screen->pickerView()->imageList().back()) << "newest first";
    auto files = VLFileManager::findFiles(VLFileManager::getPathWithType(9));
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), 2u);

    // Removes the front thumbnail twice, leaving 1 and then 0 pictures. The thumbnails are
    // collected anew each round because a removal changes the strip.
    for (int left = 1; left >= 0; --left) {
        auto items = thumbnails();
        ASSERT_FALSE(items.empty());
        tap(*items.front()->closeButton());
        passTime(0.5);
        ASSERT_EQ(screen->pictureArray().size(), size_t(left));
    }
    EXPECT_TRUE(screen->cycleScrollView()->isHidden());
    EXPECT_TRUE(screen->pickerView()->isHidden());
    EXPECT_TRUE(screen->uploadBackground()->isUserInteractionEnabled());
}

TEST_F(ShareScreenFormTest, theWeiboSwitchBindsTheAccountFirstAndTurnsOffAgain) {
    open(savedWork());
    EXPECT_FALSE(screen->isSinaSelected());
    EXPECT_FALSE(screen->sinaBtn()->isSelected());
    tap(*screen->sinaBtn());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), ShareViewController::kBindQuestion);
    tapAlertButton("绑定");
    EXPECT_EQ(huds->texts.back(), ShareViewController::kBinding);
    // Binding needs network answers as well as timers, so 0.05 seconds of running alternate with
    // 0.05 of clock, for at most 100 rounds, until the switch is on.
    for (int i = 0; i < 100 && !screen->isSinaSelected(); ++i) {
        runUntil([&] { return screen->isSinaSelected(); }, 0.05);
        advance(0.05);
    }
    EXPECT_TRUE(screen->isSinaSelected());
    EXPECT_TRUE(screen->sinaBtn()->isSelected());
    EXPECT_TRUE(LoginManager::defaultManager().isBindWeiBo());
    EXPECT_EQ(huds->texts.back(), ShareViewController::kBound);
    tap(*screen->sinaBtn());
    EXPECT_FALSE(screen->isSinaSelected());
    EXPECT_FALSE(screen->sinaBtn()->isSelected());
}

TEST_F(ShareScreenFormTest, loggedOutTheScreenAsksForALoginAndCancellingClosesIt) {
    auto work = savedWork();
    open(work);
    // The account is bound while still logged in. The binding outlives the reset of uid and sid,
    // which gives the next opening a bound account without a login.
    bindWeibo();
    closeScreen();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid.reset();
    info.sid.reset();
    open(work);
    EXPECT_FALSE(screen->isOnline());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), ShareViewController::kLoginQuestion);
    EXPECT_TRUE(screen->isSinaSelected()) << "a bound account switches Weibo on";
    tapAlertButton("取消");
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    // The screen has dismissed itself, so the pointer is dropped directly instead of through
    // closeScreen.
    screen.reset();

    // "确定" opens the login screen; coming back asks again.
    open(work);
    tapAlertButton("确定");
    passTime(0.6);
    EXPECT_NE(navigation->topViewController(), screen);
    navigation->popViewControllerAnimated(false);
    // Runs the work queued by the pop, so that the repeated question is up before it is checked.
    platform::RunLoop::main().runPending();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), ShareViewController::kLoginQuestion);

    // The switch asks as well, and still turns while the account is bound.
    for (bool on : {false, true}) {
        VLAlertView::resetForTesting();
        platform::AlertStack::shared().reset();
        tap(*screen->sinaBtn());
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), ShareViewController::kLoginQuestion);
        EXPECT_EQ(screen->isSinaSelected(), on);
        EXPECT_EQ(screen->sinaBtn()->isSelected(), on);
    }
}

TEST_F(ShareScreenFormTest, theServiceDecidesWhetherAKnownWorkIsUploadedOrGone) {
    // A work uploaded before that the service has lost becomes local again.
    auto gone = savedWork();
    gone->kid = 5005;
    gone->eumLocalState = MyOpusInfo::kLocalStateUploaded;
    open(gone);
    EXPECT_TRUE(screen->isShare());
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 10));
    EXPECT_EQ(shownAlert()->message(), ShareViewController::kWorkGone);
    tapAlertButton("确定");
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_EQ(gone->eumLocalState, MyOpusInfo::kLocalStateSaved);
    EXPECT_EQ(gone->kid, 0);
    // Read without leaving the foreground first: the return to the local state reaches the
    // database as part of confirming the alert.
    auto stored = DBManagerFactory::getMySongDBManager()->getMyOpusList();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->eumLocalState, MyOpusInfo::kLocalStateSaved);
    screen.reset();

    // A work to upload that the service already has is not sent again.
    VLAlertView::resetForTesting();
    auto there = savedWork();
    // The work has a number but its state is left as saved, so it looks unsent locally while the
    // service knows 5002. The user is told, and the screen closes without an upload step.
    there->kid = 5002;
    open(there);
    EXPECT_FALSE(screen->isShare());
    ASSERT_TRUE(runUntil([&] { return shownAlert() != nullptr; }, 10));
    EXPECT_EQ(shownAlert()->message(), ShareViewController::kAlreadyUploaded);
    tapAlertButton("确定");
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_TRUE(uploadSteps().empty());
}

} // namespace
