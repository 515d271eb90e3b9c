/*
 * Plays works in the play centre and checks what surrounds the sound: the lyric view, the progress
 * bar and the lock screen. Lyrics come either from files written to the place where the play
 * centre looks for them or from scripted replies of the song server. Several tests play the same
 * work repeatedly, so they must force a fresh start each time, by a replay or by stopping first;
 * otherwise the wait for playing would be met by the previous round. Where playing time matters,
 * the clock and the audio device are stepped together.
 */
#include "PlayCenterFixture.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/category/NSStringExtended.h"
#include "base/model/MySongInfo.h"
#include "devservice/content/LyricContainerWriter.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"

#include <fstream>

namespace {

class PlayCenterLyricTest : public PlayCenterFixture {
protected:
    // Creates the missing folders first and replaces whatever the file held, so that a case can
    // overwrite the lyric of the case before.
    static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

    // In single repeat the remote next plays the current work again from its start.
    bool replay() {
        // The old play already has status 1, so the status alone would end the wait at once. One
        // more request for the work's base data shows that the replay has begun.
        const size_t asked = requestsTo(kBase).size();
        touch.remoteControl(104);
        return runUntil([&] { return requestsTo(kBase).size() == asked + 1 && status() == 1; });
    }

    // The error messages shown since the last reset.
    static std::vector<std::string> errorHuds() {
        std::vector<std::string> texts;
        for (const auto& shown : VLAlertView::shownForTesting())
            if (shown.kind == VLAlertView::Shown::Kind::ErrorHUD)
                texts.push_back(shown.text);
        return texts;
    }

    // The point of the progress bar, in the window, where the thumb sits at a value.
    CGPoint barPoint(double value) {
        // The thumb's middle does not simply lie at value times width, so the bar's own geometry
        // is asked for it; the null view turns the point into window coordinates.
        auto bar = playCenter()->progressBar();
        const CGRect track = bar->trackRectForBounds(bar->bounds());
        const CGRect thumb = bar->thumbRectForBounds(bar->bounds(), track, value);
        return bar->convertPointToView({CGRectGetMidX(thumb), CGRectGetMidY(thumb)}, nullptr);
    }

    // Returns a snapshot: later changes to the lock screen need another call.
    static platform::NowPlayingInfoCenter::Info lockScreen() {
        return platform::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    }
};

// The lyric on disk is read, never fetched again, and the lyric's type picks
// the view: texts get the one-line view, everything else the several-line
// one; a downloaded song says whether the file is a bare KDTX body.
TEST_F(PlayCenterLyricTest, theStoredLyricsTypePicksTheViewAndTheSongItsReading) {
    using content::LyricContainerWriter;
    const std::vector<uint8_t> text = bytesOf("[00:01.00]first line\n[00:04.00]second line\n");
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::optional<bool> downloadedPcLyric; // none: the song is not among my songs
        int type;
        bool oneLine;
        bool raw;
    };
    // The downloaded cases come last, because the song they add to my songs is not removed again
    // and the earlier cases need it absent. Type -1 stands for a lyric that was not recognised,
    // and it still gets a several-line view.
    const Case cases[] = {
        {"LRC", LyricContainerWriter::Write(LyricContainerWriter::kLrc, text), std::nullopt, 0, true, false},
        {"LRCX", LyricContainerWriter::Write(LyricContainerWriter::kLrcx, text), std::nullopt, 1, true,
         false},
        {"KDTX", LyricContainerWriter::Write(LyricContainerWriter::kKdtx, text), std::nullopt, 2, false,
         false},
        {"the unused type", LyricContainerWriter::Write(3, text), std::nullopt, 3, false, false},
        {"an empty file", {}, std::nullopt, -1, false, false},
        {"another type word", LyricContainerWriter::Write(9, text), std::nullopt, -1, false, false},
        {"a downloaded song with a PC lyric", text, true, 2, false, true},
        {"a downloaded song without one", LyricContainerWriter::Write(LyricContainerWriter::kLrc, text),
         false, 0, true, false},
    };
    // The file must be there before the first play, or that play would fetch the lyric and spoil
    // the count of zero requests at the end.
    writeFile(lyricPath(kLrcSong), cases[0].file);
    open({kLrcWork}, 0);
    // One press brings single repeat, which replay() relies on.
    playCenter()->setCycleBtnClick();
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(lyricPath(kLrcSong), c.file);
        if (c.downloadedPcLyric) {
            auto song = std::make_shared<MySongInfo>();
            song->rid = kLrcSong;
            song->name = "Harbour Lights";
            song->isPCLyric = *c.downloadedPcLyric;
            mySongs().addMySong(song);
        }
        // Each start of the work reads the lyric file again, so the file and the song entry have
        // to be in place before this.
        ASSERT_TRUE(replay());
        ASSERT_TRUE(playCenter()->lyricView());
        EXPECT_EQ(playCenter()->lyricInfo()->GetLyricType(), c.type);
        // Both casts are checked, so a view of some third kind would fail as well.
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<VLLineLyricView>(playCenter()->lyricView())),
                  c.oneLine);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<MelnoLyricView>(playCenter()->lyricView())),
                  !c.oneLine);
        EXPECT_EQ(playCenter()->lyricInfo()->IsRawKdtx(), c.raw);
        EXPECT_EQ(playCenter()->lyricView()->superview(), playCenter()->imgPlayerView()->superview());
    }
    EXPECT_EQ(requestsOfRole("song_server", "/melno.s"), 0u) << "a lyric on disk is not fetched";
}

// The strip lies 40 points above the picture's lower edge, rises 50 with the
// menus and returns; where it rests is worked out once.
TEST_F(PlayCenterLyricTest, theLyricStripRestsAboveThePictureAndRisesWithTheMenus) {
    open({kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    touch.wait(4.5); // the menus shown as the work starts hide again, and the strip comes down
    auto lyric = playCenter()->lyricView();
    ASSERT_TRUE(lyric);
    const CGRect picture = playCenter()->imgPlayerView()->frame();
    const CGRect resting = lyric->frame();
    EXPECT_EQ(resting.size.height, 80);
    EXPECT_EQ(resting.size.width, picture.size.width);
    // With a height of 80 the strip's top rests 120 points above the picture's lower edge, and 170
    // points above it while the menus show.
    EXPECT_EQ(CGRectGetMaxY(resting), CGRectGetMaxY(picture) - 40);
    EXPECT_FALSE(lyric->isUserInteractionEnabled());

    struct Move {
        int direction;
        bool animated;
        double y;
    };
    // Direction 1 raises the strip and 0 lowers it. The expected positions are all measured from
    // the first rest, so an error that adds up over the moves would show.
    const Move moves[] = {{1, false, resting.origin.y - 50},
                          {0, false, resting.origin.y},
                          {1, true, resting.origin.y - 50},
                          {0, true, resting.origin.y}};
    // A rest worked out anew from this frame would be at y = 100 - 40 - 80 = -20, and the moves
    // below would miss their positions.
    playCenter()->imgPlayerView()->setFrame(CGRectMake(0, 0, 100, 100)); // the rest stays where it was
    for (const Move& move : moves) {
        SCOPED_TRACE(move.direction);
        playCenter()->moveLyricViewWithDirection(move.direction, move.animated);
        // A plain move must be in place on return; an animated one is given 0.6 s to end before
        // the exact comparison.
        if (move.animated)
            advance(0.6);
        EXPECT_EQ(lyric->frame().origin.y, move.y);
        EXPECT_EQ(lyric->frame().size.width, resting.size.width);
        EXPECT_EQ(lyric->alpha(), 1);
    }
}

// A lyric that cannot be had shows its message whether or not the screen is
// on view, leaves no file behind, and the work plays without it.
TEST_F(PlayCenterLyricTest, aLyricThatCannotBeHadShowsWhyAndTheWorkPlaysAnyway) {
    auto container = devservice::SongCatalog(service()).lyricContainer(kLrcSong);
    ASSERT_TRUE(container);
    const std::string whole(container->begin(), container->end());
    const std::string unparsable = "抱歉，暂无歌词";
    const std::string failed = "歌词下载失败，请稍后再试";
    struct Case {
        const char* name;
        devservice::ScriptedReply reply;
        bool onView;
        std::string hud;
    };
    // The delay leaves time to go back from the screen before the failure arrives.
    devservice::ScriptedReply lateFailure(500, "busy", "text/plain");
    lateFailure.delaySeconds = 0.5;
    // A reply that arrives complete but cannot be read counts as a parse error, while a server
    // error or a broken connection counts as a failed download. The lyric cut short and the
    // dropped connection both stop at half the container, yet their messages differ for this
    // reason.
    const Case cases[] = {
        {"no lyric but a text", devservice::ScriptedReply(200, unparsable, "text/plain"), true,
         "歌词解析错误"},
        {"a server error", devservice::ScriptedReply(500, "busy", "text/plain"), true, failed},
        {"a server error off view", lateFailure, false, failed},
        {"a lyric cut short", devservice::ScriptedReply(200, whole.substr(0, whole.size() / 2), "text/plain"),
         true, "歌词解析错误"},
        {"a lyric of a few bytes", devservice::ScriptedReply(200, whole.substr(0, 40), "text/plain"), true,
         "歌词解析错误"},
        {"a connection dropped halfway", devservice::ScriptedReply::dropped(whole.size() / 2, whole), true,
         failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across cases, and the comparison below expects exactly one.
        VLAlertView::resetForTesting();
        service().scriptNext("song_server", "/melno.s", c.reply);
        open({kLrcWork}, 0);
        if (!c.onView)
            playCenter()->backBtnItemClick();
        ASSERT_TRUE(waitUntilPlaying(kLrcWork));
        EXPECT_EQ(errorHuds(), std::vector<std::string>{c.hud});
        // A file left here would also upset the next case, which would read it from disk and never
        // use its scripted reply.
        EXPECT_FALSE(std::filesystem::exists(lyricPath(kLrcSong)));
        EXPECT_FALSE(playCenter()->lyricView());
        EXPECT_FALSE(playCenter()->isLoadingOpusInfo());
        // The next case plays the same work, so without the stop its wait for playing could be met
        // by this play.
        playCenter()->stopPlay();
    }
}

// The bar follows the play each second; a drag holds its value and label
// while the buffered share keeps moving, and only the release seeks.
TEST_F(PlayCenterLyricTest, aDragSeeksOnlyWhenReleased) {
    open({kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    // Rounded to whole device periods this is 95 periods, about 2.21 s. The bar refreshes once a
    // second, so it shows the position at 2 s.
    play(2.2);
    auto bar = playCenter()->progressBar();
    auto popup = playCenter()->progressBarPopupLabel();
    EXPECT_NEAR(bar->value(), 2.0 / 24, 0.03);
    // The small addition keeps a float just under a whole second, such as 1.9999999, from being
    // cut down to the second before.
    EXPECT_EQ(bar->valueLabel()->text(), platform::FormatString("00:%02d", int(bar->value() * 24 + 0.001)));
    EXPECT_NEAR(playCenter()->playProgress(), bar->value(), 0.01);
    EXPECT_TRUE(popup->isHidden());

    const double pictureHeight = playCenter()->imgPlayerView()->frame().size.height;
    const double barWidth = bar->frame().size.width;
    touch.down(barPoint(0.5));
    EXPECT_TRUE(bar->bSeeking());
    struct Stop {
        double value;
        std::string label;
    };
    // Both ends are tried first; the last stop, the middle, is the value the drag holds for the
    // rest of the test.
    const Stop stops[] = {{0.0, "00:00"}, {1.0, "00:24"}, {0.5, "00:12"}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.value);
        touch.move(barPoint(stop.value));
        EXPECT_NEAR(bar->value(), stop.value, 0.01);
        EXPECT_EQ(bar->valueLabel()->text(), stop.label);
        EXPECT_FALSE(popup->isHidden());
        EXPECT_EQ(popup->text(), stop.label);
        // The popup is 38 points wide and slides over the remaining width, so it stays within the
        // bar: at 0 its left edge is at the bar's start, at 1 its right edge is at the bar's end.
        EXPECT_NEAR(popup->frame().origin.x, bar->value() * (barWidth - 38), 0.01);
        EXPECT_EQ(popup->frame().origin.y, pictureHeight - 40);
        EXPECT_EQ(popup->frame().size, CGSizeMake(38, 13));
    }

    // Cleared by hand, so that a share above one half afterwards can only come from a refresh
    // during the drag.
    bar->setProgress(0);
    const float held = bar->value();
    play(2);
    EXPECT_EQ(bar->value(), held) << "the refresh leaves the dragged value";
    EXPECT_EQ(bar->valueLabel()->text(), "00:12");
    EXPECT_GT(bar->progress(), 0.5f) << "the buffered share still follows the player";
    // About 4.2 s have been played by now; a seek to the middle would already show some 12000 ms.
    EXPECT_LT(playCenter()->player()->GetCurrentTime(), 6000u) << "nothing sought yet";
    EXPECT_FALSE(lockScreen().count(platform::NowPlayingInfoCenter::kElapsedPlaybackTime));

    touch.up(barPoint(0.5));
    EXPECT_FALSE(bar->bSeeking());
    EXPECT_TRUE(popup->isHidden());
    const auto now = playCenter()->player()->GetCurrentTime();
    // The expected time comes from the value the bar really held, since a touch may land up to
    // 0.01 off, which is 240 ms of this work.
    EXPECT_NEAR(double(now), held * 24000.0, 300);
    const auto info = lockScreen();
    auto elapsed = info.find(platform::NowPlayingInfoCenter::kElapsedPlaybackTime);
    ASSERT_NE(elapsed, info.end());
    // The lock screen gets whole seconds, cut and not rounded. The type has to match too, as
    // any_cast throws on any other.
    EXPECT_EQ(std::any_cast<int64_t>(elapsed->second), int64_t(now / 1000));
    // From about 12 s this runs just past 13 s, which shows that the bar follows the play again
    // after the release.
    play(1.1);
    EXPECT_NEAR(bar->value(), 13.0 / 24, 0.03);
}

// The lock screen names the work, its singer and song, its whole seconds and
// the owner's picture when the image cache holds it already.
TEST_F(PlayCenterLyricTest, theLockScreenShowsTheWorkItsLengthAndTheOwnersPicture) {
    // Stretches the 30 s work to 185 s, so that the label has to show minutes as well: 3 * 60 + 5
    // gives 03:05.
    devservice::CommunityStore(service().state())
        .query("UPDATE work_media SET seconds = 185 WHERE wid = ?", {std::to_string(kNoLyricWork)});
    // Made before the player asks for it, so that its request does not wait on the encoder.
    ASSERT_FALSE(
        devservice::WorkMedia::filePath(service(), {kNoLyricWork, kNoLyricSong, false, 185}).empty());
    auto owners = ImageFromColor(UIColor::redColor(), CGRectMake(0, 0, 8, 8));
    // Empty in the first round, which fills it from the loaded work; the second round stores the
    // picture under it. The rounds cannot be swapped.
    std::string userpic;
    struct Case {
        const char* name;
        bool cached;
    };
    for (const Case& c : {Case{"nothing cached", false}, Case{"the owner's picture cached", true}}) {
        SCOPED_TRACE(c.name);
        if (c.cached)
            platform::WebImageCache::sharedImageCache().storeImage(owners, "", userpic, true, false);
        open({kNoLyricWork}, 0);
        ASSERT_TRUE(waitUntilPlaying(kNoLyricWork));
        EXPECT_EQ(playCenter()->mediaDurationLabel()->text(), "03:05");
        auto info = lockScreen();
        using Center = platform::NowPlayingInfoCenter;
        EXPECT_EQ(std::any_cast<int64_t>(info[Center::kPlaybackDuration]), 185);
        EXPECT_EQ(std::any_cast<std::string>(info[Center::kTitle]), "Harbour Song");
        EXPECT_FALSE(std::any_cast<std::string>(info[Center::kArtist]).empty());
        // Plain playing sets no elapsed time; the drag test sees it appear after a seek.
        EXPECT_EQ(info.count(Center::kElapsedPlaybackTime), 0u);
        auto artwork = std::any_cast<std::shared_ptr<UIImage>>(info[Center::kArtwork]);
        // Compares pointers: the cached picture must be the very object stored above, and without
        // one the default image stands in.
        EXPECT_EQ(artwork, c.cached ? owners : UIImage::imageNamed("defaultImage"));
        ASSERT_TRUE(playCenter()->opusInfo()->userpic);
        userpic = *playCenter()->opusInfo()->userpic;
        // The second round waits for the same work, so this play has to end first.
        playCenter()->stopPlay();
    }
}

} // namespace
