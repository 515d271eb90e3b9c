#pragma once

#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The default input and output device through PortAudio. Probing keeps
// ALSA's and JACK's own complaints off stderr: with no device, open() fails
// with one clear error and nothing else is printed.
class PortAudioDevice final : public AudioDevice {
public:
    static std::shared_ptr<PortAudioDevice> open(int periodFrames, std::string& error);
    ~PortAudioDevice() override;

    bool start(RenderCallback render, ReadinessCheck ready, std::string& error) override;
    void stop() override;
    bool isRunning() const override { return m_running.load(std::memory_order_acquire); }
    int periodFrames() const override { return m_periodFrames; }
    std::string name() const override { return m_name; }

    // Called by PortAudio on its callback thread.
    void process(const int16_t* input, int16_t* output, unsigned long frames);

private:
    PortAudioDevice() = default;

    void* m_stream = nullptr;
    int m_periodFrames = 1024;
    bool m_hasInput = false;
    std::string m_name;
    RenderCallback m_render;
    std::vector<int16_t> m_silence;
    std::atomic<bool> m_running{false};
};

} // namespace platform
