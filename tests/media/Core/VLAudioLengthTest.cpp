/*
 * Checks file sizes, recording lengths and the split into minutes and seconds, with a missing or
 * unreadable source expected to give zero instead of an error.
 */
#include "media/Core/Save/VLAudioLength.h"

#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace audio_test;

namespace {

using AudioLengthTest = AudioTest;

TEST_F(AudioLengthTest, fileLengthIsTheSizeOrZeroForWhatCannotBeOpened) {
    std::ofstream(path("seven.bin"), std::ios::binary) << "1234567";
    EXPECT_EQ(VLAudioLength::getFileLength(path("seven.bin")), 7);
    EXPECT_EQ(VLAudioLength::getFileLength(path("missing.bin")), 0);
    // The temp folder exists but can't be read as a file, so it too counts as zero.
    EXPECT_EQ(VLAudioLength::getFileLength(m_home.path()), 0);
}

TEST_F(AudioLengthTest, theVoiceRecordingsLengthIsCutToWholeSeconds) {
    const std::string song = path("song.m4a");
    writeWav(VLRecordTempPath::voiceFilePath(song, false), Frames(2 * 560070, 0)); // 12.7 s
    // 66,150 frames, 1.5 s, expected back as 1,000 ms.
    writeWav(VLRecordTempPath::voiceFilePath("", true), Frames(2 * 44100 * 3 / 2, 0));
    EXPECT_EQ(VLAudioLength::getRecordAudioLength(song), 12000.0f);
    EXPECT_EQ(VLAudioLength::getRecordAudioLength(""), 1000.0f);
    EXPECT_EQ(VLAudioLength::getRecordAudioLength(path("other.m4a")), 0.0f);
}

TEST_F(AudioLengthTest, durationsSplitIntoMinutesAndSeconds) {
    EXPECT_EQ(VLAudioLength::convertDurationToMin(125000), 2);
    EXPECT_EQ(VLAudioLength::convertDurationToSec(125000), 5);
    // One millisecond short of a minute: both parts are cut, so it isn't rounded up to a minute or
    // to 60 seconds.
    EXPECT_EQ(VLAudioLength::convertDurationToMin(59999), 0);
    EXPECT_EQ(VLAudioLength::convertDurationToSec(59999), 59);
}

} // namespace
