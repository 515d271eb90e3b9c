/*
 * Drives the list of recorded takes by touch: playing under a row, uploading, sharing and
 * deleting. addTake prepares the record and its file, openScreen pushes the screen and reads the
 * list, and the tap and swipe helpers turn a row number into touches at the laid-out position,
 * which is why they ask for a frame first. Playing moves on as the tests call play or playUntil.
 * Outcomes are read from the screen, the stored takes, the files on disk, the presented upload
 * screen and the requests received by the share apps and the service.
 */
#include "ui/works/PlayCenterFixture.h"
#include "ui/works/ShareAppsOnMachine.h"

#include "app/neighbours/VLUploadNeighbours.h"
#include "base/category/UIImage+Extended.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/content/WorkMediaWriter.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/sing/ShareViewController.h"
#include "ui/sing/TextHudLog.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusTableViewCell.h"
#include "ui/works/MyOpusViewController.h"
#include "ui/works/VLInlinePlayControlView.h"
#include "ui/works/VLInlineWorkPlayer.h"
#include "ui/works/WorksNeighbours.h"

#include <gtest/gtest.h>

namespace {

// What addTake needs for one take. The constructor lets a case give just the leading values; the
// rest make a saved one-minute song take without a server id. A songId of 0 makes it free singing.
struct SavedTake {
    SavedTake(std::string takeId, int64_t songId = 1001, float ms = 60000, bool isVideo = false,
         int32_t localState = MyOpusInfo::kLocalStateSaved, int64_t serverId = 0, double date = 1418000000,
         std::string text = "")
        : id(std::move(takeId)), rid(songId), durationMs(ms), video(isVideo), state(localState),
          kid(serverId), recordDate(date), intro(std::move(text)) {}
    std::string id;
    int64_t rid;
    float durationMs;
    bool video;
    int32_t state;
    int64_t kid;
    double recordDate;
    std::string intro;
};

class MyOpusScreenTest : public PlayCenterFixture {
protected:
    void SetUp() override {
        PlayCenterFixture::SetUp();
        WorksNeighbours::install();
        // Hands the chosen work straight to the upload screen, so a test can read back which work
        // and kind it was opened with.
        VLUploadNeighbours::setShareViewControllerMaker([](std::shared_ptr<MyOpusInfo> work, bool isVideo) {
            auto upload = std::make_shared<ShareViewController>();
            upload->setShareSongInfo(std::move(work), 0, isVideo);
            return upload;
        });
        apps.install(delegate);
        // Only counts the calls, so nothing covers the list after a share.
        VLNeighbours::shared().setGiftMoneyPresenter(
            [this](const std::shared_ptr<UIView>&, bool, std::function<void()>) { ++redPackets; });
        VLAlertView::setPresenter(hud);
        DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
        // The works store is shared and keeps its list in memory, so clearing the table alone
        // would leave the takes of the previous test in it.
        MyOpusManager::defaultManager()->reloadForTesting();
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
    }
    void TearDown() override {
        // Playing is stopped while the screen still exists, and a presented controller is
        // dismissed before the screen is let go.
        if (screen)
            screen->stopMedia();
        if (nav && nav->presentedViewController())
            nav->dismissViewControllerAnimated(false);
        screen.reset();
        apps.uninstall();
        VLAlertView::setPresenter(nullptr);
        PlayCenterFixture::TearDown();
    }

    // addTake writes here, and the screen looks here for a take whose stored path no longer fits.
    static std::string folder() { return VLFileManager::getPathWithType(10); }
    // Writes a real media file unless fileSeconds is 0, which leaves a record without a file. The
    // recorded duration and the length of the file are independent: by default the record says
    // 60000 ms over a file of 3 seconds. The take belongs to whoever is logged in at this moment,
    // so it leaves the list after a logout.
    std::shared_ptr<MyOpusInfo> addTake(const SavedTake& take, double fileSeconds = 3) {
        auto opus = std::make_shared<MyOpusInfo>();
        opus->recodeID = take.id;
        opus->name = "Take " + take.id;
        opus->rid = take.rid;
        opus->acSongPath = "/songs/acc.mp3";
        opus->uiDuration = take.durationMs;
        opus->uiPoints = 87;
        opus->is_video = take.video;
        opus->eumLocalState = take.state;
        opus->kid = take.kid;
        opus->recordDate = take.recordDate;
        opus->intro = take.intro;
        opus->uid = LoginManager::defaultManager().getUID();
        opus->strLocalPath = folder() + "/" + take.id + (take.video ? ".mp4" : ".m4a");
        std::string error;
        if (fileSeconds > 0) {
            EXPECT_TRUE(take.video ? content::WorkMediaWriter::writeMovie(
                                         *opus->strLocalPath, static_cast<int>(fileSeconds), error)
                                   : content::WorkMediaWriter::writeTune(*opus->strLocalPath, fileSeconds,
                                                                         440, error))
                << error;
        }
        // Goes through the store, so its list and the table both have the take. An open screen
        // shows it after its next reload.
        MyOpusManager::defaultManager()->updateMyOpus(opus);
        return opus;
    }
    // A failed assertion leaves only this helper and not the calling test; the same holds for the
    // other helpers that assert.
    void openScreen() {
        screen = std::dynamic_pointer_cast<MyOpusViewController>(
            VLNeighbours::shared().makeMyOpusViewController());
        ASSERT_TRUE(screen) << "the neighbours make the real works list";
        nav->pushViewController(screen, false);
        screen->reloadMySongTableData();
        touch.wait(0.3);
    }
    UITableView& table() { return *screen->tableView(); }
    // Null if the table has no cell for the row or the cell is of another type, so check it before
    // tapping.
    std::shared_ptr<MyOpusTableViewCell> cellAt(long row) {
        frame();
        return std::dynamic_pointer_cast<MyOpusTableViewCell>(table().cellForRowAtIndexPath({0, row}));
    }
    // The row is scrolled into view and laid out again before its place is converted to window
    // coordinates. The touch lands 20 below the top of the row, inside the 60 that stay the row's
    // own part when the player opens beneath it.
    void tapRow(long row) {
        frame();
        table().scrollToRowAtIndexPath({0, row}, false);
        frame();
        CGRect rect = table().convertRectToView(table().rectForRowAtIndexPath({0, row}), window.get());
        touch.tap(CGPointMake(rect.origin.x + 60, rect.origin.y + 20));
        touch.wait(0.1);
    }
    void tapButton(long row) {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        touch.tap(*cell->doneButton());
        touch.wait(0.4);
    }
    // False means that no delete was offered, because there was no cell or no button after the
    // swipe. True says only that the button was tapped; the caller checks what was removed.
    bool swipeToDelete(long row) {
        frame();
        auto cell = table().cellForRowAtIndexPath({0, row});
        if (!cell)
            return false;
        touch.swipeLeft(*cell);
        touch.wait(0.5);
        if (!cell->isShowingDeleteConfirmation())
            return false;
        touch.tap(*cell->deleteConfirmationButton());
        touch.wait(0.5);
        return true;
    }
    std::shared_ptr<CMediaOnlinePlay> player() { return screen->inlinePlayer().player(); }
    // Status 1 is playing, and the tests below expect 2 for paused and 6 for a file that cannot be
    // played. The selected row is compared too, as a player alone does not tell which row it
    // belongs to.
    bool playingRow(long row) {
        auto held = player();
        return held && held->GetPlayStatus() == 1 && screen->selectIndex() == row;
    }
    // Plays in steps of 0.1 up to the given seconds and stops as soon as the condition holds. Each
    // step first waits briefly for work in the background, and the check after the loop covers the
    // last step.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        for (double played = 0; played < seconds; played += 0.1) {
            if (done() || runUntil(done, 0.02))
                return true;
            play(0.1);
        }
        return done();
    }
    const VLInlinePlayControlView& bar() { return *screen->inlinePlayer().playControlView(); }
    // Null if nothing is presented or if it is not an upload screen, so the caller can use the
    // result as a yes or no.
    std::shared_ptr<ShareViewController> presentedUpload() {
        auto navigation =
            std::dynamic_pointer_cast<VLBaseNavigationController>(nav->presentedViewController());
        if (!navigation)
            return nullptr;
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        return std::dynamic_pointer_cast<ShareViewController>(navigation->topViewController());
    }
    // A tap on an item of the open share sheet, which then slides away.
    void chooseShareItem(long item) {
        auto sheet = screen->shareSheet();
        ASSERT_TRUE(sheet);
        std::vector<std::shared_ptr<VLActionSheetCell>> cells;
        // The scroll view may hold other views as well, so only the item cells are counted; item
        // is the index among them.
        for (const auto& view : sheet->scrollView()->subviews())
            if (auto cell = std::dynamic_pointer_cast<VLActionSheetCell>(view))
                cells.push_back(cell);
        ASSERT_LT(item, static_cast<long>(cells.size()));
        // The sheet slides in and dims the screen first. A tap is aimed at the place of the cell,
        // which has to be at rest by then.
        touch.wait(VLActionSheet::kSlideSeconds + VLActionSheet::kDimSeconds + 0.1);
        frame();
        touch.tap(*cells[item]->iconBtnView());
        touch.wait(0.7);
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& opus : screen->opusArray())
            out.push_back(opus->recodeID.value_or(""));
        return out;
    }
    static void postLoginChanged() {
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    }
    // The share statistics lines the stand-in received for a platform.
    size_t shareLogs(const std::string& platform) {
        size_t found = 0;
        for (const auto& request : service().requests().all()) {
            const auto at = request.target.find("PLAT:");
            if (request.target.find("ACT:5003") == std::string::npos || at == std::string::npos)
                continue;
            // The value starts after the 5 characters of the mark and ends at the next ampersand
            // or at the end of the address. It is compared as a whole, so a line for qqzone is not
            // counted for qq.
            const std::string value = request.target.substr(at + 5);
            found += value.substr(0, value.find('&')) == platform;
        }
        return found;
    }

    std::shared_ptr<MyOpusViewController> screen;
    std::shared_ptr<TextHudLog> hud = std::make_shared<TextHudLog>();
    int redPackets = 0;
    ShareAppsOnMachine apps;
};

TEST_F(MyOpusScreenTest, theListIsNewestFirstAndLoggingInOrOutReadsItAtOnce) {
    openScreen();
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_EQ(screen->errorView()->titleLabel()->text(), "你还没有录制作品呢");
    // The older take is added first, so the expected order can only come from the dates. Both
    // arrive while the screen is open and appear with the login notification.
    addTake({"old", 1001, 60000, false, MyOpusInfo::kLocalStateSaved, 0, 1418000000});
    addTake({"new", 0, 20000, true, MyOpusInfo::kLocalStateUploaded, 77, 1419000000});
    postLoginChanged();
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_EQ(ids(), (std::vector<std::string>{"new", "old"}));
    auto video = cellAt(0);
    EXPECT_EQ(video->nameLabel()->text(), "Take new");
    EXPECT_FALSE(video->videoMarkView()->isHidden());
    // 1419000000 is 14:40 UTC on that day.
    EXPECT_EQ(video->dateLabel()->text(), "2014-12-19");
    EXPECT_TRUE(video->pointsLabel()->isHidden()) << "free singing has no score";
    // The button follows the state of the take: an uploaded one offers sharing, a saved one offers
    // uploading.
    EXPECT_EQ(video->doneButton()->titleForState(UIControlStateNormal), "分享");
    auto audio = cellAt(1);
    EXPECT_TRUE(audio->videoMarkView()->isHidden());
    EXPECT_EQ(audio->pointsLabel()->text(), "87分");
    EXPECT_EQ(audio->doneButton()->titleForState(UIControlStateNormal), "上传");

    // Both takes carry the uid of the user who logs out, so none is left to list and the empty
    // view returns.
    LoginManager::defaultManager().logout();
    postLoginChanged();
    EXPECT_TRUE(screen->opusArray().empty());
    EXPECT_FALSE(screen->errorView()->isHidden());
}

TEST_F(MyOpusScreenTest, anAudioTakePlaysUnderItsRowAndPausesThePlayCentre) {
    addTake({"a", 1001, 3000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000000});
    addTake({"b", 0, 3000, false, MyOpusInfo::kLocalStateSaved, 0, 1418000000});
    openScreen();
    // The play centre has to be playing before the row is tapped, or there would be nothing to
    // pause. The list is then pushed again on top.
    openAndAppear({kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    nav->popToViewController(side, false);
    touch.wait(0.3);
    nav->pushViewController(screen, false);
    touch.wait(0.3);

    tapRow(0);
    // The row keeps its own 60 and gains 50 for the play bar, which therefore starts at 60.
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).size.height, 110);
    EXPECT_NEAR(bar().frame().origin.y, 60, 0.5);
    EXPECT_FALSE(bar().isHidden());
    EXPECT_TRUE(screen->inlinePlayer().playVideoView()->isHidden());
    EXPECT_EQ(bar().totalTimeLabel()->text(), "00:03");
    ASSERT_TRUE(runUntil([&] { return playingRow(0); }));
    EXPECT_EQ(status(), 2) << "the play centre is paused";
    EXPECT_EQ(bar().playButton()->imageForState(UIControlStateNormal),
              imageFromCacheWithName(VLInlinePlayControlView::kPauseImage));
    ASSERT_TRUE(playUntil([&] { return bar().curTimeLabel()->text() == "00:01"; }, 2.5));
    // One second of three puts the slider at about a third.
    EXPECT_GT(bar().slider()->value(), 0.2);

    // A drag on the slider seeks when it is let go.
    frame();
    // The touch points are in window coordinates: the thumb sits at the left end of the track plus
    // its width times the slider's value.
    auto& slider = *bar().slider();
    CGRect track = slider.convertRectToView(slider.bounds(), window.get());
    const double y = track.origin.y + track.size.height / 2;
    const double thumb = track.origin.x + track.size.width * slider.value();
    touch.down({thumb, y});
    touch.move({thumb + 10, y});
    touch.move({track.origin.x + track.size.width * 0.1, y});
    EXPECT_TRUE(screen->inlinePlayer().isSeek());
    touch.up({track.origin.x + track.size.width * 0.1, y});
    EXPECT_FALSE(screen->inlinePlayer().isSeek());
    // A tenth of the 3000 ms is 300; the limit of 700 leaves room for play since the release.
    EXPECT_LT(player()->GetCurrentTime(), 700u);

    // A drag taken away before it is let go seeks nowhere; the row plays on
    // and the list scrolls again.
    touch.down({track.origin.x + track.size.width * 0.1, y});
    touch.move({track.origin.x + track.size.width * 0.9, y});
    EXPECT_TRUE(screen->inlinePlayer().isSeek());
    // The list must not scroll along while the finger is on the slider.
    EXPECT_FALSE(table().isScrollEnabled());
    touch.cancel();
    EXPECT_FALSE(screen->inlinePlayer().isSeek());
    EXPECT_TRUE(table().isScrollEnabled());
    // A seek to nine tenths would have put the time near 2700.
    EXPECT_LT(player()->GetCurrentTime(), 2000u) << "no seek to where the drag was";
    // The drag left the slider at about 0.9, so a value below 0.8 shows that the play time sets it
    // again.
    EXPECT_TRUE(playUntil([&] { return bar().slider()->value() < 0.8; }, 1.5))
        << "the slider follows the play again";

    // Another row replaces the player and keeps a row selected throughout.
    tapRow(1);
    EXPECT_EQ(screen->selectIndex(), 1);
    ASSERT_TRUE(runUntil([&] { return playingRow(1); }));
    // A tap on the row that is already selected closes it, which leaves no selection and no
    // player.
    tapRow(1);
    EXPECT_EQ(screen->selectIndex(), -1);
    EXPECT_FALSE(player());
    EXPECT_TRUE(bar().isHidden());

    // A list starting in the play centre stops the row.
    tapRow(0);
    ASSERT_TRUE(runUntil([&] { return playingRow(0); }));
    open({kFreeWork}, 0);
    EXPECT_EQ(screen->selectIndex(), -1);
    EXPECT_FALSE(player());
}

TEST_F(MyOpusScreenTest, aVideoTakeShowsItsFramesInTheSquareArea) {
    addTake({"v", 1001, 2000, true}, 2);
    openScreen();
    tapRow(0);
    // 60 for the row itself, 320 for the square picture and 50 for the bar, which puts the picture
    // at 60 and the bar at 380.
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).size.height, 60 + 320 + 50);
    const auto& picture = screen->inlinePlayer().playVideoView();
    EXPECT_FALSE(picture->isHidden());
    EXPECT_NEAR(picture->frame().origin.y, 60, 0.5);
    EXPECT_NEAR(bar().frame().origin.y, 380, 0.5);
    ASSERT_TRUE(runUntil([&] { return playingRow(0); }));
    play(1);
    frame();
    CGRect area = picture->convertRectToView(picture->bounds(), window.get());
    bool lit = false;
    // Looks at seven points across the middle of the picture, from one eighth to seven eighths of
    // its width. The factor 2 turns points into pixels of the frame. One bright point is enough,
    // since parts of the movie may be dark.
    for (int i = 1; i < 8 && !lit; ++i) {
        auto pixel = frame()->pixelAt(static_cast<int>((area.origin.x + area.size.width * i / 8) * 2),
                                      static_cast<int>((area.origin.y + area.size.height / 2) * 2));
        lit = pixel.r + pixel.g + pixel.b > 60;
    }
    EXPECT_TRUE(lit) << "the movie's frames show over the black area";
}

TEST_F(MyOpusScreenTest, aCallPausesAndMissingOrBrokenFilesMakeNoPlayer) {
    // The falling dates fix the rows: moved is 0, missing is 1 and broken is 2.
    auto moved = addTake({"moved", 1001, 3000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000003});
    // Only the record is out of date here: the file itself lies in the current folder under the
    // same name, which is how the screen can find it again.
    moved->strLocalPath = "/old/application/Documents/MyOpus/moved.m4a";
    auto missing = addTake({"missing", 1001, 3000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000002}, 0);
    auto broken = addTake({"broken", 1001, 3000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000001}, 0);
    std::ofstream(*broken->strLocalPath) << "not a movie at all";
    openScreen();

    tapRow(0);
    ASSERT_TRUE(runUntil([&] { return playingRow(0); }));
    EXPECT_EQ(moved->strLocalPath, folder() + "/moved.m4a") << "the repaired path is kept";
    // A call pauses the player but leaves the row open and selected.
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationCallStatusChanged");
    EXPECT_EQ(player()->GetPlayStatus(), 2);
    EXPECT_EQ(screen->selectIndex(), 0);

    // The paused player of row 0 has to go as well, although this row has no file to put in its
    // place.
    tapRow(1);
    EXPECT_FALSE(player());
    EXPECT_EQ(hud->texts.back(), "资源文件未找到");
    // Time runs on without a player, which the screen has to bear.
    play(1.5);

    tapRow(2);
    // Unlike the missing file, this one does get a player, which then ends in status 6.
    ASSERT_TRUE(runUntil([&] { return player() && player()->GetPlayStatus() == 6; }));
    play(1.5);

    // The file of the playing row disappears under it.
    tapRow(0);
    ASSERT_TRUE(runUntil([&] { return playingRow(0); }));
    // The row stays selected although its file is gone.
    std::filesystem::remove(*moved->strLocalPath);
    play(1.5);
    EXPECT_EQ(screen->selectIndex(), 0);
}

TEST_F(MyOpusScreenTest, theUploadRulesByLengthStateAndServerId) {
    struct Case {
        const char* name;
        SavedTake take;
        const char* tip;     // the alert, or "" for none
        const char* outcome; // "upload", "sheet" or "nothing"
        bool loggedIn = true;
    };
    // The limits are inclusive: 50000 ms for a song and 10000 ms for free singing pass, and one
    // millisecond less is refused. A take left uploading goes by its server id: with 0 it is
    // uploaded again, with 77 it counts as known to the service and is shared.
    const Case cases[] = {
        {"a song take of 50 s", {"t", 1001, 50000}, "", "upload"},
        {"a song take just under", {"t", 1001, 49999}, "作品长度不足50秒,不能上传", "nothing"},
        {"free singing of 10 s", {"t", 0, 10000}, "", "upload"},
        {"free singing just under", {"t", 0, 9999}, "清唱作品长度不足10秒,不能上传", "nothing"},
        {"a video take", {"t", 1001, 60000, true}, "", "upload"},
        {"an upload that never finished",
         {"t", 1001, 60000, false, MyOpusInfo::kLocalStateUploading, 0},
         "",
         "upload"},
        {"an unfinished upload the service knows",
         {"t", 1001, 60000, false, MyOpusInfo::kLocalStateUploading, 77},
         "",
         "sheet"},
        {"an uploaded take", {"t", 1001, 60000, false, MyOpusInfo::kLocalStateUploaded, 77}, "", "sheet"},
        {"an uploaded take, logged out",
         {"t", 1001, 60000, false, MyOpusInfo::kLocalStateUploaded, 77},
         "",
         "nothing",
         false},
    };
    // Every case starts with an empty table, a reloaded store and no pending alert, as a leftover
    // take or tip would be counted for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
        MyOpusManager::defaultManager()->reloadForTesting();
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        // No file is written, because the rules look at the recorded length, state and server id.
        auto take = addTake(c.take, 0);
        openScreen();
        ASSERT_EQ(screen->opusArray().size(), 1u);
        // The login ends while the list still shows the take.
        if (!c.loggedIn)
            LoginManager::defaultManager().logout();
        tapButton(0);
        EXPECT_EQ(tips(), c.tip[0] ? std::vector<std::string>{c.tip} : std::vector<std::string>{});
        auto upload = presentedUpload();
        EXPECT_EQ(bool(upload), std::string(c.outcome) == "upload");
        if (upload) {
            // Compares pointers: the upload screen works on the very object the store was given,
            // not on a copy.
            EXPECT_EQ(upload->shareSongInfo(), take);
            EXPECT_EQ(upload->isVideo(), c.take.video);
            nav->dismissViewControllerAnimated(false);
            touch.wait(0.3);
        }
        EXPECT_EQ(bool(screen->shareSheet()), std::string(c.outcome) == "sheet");
        // Taken away by hand so that it does not lie over the screen of the next case.
        if (screen->shareSheet())
            screen->shareSheet()->removeView();
        nav->popViewControllerAnimated(false);
        screen.reset();
        touch.wait(0.3);
    }
}

// Through the real share wrappers to the platform apps on the machine: what
// each app received.
TEST_F(MyOpusScreenTest, sharesCarryTheTakesTitleLinkTextAndPicture) {
    auto& cache = platform::WebImageCache::sharedImageCache();
    // An address no screen can fetch, so only this test puts a picture under it in the cache.
    const std::string userPic = "http://pictures.invalid/my-works-share-owner.jpg";
    LoginManager::defaultManager().setPicUrl(userPic);
    LoginManager::defaultManager().loginDataInfo().nickName = "Fan";
    // The pixel sizes tell the user's picture from the default one in what the apps receive. The
    // size is measured after decoding, so both sides are compared in the same unit.
    const std::string ownBytes = content::PictureWriter::jpeg(16, 16, 5);
    const CGSize ownPixels = ShareAppsOnMachine::pixelSize(*platform::WebImageCoder::decode(ownBytes));
    const CGSize defaultPixels = ShareAppsOnMachine::pixelSize(*imageFromCacheWithName("defaultImage"));
    struct Case {
        long item;
        const char* source;
        const char* logged;
    };
    // item is the place in the share sheet, source ends up in the shared link and logged is the
    // name in the statistics. The last two differ only for the two WeChat targets.
    const Case targets[] = {{0, "WXSceneSession", "WxSession"},
                            {1, "WXSceneTimeline", "WxTimeline"},
                            {2, "qq", "qq"},
                            {3, "qqzone", "qqzone"},
                            {4, "sinaweibo", "sinaweibo"}};
    auto take = addTake({"s", 1001, 60000, false, MyOpusInfo::kLocalStateUploaded, 77}, 0);
    // A take holds its name as written; the share sends it so.
    const std::string name = "1+1=2 %2B 晴天";
    take->name = name;
    openScreen();
    for (bool video : {false, true})
        for (bool withIntro : {false, true})
            for (const Case& target : targets) {
                SCOPED_TRACE(std::to_string(target.item) + (video ? " video" : " audio") +
                             (withIntro ? " intro" : ""));
                // The user's own picture is on disk only in the cases with an introduction.
                cache.clearMemory();
                // Emptied in every round, because a picture kept from a round with an introduction
                // would replace the default one in a later round without it.
                cache.clearDisk();
                if (withIntro)
                    cache.storeImage(platform::WebImageCoder::decode(ownBytes), ownBytes, userPic, false,
                                     true);
                // The screen holds this same object, so the change reaches the next share without
                // a reload.
                take->is_video = video;
                take->intro = withIntro ? "my intro" : "";
                // Each round starts from zero, so that the single request expected below is the
                // one just made.
                apps.clearRequests();
                tapButton(0);
                chooseShareItem(target.item);
                ASSERT_EQ(apps.requestCount(), 1u);
                const std::string link = std::string("/play/77?source=") + target.source;
                const CGSize picture = withIntro ? ownPixels : defaultPixels;
                // Items 0 and 1 both go to WeChat and differ in the scene, 2 and 3 both go to QQ
                // and differ in the target, and 4 goes to Weibo.
                if (target.item <= 1) {
                    const auto& sent = apps.wechat.requests().at(0);
                    EXPECT_EQ(sent.field("media"), video ? "video" : "music");
                    EXPECT_EQ(sent.field("scene"), target.item == 0 ? "0" : "1");
                    EXPECT_EQ(sent.field("title"), name);
                    EXPECT_TRUE(sent.field("url").ends_with(link)) << sent.field("url");
                    // WeChat gets the nickname even if there is an introduction; the introduction
                    // only reaches QQ and Weibo.
                    EXPECT_EQ(sent.field("description"), "Fan");
                    EXPECT_EQ(ShareAppsOnMachine::pictureSize(sent, "thumb"), picture);
                } else if (target.item <= 3) {
                    const auto& sent = apps.qq.requests().at(0);
                    EXPECT_EQ(sent.field("target"), target.item == 3 ? "qzone" : "qq");
                    EXPECT_EQ(sent.field("kind"), video ? "video" : "audio");
                    EXPECT_EQ(sent.field("title"), name);
                    EXPECT_TRUE(sent.field("url").ends_with(link)) << sent.field("url");
                    // QQ is sent the address of the user's picture and not the picture itself, so
                    // the value does not depend on the cache.
                    EXPECT_EQ(sent.field("preview_url"), userPic);
                    EXPECT_EQ(sent.field("description"),
                              withIntro ? "my intro" : "来听听我唱的歌《" + name + "》，请大家支持我呦！");
                } else {
                    const auto& sent = apps.weibo.requests().at(0);
                    // Weibo takes a single text made of the introduction or the default sentence,
                    // the link and a closing tag. Only its beginning and its end are compared,
                    // which leaves the host of the link open.
                    const std::string text = sent.field("text");
                    EXPECT_TRUE(text.ends_with(link + "（通过#澜韵#录制）")) << text;
                    EXPECT_EQ(text.rfind(withIntro ? "my intro 试听地址>>>"
                                                   : "来听听我唱的歌《" + name + "》，请大家支持我呦！！试听地址>>>",
                                         0),
                              0u)
                        << text;
                    EXPECT_EQ(ShareAppsOnMachine::pictureSize(sent, "image"), picture);
                }
            }
    // Each target is shared four times: audio and video, each with and without an introduction.
    // The lines reach the service in the background, so they are waited for.
    for (const Case& target : targets)
        EXPECT_TRUE(runUntil([&] { return shareLogs(target.logged) == 4; })) << target.logged;
    // Two kinds, two introductions and five targets make 20 shares, with one call for each.
    EXPECT_EQ(redPackets, 20);
}

TEST_F(MyOpusScreenTest, aMissingOrOldAppIsToldAndAFailedShareDoesNothingMore) {
    addTake({"s", 1001, 60000, false, MyOpusInfo::kLocalStateUploaded, 77});
    openScreen();
    struct Case {
        const char* name;
        // Runs when its case has its turn. The effect stays for the cases after it, so the order
        // of the table matters: WeChat is removed and then installed again as version 1, and QQ
        // likewise.
        std::function<void()> arrange;
        long item;
        const char* alert;
    };
    const Case cases[] = {
        {"no WeChat", [&] { apps.wechat.uninstall(); }, 0, "您还未安装微信"},
        {"an old WeChat", [&] { apps.wechat.install(1); }, 1, "您当前微信版本不支持分享，请升级后再试！"},
        {"no QQ", [&] { apps.qq.uninstall(); }, 2, "您还未安装QQ"},
        {"an old QQ", [&] { apps.qq.install(1); }, 3, "您当前的QQ版本不支持分享，请升级后再试！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AlertStack::shared().reset();
        c.arrange();
        tapButton(0);
        chooseShareItem(c.item);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "提示");
        EXPECT_EQ(shownAlert()->message(), c.alert);
        // The alert takes the place of the request: the app must not be asked at all.
        EXPECT_EQ(apps.requestCount(), 0u);
        tapAlertButton("确定");
    }
    // Here the app does receive the request and answers that the user cancelled, so the share
    // fails only after it was sent.
    apps.weibo.scriptNext({ShareAppsOnMachine::Decision::Cancel, -1, {}});
    tapButton(0);
    chooseShareItem(4);
    ASSERT_EQ(apps.weibo.requests().size(), 1u);
    // Gives a wrongly sent statistics line time to arrive before zero is expected.
    play(0.5);
    EXPECT_EQ(shareLogs("sinaweibo"), 0u);
    EXPECT_EQ(redPackets, 0);
}

TEST_F(MyOpusScreenTest, deletingRemovesTheFileTheStoredRowAndTheRowButNotThePlayingOne) {
    auto first = addTake({"first", 1001, 60000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000003});
    auto second = addTake({"second", 1001, 60000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000002});
    auto third = addTake({"third", 1001, 60000, false, MyOpusInfo::kLocalStateSaved, 0, 1419000001});
    openScreen();
    tapRow(1);
    ASSERT_TRUE(runUntil([&] { return playingRow(1); }));
    // Checked first, while row 1 plays; the row above it can still be deleted.
    EXPECT_FALSE(swipeToDelete(1)) << "the playing row offers no delete";

    // Deleting above the playing row moves it from index 1 to 0, and the selection, the player and
    // the bar all have to move with it.
    ASSERT_TRUE(swipeToDelete(0));
    EXPECT_FALSE(std::filesystem::exists(*first->strLocalPath));
    EXPECT_EQ(ids(), (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(DBManagerFactory::getMySongDBManager()->getMyOpusList().size(), 2u);
    EXPECT_EQ(screen->selectIndex(), 0) << "the selection moves with the playing work";
    EXPECT_TRUE(playingRow(0));
    EXPECT_NEAR(bar().frame().origin.y, 60, 0.5);
    // The refusal to delete follows the playing work to its new index and does not stay with the
    // old one.
    EXPECT_FALSE(screen->canEditRowAtIndexPath(table(), {0, 0}));

    // The button of the row that moved up belongs to its own work.
    tapButton(0);
    auto upload = presentedUpload();
    ASSERT_TRUE(upload);
    // The cell was made for index 1; a button that still used that index would open the upload for
    // the third take.
    EXPECT_EQ(upload->shareSongInfo(), second);
}

} // namespace
