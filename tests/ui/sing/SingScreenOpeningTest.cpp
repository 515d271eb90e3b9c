/*
 * Tests what the sing screen sets up on opening and that the take then records. Opening with a
 * null song means free singing; otherwise the record in my songs decides the paths, the lyric
 * view, the score labels and the artist picture. The recorder is built in the background, so tests
 * wait for status 1 before they sing, and singing moves the virtual clock and the audio device
 * together. The remaining cases vary the surroundings: screen size, free space, stale paths and
 * microphone permission.
 */
#include "SingScreenFixture.h"

#include "../../platform/audio/AudioTestSupport.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/Lyric/VLFullScreenLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/sing/AudioVolumeView.h"

namespace {

class SingScreenOpeningTest : public SingScreenFixture {};

TEST_F(SingScreenOpeningTest, freeSingingRecordsTheMicrophoneAtOnceUnderTheDiscAndTheMeter) {
    open(nullptr);
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_EQ(screen->titleLabel()->text(), "清唱");
    EXPECT_TRUE(screen->aobutton()->isHidden());
    EXPECT_EQ(screen->rightBarButton()->currentTitle(), "重录");
    ASSERT_TRUE(screen->compactDiscView());
    EXPECT_FALSE(screen->compactDiscView()->isHidden());
    EXPECT_TRUE(screen->videoView()->isHidden());
    EXPECT_FALSE(screen->backgroundImageView()->imageView()->image());
    EXPECT_TRUE(CRecordTask::GetInstance().m_freeSing);
    EXPECT_FALSE(screen->lyricView());

    auto meter = screen->audioVolumeView();
    ASSERT_TRUE(meter);
    EXPECT_FALSE(meter->isHidden());
    EXPECT_TRUE(meter->isRunning());
    // The take is silent for its first 2.5 s: the bars only flicker.
    sing(2.0);
    // 2.0 s round to 86 periods of 1024 frames, or 1.997 s of sound, and the last progress tick
    // falls near 1.5 s; hence 00:01 and not 00:02.
    EXPECT_EQ(screen->recordTimeLabel()->text(), "正在录制 00:01/15:00");
    for (const auto& bar : meter->barArray())
        EXPECT_LT(bar->frame().size.height, meter->kRadius());
    // Then it sings loud and holds it: every bar rises well above the flicker.
    sing(1.5);
    // By now 3.5 s have been sung, a second past the silent opening.
    for (const auto& bar : meter->barArray())
        EXPECT_GT(bar->frame().size.height, 2 * meter->kRadius());
    EXPECT_EQ(requestsTo("artist_picture"), 0u);

    screen->closeView();
    const auto voice = audio_test::readWav(VLRecordTempPath::voiceFilePath("", true));
    const auto& take = content::RoadSong::Take();
    // Two channels for three seconds make 264600 samples, and the 151 periods sung give 309248.
    // The check also keeps the comparison below from passing on an empty recording.
    ASSERT_GT(voice.size(), 44100u * 2 * 3);
    // The voice file has to match the microphone's take sample for sample from the first one. This
    // form of std::equal reads as many samples from the take as the voice holds, so the take must
    // not be shorter.
    EXPECT_TRUE(std::equal(voice.begin(), voice.end(), take.begin()));
}

} // namespace

namespace {

TEST_F(SingScreenOpeningTest, theRoadSongRecordsWithItsArtistPictureLyricAndEverySentenceScored) {
    auto song = downloaded(kRoadSong);
    ASSERT_TRUE(song);
    // Cleared once here and not again, so the artist_picture counts below span both openings.
    service().requests().clear();
    open(song);
    ASSERT_TRUE(waitForStatus(1));
    // The order matters: the play centre is paused before it is told that recording has begun.
    EXPECT_EQ(playCenter->calls, (std::vector<std::string>{"pausePlay", "setIsRecording YES"}));
    CRecordTask& task = CRecordTask::GetInstance();
    EXPECT_EQ(task.GetEchoType(), 1) << "none stored";
    EXPECT_FLOAT_EQ(task.GetAccompanyVolume(), 0.5f);
    EXPECT_FLOAT_EQ(task.GetSingVolume(), 0.5f);
    EXPECT_FLOAT_EQ(task.GetVoiceOffset(), 0);
    auto config = DBManagerFactory::getConfigDBManager();
    // The default -1 would come back if nothing had been stored, so 50 proves that the opening
    // wrote the volume, as a percentage of the 0.5 above.
    EXPECT_EQ(config->audioEffectAccompanyVolumeWithDefaultValue(-1), 50);
    EXPECT_EQ(config->audioEffectSingVolumeWithDefaultValue(-1), 50);
    EXPECT_FALSE(task.m_freeSing);
    EXPECT_EQ(task.m_accompanyPath, song->acSongPath.value_or(""));

    EXPECT_EQ(screen->titleLabel()->text(), content::RoadSong::kName);
    EXPECT_FALSE(screen->aobutton()->isHidden());
    EXPECT_EQ(screen->aobutton()->currentTitle(), "原唱");
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFullScreenLyricView>(screen->lyricView()));
    EXPECT_FALSE(screen->totalPointLabel()->isHidden());
    EXPECT_FALSE(screen->onePointLabel()->isHidden());
    EXPECT_FALSE(screen->videoView()->isHidden());
    EXPECT_FALSE(screen->compactDiscView());

    // The artist list reaches the stand-in; its first picture shows and is kept on disk.
    EXPECT_EQ(requestsTo("artist_picture"), 1u);
    // The disk cache is keyed by song id and not by the picture's address.
    const std::string key = "ArtistImage_" + std::to_string(kRoadSong);
    ASSERT_TRUE(runUntil([&] { return screen->backgroundImageView()->imageView()->image() != nullptr; }));
    EXPECT_TRUE(runUntil([&] { return platform::WebImageCache::sharedImageCache().diskImageExists(key); }));

    // The band scores as it draws: the screen is in sight as each sentence
    // opens and a moment after each scored one ends, when its last levels
    // are in, and out of sight in between.
    const auto& sentences = content::RoadSong::Body().sentences;
    const auto& expected = content::RoadSong::Expectations();
    // For a sentence from 10000 to 14000 ms the window is in sight up to 10150, hidden until 14200
    // and in sight again until 14350. Each look lasts about six periods. Without them the band
    // would not draw, and so would not score.
    for (const auto& scored : expected) {
        // The sentence before the scored one is its lead-in, so an expected index must be at least
        // 1.
        const auto& leadIn = sentences[scored.sentenceIndex - 1];
        const auto& sentence = sentences[scored.sentenceIndex];
        singTo(leadIn.start);
        singTo(leadIn.start + 150, true);
        singTo(sentence.start);
        singTo(sentence.start + 150, true);
        singTo(sentence.end + 200);
        singTo(sentence.end + 350, true);
    }
    auto band = screen->freqView();
    ASSERT_TRUE(band);
    // A reference and not a copy, so the wait below sees the points that the scoring queue still
    // adds.
    const auto& points = band->drawPlace()->sentencePoints();
    ASSERT_TRUE(runUntil([&] { return points.size() == sentences.size() && points.back().scored; }, 10));
    // The total has to include the sentences without a fixed expectation too, so it is summed over
    // all points.
    int64_t sum = 0;
    for (const auto& point : points) {
        EXPECT_TRUE(point.scored);
        sum += point.point;
    }
    for (const auto& sentence : expected)
        EXPECT_EQ(points[sentence.sentenceIndex].point, uint32_t(sentence.score)) << sentence.sentenceIndex;
    EXPECT_EQ(band->getTotalPoint(), sum);

    closeScreen();
    EXPECT_EQ(playCenter->calls.back(), "setIsRecording NO");

    // A second opening takes the picture from disk without asking again.
    platform::WebImageCache::sharedImageCache().clearMemory();
    open(mySongs().getMySongInfoWithRid(kRoadSong));
    // Checked without waiting: the memory cache is empty, so the picture must come from disk
    // during the opening itself.
    EXPECT_TRUE(screen->backgroundImageView()->imageView()->image());
    EXPECT_EQ(requestsTo("artist_picture"), 1u);
    EXPECT_TRUE(waitForStatus(1));
}

// A plain lyric gives the line view without score labels, the other kind the full-screen view with
// them, and a removed lyric file neither view nor labels. The frequency band is there in all three
// cases.
TEST_F(SingScreenOpeningTest, theLyricKindChoosesTheLyricViewAndTheScoreLabels) {
    struct Case {
        int64_t rid;
        bool lyricRemoved;
        bool lineView;
        bool fullScreen;
    };
    // Columns are the song, whether its lyric file is removed, then whether the line view and the
    // full-screen view are expected.
    const Case cases[] = {
        {kLrcSong, false, true, false}, {kLrcxSong, false, false, true}, {kLrcSong, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rid) + (c.lyricRemoved ? " without its lyric" : ""));
        auto song = downloaded(c.rid);
        if (c.lyricRemoved)
            std::filesystem::remove(VLFileManager::getPathWithType(7) + "/ac_" + std::to_string(c.rid) +
                                    ".lrc");
        open(song);
        ASSERT_TRUE(waitForStatus(1));
        EXPECT_EQ(bool(std::dynamic_pointer_cast<VLLineLyricView>(screen->lyricView())), c.lineView);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<VLFullScreenLyricView>(screen->lyricView())), c.fullScreen);
        EXPECT_EQ(screen->totalPointLabel()->isHidden(), !c.fullScreen);
        EXPECT_EQ(screen->onePointLabel()->isHidden(), !c.fullScreen);
        EXPECT_TRUE(screen->freqView());
        closeScreen();
    }
}

TEST_F(SingScreenOpeningTest, anAudioTakesLyricSitsAtTwoThirdsOfTheStageByTheScreensHeight) {
    auto song = downloaded(kLrcSong);
    struct Case {
        platform::DeviceProfile profile;
        double stageTop;
        double height;
    };
    // On 375 by 667 the stage starts at 64, so the lyric's centre is 64 + 375 * 2 / 3 = 314. On
    // 320 by 480 it starts at 0, which gives 213.33.
    for (const Case& c : {Case{{{375, 667}, 2}, 64, 200}, Case{{{320, 480}, 2}, 0, 97}}) {
        SCOPED_TRACE(c.height);
        UIScreen::mainScreen().setProfile(c.profile);
        // The window does not get its new size from the profile here, so its frame is set before
        // the screen is laid out.
        window->setFrame(UIScreen::mainScreen().bounds());
        open(mySongs().getMySongInfoWithRid(kLrcSong));
        const double w = c.profile.bounds.width;
        EXPECT_EQ(screen->videoView()->frame(), CGRectMake(0, c.stageTop, w, w));
        ASSERT_TRUE(screen->lyricView());
        EXPECT_EQ(screen->lyricView()->frame().size, CGSizeMake(w, c.height));
        EXPECT_DOUBLE_EQ(screen->lyricView()->center().y, c.stageTop + w * 2 / 3);
        EXPECT_TRUE(waitForStatus(1));
        closeScreen();
    }
}

TEST_F(SingScreenOpeningTest, pathsIntoAFormerFolderAreRebuiltAndTheTakeStartsWithoutADownload) {
    auto song = downloaded(kLrcSong);
    const std::string accompaniment = song->acSongPath.value_or("");
    ASSERT_TRUE(VLFileManager::fileIsExit(accompaniment));
    const std::string former = "/var/mobile/Applications/OLD-INSTALL/Documents";
    // The file name is kept and the folder alone is wrong, so the right path can be rebuilt from
    // the name.
    song->acSongPath = former + "/LocalMusic/" + VLFileManager::getFileName(accompaniment);
    song->orSongPath = former + "/LocalMusic/or_1001.mp3";
    song->aclyricPath = former + "/Lyric/ac_1001.lrc";
    // Saving and reloading makes my songs hold the former paths as read from the database, the way
    // a new start of the app would find them.
    mySongs().saveMysongToDB();
    mySongs().reloadForTesting();
    service().requests().clear();

    // The record passed in carries no usable local state, so the repaired path has to come from my
    // songs.
    open(bareSong(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    EXPECT_EQ(screen->songInfo()->acSongPath, accompaniment);
    EXPECT_EQ(CRecordTask::GetInstance().m_accompanyPath, accompaniment);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLineLyricView>(screen->lyricView()));
    EXPECT_EQ(requestsTo("song_server"), 0u);
    EXPECT_FALSE(screen->popView());
}

TEST_F(SingScreenOpeningTest, tooLittleFreeSpaceShowsATipAndMakesNoRecorder) {
    struct Case {
        bool video;
        uint64_t mebibytes;
        const char* tip;
    };
    // The limits are inclusive: 50 MiB is enough for video and 49 is not, 20 is enough for audio
    // and 19 is not.
    const Case cases[] = {{true, 50, nullptr},
                          {true, 49, "您的手机空间不足，无法录制视频"},
                          {false, 20, nullptr},
                          {false, 19, "您的手机空间不足，无法录制歌曲"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mebibytes) + (c.video ? " video" : " audio"));
        // The tips are compared as a whole list, so those of an earlier case must not remain.
        VLAlertView::resetForTesting();
        setFreeMebibytes(c.mebibytes);
        // Free singing needs no download, which keeps the download's own space tip out of the
        // result.
        open(nullptr, c.video);
        if (c.tip) {
            EXPECT_EQ(tips(), std::vector<std::string>{c.tip});
            EXPECT_FALSE(recorder());
            // A refused take leaves the screen open, just without a recorder.
            EXPECT_TRUE(isPresented());
        } else {
            EXPECT_TRUE(tips().empty());
            EXPECT_TRUE(waitForStatus(1));
        }
        closeScreen();
    }
}

TEST_F(SingScreenOpeningTest, aRefusedMicrophoneTellsHowToAllowItAndTheScreenLeaves) {
    // Set before open, because the opening is what asks for the microphone.
    platform::AudioSession::sharedInstance().setRecordPermissionForTesting(false);
    open(nullptr);
    ASSERT_TRUE(waitForStatus(1)) << "the take starts meanwhile";
    ASSERT_TRUE(runUntil([] { return shownAlert() != nullptr; }, 10));
    EXPECT_EQ(shownAlert()->message(), VLSingViewController::kMicrophoneRefused);
    // Nothing is counted while the alert is up; the result "2" follows once it has been confirmed.
    EXPECT_TRUE(recordResults().empty());
    tapAlertButton("确定");
    // Gives the dismissal time to end, after which the recorder that had started must be gone too.
    passTime(1.0);
    EXPECT_EQ(recordResults(), std::vector<std::string>{"2"});
    EXPECT_FALSE(isPresented());
    EXPECT_FALSE(recorder());
}

} // namespace
