/*
 * Drives the sing screen through its sheets and alerts with simulated touches: switching between
 * audio and video takes, a refused camera, reports, feedback, re-singing and leaving. The tests
 * open the screen, wait for status 1 and only then tap; the outcome is read from the recorder, the
 * requests the service has noted, the HUD log and the record results. One HUD log serves both as
 * the alerts' presenter and as the request layer's answer to whether a wait is up. Both hooks are
 * static, so SetUp installs them before a screen opens and TearDown takes them out again.
 */
#include "SingScreenFixture.h"
#include "TextHudLog.h"

#include "http/VLHTTPErrorManager.h"
#include "platform/media/CameraAccess.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/sing/VLFilterView.h"

namespace {

class SingScreenSheetsTest : public SingScreenFixture {
protected:
    void SetUp() override {
        SingScreenFixture::SetUp();
        VLAlertView::setPresenter(huds);
        // The request layer asks the installed HUD whether a wait is up, as in the program.
        VLHTTPErrorManager::setLoadingHUDProbe([huds = huds] { return huds->loading; });
    }
    void TearDown() override {
        VLHTTPErrorManager::setLoadingHUDProbe(nullptr);
        // Only one test sets an answer for the camera, but it is cleared after every test so that
        // a refusal can't leak into the next one.
        platform::CameraAccess::setGrantedForTesting(std::nullopt);
        VLAlertView::setPresenter(nullptr);
        SingScreenFixture::TearDown();
    }
    static std::shared_ptr<UIActionSheet> shownSheet() {
        return std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    }
    // Rows count from 0. A failed assertion here ends only this helper, not the calling test,
    // which then goes on and fails at its own next check.
    void tapSheetRow(long index) {
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        frame();
        touch.wait(0.4);
        touch.tap(*sheet->buttonAtIndex(index));
        touch.wait(0.4);
    }
    // Confirms the switch and waits for the camera's answer to reach the screen.
    void switchMode(bool answered = true) {
        const bool wasVideo = screen->isVideo();
        frame();
        touch.tap(*screen->videoButton());
        tapAlertButton("确定");
        if (answered) {
            ASSERT_TRUE(runUntil([&] { return screen->isVideo() != wasVideo; }, 10));
        }
    }
    // Rebuilds the reports sent so far, in order, from the query part of each noted request. The
    // list grows over a whole test, so callers compare its size with the total they expect.
    std::vector<std::map<std::string, std::string>> reports() {
        std::vector<std::map<std::string, std::string>> out;
        for (const auto& request : service().requests().all())
            if (request.path == "/nvl/mobile/FeedBackNew") {
                httplib::Params params;
                httplib::detail::parse_query_text(request.target.substr(request.target.find('?') + 1),
                                                  params);
                // The parsed parameters may hold a key more than once; the map keeps a single
                // value for each.
                out.push_back({params.begin(), params.end()});
            }
        return out;
    }

    std::shared_ptr<TextHudLog> huds = std::make_shared<TextHudLog>();
};

TEST_F(SingScreenSheetsTest, switchingModesStartsTheTakeAgainAndTheButtonNamesTheOtherMode) {
    open(nullptr);
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_EQ(screen->videoButton()->currentTitle(), "MV模式");
    // A weak reference, so that the test itself doesn't keep the recorder alive and expired()
    // tells whether the screen has let go of it.
    std::weak_ptr<CMediaRecord> audioTake = recorder();

    switchMode();
    EXPECT_TRUE(screen->isVideo());
    EXPECT_EQ(screen->videoButton()->currentTitle(), "普通模式");
    EXPECT_FALSE(screen->videoView()->isHidden());
    EXPECT_TRUE(screen->compactDiscView()->isHidden());
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_TRUE(audioTake.expired()) << "a new take";
    EXPECT_TRUE(CRecordTask::GetInstance().m_video);
    // Camera frames come first, then a little over a second of singing, which takes the video take
    // from status 1 to status 3. The switch back is thereby tested from a waiting take and not
    // from a running one.
    camera->step(2);
    sing(1.1);
    EXPECT_EQ(status(), 3) << "the video take waits";
    std::weak_ptr<CMediaRecord> videoTake = recorder();

    switchMode();
    EXPECT_FALSE(screen->isVideo());
    EXPECT_EQ(screen->videoButton()->currentTitle(), "MV模式");
    EXPECT_TRUE(screen->filterView()->isHidden());
    EXPECT_FALSE(screen->compactDiscView()->isHidden());
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_TRUE(videoTake.expired());
    EXPECT_FALSE(CRecordTask::GetInstance().m_video);
}

TEST_F(SingScreenSheetsTest, aRefusedCameraIsToldAndTheTakeGoesOn) {
    // Set before the screen opens, so the refusal is already in place when the switch asks for the
    // camera.
    platform::CameraAccess::setGrantedForTesting(false);
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    // Held strongly, unlike in the test above: while this recorder lives, no new one can have its
    // address, so the later comparison really proves that it is the same take.
    auto take = recorder();
    switchMode(false);
    ASSERT_TRUE(runUntil([&] { return !tips().empty(); }, 10));
    EXPECT_EQ(tips(), std::vector<std::string>{VLSingViewController::kCameraRefused});
    EXPECT_FALSE(screen->isVideo());
    EXPECT_EQ(recorder(), take);
    EXPECT_EQ(status(), 1);
}

TEST_F(SingScreenSheetsTest, eachReportRowReachesTheServiceAndAFailureShowsItsDomain) {
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    // The second sheet has the four reports in rows 0 to 3. The type sent is the row plus 4, so
    // row 0 sends "4" and row 3 sends "7".
    for (long row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        frame();
        touch.tap(*screen->rightBarButton());
        ASSERT_TRUE(shownSheet());
        EXPECT_EQ(shownSheet()->buttonTitleAtIndex(1), "伴奏、歌词、练唱图有问题");
        tapSheetRow(1);
        ASSERT_TRUE(shownSheet());
        EXPECT_EQ(shownSheet()->title(), "反馈");
        tapSheetRow(row);
        // The reports of earlier rows stay in the list: after row 2 there must be exactly three,
        // which also shows that one tap sends one report.
        ASSERT_TRUE(runUntil([&] { return reports().size() == size_t(row + 1); }, 10));
        const auto sent = reports().back();
        EXPECT_EQ(sent.at("tid"), std::to_string(kLrcSong));
        EXPECT_EQ(sent.at("type"), std::to_string(row + 4));
        EXPECT_EQ(sent.at("sort"), "99");
        ASSERT_TRUE(runUntil([&] { return huds->texts.back() == VLSingViewController::kReported; }, 10));
        EXPECT_EQ(status(), 1) << "the take goes on";
    }
    // The HTTP exchange succeeds with 200 and only the body carries status 500, so the text
    // expected in the HUD is the body's msg.
    service().scriptNext("api", "/nvl/mobile/FeedBackNew",
                         devservice::ScriptedReply(200, R"({"status":500,"msg":"举报太频繁"})"));
    frame();
    touch.tap(*screen->rightBarButton());
    tapSheetRow(1);
    tapSheetRow(2);
    ASSERT_TRUE(runUntil([&] { return huds->texts.back() == "举报太频繁"; }, 10)) << huds->texts.back();
    // A reply that never comes: the request layer's message takes the wait's place.
    service().scriptNext("api", "/nvl/mobile/FeedBackNew",
                         devservice::ScriptedReply::dropped(0, R"({"status":0})"));
    frame();
    touch.tap(*screen->rightBarButton());
    tapSheetRow(1);
    tapSheetRow(2);
    ASSERT_TRUE(runUntil([&] { return huds->texts.back() == "数据获取失败"; }, 30)) << huds->texts.back();
    // The log clears this flag when a text HUD is shown or the HUD is dismissed, so false means
    // that the wait didn't stay up after the lost reply.
    EXPECT_FALSE(huds->loading);
    EXPECT_EQ(status(), 1) << "the take goes on";
}

TEST_F(SingScreenSheetsTest, theLastReportRowPresentsTheFeedbackScreenInAnOpaqueBlackNavigation) {
    auto feedback = std::make_shared<UIViewController>();
    // The maker hands out one prepared controller, so the test can check by identity that the
    // screen presents exactly what it was given.
    VLNeighbours::shared().setFeedBackViewControllerMaker([feedback] { return feedback; });
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    frame();
    touch.tap(*screen->rightBarButton());
    tapSheetRow(1);
    // Row 4 comes right after the four report rows and leads to the feedback screen; no request
    // goes out for it.
    tapSheetRow(4);
    ASSERT_TRUE(screen->navigationController());
    auto shown = std::dynamic_pointer_cast<UINavigationController>(
        screen->navigationController()->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->topViewController(), feedback);
    EXPECT_FALSE(shown->navigationBar()->isTranslucent());
    // Asserted before the next line dereferences it: without a tint the test stops here.
    ASSERT_TRUE(shown->navigationBar()->barTintColor());
    EXPECT_EQ(*shown->navigationBar()->barTintColor(), UIColor::blackColor());
    EXPECT_TRUE(reports().empty()) << "feedback is no report";
}

TEST_F(SingScreenSheetsTest, reSingingAndLeavingAskFirstAndOnlyAScreenOnDisplayActs) {
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    std::weak_ptr<CMediaRecord> first = recorder();
    // "重录" of the more sheet while recording asks, then starts a new take.
    frame();
    touch.tap(*screen->rightBarButton());
    tapSheetRow(0);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), VLSingViewController::kResingQuestion);
    tapAlertButton("重录");
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_TRUE(first.expired());
    // Starting again leaves the result -12 for the dropped take. Leaving, at the end of the test,
    // adds -11 behind it.
    EXPECT_EQ(recordResults(), std::vector<std::string>{"-12"});

    // Paused, the sheet's "重录" does nothing.
    recorder()->Pause();
    frame();
    touch.tap(*screen->rightBarButton());
    tapSheetRow(0);
    EXPECT_FALSE(shownAlert());
    // Resumed so that the steps below start from a running take again.
    recorder()->Resume();

    // Confirmed while another screen covers it: nothing.
    auto cover = std::make_shared<UIViewController>();
    navigation->presentViewController(cover, false);
    // Runs what the presentation has queued on the main loop, so that the cover is in place before
    // the question is answered.
    platform::RunLoop::main().runPending();
    // The handler is called directly, because the button lies under the covering screen. The
    // question still appears and can be confirmed; whether the screen is on display counts when
    // the answer comes.
    screen->backBtnItemClick();
    tapAlertButton("确定");
    EXPECT_TRUE(isPresented());
    // Still only the -12 from above: the confirmed leave has ended no take.
    EXPECT_EQ(recordResults().size(), 1u);
    navigation->dismissViewControllerAnimated(false);
    platform::RunLoop::main().runPending();

    // On display: back leaves.
    screen->backBtnItemClick();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), VLSingViewController::kLeaveQuestion);
    tapAlertButton("确定");
    // Gives the leave time to finish before the results and the missing recorder are checked.
    passTime(1.0);
    EXPECT_EQ(recordResults(), (std::vector<std::string>{"-12", "-11"}));
    EXPECT_FALSE(recorder());
}

} // namespace
