#pragma once

#include "platform/audio/AudioGraphUnit.h"
#include "platform/audio/AudioStreamFormat.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Mixes N inputs into output bus 0. Each input is fed by a render callback
// or by a connected unit. Output sample = the sum over the inputs of
// (sample × volume) in single-precision float, cut toward zero and held
// within −32,768 … 32,767. Volumes (0–1) are atomics, settable from any
// thread at any time; a new volume applies from the next slice.
class MultichannelMixerUnit final : public AudioGraphUnit {
public:
    // Called on the render thread to fill `frames` frames of input `bus`.
    using InputCallback = std::function<void(int bus, int16_t* output, int frames)>;
    // Whether the callback could take a slice of `frames` frames now (the
    // stepped virtual device waits for it); none means always.
    using InputReadiness = std::function<bool(int frames)>;

    // Before initialize().
    void setInputBusCount(int count);
    int inputBusCount() const { return static_cast<int>(m_inputs.size()); }
    void setMaximumFramesPerSlice(int frames);
    int maximumFramesPerSlice() const { return m_maxFrames; }
    void setInputCallback(int bus, InputCallback callback, InputReadiness ready = {});
    bool connectInput(int bus, std::shared_ptr<AudioGraphUnit> source, int sourceBus) override;

    void setInputVolume(int bus, float volume);
    float inputVolume(int bus) const;

    bool initialize(std::string& error) override;
    void render(int bus, int16_t* output, int frames) override;
    bool canRender(int frames) const override;

private:
    struct Input {
        InputCallback callback;
        InputReadiness ready;
        std::shared_ptr<AudioGraphUnit> source;
        int sourceBus = 0;
        std::unique_ptr<std::atomic<float>> volume = std::make_unique<std::atomic<float>>(1.0f);
    };
    void renderSlice(int16_t* output, int frames);

    std::vector<Input> m_inputs = std::vector<Input>(1);
    int m_maxFrames = AudioStreamFormat::kMaxFramesPerSlice;
    std::vector<int16_t> m_scratch;
    std::vector<float> m_sum;
    std::vector<float> m_volumes; // the volumes of the slice being rendered
};

} // namespace platform
