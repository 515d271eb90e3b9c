/*
 * Mixes small accompaniment and voice WAV files with VLAudioMixer and checks the samples, length,
 * format, progress and result. Volumes and voice offset aren't arguments: they reach the mixer
 * through the shared CRecordTask, so SetUp() gives them neutral values and a test sets its own
 * before calling mix(). Progress travels over the message bus to a ProgressScreen that the fixture
 * attaches for the length of a test.
 */
#include "media/Core/Save/VLAudioMixer.h"

#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

using namespace audio_test;

namespace {

class ProgressScreen : public IMediaSaveProcessObserverTarget {
public:
    void IMediaSaveProcessObserver_SaveProgressChanged(float progress) override {
        progress_.push_back(progress);
    }
    std::vector<float> progress_;
};

// A ramp in which frame i holds i mod 30,000 on both channels.
Frames voiceRamp(int64_t count) {
    Frames frames(static_cast<size_t>(count * 2));
    for (int64_t i = 0; i < count; ++i)
        frames[2 * i] = frames[2 * i + 1] = static_cast<int16_t>(i % 30000);
    return frames;
}

class AudioMixerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        take().SetSongPaths(m_accompany, "");
        take().SetAccompanyVolume(1);
        take().SetSingVolume(1);
        take().SetEchoType(0);
        take().SetVoiceOffset(0);
        CMessageManager::GetInstance().AttachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        CMessageManager::GetInstance().DetachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen.get());
        // The take outlives the test; a leftover offset would shift the voice in whatever mixes
        // next.
        take().SetVoiceOffset(0);
        AudioTest::TearDown();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }
    bool mix() { return VLAudioMixer::mixAudio(m_accompany, m_voice, m_mix); }

    // These initialisers run at construction, before SetUp(), so path() has to work by then.
    std::string m_accompany = path("song.wav");
    std::string m_voice = path("songRecord.wav");
    std::string m_mix = path("songMix.wav");
    std::shared_ptr<ProgressScreen> m_screen = std::make_shared<ProgressScreen>();
};

// Expected values follow a + b − a·b / 32,768 (the last term added for two negatives), held within
// ±32,767, with scaled inputs cut toward zero and the quotient rounded down. 20,000 twice: 40,000
// − 12,207 = 27,793. 1,000 and −1,000: the quotient −30.5 becomes −31, giving 31. The last row
// scales to −2 and 2, whose tiny quotient becomes −1, giving 1.
TEST_F(AudioMixerTest, eachSamplePairMixesByTheSharedRule) {
    struct Case {
        int16_t accompaniment, voice;
        float accompanyVolume, voiceVolume;
        int16_t mixed;
    };
    const Case cases[] = {
        {32767, 32767, 1, 1, 32767},
        {20000, 20000, 1, 1, 27793},
        {-20000, -20000, 1, 1, -27793},
        {-32768, -32768, 1, 1, -32767},
        {32767, -32768, 1, 1, 32766},
        {1000, -1000, 1, 1, 31},
        {0, 0, 1, 1, 0},
        {-5, 3, 0.5f, 0.7f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.accompaniment << " and " << c.voice);
        take().SetAccompanyVolume(c.accompanyVolume);
        take().SetSingVolume(c.voiceVolume);
        writeWav(m_accompany, Frames(8, c.accompaniment));
        writeWav(m_voice, Frames(8, c.voice));
        ASSERT_TRUE(mix());
        EXPECT_EQ(readWav(m_mix), Frames(8, c.mixed));
    }
}

TEST_F(AudioMixerTest, theVoiceOffsetCountsFortyFramesAMillisecond) {
    writeWav(m_accompany, Frames(2 * 2 * 44100, 0));
    writeWav(m_voice, voiceRamp(44100));

    // 0.1 s is 100 ms × 40 = 4,000 frames dropped from the voice's start, not the 4,410 that
    // 44,100 Hz would suggest. Over a silent accompaniment the ramp value names the voice frame
    // directly.
    take().SetVoiceOffset(0.1f);
    ASSERT_TRUE(mix());
    Frames late = readWav(m_mix);
    ASSERT_EQ(frameCount(late), 44100 - 4000);
    EXPECT_EQ(late[0], 4000);
    EXPECT_EQ(late[2 * 1000 + 1], 5000);

    take().SetVoiceOffset(-0.1f);
    ASSERT_TRUE(mix());
    Frames early = readWav(m_mix);
    // The accompaniment alone, in whole blocks, until at least 4,000 frames; then the voice from its start.
    int64_t lead = 0;
    // Voice frame 0 holds 0 and looks like the silent lead, so the search finds frame 1, and the
    // step back after the loop gives the true start.
    while (lead < frameCount(early) && early[2 * lead] != 1)
        ++lead;
    --lead;
    EXPECT_GE(lead, 4000);
    EXPECT_EQ(frameCount(early), lead + 44100);
    for (int64_t k : {0, 1, 2, 29999, 30000, 44099})
        EXPECT_EQ(early[2 * (lead + k)], k % 30000) << k;
}

TEST_F(AudioMixerTest, theShorterInputEndsTheMixAndProgressStopsAtSevenTenths) {
    writeWav(m_accompany, Frames(2 * 30000, 100));
    writeWav(m_voice, Frames(2 * 50000, 200));
    ASSERT_TRUE(mix());
    EXPECT_EQ(frameCount(readWav(m_mix)), 30000);
    ASSERT_FALSE(m_screen->progress_.empty());
    EXPECT_TRUE(std::is_sorted(m_screen->progress_.begin(), m_screen->progress_.end()));
    EXPECT_GT(m_screen->progress_.front(), 0.0f);
    // Progress is measured against the voice's 50,000 frames, so a mix cut short at 30,000 ends at
    // 0.42, and only a whole voice reaches 0.7.
    EXPECT_NEAR(m_screen->progress_.back(), 0.7 * 30000 / 50000, 1e-6);

    m_screen->progress_.clear();
    writeWav(m_accompany, Frames(2 * 50000, 100));
    ASSERT_TRUE(mix());
    EXPECT_EQ(frameCount(readWav(m_mix)), 50000);
    EXPECT_FLOAT_EQ(m_screen->progress_.back(), 0.7f);
}

TEST_F(AudioMixerTest, anEmptyVoiceGivesAnEmptyMix) {
    writeWav(m_accompany, Frames(2 * 1000, 100));
    writeWav(m_voice, Frames());
    // Existing content must be replaced, not left behind, even when there is no frame to write.
    std::ofstream(m_mix) << "an older mix";
    ASSERT_TRUE(mix());
    EXPECT_TRUE(readWav(m_mix).empty());
    EXPECT_TRUE(m_screen->progress_.empty());
}

TEST_F(AudioMixerTest, unreadableInputsOrAnUnwritableOutputFail) {
    writeWav(m_accompany, Frames(2 * 1000, 100));
    writeWav(m_voice, Frames(2 * 1000, 100));
    EXPECT_FALSE(VLAudioMixer::mixAudio(m_accompany, path("missing.wav"), m_mix));
    EXPECT_FALSE(VLAudioMixer::mixAudio(path("missing.m4a"), m_voice, m_mix));
    EXPECT_FALSE(VLAudioMixer::mixAudio(m_accompany, m_voice, path("no/folder/mix.wav")));
    std::ofstream(path("text.wav")) << "words, not sound";
    EXPECT_FALSE(VLAudioMixer::mixAudio(m_accompany, path("text.wav"), m_mix));
}

TEST_F(AudioMixerTest, theMixTakesTheHigherRateAndChannelCountOfItsInputs) {
    writeWav(m_accompany, Frames(48000, 100), 48000, 1);
    writeWav(m_voice, Frames(2 * 44100, 200));
    ASSERT_TRUE(mix());
    int rate = 0, channels = 0;
    Frames mixed = readWav(m_mix, &rate, &channels);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    // Both inputs last one second; the voice is resampled from 44,100 to 48,000, so the count may
    // be a few frames off.
    EXPECT_NEAR(static_cast<double>(frameCount(mixed)), 48000, 64);
}

} // namespace
