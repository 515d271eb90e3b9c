/*
 * Drives the virtual device through the engine and checks the exact samples, the number of render
 * calls and the running state. A test installs a device, adds sources, which starts it, and steps
 * it by a number of frames. Removing the last source stops the device and completes its WAV, so
 * recordings are read only after that. The paced mode is covered by its deadline arithmetic alone,
 * without waiting in real time.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"

#include <atomic>
#include <cstring>

using namespace audio_test;
using platform::AudioOutputEngine;
using platform::VirtualAudioDevice;

namespace {

class VirtualAudioDeviceTest : public AudioTest {};

TEST_F(VirtualAudioDeviceTest, steppedMicrophoneComesOutByteForByteForEveryPeriod) {
    const int64_t micFrames = 10000;
    Frames mic = rampFrames(micFrames);
    writeWav(path("mic.wav"), mic);
    // Each of these sizes leaves the last period partly filled: 10,000 frames take 157 periods of
    // 64, 23 of 441, 10 of 1024 or 3 of 4096.
    for (int period : {64, 441, 1024, 4096}) {
        SCOPED_TRACE(period);
        auto device = useSteppedDevice(period, path("mic.wav"), path("out.wav"));
        std::atomic<int> calls{0};
        auto id = AudioOutputEngine::shared().addSource(
            [&](const int16_t* in, int16_t* out, int frames) {
                ++calls;
                // A frame is 4 bytes: two channels of 16 bits.
                std::memcpy(out, in, static_cast<size_t>(frames) * 4);
            },
            true);
        ASSERT_NE(id, 0u) << AudioOutputEngine::shared().lastError();
        ASSERT_TRUE(device->step(micFrames));
        // Rounds up, since a period is rendered whole: 10,000 frames at 441 make 23 periods, or
        // 10,143 frames.
        int64_t periods = (micFrames + period - 1) / period;
        EXPECT_EQ(calls.load(), periods);
        EXPECT_EQ(device->renderCalls(), static_cast<uint64_t>(periods));
        AudioOutputEngine::shared().removeSource(id); // the last source: the device stops and closes the WAV
        EXPECT_FALSE(device->isRunning());

        Frames out = readWav(path("out.wav"));
        ASSERT_EQ(frameCount(out), periods * period);
        EXPECT_TRUE(std::equal(mic.begin(), mic.end(), out.begin()));
        // Past the end of the microphone file the input is silence, which fills the rest of the
        // last period.
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(mic.size()), out.end(),
                                [](int16_t s) { return s == 0; }));
    }
}

TEST_F(VirtualAudioDeviceTest, engineAddsSourcesAndHoldsTheSumInRange) {
    struct Case {
        // 30000 + 30000 would wrap in 16 bits and must stop at 32767, while 32767 - 32768 is in
        // range and must stay -1.
        int16_t a, b, expected;
    } cases[] = {
        {1000, 2000, 3000}, {30000, 30000, 32767}, {-30000, -30000, -32768}, {-5, 5, 0}, {32767, -32768, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto device = useSteppedDevice(256, {}, path("sum.wav"));
        auto constant = [](int16_t v) {
            // The source overwrites its buffer instead of adding to it, so the expected sum can
            // only come from mixing done by the engine.
            return [v](const int16_t*, int16_t* out, int frames) { std::fill_n(out, frames * 2, v); };
        };
        auto first = AudioOutputEngine::shared().addSource(constant(c.a));
        auto second = AudioOutputEngine::shared().addSource(constant(c.b));
        ASSERT_TRUE(device->step(256));
        AudioOutputEngine::shared().removeSource(first);
        AudioOutputEngine::shared().removeSource(second);
        Frames out = readWav(path("sum.wav"));
        ASSERT_EQ(out.size(), 512u);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](int16_t s) { return s == c.expected; }));
    }
}

TEST_F(VirtualAudioDeviceTest, deviceRunsOnlyWhileASourceIsRegistered) {
    auto device = useSteppedDevice(128);
    auto& engine = AudioOutputEngine::shared();
    // Installing a device does not start it; the first source does.
    EXPECT_FALSE(engine.isRunning());
    auto a = engine.addSource([](const int16_t*, int16_t*, int) {});
    auto b = engine.addSource([](const int16_t*, int16_t*, int) {});
    EXPECT_TRUE(device->isRunning());
    engine.removeSource(a);
    EXPECT_TRUE(device->isRunning());
    engine.removeSource(b);
    EXPECT_FALSE(device->isRunning());
    // A stopped device refuses to step, which tells the caller that nothing was rendered.
    EXPECT_FALSE(device->step(128));
}

TEST_F(VirtualAudioDeviceTest, sourcesWithoutInputGetNone) {
    // The first left sample is 7 - 32768 = -32761, so a non-zero in[0] shows that microphone data
    // arrived.
    writeWav(path("mic.wav"), rampFrames(512, 1));
    auto device = useSteppedDevice(512, path("mic.wav"));
    std::atomic<bool> sawInput{false}, sawNull{false};
    auto with = AudioOutputEngine::shared().addSource(
        [&](const int16_t* in, int16_t*, int) { sawInput = in != nullptr && in[0] != 0; }, true);
    auto without = AudioOutputEngine::shared().addSource(
        [&](const int16_t* in, int16_t*, int) { sawNull = in == nullptr; }, false);
    ASSERT_TRUE(device->step(512));
    EXPECT_TRUE(sawInput);
    EXPECT_TRUE(sawNull);
    // The callbacks hold references to the flags above, so both sources go before those locals do.
    AudioOutputEngine::shared().removeSource(with);
    AudioOutputEngine::shared().removeSource(without);
}

TEST_F(VirtualAudioDeviceTest, pacedDeadlinesAreComputedFromTheStart) {
    // Period k is due at start + k·N/44,100: whole seconds land exactly, however many periods came before.
    EXPECT_DOUBLE_EQ(VirtualAudioDevice::periodDeadline(100.0, 0, 1024), 100.0);
    EXPECT_DOUBLE_EQ(VirtualAudioDevice::periodDeadline(0.0, 100, 441), 1.0);
    // The frame total here is about 162 billion, so the product of period and size must not be
    // formed in 32 bits.
    EXPECT_DOUBLE_EQ(VirtualAudioDevice::periodDeadline(5.0, 44100 * 3600, 1024), 5.0 + 1024.0 * 3600);
    double summed = 0;
    for (int k = 0; k < 100000; ++k)
        summed += 1024.0 / 44100;
    EXPECT_DOUBLE_EQ(VirtualAudioDevice::periodDeadline(0, 100000, 1024), 100000 * 1024.0 / 44100);
    EXPECT_NE(summed, 100000 * 1024.0 / 44100); // what adding up periods would have drifted to
}

TEST_F(VirtualAudioDeviceTest, aMissingMicrophoneFileIsAClearError) {
    useSteppedDevice(1024, path("missing.wav"));
    // The missing file comes to light when the first source starts the device, so the failure
    // shows as an id of 0 here.
    EXPECT_EQ(AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {}), 0u);
    EXPECT_NE(AudioOutputEngine::shared().lastError().find("virtual microphone"), std::string::npos);
}

} // namespace
