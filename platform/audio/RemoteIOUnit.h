#pragma once

#include "platform/audio/AudioGraphUnit.h"

#include <atomic>

namespace platform {

// The unit that meets the device: output bus 1 gives the microphone slice of
// the current period (when input is enabled), input bus 0 takes what is played.
class RemoteIOUnit final : public AudioGraphUnit {
public:
    static constexpr int kOutputBus = 0;
    static constexpr int kInputBus = 1;

    void setInputEnabled(bool enabled) { m_inputEnabled.store(enabled); }
    bool isInputEnabled() const { return m_inputEnabled.load(); }

    // Bus 1: the microphone; silence when input is off.
    void render(int bus, int16_t* output, int frames) override;
    // Bus 0 only.
    bool connectInput(int bus, std::shared_ptr<AudioGraphUnit> source, int sourceBus) override;

    // One period on the render thread: pulls what is connected to bus 0 into output.
    void renderPeriod(const int16_t* input, int16_t* output, int frames);

private:
    std::atomic<bool> m_inputEnabled{false};
    std::shared_ptr<AudioGraphUnit> m_source;
    int m_sourceBus = 0;
    const int16_t* m_currentInput = nullptr; // valid during renderPeriod only
};

} // namespace platform
