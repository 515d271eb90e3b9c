/*
 * Drives the collections screen by touch over real files and table rows, and checks its list, its
 * downloads and the player that opens under a tapped row. A test stores works first, as openScreen
 * reloads the manager from the database before it makes the screen. Rows stand newest first by
 * createDate, so the dates passed in decide which row a test taps. Downloads are followed through
 * the notification log, playback through the player's status: 1 while it plays, 2 when paused and
 * 6 when the file cannot be played.
 */
#include "ui/works/CollectionFixture.h"

#include "base/category/UIImage+Extended.h"
#include "devservice/content/WorkMediaWriter.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "media/Core/other/MessageManager/EMessageType.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISlider.h"
#include "ui/works/VLCollectionTableViewCell.h"
#include "ui/works/VLCollectionViewController.h"
#include "ui/works/VLInlinePlayControlView.h"
#include "ui/works/VLInlineWorkPlayer.h"
#include "ui/works/WorksNeighbours.h"

#include <gtest/gtest.h>

namespace {

class CollectionScreenTest : public CollectionFixture {
protected:
    void SetUp() override {
        CollectionFixture::SetUp();
        WorksNeighbours::install();
    }
    void TearDown() override {
        // Leaving the screen stops its player, so it is left before the base fixture is torn down.
        if (screen && nav)
            nav->popToRootViewControllerAnimated(false);
        screen.reset();
        CollectionFixture::TearDown();
    }

    // A complete work on disk, as an earlier run left it: a short tune or movie.
    void collectComplete(int64_t wid, double createDate, bool video = false, double seconds = 2) {
        // A work counts as whole only with both its table row and its file, so the two are made
        // together.
        storeComplete(wid, createDate, video);
        std::filesystem::create_directories(downloadFolder());
        // The name has to match the fileName that storeComplete puts in the table, such as
        // 7001.aac for a tune.
        const std::string path = downloadFolder() + "/" + std::to_string(wid) + (video ? ".mp4" : ".aac");
        std::string error;
        bool written = video ? content::WorkMediaWriter::writeMovie(path, static_cast<int>(seconds), error)
                             : content::WorkMediaWriter::writeTune(path, seconds, 440, error);
        ASSERT_TRUE(written) << error;
    }
    void openScreen() {
        // Works stored straight in the table are unknown to the manager until it loads the table
        // again.
        store().reloadForTesting();
        screen = std::dynamic_pointer_cast<VLCollectionViewController>(
            VLNeighbours::shared().makeCollectionViewController());
        ASSERT_TRUE(screen) << "the neighbours make the real collections screen";
        nav->pushViewController(screen, false);
        touch.wait(0.3);
    }
    UITableView& table() { return *screen->tableView(); }
    std::shared_ptr<VLCollectionTableViewCell> cellAt(long row) {
        frame();
        return std::dynamic_pointer_cast<VLCollectionTableViewCell>(table().cellForRowAtIndexPath({0, row}));
    }
    void tapRow(long row) {
        frame();
        table().scrollToRowAtIndexPath({0, row}, false);
        frame();
        CGRect rect = table().convertRectToView(table().rectForRowAtIndexPath({0, row}), window.get());
        // 80 points in and 30 down hits the row's own 60 points; when the row is open the player
        // lies below that and must not take the tap.
        touch.tap(CGPointMake(rect.origin.x + 80, rect.origin.y + 30));
        touch.wait(0.1);
    }
    void tapBar(long row) {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        touch.tap(*cell->progressView());
        touch.wait(0.1);
    }
    bool swipeToDelete(long row) {
        frame();
        auto cell = table().cellForRowAtIndexPath({0, row});
        if (!cell)
            return false;
        touch.swipeLeft(*cell);
        touch.wait(0.5);
        if (!cell->isShowingDeleteConfirmation())
            return false;
        EXPECT_EQ(cell->deleteConfirmationButton()->titleForState(UIControlStateNormal), "删除");
        touch.tap(*cell->deleteConfirmationButton());
        touch.wait(0.5);
        return true;
    }
    bool tipShown() {
        frame();
        // The tip is a section of its own and not a row after the works, so section 0 counts works
        // only.
        if (table().numberOfSections() != 2)
            return false;
        auto tip = table().cellForRowAtIndexPath({1, 0});
        if (!tip)
            return false;
        std::vector<std::string> texts;
        for (const auto& view : tip->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view); label && !label->text().empty())
                texts.push_back(label->text());
        EXPECT_EQ(texts, (std::vector<std::string>{VLCollectionViewController::kTipLine1,
                                                   VLCollectionViewController::kTipLine2}));
        return true;
    }
    std::string barCaption(long row) {
        // A missing cell and a hidden bar both give the word hidden, so that result alone does not
        // prove that the row exists.
        auto cell = cellAt(row);
        return cell && !cell->progressView()->isHidden() ? cell->progressView()->captionLabel()->text()
                                                         : "hidden";
    }
    std::shared_ptr<CMediaOnlinePlay> player() { return screen->inlinePlayer().player(); }
    bool playing(const std::string& wid) {
        auto held = player();
        // The index is -1 while nothing is selected, so it is checked before it is used to find
        // the work.
        return held && held->GetPlayStatus() == 1 && screen->selectIndex() >= 0 &&
               (*store().collectionArray())[static_cast<size_t>(screen->selectIndex())]->wid == wid;
    }
    // Plays on clock and device until done holds, at most seconds of sound.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        // Each round first gives pending work 0.02 seconds and then plays 0.1 seconds of sound, so
        // 3 seconds make about 30 rounds.
        for (double played = 0; played < seconds; played += 0.1) {
            if (done() || runUntil(done, 0.02))
                return true;
            play(0.1);
        }
        return done();
    }
    std::string playImageName() {
        // The button shows what a tap would do, so the pause image means that sound is playing.
        auto image =
            screen->inlinePlayer().playControlView()->playButton()->imageForState(UIControlStateNormal);
        if (image == imageFromCacheWithName(VLInlinePlayControlView::kPauseImage))
            return "pause";
        return image == imageFromCacheWithName(VLInlinePlayControlView::kPlayImage) ? "play" : "other";
    }

    std::shared_ptr<VLCollectionViewController> screen;
};

TEST_F(CollectionScreenTest, theTipRowShowsUnderThreeWorksAndComesBackWhenTheThirdIsDeleted) {
    // Each pass adds one work, so the counts run 0, 1, 2, 3 and the tip must vanish at the third.
    for (int count = 0; count < 4; ++count) {
        SCOPED_TRACE(count);
        if (count > 0)
            collectComplete(7000 + count, 1500000000 + count);
        openScreen();
        EXPECT_EQ(screen->navItem()->title(), "收藏");
        EXPECT_EQ(table().numberOfRowsInSection(0), count);
        EXPECT_EQ(tipShown(), count < 3);
        nav->popViewControllerAnimated(false);
        touch.wait(0.3);
    }
    openScreen();
    // Rows run 7003, 7002, 7001, so row 1 is the work 7002 that must be gone from list, folder and
    // table below.
    ASSERT_TRUE(swipeToDelete(1));
    EXPECT_EQ(table().numberOfRowsInSection(0), 2);
    EXPECT_TRUE(tipShown());
    EXPECT_FALSE(store().isCollected("7002"));
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"7001.aac", "7003.aac"}));
    EXPECT_EQ(VLCollectionDBManager::sharedManager()->getCollectionList().size(), 2u);
    EXPECT_FALSE(screen->canEditRowAtIndexPath(table(), {1, 0})) << "the tip row cannot be deleted";
}

TEST_F(CollectionScreenTest, eachRowShowsItsDownloadState) {
    collectComplete(7001, 1500000004);
    collectComplete(7002, 1500000003);
    // The table still says complete, but the missing file has to bring the row back to a stopped
    // download.
    std::filesystem::remove(downloadFolder() + "/7002.aac");
    auto stopped = workInfo(7003);
    stopped->fileName = "7003.aac";
    stopped->downloadProgress = 0.4;
    stopped->createDate = 1500000002;
    VLCollectionDBManager::sharedManager()->insertCollectionInfo(*stopped);
    // Four seconds leave time to see the row while it downloads, and the reply has to be queued
    // before the download starts.
    trickleWork(kVideoWork, true, 4);
    openScreen();
    ASSERT_TRUE(store().addCollectionItem(workInfo(kVideoWork, true)));
    table().reloadData();
    ASSERT_TRUE(runUntil([&] { return !notices.progress("5003").empty(); }));
    frame();
    // Only the start is compared, as what follows it may change while the download runs.
    EXPECT_EQ(barCaption(0).rfind("下载中", 0), 0u) << barCaption(0);
    EXPECT_FALSE(cellAt(0)->videoMarkView()->isHidden()) << "a video work shows its mark";
    EXPECT_EQ(barCaption(1), "hidden");
    EXPECT_FALSE(cellAt(1)->playButton()->isUserInteractionEnabled()) << "the tap goes to the row";
    EXPECT_TRUE(cellAt(1)->videoMarkView()->isHidden());
    EXPECT_EQ(barCaption(2), "暂停0%") << "a complete work without its file";
    EXPECT_EQ(cellAt(2)->progressView()->fraction(), 0.0);
    EXPECT_EQ(barCaption(3), "暂停40%");
    EXPECT_EQ(cellAt(3)->progressView()->fraction(), 0.4);
    EXPECT_EQ(cellAt(3)->titleLabel()->text(), "Work 7003");
    EXPECT_EQ(cellAt(3)->artistLabel()->text(), "Bo");
    ASSERT_TRUE(waitForEnd("5003", 40));
    frame();
    EXPECT_EQ(barCaption(0), "hidden");
}

TEST_F(CollectionScreenTest, theBarStartsADownloadAndStopsItOnlyWhenConfirmed) {
    auto stopped = workInfo(kLrcWork);
    stopped->fileName = "5001.aac";
    stopped->downloadProgress = 0.3;
    stopped->createDate = 1500000000;
    VLCollectionDBManager::sharedManager()->insertCollectionInfo(*stopped);
    // This slow reply serves one request only. It keeps the download running while the alerts are
    // answered, and the restart further down gets the ordinary reply.
    trickleWork(kLrcWork, false, 20);
    openScreen();
    tapBar(0);
    EXPECT_EQ(barCaption(0).rfind("下载中", 0), 0u) << barCaption(0);
    ASSERT_TRUE(runUntil([&] { return !notices.progress("5001").empty(); }));
    EXPECT_EQ(mediaRequests(kLrcWork, false), 1u);

    tapBar(0);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "是否确认取消下载");
    tapAlertButton("取消");
    // 取消 in the alert keeps the download, and 确认 ends it.
    EXPECT_EQ(store().runningDownloads(), 1u);
    tapBar(0);
    tapAlertButton("确认");
    EXPECT_EQ(store().runningDownloads(), 0u);
    EXPECT_EQ(barCaption(0).rfind("暂停", 0), 0u) << barCaption(0);
    const size_t posted = notices.notices.size();
    // A second of running time would let a late notification of the stopped download through.
    play(1);
    EXPECT_EQ(notices.notices.size(), posted);

    tapBar(0);
    ASSERT_TRUE(waitForEnd("5001"));
    // A stop by the user posts neither success nor failure, so the log holds the end of the second
    // download alone.
    EXPECT_EQ(notices.ends("5001"), std::vector<std::string>{"success"});
    EXPECT_EQ(mediaRequests(kLrcWork, false), 2u);
    EXPECT_EQ(barCaption(0), "hidden");
}

TEST_F(CollectionScreenTest, aWholeWorkPlaysUnderItsRowAndTheListPlaysOnWrappingAfterTheLast) {
    collectComplete(7001, 1500000002);
    collectComplete(7002, 1500000001);
    // With the oldest date the partial work becomes row 2, after the two whole ones.
    auto partial = workInfo(7003);
    partial->fileName = "7003.aac";
    partial->downloadProgress = 0.5;
    partial->createDate = 1500000000;
    VLCollectionDBManager::sharedManager()->insertCollectionInfo(*partial);
    openScreen();
    tapRow(2);
    EXPECT_EQ(screen->selectIndex(), -1) << "a partial work does not play";
    EXPECT_FALSE(player());

    tapRow(1);
    EXPECT_EQ(screen->selectIndex(), 1);
    // The open row is 60 points of its own and 50 for the control bar.
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 1}).size.height, 110);
    const auto& bar = screen->inlinePlayer().playControlView();
    EXPECT_FALSE(bar->isHidden());
    // Row 0 and the top part of row 1 take 60 points each, so the bar starts at 120.
    EXPECT_EQ(bar->frame().origin.y, 120);
    EXPECT_TRUE(screen->inlinePlayer().playVideoView()->isHidden());
    ASSERT_TRUE(runUntil([&] { return playing("7002"); }));
    EXPECT_EQ(playImageName(), "pause");
    EXPECT_FALSE(screen->canEditRowAtIndexPath(table(), {0, 1})) << "the playing row cannot be deleted";
    ASSERT_TRUE(playUntil([&] { return bar->curTimeLabel()->text() == "00:01"; }, 3));
    EXPECT_EQ(bar->totalTimeLabel()->text(), "00:02");

    // Row 2 is partial and cannot play, so the list goes from row 1 straight to row 0.
    ASSERT_TRUE(playUntil([&] { return screen->selectIndex() == 0; }, 5))
        << "the last row goes on with the first";
    ASSERT_TRUE(runUntil([&] { return playing("7001"); }));
    ASSERT_TRUE(playUntil([&] { return screen->selectIndex() == 1; }, 5));
    ASSERT_TRUE(runUntil([&] { return playing("7002"); }));

    tapRow(1);
    EXPECT_EQ(screen->selectIndex(), -1) << "a tap on the playing row stops it";
    EXPECT_FALSE(player());
    EXPECT_TRUE(bar->isHidden());
    // The tune lasts 2 seconds, so its end would have come within these 3.
    play(3);
    EXPECT_EQ(screen->selectIndex(), -1) << "a stop by the user does not advance";
}

TEST_F(CollectionScreenTest, aSingleWorkStopsAtItsEndAndLeavingStopsThePlayer) {
    collectComplete(7001, 1500000000, true);
    openScreen();
    tapRow(0);
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).size.height, 60 + 320 + 50);
    EXPECT_FALSE(screen->inlinePlayer().playVideoView()->isHidden());
    EXPECT_EQ(screen->inlinePlayer().playControlView()->frame().origin.y, 60 + 320);
    ASSERT_TRUE(runUntil([&] { return playing("7001"); }));
    // With nothing else to go on to, the selection falls back to -1 instead of starting the same
    // work again.
    ASSERT_TRUE(playUntil([&] { return screen->selectIndex() == -1; }, 5)) << "one work stops at its end";
    EXPECT_FALSE(player());

    tapRow(0);
    ASSERT_TRUE(runUntil([&] { return playing("7001"); }));
    nav->popViewControllerAnimated(false);
    touch.wait(0.3);
    EXPECT_EQ(screen->selectIndex(), -1);
    EXPECT_FALSE(player());
    play(3);
    EXPECT_EQ(screen->selectIndex(), -1);
}

TEST_F(CollectionScreenTest, thePlayCentreButtonHandsEveryWidInOrderWithTheIndex) {
    // The dates fix the order 5001, 5002, 5003, so the tapped row 1 is 5002 and the play centre
    // must get index 1.
    collectComplete(kLrcWork, 1500000002);
    collectComplete(kFreeWork, 1500000001);
    collectComplete(kVideoWork, 1500000000, true);
    openScreen();
    tapRow(1);
    ASSERT_TRUE(runUntil([&] { return playing("5002"); }));
    touch.tap(*screen->inlinePlayer().playControlView()->playCenterButton());
    // The screen gives up its own player as it hands over, so two players do not sound at once.
    EXPECT_EQ(screen->selectIndex(), -1);
    EXPECT_FALSE(player());
    ASSERT_TRUE(playCenter());
    EXPECT_EQ(playCenter()->playList().wids(), (std::vector<std::string>{"5001", "5002", "5003"}));
    EXPECT_EQ(playCenter()->playList().index(), 1);
}

TEST_F(CollectionScreenTest, aCallPausesAndOtherPlayersMessagesStartNothing) {
    collectComplete(7001, 1500000001);
    collectComplete(7002, 1500000000);
    openScreen();
    // Without a player of its own the screen ignores another object's end.
    CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState, IAudioStateObserver::kPlayStatusStop,
                                               nullptr);
    touch.wait(0.1);
    EXPECT_EQ(screen->selectIndex(), -1);
    EXPECT_FALSE(player());

    tapRow(0);
    ASSERT_TRUE(runUntil([&] { return playing("7001"); }));
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationCallStatusChanged");
    // 2 is the paused state: the player is kept, unlike a stop, after which player() is null.
    EXPECT_EQ(player()->GetPlayStatus(), 2);
    EXPECT_EQ(playImageName(), "play");
    EXPECT_EQ(screen->selectIndex(), 0) << "a pause keeps the row";

    // Notifications without a wid, or with a number for it, change no row.
    const std::string before = barCaption(1);
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(VLCollectionManager::kFailedNotification, nullptr, {{"wid", int64_t{7002}}});
    center.postNotificationName(VLCollectionManager::kProgressNotification, nullptr, {{"progress", 0.5}});
    center.postNotificationName(VLCollectionManager::kSuccessNotification);
    // The row's caption is the same as before, though one notification carries 7002 as a number: a
    // wid counts only as text.
    EXPECT_EQ(barCaption(1), before);
}

TEST_F(CollectionScreenTest, aTruncatedFilePlaysNothingAndStopsNothingElse) {
    collectComplete(7001, 1500000001);
    collectComplete(7002, 1500000000);
    const std::string path = downloadFolder() + "/7001.aac";
    const std::string whole = readFile(path);
    // 300 bytes leave a file that exists, so the row still counts as whole and the trouble appears
    // only when it is played.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, 300);
    openScreen();
    tapRow(0);
    ASSERT_TRUE(runUntil([&] { return player() && player()->GetPlayStatus() == 6; }));
    play(1);
    EXPECT_EQ(screen->selectIndex(), 0) << "a file that cannot be played does not move on";
    // The failed player must not block the next tap.
    tapRow(1);
    ASSERT_TRUE(runUntil([&] { return playing("7002"); }));
}

} // namespace
