#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A full-duplex sound device in the stream format. start() hands it one render
// callback, which it calls on its own real-time thread once per period with
// the microphone slice and the output slice to fill.
class AudioDevice {
public:
    using RenderCallback = std::function<void(const int16_t* input, int16_t* output, int frames)>;
    // Whether every source can take a period of `frames` frames now (used by the stepped virtual device).
    using ReadinessCheck = std::function<bool(int frames)>;

    virtual ~AudioDevice() = default;

    virtual bool start(RenderCallback render, ReadinessCheck ready, std::string& error) = 0;
    // Stops calling the callback and joins the render thread only.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual int periodFrames() const = 0;
    virtual std::string name() const = 0;

    // The device LYRANO_AUDIO asks for: "virtual", "portaudio" or "auto" (the
    // default: PortAudio when it opens, else the paced virtual device). Null
    // with an error when the asked-for device cannot open; `note` tells of a fallback.
    static std::shared_ptr<AudioDevice> createFromEnvironment(std::string& error, std::string& note);
};

} // namespace platform
