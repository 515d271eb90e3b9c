#pragma once

#include "media/Core/Echo/RevSettings.h"
#include "media/Core/Echo/revmodel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The echo processor: runs interleaved 16-bit PCM through the reverb model in
// place. One thread at a time uses it; a preset may be replaced from another
// thread between blocks.
class freeverb {
public:
    // The default preset: room 0.5, damp 0.25, wet 0.333, dry 0.75, width 1.
    freeverb();
    explicit freeverb(const RevSettings& settings);
    virtual ~freeverb();
    freeverb(const freeverb&) = delete;
    freeverb& operator=(const freeverb&) = delete;

    // Replaces the preset and the enabled flag; the delay lines keep their tail.
    void SetSettings(const RevSettings& settings, bool enabled);
    // The preset of the echo type, enabled only for the types that have an echo.
    void SetEchoType(int echoType);
    // count 16-bit samples of interleaved channels, count / channels frames.
    void Process(int16_t* samples, int count, int channels);

    bool IsEnabled() const { return m_enabled; }
    const RevSettings& GetSettings() const { return m_settings; }
    // The model, or null before the first processing call.
    const revmodel* GetModel() const { return m_model.get(); }

private:
    void ApplySettings();

    std::unique_ptr<revmodel> m_model;
    RevSettings m_settings{500, 250, 333, 750, 1000, 0};
    bool m_enabled = true;
    // Kept between calls so that a steady block size allocates only once.
    std::vector<float> m_floats;
};
