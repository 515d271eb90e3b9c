#pragma once

#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace audio_test {

using Frames = std::vector<int16_t>; // interleaved stereo

// A pattern in which every frame differs from its neighbours, so that a
// shifted, dropped or repeated frame shows.
Frames rampFrames(int64_t count, int64_t first = 0);
// A sine of `hz` at `amplitude` (0–1 of full scale), both channels alike.
Frames toneFrames(int64_t count, double hz, double amplitude, int rate = 44100, int channels = 2);
void writeWav(const std::string& path, const Frames& frames, int rate = 44100, int channels = 2);
// The whole file through libsndfile, as it is in the file.
Frames readWav(const std::string& path, int* rate = nullptr, int* channels = nullptr);
int64_t frameCount(const Frames& frames, int channels = 2);

// Frequency of the strongest tone of one channel (zero crossings, refined).
double dominantFrequency(const Frames& frames, int channels, int rate, size_t firstFrame = 0,
                         size_t lastFrame = SIZE_MAX);
// Amplitude (0–1 of full scale) of the `hz` component of one channel (Goertzel).
double toneAmplitude(const Frames& frames, int channels, int rate, double hz, size_t firstFrame = 0,
                     size_t lastFrame = SIZE_MAX);
// Root-mean-square level of one channel in dBFS.
double levelDb(const Frames& frames, int channels, size_t firstFrame = 0, size_t lastFrame = SIZE_MAX);

// What FFmpeg reads of an encoded file's first stream.
struct EncodedAudio {
    int codecId = 0;
    int profile = 0;
    int channels = 0;
    int sampleRate = 0;
    // The stream's length in frames at its own rate.
    int64_t frames = 0;
};
std::optional<EncodedAudio> probeEncodedAudio(const std::string& path);

// Every test gets a fresh engine with a stepped virtual device.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<platform::VirtualAudioDevice>
    useSteppedDevice(int periodFrames = 1024, const std::string& mic = {}, const std::string& speaker = {});
    std::string path(const std::string& name) const { return m_home.path() + "/" + name; }

    testing_support::TempHome m_home;
};

} // namespace audio_test
