#include "media/Core/Echo/freeverb.h"

#include "media/Core/Echo/EchoPresets.h"

freeverb::freeverb() = default;

freeverb::freeverb(const RevSettings& settings) : m_settings(settings) {}

freeverb::~freeverb() = default;

void freeverb::SetSettings(const RevSettings& settings, bool enabled) {
    m_settings = settings;
    m_enabled = enabled;
}

void freeverb::SetEchoType(int echoType) {
    SetSettings(EchoPresets::ForType(echoType), EchoPresets::IsEchoOn(echoType));
}

void freeverb::ApplySettings() {
    // The order matters only for what each setter recomputes; it is kept as
    // the model has always been driven.
    m_model->SetWet(m_settings.wet / 1000.0f);
    m_model->SetRoomSize(m_settings.roomsize / 1000.0f);
    m_model->SetDry(m_settings.dry / 1000.0f);
    m_model->SetDamp(m_settings.damp / 1000.0f);
    m_model->SetWidth(m_settings.width / 1000.0f);
    m_model->SetMode(m_settings.mode / 1000.0f);
}

void freeverb::Process(int16_t* samples, int count, int channels) {
    if (!m_enabled || !samples || count <= 0 || channels <= 0)
        return;
    if (!m_model) {
        m_model = std::make_unique<revmodel>();
        ApplySettings();
        m_model->Clear();
    } else {
        // Applied at every block, so a new preset is heard from the next block
        // on while the tail in the lines carries over.
        ApplySettings();
    }
    if (m_floats.size() < static_cast<size_t>(count))
        m_floats.resize(count);
    float* floats = m_floats.data();
    for (int i = 0; i < count; ++i)
        floats[i] = samples[i] * (1.0f / 32768);
    // A mono block feeds its one channel in as both sides.
    float* right = channels > 1 ? floats + 1 : floats;
    m_model->Process(floats, right, count / channels, channels);
    for (int i = 0; i < count; ++i) {
        float value = floats[i] * 32767;
        if (value > 32767)
            samples[i] = 32767;
        else if (value < -32768)
            samples[i] = -32768;
        else
            samples[i] = static_cast<int16_t>(value);
    }
}
