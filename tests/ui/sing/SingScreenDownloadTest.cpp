#include "SingScreenFixture.h"

#include "../../platform/audio/AudioTestSupport.h"
#include "platform/ui/UIButton.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <filesystem>
#include <fstream>

namespace {

class SingScreenDownloadTest : public SingScreenFixture {
protected:
    static void post(const char* name, NSUserInfo userInfo) {
        NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(userInfo));
    }
    // Both parts count: popView is null when no overlay was made, and an overlay taken out of its
    // parent no longer shows.
    bool overlayShown() const { return screen->popView() && screen->popView()->superview(); }
    // Callers compare the whole vector, so a second HUD fails a test as surely as a wrong or
    // absent one.
    static std::vector<std::string> errorHuds() {
        std::vector<std::string> out;
        for (const auto& shown : VLAlertView::shownForTesting())
            if (shown.kind == VLAlertView::Shown::Kind::ErrorHUD)
                out.push_back(shown.text);
        return out;
    }
    // A downloaded road song whose original vocal is gone again.
    std::shared_ptr<MySongInfo> withoutOriginal() {
        // Removing the file leaves a record still marked downloaded whose path leads nowhere. The
        // notices are cleared because the log still holds those of this first download, and a
        // later wait for kOriginalSongSuccess could be met by an old one.
        auto song = downloaded(kRoadSong);
        std::filesystem::remove(song->orSongPath.value_or(""));
        notices.notices.clear();
        return song;
    }
    // The stand-in notices a transfer given up only while it is still sending.
    void trickleOriginal(int64_t rid) {
        const std::string bytes = served(rid, 2);
        // The division rounds down and the added 1 keeps the argument above zero: 399 bytes give
        // 1, 40000 give 101.
        service().scriptNext("song_server", mediaPath(rid, 2),
                             devservice::ScriptedReply::trickle(bytes.size() / 400 + 1, 0.05, bytes));
    }
};

TEST_F(SingScreenDownloadTest, theOverlayFollowsItsSongsProgressAndTheTakeStartsWhenTheSongIsIn) {
    // Scripted before open, because opening sends the request.
    trickleAccompaniment(kLrcSong);
    open(bareSong(kLrcSong));
    ASSERT_TRUE(overlayShown());
    EXPECT_EQ(screen->progressLabel()->text(), "正在下载伴奏...");
    EXPECT_EQ(screen->songProgressView()->fraction(), 0);
    EXPECT_FALSE(recorder());
    ASSERT_TRUE(runUntil([&] { return screen->songProgressView()->fraction() > 0; }));
    // Read once and compared after the notices with no wait in between, so the real transfer does
    // not move the bar and an exact comparison holds.
    const double shown = screen->songProgressView()->fraction();
    // Three notices that must change nothing: progress and success of another song, and a progress
    // of -1 for this one. If 0.95 or -1 got through, the fraction would differ from shown; if the
    // success did, the overlay would go.
    post(DownloadRequestManager::kAccompanySongProgress, {{"rid", int64_t(kLrcxSong)}, {"progress", 0.95f}});
    post(DownloadRequestManager::kAccompanySongProgress, {{"rid", int64_t(kLrcSong)}, {"progress", -1.0f}});
    post(DownloadRequestManager::kAccompanySongSuccess, {{"rid", int64_t(kLrcxSong)}});
    EXPECT_EQ(screen->songProgressView()->fraction(), shown);
    EXPECT_TRUE(overlayShown());

    // status() gives -1 while there is no recorder, so this wait covers the rest of the download
    // as well as the recorder's build.
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(screen->songInfo()->status, MySongInfo::kStatusDownloaded);
    // The fallback "-" keeps an unset path from matching an empty m_accompanyPath.
    EXPECT_EQ(CRecordTask::GetInstance().m_accompanyPath, screen->songInfo()->acSongPath.value_or("-"));
}

TEST_F(SingScreenDownloadTest, aFailedAccompanimentPausesTheSongAndTheScreenLeavesShortlyAfter) {
    // Kind 1 in a media path is the accompaniment, kind 2 the original vocal.
    service().scriptNext("song_server", mediaPath(kLrcSong, 1),
                         devservice::ScriptedReply(404, "gone", "text/plain"));
    open(bareSong(kLrcSong));
    auto song = screen->songInfo();
    ASSERT_TRUE(
        runUntil([&] { return notices.has(DownloadRequestManager::kAccompanySongFailed, kLrcSong); }));
    EXPECT_EQ(song->status, MySongInfo::kStatusPaused);
    EXPECT_TRUE(isPresented());
    // The screen still stands 0.2 s after the failure and is gone by 1.4 s (0.2 + 0.2 + 1.0). The
    // test bounds the delay without fixing its exact length.
    passTime(0.2);
    EXPECT_TRUE(isPresented());
    passTime(0.2);
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_FALSE(recorder());
}

TEST_F(SingScreenDownloadTest, theCloseButtonCancelsTheTransferForgetsTheSongAndLeaves) {
    trickleAccompaniment(kLrcSong, 400);
    open(bareSong(kLrcSong));
    // A fraction above 0 shows that bytes are arriving, so the tap hits a running transfer.
    ASSERT_TRUE(runUntil([&] { return screen->songProgressView()->fraction() > 0; }));
    frame();
    touch.tap(*screen->popCloseButton());
    // The server has to see the connection drop; a transfer whose result was merely ignored would
    // go on sending.
    EXPECT_TRUE(service().requests().waitForDisconnects(1, 10));
    EXPECT_FALSE(mySongs().getMySongInfoWithRid(kLrcSong));
    mySongs().reloadForTesting();
    EXPECT_FALSE(mySongs().getMySongInfoWithRid(kLrcSong)) << "the row is gone from MySongList too";
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_TRUE(downloads().randomTaskArray().empty());
}

TEST_F(SingScreenDownloadTest, aSongWithoutAUsableIdIsNotDownloaded) {
    auto song = bareSong(kLrcSong);
    // The rest of the record stays valid, so the negative id alone explains the refusal. Unlike
    // after a failed download, the screen stays up, with a HUD.
    song->rid = -3;
    open(song);
    EXPECT_EQ(errorHuds(), std::vector<std::string>{VLSingViewController::kSongGone});
    EXPECT_FALSE(screen->popView());
    EXPECT_TRUE(isPresented());
    EXPECT_EQ(requestsTo("song_server"), 0u);
}

TEST_F(SingScreenDownloadTest, aDownloadedRecordInMySongsStartsAtOnceWhateverTheOpenerPassed) {
    downloaded(kLrcSong);
    // Drops the requests made by downloaded, so that the count of 0 below covers the opening
    // alone.
    service().requests().clear();
    // This record says kStatusNone and by itself would call for a download; the one my songs holds
    // under the same id has to win.
    open(bareSong(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_FALSE(screen->popView());
    EXPECT_EQ(requestsTo("song_server"), 0u);
}

TEST_F(SingScreenDownloadTest, aDownloadedSongWhoseAccompanimentIsGoneIsFetchedAgain) {
    auto song = downloaded(kLrcSong);
    // The record keeps kStatusDownloaded while its file is gone, so the status alone cannot decide
    // whether to fetch.
    std::filesystem::remove(song->acSongPath.value_or(""));
    service().requests().clear();
    open(song);
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_TRUE(accompanimentAsked(kLrcSong));
    EXPECT_TRUE(VLFileManager::fileIsExit(CRecordTask::GetInstance().m_accompanyPath));
    sing(1.0);
    EXPECT_NE(screen->recordTimeLabel()->text(), "录制失败");
}

TEST_F(SingScreenDownloadTest, aStartRefusedForSpaceLeavesNoTaskBehindSoTheNextOpeningDownloads) {
    setFreeMebibytes(19);
    open(bareSong(kLrcSong));
    EXPECT_EQ(tips(), std::vector<std::string>{DownloadRequestManager::kNoSpaceTip});
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_TRUE(downloads().randomTaskArray().empty());
    // Both are let go by hand because closeScreen would dismiss a screen that has already left.
    screen.reset();
    navigation.reset();

    setFreeMebibytes(100);
    open(bareSong(kLrcSong));
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForStatus(1));
    // A fresh request proves that the second opening began its own transfer and did not wait on a
    // task left by the refused one.
    EXPECT_TRUE(accompanimentAsked(kLrcSong));
}

TEST_F(SingScreenDownloadTest, theOriginalVocalIsFetchedOnDemandAndThenSwitchesWhatIsHeard) {
    open(withoutOriginal());
    ASSERT_TRUE(waitForStatus(1));
    // One button serves both purposes: it offers the download first and later switches between the
    // two tracks.
    auto button = screen->aobutton();
    EXPECT_EQ(button->currentTitle(), "下载原唱");
    frame();
    touch.tap(*button);
    auto bar = screen->progressView();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(bar->captionLabel()->text(), "原唱");
    EXPECT_EQ(bar->frame(), button->frame());
    ASSERT_TRUE(
        runUntil([&] { return notices.has(DownloadRequestManager::kOriginalSongSuccess, kRoadSong); }));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->currentTitle(), "原唱");
    EXPECT_EQ(CRecordTask::GetInstance().m_originalPath, screen->songInfo()->orSongPath.value_or("-"));

    // What is heard, second by second: accompaniment, original vocal, accompaniment.
    std::vector<uint64_t> marks{device->framesRendered()};
    // Each pass sings a second, then taps and notes the frame count, so neighbouring marks bound a
    // stretch with one track heard.
    for (const char* title : {"伴唱", "原唱"}) {
        sing(1.0);
        frame();
        touch.tap(*button);
        EXPECT_EQ(button->currentTitle(), title);
        // The title names the track a tap would bring, not the one heard: under 伴唱 the flag is
        // false and the original plays.
        EXPECT_EQ(CRecordTask::GetInstance().m_accompanySelected, title == std::string("原唱"));
        marks.push_back(device->framesRendered());
    }
    sing(1.0);
    marks.push_back(device->framesRendered());
    // Closing the screen and resetting the engine come before the read, so that the WAV is no
    // longer being written.
    screen->closeView();
    platform::AudioOutputEngine::shared().resetForTesting();
    const auto heard = audio_test::readWav(speakerPath());
    const double expected[] = {440, 660, 440};
    // A stretch is 43 periods of 1024, or 44032 frames. Skipping 11025 (0.25 s) at its start and
    // 4410 (0.1 s) at its end leaves 28597 frames, about 0.65 s, to measure.
    for (size_t i = 0; i < 3; ++i)
        // The middle of each stretch, clear of the switch.
        EXPECT_NEAR(audio_test::dominantFrequency(heard, 2, 44100, marks[i] + 11025, marks[i + 1] - 4410),
                    expected[i], 10)
            << i;
}

TEST_F(SingScreenDownloadTest, aFailedOriginalShowsPauseAndATapOnTheBarTriesAgain) {
    auto song = withoutOriginal();
    // Has to follow withoutOriginal, whose own download asks for the same path and would use up
    // the 404.
    service().scriptNext("song_server", mediaPath(kRoadSong, 2),
                         devservice::ScriptedReply(404, "gone", "text/plain"));
    open(song);
    ASSERT_TRUE(waitForStatus(1));
    frame();
    touch.tap(*screen->aobutton());
    ASSERT_TRUE(
        runUntil([&] { return notices.has(DownloadRequestManager::kOriginalSongFailed, kRoadSong); }));
    auto bar = screen->progressView();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(screen->aobutton()->isHidden());
    EXPECT_EQ(bar->captionLabel()->text(), "暂停");
    EXPECT_EQ(errorHuds(), std::vector<std::string>{VLSingViewController::kOriginalFailed});

    frame();
    // The 404 was scripted for one request, so this second try gets the real file.
    touch.tap(*bar);
    EXPECT_EQ(bar->captionLabel()->text(), "原唱");
    ASSERT_TRUE(
        runUntil([&] { return notices.has(DownloadRequestManager::kOriginalSongSuccess, kRoadSong); }));
    EXPECT_EQ(screen->aobutton()->currentTitle(), "原唱");
    EXPECT_FALSE(screen->aobutton()->isHidden());
}

// What a tap on the bar does depends on the transfer: after a failure it retries at once, while
// loading it asks first.
TEST_F(SingScreenDownloadTest, aTapOnTheBarWhileTheOriginalLoadsOffersToGiveItUp) {
    auto song = withoutOriginal();
    trickleOriginal(kRoadSong);
    open(song);
    ASSERT_TRUE(waitForStatus(1));
    frame();
    touch.tap(*screen->aobutton());
    ASSERT_TRUE(runUntil([&] {
        for (const auto& request : service().requests().all())
            if (request.path == mediaPath(kRoadSong, 2))
                return true;
        return false;
    }));
    frame();
    touch.tap(*screen->progressView());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "是否放弃下载原唱?");
    tapAlertButton("确定");
    EXPECT_TRUE(service().requests().waitForDisconnects(1, 10));
    EXPECT_TRUE(screen->progressView()->isHidden());
    EXPECT_FALSE(screen->aobutton()->isHidden());
    EXPECT_EQ(screen->aobutton()->currentTitle(), "下载原唱");
    // The bar goes back to 0 so that a later try does not start from the abandoned progress.
    EXPECT_EQ(screen->progressView()->fraction(), 0);
}

} // namespace

namespace {

// Adds nothing of its own; it gives the bad-input cases a suite name while keeping the helpers.
class SingScreenBadInputTest : public SingScreenDownloadTest {};

TEST_F(SingScreenBadInputTest, aLyricOfGarbageShowsNoLyricAndTheTakeGoesOn) {
    auto song = downloaded(kLrcSong);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the screen opens and reads it.
    std::ofstream(VLFileManager::getPathWithType(7) + "/ac_1001.lrc", std::ios::binary | std::ios::trunc)
        << "\x01\x02 this is not a lyric \xff\xfe";
    open(song);
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_FALSE(screen->lyricView());
    EXPECT_TRUE(screen->totalPointLabel()->isHidden());
    sing(2.0);
    EXPECT_EQ(status(), 1);
}

TEST_F(SingScreenBadInputTest, badArtistListsAndPicturesLeaveThePlaceholder) {
    auto song = downloaded(kRoadSong);
    const std::string picture = "/star/big/broken.jpg";
    // An empty pictureReply means that no picture reply is scripted for the case.
    struct Case {
        const char* what;
        std::string list;
        std::optional<devservice::ScriptedReply> pictureReply;
    };
    const std::string pictureUrl = service().baseUrl("image") + picture;
    const Case cases[] = {
        {"a list without line ends", pictureUrl, std::nullopt},
        {"an empty list", "", std::nullopt},
        {"a picture that is not found", pictureUrl + "\r\n",
         devservice::ScriptedReply(404, "none", "text/plain")},
        {"a page in place of the picture", pictureUrl + "\r\n",
         devservice::ScriptedReply(200, "<html><body>busy</body></html>", "text/html")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With both caches emptied, no picture from an earlier pass or test can stand in for a
        // fetched one.
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
        service().requests().clear();
        service().scriptNext("artist_picture", "/pic.web",
                             devservice::ScriptedReply(200, c.list, "text/plain"));
        if (c.pictureReply)
            service().scriptNext("image", picture, *c.pictureReply);
        open(song);
        ASSERT_TRUE(waitForStatus(1));
        // The result is left unchecked on purpose of the table: cases with a scripted picture get
        // up to 10 s for the request to arrive, the others wait 1 s in case one is made.
        runUntil([&] { return requestsTo("image") > 0; }, c.pictureReply ? 10 : 1);
        passTime(1.0);
        // The inner image view holds the fetched picture, the outer view the placeholder, so the
        // two are checked apart.
        EXPECT_FALSE(screen->backgroundImageView()->imageView()->image());
        EXPECT_TRUE(screen->backgroundImageView()->image()) << "the placeholder";
        // A bad body kept on disk would be taken from there at the next opening.
        EXPECT_FALSE(platform::WebImageCache::sharedImageCache().diskImageExists("ArtistImage_1007"));
        closeScreen();
    }
}

TEST_F(SingScreenBadInputTest, downloadNoticesWithoutASongOrWithATextProgressChangeNothing) {
    // A stalled transfer sends no progress of its own, so the 0.25 set below can be changed by the
    // posted notices alone.
    stallAccompaniment(kLrcSong);
    open(bareSong(kLrcSong));
    ASSERT_TRUE(overlayShown());
    screen->songProgressView()->setFraction(0.25);
    for (const char* name :
         {DownloadRequestManager::kAccompanySongProgress, DownloadRequestManager::kAccompanySongSuccess,
          DownloadRequestManager::kAccompanySongFailed, DownloadRequestManager::kOriginalSongProgress,
          DownloadRequestManager::kOriginalSongSuccess, DownloadRequestManager::kOriginalSongFailed})
        post(name, {{"progress", 0.5f}});
    // Here the id matches, so the text in place of a number is the sole reason to ignore the
    // notice.
    post(DownloadRequestManager::kAccompanySongProgress,
         {{"rid", int64_t(kLrcSong)}, {"progress", std::string("half")}});
    post(DownloadRequestManager::kOriginalSongProgress,
         {{"rid", int64_t(kLrcSong)}, {"progress", std::string("half")}});
    passTime(1.0);
    EXPECT_TRUE(overlayShown());
    EXPECT_DOUBLE_EQ(screen->songProgressView()->fraction(), 0.25);
    EXPECT_TRUE(errorHuds().empty());
    EXPECT_TRUE(isPresented());
    EXPECT_EQ(screen->aobutton()->currentTitle(), "下载原唱");
}

// A free-singing screen holds no song: no notice is about it, even one
// without a song id.
TEST_F(SingScreenBadInputTest, freeSingingIgnoresEveryDownloadNotice) {
    open(nullptr);
    ASSERT_TRUE(waitForStatus(1));
    post(DownloadRequestManager::kAccompanySongFailed, {});
    // An id of 0 is what a screen without a song might mistake for its own.
    post(DownloadRequestManager::kAccompanySongSuccess, {{"rid", int64_t(0)}});
    // A failure closes the screen after a delay, so time has to pass before its presence means
    // anything.
    passTime(1.0);
    EXPECT_TRUE(isPresented());
    EXPECT_EQ(status(), 1);
}

} // namespace
