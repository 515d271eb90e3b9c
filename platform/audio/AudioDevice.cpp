/*
 * Chooses the sound device from the LYRANO_AUDIO environment variable. A device asked for by name
 * gets no substitute when it fails to open. Unset, empty or "auto" tries PortAudio first and falls
 * back to the paced virtual device, whose microphone and speaker WAV paths come from two more
 * variables.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/audio/VirtualAudioDevice.h"

#include <cstdlib>

namespace platform {

namespace {

// An unset variable reads as empty, since a std::string must not be built from a null pointer.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::shared_ptr<AudioDevice> virtualDeviceFromEnvironment() {
    VirtualAudioDevice::Options options;
    options.mode = VirtualAudioDevice::Mode::Paced;
    options.periodFrames = AudioStreamFormat::kDefaultPeriodFrames;
    options.micWavPath = environment("LYRANO_MIC_WAV");
    options.speakerWavPath = environment("LYRANO_SPEAKER_WAV");
    return std::make_shared<VirtualAudioDevice>(options);
}

} // namespace

std::shared_ptr<AudioDevice> AudioDevice::createFromEnvironment(std::string& error, std::string& note) {
    std::string choice = environment("LYRANO_AUDIO");
    if (choice == "virtual")
        return virtualDeviceFromEnvironment();
    if (choice == "portaudio")
        return PortAudioDevice::open(AudioStreamFormat::kDefaultPeriodFrames, error);
    if (!choice.empty() && choice != "auto") {
        error = "LYRANO_AUDIO must be virtual, portaudio or auto, not \"" + choice + "\"";
        return nullptr;
    }
    // The failure is kept out of error because a device is still returned; its reason goes into
    // note.
    std::string why;
    if (auto device = PortAudioDevice::open(AudioStreamFormat::kDefaultPeriodFrames, why))
        return device;
    note = "audio: " + why + "; using the virtual device (paced)";
    return virtualDeviceFromEnvironment();
}

} // namespace platform
