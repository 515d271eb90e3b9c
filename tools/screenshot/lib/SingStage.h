#pragma once

#include <memory>
#include <string>

class MySongInfo;
class UIWindow;
class VLSingViewController;
namespace platform {
class SyntheticCameraSource;
class VirtualAudioDevice;
} // namespace platform

// The sing screen staged without the service, for scenes and benchmarks: the
// road song as a downloaded song (tones for its files, its lyric where the
// screen reads it, its artist picture in the web-image cache), a stepped
// sound device whose microphone sings the road song's take, and the screen
// presented as its openers present it. Needs the virtual clock.
class SingStage {
public:
    static std::shared_ptr<MySongInfo> roadSong(bool withOriginal);
    static std::shared_ptr<platform::VirtualAudioDevice> steppedDevice(int periodFrames = 1024);
    // Presents the screen over a plain root and waits for its take to start.
    static std::shared_ptr<VLSingViewController> present(UIWindow& window, std::shared_ptr<MySongInfo> song,
                                                         bool video);
    // The clock and the sound device together, one period at a time; the
    // camera, when given, makes a picture every third period.
    static void sing(platform::VirtualAudioDevice& device, double seconds,
                     platform::SyntheticCameraSource* camera = nullptr);
    // Where the staged files live (made on first use).
    static std::string scratchFolder();
};
