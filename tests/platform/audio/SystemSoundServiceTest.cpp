/*
 * Plays short sounds through the shared sound service and compares the recorded output with the
 * source, sample by sample. One test steps a virtual device and reads its WAV afterwards; the
 * other uses a device that refuses to start and checks that nothing stays registered.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/SystemSoundService.h"

#include <fstream>

using namespace audio_test;

namespace {

class SystemSoundServiceTest : public AudioTest {
protected:
    void TearDown() override {
        // The service lets go of its sounds before the base class resets the engine they play
        // through.
        platform::SystemSoundService::shared().resetForTesting();
        AudioTest::TearDown();
    }
};

TEST_F(SystemSoundServiceTest, aSoundPlaysOnceFromItsStartEachTimeAndIsGoneWhenFreed) {
    auto& service = platform::SystemSoundService::shared();
    // From frame 7 to frame 3006 the ramp has no zero sample, so the chime cannot be mistaken for
    // silence.
    const Frames chime = rampFrames(3000, 7);
    writeWav(path("chime.wav"), chime);
    std::ofstream(path("not-sound.wav")) << "RIFF but not really";
    // An id of 0 stands for a sound that could not be created.
    EXPECT_EQ(service.createSound(path("not-sound.wav")), 0u);
    EXPECT_EQ(service.createSound(path("missing.wav")), 0u);
    EXPECT_NE(service.lastError().find("missing.wav"), std::string::npos) << "the reason is logged";

    auto device = useSteppedDevice(1000, {}, path("out.wav"));
    // Keeps the device (and its output file) running between sounds.
    platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
    const auto sound = service.createSound(path("chime.wav"));
    ASSERT_NE(sound, 0u);
    service.play(sound);
    ASSERT_TRUE(device->step(1000));
    // Played again while playing: it starts over.
    service.play(sound);
    // These 5000 frames hold the whole 3000-frame chime again, then 2000 of silence. Had the first
    // play carried on underneath, the sum would not match the chime.
    ASSERT_TRUE(device->step(5000));
    service.dispose(sound);
    EXPECT_FALSE(service.exists(sound));
    // Playing a disposed id must add nothing to the 2000 frames that follow.
    service.play(sound);
    ASSERT_TRUE(device->step(2000));
    // The silent source still keeps the device running, so the reset ends the recording before the
    // file is read.
    platform::AudioOutputEngine::shared().resetForTesting();

    const Frames heard = readWav(path("out.wav"));
    const size_t firstPart = 1000 * 2;
    // Guards the iterator arithmetic below against a recording that is too short.
    ASSERT_GE(heard.size(), firstPart + chime.size());
    EXPECT_TRUE(std::equal(chime.begin(), chime.begin() + firstPart, heard.begin()));
    EXPECT_TRUE(std::equal(chime.begin(), chime.end(), heard.begin() + firstPart));
    EXPECT_TRUE(
        std::all_of(heard.begin() + firstPart + chime.size(), heard.end(), [](int16_t s) { return s == 0; }));
}

// A machine whose sound device does not open.
class DeadDevice : public platform::AudioDevice {
public:
    bool start(RenderCallback, ReadinessCheck, std::string& error) override {
        error = "no sound card";
        return false;
    }
    void stop() override {}
    bool isRunning() const override { return false; }
    int periodFrames() const override { return 1024; }
    std::string name() const override { return "dead"; }
};

TEST_F(SystemSoundServiceTest, withoutASoundDeviceAPlayDoesNothing) {
    auto& service = platform::SystemSoundService::shared();
    writeWav(path("chime.wav"), rampFrames(3000, 7));
    platform::AudioOutputEngine::shared().setDevice(std::make_shared<DeadDevice>());
    const auto sound = service.createSound(path("chime.wav"));
    // Loading a sound needs no working device; only playing it does.
    ASSERT_NE(sound, 0u);
    service.play(sound);
    service.play(sound);
    // A start that fails must not leave its source behind, even after two attempts.
    EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u);
    EXPECT_FALSE(platform::AudioOutputEngine::shared().isRunning());
    service.dispose(sound);
}

} // namespace
