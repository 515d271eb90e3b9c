/*
 * Runs the feedback form and the about page on the simulated screen. Feedback tests type into the
 * form, press send, and compare what the user is told with the forms stored behind the scripted
 * collector. Thanks arrive through the HUD and failures as alerts, so the helpers watch both. The
 * about test loads the bundled page, looks for its heading in the drawn pixels, then repeats the
 * load with an empty bundle.
 */
#include "SettingScreensFixture.h"

#include "app/Setting/VLAboutViewController.h"
#include "app/Setting/VLFeedBackViewController.h"
#include "base/Tools/CAppInfo.h"
#include "platform/foundation/Json.h"
#include "platform/net/UIWebView.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using devservice::ScriptedReply;

namespace {

constexpr const char* kCollectorPath = "/ur/reflect/addInfo";
constexpr const char* kEmptyComment = "亲, 填写内容才能再提交哦~";
constexpr const char* kFailed = "反馈失败!";

class FeedBackViewControllerTest : public SettingScreensFixture {
protected:
    void SetUp() override {
        SettingScreensFixture::SetUp();
        // A fixed version makes the expected "lyrano_3.3.4_ip" independent of the real bundle.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
    }
    void TearDown() override {
        // The override is static, so it has to be taken back before the next test.
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        SettingScreensFixture::TearDown();
    }

    // Made as the side menu makes it, through the neighbours.
    std::shared_ptr<VLFeedBackViewController> open() {
        // Comes first, since the next call asks the neighbours for the screen installed here.
        VLFeedBackViewController::installInNeighbours();
        auto screen = std::dynamic_pointer_cast<VLFeedBackViewController>(
            VLNeighbours::shared().makeFeedBackViewController());
        // A fatal assertion cannot be used in a function that returns a value, so a failed cast is
        // only recorded here.
        EXPECT_TRUE(screen);
        return push(screen);
    }
    // Goes through focus and key input instead of setting the text, so the screen reacts as it
    // does to a user, for example by hiding the hint.
    void typeComment(const std::shared_ptr<VLFeedBackViewController>& screen, const std::string& text) {
        tap(screen->feedBackTextView());
        touch.type(text);
        wait(0.1);
    }
    // Presses "提交" and waits for the answer when something was sent.
    void send(const std::shared_ptr<VLFeedBackViewController>& screen) {
        // Taken before the tap; a rise in either count ends the wait. Counting, rather than
        // looking for a text, also works when the same message comes twice in a row.
        size_t shown = hud->calls.size() + VLAlertView::shownForTesting().size();
        tap(screen->sendFeedBackBtn());
        EXPECT_TRUE(
            waitFor([&] { return hud->calls.size() + VLAlertView::shownForTesting().size() > shown; }));
        wait(0.2);
    }
    // Every form the collector kept, oldest first.
    std::vector<nlohmann::json> collected() {
        std::vector<nlohmann::json> forms;
        // A query gives back one value, so the forms are counted first and then fetched singly:
        // two forms mean OFFSET 0 and OFFSET 1.
        int count = std::atoi(stateValue("SELECT COUNT(*) FROM feedback").c_str());
        for (int i = 0; i < count; ++i)
            forms.push_back(nlohmann::json::parse(
                stateValue("SELECT form FROM feedback LIMIT 1 OFFSET " + std::to_string(i))));
        return forms;
    }
    size_t failures() {
        size_t count = 0;
        // Only alerts with the feedback failure text count; each match adds 1.
        for (const auto& shown : VLAlertView::shownForTesting())
            count += shown.text == kFailed;
        return count;
    }
};

TEST_F(FeedBackViewControllerTest, theHintGoesWithTheFirstCharacterAndComesBackWhenAllIsDeleted) {
    auto screen = open();
    auto hint = screen->feedBackTipLabel();
    EXPECT_EQ(hint->text(), VLFeedBackViewController::kHint);
    EXPECT_EQ(hint->frame().origin, CGPointMake(14, 88));
    // One line would be about 1.0 line heights and two about 2.0, so 1.5 separates them without
    // depending on the font.
    EXPECT_GT(hint->frame().size.height, hint->font().lineHeight() * 1.5) << "the hint wraps onto two lines";
    EXPECT_FALSE(hint->isHidden());
    typeComment(screen, "好");
    EXPECT_TRUE(hint->isHidden());
    // Removes the only character, which takes the text back to empty and must bring the hint back.
    touch.pressKey(platform::Key::Backspace);
    wait(0.1);
    EXPECT_EQ(screen->feedBackTextView()->text(), "");
    EXPECT_FALSE(hint->isHidden());

    // A tap on the background puts the keyboard away from either entry.
    tap(screen->contactTextField());
    EXPECT_TRUE(screen->contactTextField()->isFirstResponder());
    touch.tap(CGPointMake(160, 370));
    wait(0.1);
    EXPECT_FALSE(screen->contactTextField()->isFirstResponder());
    EXPECT_FALSE(screen->feedBackTextView()->isFirstResponder());
}

TEST_F(FeedBackViewControllerTest, theCollectorGetsExactlyTheSixFieldsWithTheNetworkName) {
    struct Case {
        int network;
        const char* name;
    };
    for (const Case c :
         {Case{platform::Reachability::kViaWiFi, "WIFI"}, Case{platform::Reachability::kViaWWAN, "3G"},
          Case{platform::Reachability::kNotReachable, "UnknownNetWork"}}) {
        SCOPED_TRACE(c.name);
        // Set before the screen is opened and the form sent, so the whole case runs on one kind of
        // network.
        setNetwork(c.network);
        auto screen = open();
        typeComment(screen, std::string("唱得开心 ") + c.name);
        tap(screen->contactTextField());
        touch.type("13900000001");
        send(screen);
        // Stops the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(collected().empty());
        // Forms from earlier cases stay in the collector; the newest is last.
        auto form = collected().back();
        // Has to precede the lookups: indexing a non-const JSON object with an absent key adds
        // that key, which would change the size.
        EXPECT_EQ(form.size(), 6u) << form.dump();
        EXPECT_EQ(form["detailDes"], std::string("唱得开心 ") + c.name);
        EXPECT_EQ(form["userQq"], "13900000001");
        EXPECT_EQ(form["userId"], "") << "nobody is logged in";
        EXPECT_EQ(form["boxVersion"], "lyrano_3.3.4_ip");
        // The network name closes the string, so on Wi-Fi it ends in "; WIFI;".
        EXPECT_EQ(form["userEnvi"], std::string("apple; ") + GetDevicePlatformString() + "; " +
                                        GetSystemVersionString() + "; " + c.name + ";");
        EXPECT_EQ(form["picName"], "");
        EXPECT_EQ(hudCalls(std::string("text:") + VLFeedBackViewController::kThanks), 1u);
        nav->popViewControllerAnimated(false);
        wait(0.3);
        // Each case expects exactly one thank-you, so the calls of the previous case have to go.
        hud->calls.clear();
    }
}

TEST_F(FeedBackViewControllerTest, emptyRepeatedAndOversizedComments) {
    logInAs("10001");
    auto screen = open();
    tap(screen->sendFeedBackBtn());
    // Nothing is to be sent, so a fixed pause gives a stray request time to appear before the zero
    // count is checked.
    wait(0.3);
    EXPECT_EQ(hudCalls(std::string("text:") + kEmptyComment), 1u);
    EXPECT_EQ(seenWith(kCollectorPath), 0u);

    // Blanks are a comment; the same text pressed twice goes once and thanks twice.
    typeComment(screen, "   ");
    send(screen);
    send(screen);
    // Two presses, one stored form: the second is thanked without being sent again.
    ASSERT_EQ(collected().size(), 1u);
    EXPECT_EQ(collected()[0]["detailDes"], "   ");
    EXPECT_EQ(collected()[0]["userId"], "10001");
    EXPECT_EQ(hudCalls(std::string("text:") + VLFeedBackViewController::kThanks), 2u);

    // The stand-in's collector refuses a form past 8 KiB before it reads it, as a
    // collector may: the screen reports the failure and keeps the text for another try.
    std::string longComment;
    // Pieces of three bytes overshoot: 33,333 make 99,999, so one more is added to reach 100,002,
    // and the resize cuts it to 100,000. The text is plain ASCII, so no character is split.
    while (longComment.size() < 100000)
        longComment += "la ";
    longComment.resize(100000);
    // Set directly, as typing 100,000 characters one by one would be slow.
    screen->feedBackTextView()->setText(longComment);
    send(screen);
    EXPECT_EQ(failures(), 1u);
    EXPECT_EQ(collected().size(), 1u);
    // Nothing is remembered as sent after a failure; the next test relies on this to send the same
    // text again.
    EXPECT_EQ(screen->payload(), "");
}

TEST_F(FeedBackViewControllerTest, aCommentWhoseSendingFailedCanBeSentAgain) {
    // The scripted reply takes the place of the collector for one request, so the first form is
    // not stored. Its body reads "success", yet the broken connection has to count as a failure.
    service().scriptNext("feedback", kCollectorPath, ScriptedReply::dropped(0, "success"));
    auto screen = open();
    typeComment(screen, "再试一次");
    send(screen);
    EXPECT_EQ(failures(), 1u);
    EXPECT_TRUE(collected().empty());
    EXPECT_EQ(screen->payload(), "");

    // The text is untouched since the failure. After a success this press would send nothing; here
    // it has to store the form.
    send(screen);
    ASSERT_EQ(collected().size(), 1u);
    EXPECT_EQ(collected()[0]["detailDes"], "再试一次");
    EXPECT_EQ(hudCalls(std::string("text:") + VLFeedBackViewController::kThanks), 1u);
}

class AboutViewControllerTest : public SettingScreensFixture {};

TEST_F(AboutViewControllerTest, theBundledPageDrawsInTheWebViewAndAMissingOneLeavesItEmpty) {
    auto screen = push(std::make_shared<VLAboutViewController>());
    auto web = screen->webView();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->frame(), (CGRect{0, 64, 320, 456}));
    // The title and the drawing are meaningful only once loading has ended.
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->documentTitle(), "关于澜韵");
    // The page's red heading is drawn inside the web view's frame.
    wait(0.3);
    // One frame is captured and the whole search runs on it, so the picture cannot change between
    // samples.
    auto page = shownFrame();
    bool red = false;
    // Half-point steps keep thin strokes from slipping between samples; both loops stop at the
    // first hit.
    for (double y = 64; y < 140 && !red; y += 0.5)
        for (double x = 100; x < 220 && !red; x += 0.5) {
            RGBA8 pixel = pixelAt(*page, x, y);
            // Leaves room for shading: (220, 40, 40) counts as red, while a pale (255, 120, 120)
            // does not.
            red = pixel.r > 200 && pixel.g < 90 && pixel.b < 90;
        }
    EXPECT_TRUE(red);
    nav->popViewControllerAnimated(false);
    wait(0.3);

    // A bundle without the page: the web view stays blank in its own grey.
    auto emptyBundle = std::string(std::getenv("LYRANO_HOME")) + "/empty-bundle";
    std::filesystem::create_directories(emptyBundle);
    const char* bundle = std::getenv("LYRANO_BUNDLE");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards the pointer
    // serves only to tell a variable that was unset from one that was empty.
    std::string keptBundle = bundle ? bundle : "";
    // The empty bundle is in force only while the screen is pushed; the old value returns right
    // after, so later tests find the real bundle.
    setenv("LYRANO_BUNDLE", emptyBundle.c_str(), 1);
    auto blank = push(std::make_shared<VLAboutViewController>());
    if (bundle)
        setenv("LYRANO_BUNDLE", keptBundle.c_str(), 1);
    else
        unsetenv("LYRANO_BUNDLE");
    EXPECT_TRUE(waitFor([&] { return !blank->webView()->isLoading(); }));
    wait(0.3);
    EXPECT_EQ(blank->webView()->documentTitle(), "");
    // A point well inside the web view's frame, which spans y from 64 to 520, so the grey read
    // here is the web view's own.
    RGBA8 middle = pixelAt(*shownFrame(), 160, 300);
    EXPECT_EQ(middle.r, 0xED);
    EXPECT_EQ(middle.g, 0xED);
    EXPECT_EQ(middle.b, 0xED);
}

} // namespace
