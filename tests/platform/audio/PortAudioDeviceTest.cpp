/*
 * Checks how LYRANO_AUDIO selects the audio device: PortAudio, the virtual device, an automatic
 * choice or an unknown word. Each test sets the variable before asking for a device, then looks at
 * the returned pointer, the error or note text and, in two tests, at what reached stderr.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/audio/VirtualAudioDevice.h"

#include <cstdlib>

using namespace audio_test;
using namespace platform;

namespace {

class PortAudioDeviceTest : public AudioTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so the choice is cleared before another
        // test can see it.
        unsetenv("LYRANO_AUDIO");
        AudioTest::TearDown();
    }
};

// Where the machine has a sound device this only checks that opening works.
TEST_F(PortAudioDeviceTest, withoutASoundDeviceOpeningFailsClearlyAndQuietly) {
    setenv("LYRANO_AUDIO", "portaudio", 1);
    std::string error, note;
    ::testing::internal::CaptureStderr();
    auto device = AudioDevice::createFromEnvironment(error, note);
    std::string noise = ::testing::internal::GetCapturedStderr();
    if (device)
        GTEST_SKIP() << "this machine has a sound device: " << device->name();
    // The reason must arrive in the error string alone, with nothing printed on the terminal.
    EXPECT_NE(error.find("PortAudio"), std::string::npos) << error;
    EXPECT_EQ(noise, "");
}

TEST_F(PortAudioDeviceTest, autoFallsBackToThePacedVirtualDevice) {
    setenv("LYRANO_AUDIO", "auto", 1);
    std::string error, note;
    ::testing::internal::CaptureStderr();
    auto device = AudioDevice::createFromEnvironment(error, note);
    std::string noise = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(device) << error;
    // The type of the device tells a fallback from real hardware, where the expectations below
    // would not apply.
    if (!std::dynamic_pointer_cast<VirtualAudioDevice>(device))
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(std::dynamic_pointer_cast<VirtualAudioDevice>(device)->mode(), VirtualAudioDevice::Mode::Paced);
    EXPECT_NE(note.find("virtual"), std::string::npos);
    EXPECT_EQ(noise, "");
}

TEST_F(PortAudioDeviceTest, explicitChoicesAndNonsense) {
    std::string error, note;
    setenv("LYRANO_AUDIO", "virtual", 1);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<VirtualAudioDevice>(AudioDevice::createFromEnvironment(error, note)));
    // An unknown word yields no device instead of a fallback, and the error repeats the word.
    setenv("LYRANO_AUDIO", "loud", 1);
    EXPECT_FALSE(AudioDevice::createFromEnvironment(error, note));
    EXPECT_NE(error.find("loud"), std::string::npos);
}

} // namespace
