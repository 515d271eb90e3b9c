/*
 * Sends works from the share screen to a test service and compares both ends: the popup, alerts
 * and work state on one side, the stored record, media, pictures and Weibo posts on the other. A
 * test opens a work, taps the upload button directly or through upload(), and waits for the work
 * to become uploaded or for the popup to hide. Failures are produced by replies scripted before
 * the request goes out, by revoking a token or by unbinding the account. Works and requests pile
 * up in the service during a test, so loops clear the log or look at the newest entry.
 */
#include "ShareScreenFixture.h"

#include "devservice/server/RouteStore.h"
#include "http/VLHTTPFactory.h"
#include "platform/system/AnalyticsService.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace {

class ShareScreenUploadTest : public ShareScreenFixture {
protected:
    // Taps the upload button and waits for the result, noting every label the popup shows.
    std::vector<std::string> upload() {
        // Only changes are recorded, so a label that stays up over many passes appears once. It is
        // noted before the end condition is tested, which keeps the final label in the list.
        std::vector<std::string> labels;
        tap(*screen->btnSend());
        EXPECT_TRUE(runUntil(
            [&] {
                if (screen->progressLabel() &&
                    (labels.empty() || labels.back() != screen->progressLabel()->text()))
                    labels.push_back(screen->progressLabel()->text());
                // Two outcomes end the wait: a hidden popup after a failure, or the uploaded state
                // after success. The screen stays open in the second case, so callers can still
                // inspect it.
                return !screen->popView() || screen->popView()->isHidden() ||
                       screen->shareSongInfo()->eumLocalState == MyOpusInfo::kLocalStateUploaded;
            },
            60));
        // Returned even when the wait ran out, since the expectation above records the failure
        // without leaving the function.
        return labels;
    }
    // The stand-in's record of a work: title, rid, score, intro, media type.
    std::vector<std::string> serviceRecord(const std::string& wid) {
        auto rows = devservice::RouteStore(service().state(), "")
                        .query("SELECT title, rid, score, intro, media_type FROM works WHERE wid = ?", {wid});
        // An unknown work gives an empty list, which fails a comparison with the expected fields
        // instead of reading a row that does not exist.
        return rows.empty() ? std::vector<std::string>{} : rows[0];
    }
    // The analytics of the uploads as "pic res".
    static std::vector<std::string> uploadEvents() {
        // Each entry joins type, pic and res with spaces: a successful audio upload without
        // pictures reads "aac 0 1", a failed one "aac 0 0".
        std::vector<std::string> out;
        for (const auto& counted : platform::AnalyticsService::shared().events())
            if (counted.event == "VL_UPLOAD_MUSIC")
                out.push_back(counted.attributes.at("type") + " " + counted.attributes.at("pic") + " " +
                              counted.attributes.at("res"));
        return out;
    }
    std::vector<std::string> shareLines() {
        std::vector<std::string> out;
        // Keeps only statistics requests that name a platform and cuts off what precedes ACT:, so
        // a line that has PLAT: must have ACT: as well.
        for (const auto& request : service().requests().all())
            if (request.role == "statistics" && request.target.find("PLAT:") != std::string::npos)
                out.push_back(request.target.substr(request.target.find("ACT:")));
        return out;
    }
    // Lets the clock run in small steps so that answers and timers interleave as they would.
    void settle(double seconds) {
        // Each step first runs the loop for 0.02 seconds and then moves the clock by 0.05, so
        // settle(0.1) makes two such rounds.
        for (double spent = 0; spent < seconds; spent += 0.05) {
            runUntil([] { return false; }, 0.02);
            advance(0.05);
        }
    }
    static std::shared_ptr<MyOpusInfo> storedWork() {
        // Gives null unless exactly one work is stored, so a duplicate entry fails the caller's
        // check just as an absent one does.
        auto stored = DBManagerFactory::getMySongDBManager()->getMyOpusList();
        return stored.size() == 1 ? stored[0] : nullptr;
    }
    void relogin() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        // The uid has to be set first, because the session is opened for the value read back from
        // it.
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = service().state().openSession(*info.uid);
    }
};

TEST_F(ShareScreenUploadTest, anAudioTakeWithoutPicturesUploadsInOneStepAndTheScreenClosesAfter) {
    auto work = savedWork();
    open(work);
    const std::string suggestion = screen->textviewShare()->text();
    tap(*screen->btnSend());
    ASSERT_TRUE(screen->popView());
    EXPECT_FALSE(screen->popView()->isHidden());
    EXPECT_FALSE(screen->cancelBtn()->isHidden());
    EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateUploading);
    // Starts with the label already on display, so that back() is valid in the loop and the first
    // label is not lost before the first pass.
    std::vector<std::string> labels{screen->progressLabel()->text()};
    ASSERT_TRUE(runUntil(
        [&] {
            if (labels.back() != screen->progressLabel()->text())
                labels.push_back(screen->progressLabel()->text());
            return screen->progressLabel()->text() == ShareViewController::kUploaded;
        },
        60));
    // Exactly two labels: without pictures the one about the cover must not show up at all.
    EXPECT_EQ(labels, (std::vector<std::string>{"正在上传录音", "上传成功"}));
    EXPECT_DOUBLE_EQ(screen->progressView()->fraction(), 1.0);
    EXPECT_TRUE(screen->cancelBtn()->isHidden()) << "nothing left to cancel";

    // The service holds the work with the file's very bytes.
    const auto wids = serviceWorks();
    ASSERT_EQ(wids.size(), 1u);
    // Step 2 carries the media and step 1 the picture pack, so a take without pictures makes the
    // single request 2.
    EXPECT_EQ(uploadSteps(), std::vector<std::string>{"2"});
    EXPECT_EQ(serviceMedia(wids[0], "aac"), readFile(*work->strLocalPath));
    // The untouched suggestion is sent as the intro, although the form does not count it as typed
    // text.
    EXPECT_EQ(serviceRecord(wids[0]),
              (std::vector<std::string>{"月亮代表我的心", "1001", "88", suggestion, "aac"}));
    // The number the service gave the work becomes its kid, which later openings and share
    // addresses rely on.
    EXPECT_EQ(work->kid, std::stoll(wids[0]));
    EXPECT_EQ(work->intro, suggestion);
    EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateUploaded);
    // Announced once, and with the same object the list holds rather than a copy.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], work);
    EXPECT_EQ(uploadEvents(), std::vector<std::string>{"aac 0 1"});

    // The popup's cancel button, were it tapped now, would change nothing.
    screen->cancelBtnClick();
    EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateUploaded);
    // Two checks bracket the delayed closing: the screen is still there 1.2 seconds after the
    // upload and gone at 2.2.
    passTime(1.2);
    EXPECT_TRUE(isPresented());
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    // The list keeps the change in memory and writes it with the whole list on leaving the foreground.
    EXPECT_EQ(works().opusArray().back(), work);
    // Minimizing the window is what writes the list here. Reading the database before it would not
    // be a valid check of the new state.
    UIApplication::sharedApplication().windowMinimized();
    auto stored = storedWork();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->eumLocalState, MyOpusInfo::kLocalStateUploaded);
    EXPECT_EQ(stored->kid, work->kid);
    EXPECT_EQ(stored->eumFormat, MyOpusInfo::kFormatAudioM4A);
    EXPECT_TRUE(tips().empty());

    // The service counts the work among its works at once: the check of a
    // later opening finds it instead of turning it local again.
    std::optional<bool> exists;
    VLHTTPFactory::defaultWorkModel().fetchOpusIsExistWithId(
        wids[0], [&](const std::optional<nlohmann::json>&) { exists = true; },
        [&](const NSErrorPtr&) { exists = false; });
    ASSERT_TRUE(runUntil([&] { return exists.has_value(); }, 30));
    EXPECT_TRUE(*exists);
}

TEST_F(ShareScreenUploadTest, twoPicturesGoAsAZipOfFlatJpegsBeforeTheMedia) {
    auto work = savedWork();
    open(work);
    pick(7);
    pick(8);
    const auto labels = upload();
    // The media's label is set as the upload starts and the pack's first progress may replace it within the
    // same pass, before anyone sees it: from the pack's label on, the order is the pack, the media, done.
    auto pack = std::find(labels.begin(), labels.end(), std::string("正在上传封面"));
    ASSERT_NE(pack, labels.end()) << ::testing::PrintToString(labels);
    // At most one label may precede the pack's, because whether the media's label is seen first
    // depends on timing.
    EXPECT_LE(pack - labels.begin(), 1);
    EXPECT_EQ(std::vector<std::string>(pack, labels.end()),
              (std::vector<std::string>{"正在上传封面", "正在上传录音", "上传成功"}));
    EXPECT_EQ(uploadSteps(), (std::vector<std::string>{"1", "2"}));
    const auto wids = serviceWorks();
    ASSERT_EQ(wids.size(), 1u);
    const auto pictures = servicePictures(wids[0]);
    ASSERT_EQ(pictures.size(), 2u);
    // The extension shows that the pictures reach the service as JPEG files, whatever pick
    // supplied.
    for (const auto& name : pictures)
        EXPECT_EQ(std::filesystem::path(name).extension(), ".jpg");
    ASSERT_TRUE(work->strLocalPicPack);
    // The finished pack lies in the directory of type 11, apart from the single pictures, which
    // wait in type 9.
    EXPECT_EQ(std::filesystem::path(*work->strLocalPicPack).parent_path(),
              VLFileManager::getPathWithType(11));
    EXPECT_EQ(uploadEvents(), std::vector<std::string>{"aac 1 1"});
}

TEST_F(ShareScreenUploadTest, aVideoSendsItsStillOnlyUnderTheThemeFlag) {
    for (bool theme : {true, false}) {
        SCOPED_TRACE(theme ? "theme" : "no theme");
        // The flag is set before the work is opened, since the still is prepared during opening.
        VLConfig::parseConfigWithString(theme ? "kConfigVideoUploadTheme=YES" : "kConfigVideoUploadTheme=NO");
        // The steps are read from the requests made so far, so those of the themed round must go
        // or the second would see them too.
        service().requests().clear();
        auto work = savedWork(88, 75, true);
        open(work);
        upload();
        EXPECT_EQ(uploadSteps(),
                  theme ? (std::vector<std::string>{"1", "2"}) : std::vector<std::string>{"2"});
        const auto wids = serviceWorks();
        ASSERT_FALSE(wids.empty());
        // Works of both rounds stay in the service, so the newest one is the work just sent.
        EXPECT_EQ(serviceMedia(wids.back(), "mp4"), readFile(*work->strLocalPath));
        EXPECT_EQ(servicePictures(wids.back()).size(), theme ? 1u : 0u);
        passTime(2.5);
        // An ASSERT, because the next round must not open a screen on top of one still presented.
        ASSERT_FALSE(isPresented());
        screen.reset();
    }
}

TEST_F(ShareScreenUploadTest, refusedUploadsKeepTheWorkSavedAndListedWithTheirTexts) {
    // The first field of a reply decides: 1002 and 403 lead to the login question, 500 to the
    // limit text, and a reply that cannot be split into fields counts as a plain failure. The last
    // case has no scripted reply, as its failure comes from the pack itself.
    const struct {
        const char* name;
        std::optional<devservice::ScriptedReply> reply;
        bool strayFile;
        const char* tip;
        bool loginQuestion;
    } cases[] = {
        {"expired login", devservice::ScriptedReply(200, "1002|login expired", "text/plain"), false, nullptr,
         true},
        {"forbidden", devservice::ScriptedReply(200, "403|forbidden", "text/plain"), false, nullptr, true},
        {"the limit", devservice::ScriptedReply(200, "500|limit", "text/plain"), false,
         ShareViewController::kLimitReached, false},
        {"no answer", devservice::ScriptedReply::dropped(0, ""), false, ShareViewController::kUploadFailed,
         false},
        {"a reply without fields", devservice::ScriptedReply(200, "garbage", "text/plain"), false,
         ShareViewController::kUploadFailed, false},
        {"a pack without pictures", std::nullopt, true, ShareViewController::kUploadFailed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VLAlertView::resetForTesting();
        // The first two cases end in an expired login, so a fresh session is opened each round to
        // keep one refusal from causing the next.
        relogin();
        if (c.reply)
            service().scriptNext("api", "/nvl/mobile/UploadWork", *c.reply);
        auto work = savedWork();
        open(work);
        // The file is added once the screen is open and makes the picture directory non-empty
        // without giving it a picture. That is enough for the upload to try a pack, and fail.
        if (c.strayFile)
            std::ofstream(VLFileManager::getPathWithType(9) + "/notes.txt") << "not a picture";
        upload();
        EXPECT_TRUE(screen->popView()->isHidden());
        EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateSaved);
        ASSERT_TRUE(shownAlert());
        // A refused login offers a choice, and declining it closes the screen. The other failures
        // show a tip and leave the screen open, so the test dismisses it itself.
        if (c.loginQuestion) {
            EXPECT_EQ(shownAlert()->message(), ShareViewController::kLoginExpired);
            tapAlertButton("取消");
            passTime(1.0);
            EXPECT_FALSE(isPresented()) << "取消 closes the screen";
        } else {
            EXPECT_EQ(tips(), std::vector<std::string>{c.tip});
            tapAlertButton("确定");
            root->dismissViewControllerAnimated(false);
        }
        EXPECT_EQ(works().opusArray().back(), work) << "the work stays listed";
        // The pic field tells that a pack was attempted, not that it succeeded: the stray file
        // gives "aac 1 0", the other cases "aac 0 0".
        EXPECT_EQ(uploadEvents().back(), "aac " + std::string(c.strayFile ? "1" : "0") + " 0");
        EXPECT_TRUE(announced.empty());
        screen.reset();
        passTime(1.0);
    }
    // Checked after the last case, so it covers every refusal in the table.
    EXPECT_TRUE(serviceWorks().empty());
}

TEST_F(ShareScreenUploadTest, aCancelDuringASlowUploadLeavesTheWorkSavedAndSaysNothing) {
    service().scriptNext("api", "/nvl/mobile/UploadWork", devservice::ScriptedReply::late(1.5));
    auto work = savedWork();
    open(work);
    tap(*screen->btnSend());
    // Waits until the request has reached the service, so that the cancel falls into the 1.5
    // seconds before the late reply.
    ASSERT_TRUE(runUntil([&] { return !uploadSteps().empty(); }, 10));
    tap(*screen->cancelBtn());
    EXPECT_TRUE(screen->popView()->isHidden());
    EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateSaved);
    // Two seconds outlast the late reply. The settling after it gives timers a chance to fire, so
    // an answer that still had an effect would show in the checks below.
    runUntil([] { return false; }, 2.0);
    settle(1.0);
    EXPECT_TRUE(tips().empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(isPresented());
    EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateSaved);
}

TEST_F(ShareScreenUploadTest, aMatchTheWorkJoinedIsNamedDecodedOrAsItCame) {
    // The fifth field may carry a title and an escaped name, joined by an equals sign. The first
    // name decodes to 冬季歌赛; without an equals sign there is no tip; %ZZ is not a valid escape and
    // is shown as it came. In each case the work still counts as uploaded.
    const struct {
        const char* name;
        std::optional<devservice::ScriptedReply> reply;
        std::vector<std::string> tips;
    } cases[] = {
        {"a match's name",
         devservice::ScriptedReply(200, "200|ok|70099|1|match=%E5%86%AC%E5%AD%A3%E6%AD%8C%E8%B5%9B",
                                   "text/plain"),
         {"您已成功参加比赛《冬季歌赛》！"}},
        {"a title without a name", devservice::ScriptedReply(200, "200|ok|70100|1|match", "text/plain"), {}},
        {"a name that is no escape",
         devservice::ScriptedReply(200, "200|ok|70101|1|match=%ZZ", "text/plain"),
         {"您已成功参加比赛《%ZZ》！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VLAlertView::resetForTesting();
        if (c.reply)
            service().scriptNext("api", "/nvl/mobile/UploadWork", *c.reply);
        auto work = savedWork();
        // Set before open, as the work has to belong to a match by the time it is sent.
        work->bid = 7;
        open(work);
        upload();
        EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateUploaded);
        EXPECT_EQ(tips(), c.tips);
        if (!c.tips.empty())
            tapAlertButton("确定");
        passTime(2.5);
        ASSERT_FALSE(isPresented());
        screen.reset();
    }
}

TEST_F(ShareScreenUploadTest, theWeiboPostCarriesTheWorksAddressAndTheScreenClosesAfterItsResult) {
    auto work = savedWork();
    open(work);
    // Binding after open leaves the switch off, so the tap below turns it on.
    bindWeibo();
    tap(*screen->sinaBtn());
    ASSERT_TRUE(screen->isSinaSelected());
    write("好听的歌");
    upload();
    ASSERT_TRUE(runUntil([&] { return !devservice::PlatformRoutes::weiboPosts(service()).empty(); }, 30));
    settle(0.1);
    const auto wids = serviceWorks();
    ASSERT_EQ(wids.size(), 1u);
    const auto posts = devservice::PlatformRoutes::weiboPosts(service());
    ASSERT_EQ(posts.size(), 1u);
    // The address contains the number the service assigned, so the post can only be made after the
    // upload: for work 70099 the path would be /play/70099.
    const std::string address =
        ServiceProfile::current()->baseUrl("share") + "/play/" + wids[0] + "?source=sinaweibo";
    // The address follows the text directly, with no space in between.
    EXPECT_EQ(posts[0].first, "好听的歌" + address);
    EXPECT_EQ(screen->shareURL(), address);
    ASSERT_TRUE(
        runUntil([&] { return screen->progressLabel()->text() == ShareViewController::kShared; }, 10));
    EXPECT_DOUBLE_EQ(screen->progressView()->fraction(), 1.0);
    ASSERT_TRUE(runUntil([&] { return shareLines().size() == 1; }, 10));
    EXPECT_NE(shareLines()[0].find("ACT:5002&"), std::string::npos);
    EXPECT_NE(shareLines()[0].find("AUTO:1&PLAT:sinaweibo"), std::string::npos);
    // The delay counts from the result of the post, not from the end of the upload: the screen is
    // still up after 1.2 seconds and gone after 2.2.
    passTime(1.2);
    EXPECT_TRUE(isPresented());
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(ShareScreenUploadTest, aRefusedOrUnboundWeiboPostStillClosesTheScreenWithTheWorkUploaded) {
    for (bool unbind : {false, true}) {
        SCOPED_TRACE(unbind ? "unbound before the post" : "refused post");
        auto work = savedWork();
        open(work);
        bindWeibo();
        // An account still bound from the round before may switch Weibo on at opening, and a
        // further tap would turn it off.
        if (!screen->isSinaSelected())
            tap(*screen->sinaBtn());
        // Binding leaves its own texts in the HUD, so they are cleared to make sure the failure
        // found below comes from the post.
        huds->texts.clear();
        ASSERT_TRUE(screen->isSinaSelected());
        if (unbind) {
            // The account goes while the upload runs.
            tap(*screen->btnSend());
            // Runs right after the tap, before the loop has been given time for the upload, so the
            // account is gone when the post's turn comes.
            LoginManager::defaultManager().clearBindWeiBo();
            ASSERT_TRUE(runUntil([&] { return work->eumLocalState == MyOpusInfo::kLocalStateUploaded; }, 60));
        } else {
            // The token is withdrawn at the service only. The app still believes the account is
            // bound, so it sends the post and has it refused.
            devservice::PlatformRoutes::revokeToken(
                service(), *LoginManager::defaultManager().loginDataInfo().WeiBoToken);
            upload();
        }
        ASSERT_TRUE(runUntil(
            [&] { return !huds->texts.empty() && huds->texts.back() == ShareViewController::kShareFailed; },
            30));
        EXPECT_TRUE(screen->progressView()->isHidden());
        passTime(1.2);
        EXPECT_TRUE(isPresented());
        passTime(1.0);
        EXPECT_FALSE(isPresented());
        // A failed post does not undo the upload, and no share is reported to the statistics.
        EXPECT_EQ(work->eumLocalState, MyOpusInfo::kLocalStateUploaded);
        EXPECT_TRUE(devservice::PlatformRoutes::weiboPosts(service()).empty());
        EXPECT_TRUE(shareLines().empty());
        screen.reset();
    }
}

TEST_F(ShareScreenUploadTest, aSharedWorkWhosePostFailsTakesItsWaitDownAndCloses) {
    for (bool cutOff : {false, true}) {
        SCOPED_TRACE(cutOff ? "the post's reply cut off" : "the post refused");
        auto work = savedWork();
        // A known number with the uploaded state makes the button share without uploading, so
        // progress shows in the HUD instead of the popup.
        work->kid = 5002;
        work->eumLocalState = MyOpusInfo::kLocalStateUploaded;
        open(work);
        bindWeibo();
        if (!screen->isSinaSelected())
            tap(*screen->sinaBtn());
        ASSERT_TRUE(screen->isSinaSelected());
        // One round loses the reply on the way, the other gets a proper refusal. Both must end in
        // the same failure text.
        if (cutOff)
            service().scriptNext("weibo_api", "/2/statuses/update.json",
                                 devservice::ScriptedReply::dropped(0, R"({"error":"cut"})"));
        else
            devservice::PlatformRoutes::revokeToken(
                service(), *LoginManager::defaultManager().loginDataInfo().WeiBoToken);
        huds->texts.clear();
        tap(*screen->btnSend());
        ASSERT_TRUE(runUntil(
            [&] { return !huds->texts.empty() && huds->texts.back() == ShareViewController::kShareFailed; }, 30));
        EXPECT_EQ(huds->texts.front(), ShareViewController::kSharing) << "the wait was shown first";
        // The last text alone would not show this: the waiting display must also be ended, or it
        // would stay up after the failure.
        EXPECT_FALSE(huds->loading);
        passTime(2.4);
        EXPECT_FALSE(isPresented());
        EXPECT_TRUE(devservice::PlatformRoutes::weiboPosts(service()).empty());
        screen.reset();
    }
}

TEST_F(ShareScreenUploadTest, anUploadedWorkOnlySharesAndAsksForAPlatformFirst) {
    auto work = savedWork();
    work->kid = 5002;
    work->eumLocalState = MyOpusInfo::kLocalStateUploaded;
    open(work);
    ASSERT_TRUE(screen->isOnlyShare());
    tap(*screen->btnSend());
    EXPECT_EQ(tips(), std::vector<std::string>{ShareViewController::kNoPlatform});
    // The button must work again after the tip, since the user is expected to choose a platform
    // and tap it a second time.
    EXPECT_TRUE(screen->btnSend()->isEnabled());
    EXPECT_TRUE(uploadSteps().empty());
    tapAlertButton("确定");

    // The same screen is reused after the tip, which shows that the refused attempt left nothing
    // behind that stops the next one.
    bindWeibo();
    tap(*screen->sinaBtn());
    ASSERT_TRUE(screen->isSinaSelected());
    tap(*screen->btnSend());
    ASSERT_TRUE(runUntil([&] { return !devservice::PlatformRoutes::weiboPosts(service()).empty(); }, 30));
    ASSERT_TRUE(runUntil([&] { return huds->texts.back() == ShareViewController::kShared; }, 10));
    EXPECT_NE(std::find(huds->texts.begin(), huds->texts.end(), ShareViewController::kSharing),
              huds->texts.end());
    // No upload hands out a number here, so the address is built from the kid the work already
    // had, 5002.
    EXPECT_EQ(devservice::PlatformRoutes::weiboPosts(service())[0].first,
              screen->shareText() + ServiceProfile::current()->baseUrl("share") +
                  "/play/5002?source=sinaweibo");
    EXPECT_TRUE(uploadSteps().empty());
    passTime(2.4);
    EXPECT_FALSE(isPresented());
}

} // namespace
