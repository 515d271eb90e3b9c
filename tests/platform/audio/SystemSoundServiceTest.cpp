#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/SystemSoundService.h"

#include <fstream>

using namespace audio_test;

namespace {

class SystemSoundServiceTest : public AudioTest {
protected:
    void TearDown() override {
        platform::SystemSoundService::shared().resetForTesting();
        AudioTest::TearDown();
    }
};

TEST_F(SystemSoundServiceTest, aSoundPlaysOnceFromItsStartEachTimeAndIsGoneWhenFreed) {
    auto& service = platform::SystemSoundService::shared();
    const Frames chime = rampFrames(3000, 7);
    writeWav(path("chime.wav"), chime);
    std::ofstream(path("not-sound.wav")) << "RIFF but not really";
    EXPECT_EQ(service.createSound(path("not-sound.wav")), 0u);
    EXPECT_EQ(service.createSound(path("missing.wav")), 0u);

    auto device = useSteppedDevice(1000, {}, path("out.wav"));
    // Keeps the device (and its output file) running between sounds.
    platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
    const auto sound = service.createSound(path("chime.wav"));
    ASSERT_NE(sound, 0u);
    service.play(sound);
    ASSERT_TRUE(device->step(1000));
    // Played again while playing: it starts over.
    service.play(sound);
    ASSERT_TRUE(device->step(5000));
    service.dispose(sound);
    EXPECT_FALSE(service.exists(sound));
    service.play(sound);
    ASSERT_TRUE(device->step(2000));
    platform::AudioOutputEngine::shared().resetForTesting();

    const Frames heard = readWav(path("out.wav"));
    const size_t firstPart = 1000 * 2;
    ASSERT_GE(heard.size(), firstPart + chime.size());
    EXPECT_TRUE(std::equal(chime.begin(), chime.begin() + firstPart, heard.begin()));
    EXPECT_TRUE(std::equal(chime.begin(), chime.end(), heard.begin() + firstPart));
    EXPECT_TRUE(
        std::all_of(heard.begin() + firstPart + chime.size(), heard.end(), [](int16_t s) { return s == 0; }));
}

} // namespace
