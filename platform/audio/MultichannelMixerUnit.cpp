/*
 * Mixes its inputs into one 16-bit output, a slice at a time. Setup fixes the inputs and the slice
 * size, initialize sizes the buffers from them, and render then works in those buffers without
 * resizing them. For each slice the inputs fill a shared scratch buffer in turn and are added,
 * scaled by volume, to a float sum that is converted at the end.
 */
#include "platform/audio/MultichannelMixerUnit.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Inputs that remain keep their settings. A count changed after initialize no longer matches
// m_volumes, so render gives silence until initialize runs again.
void MultichannelMixerUnit::setInputBusCount(int count) {
    m_inputs.resize(static_cast<size_t>(std::max(count, 0)));
}

// Set this before initialize: renderSlice fills up to this many frames without checking the buffer
// sizes.
void MultichannelMixerUnit::setMaximumFramesPerSlice(int frames) {
    m_maxFrames = std::clamp(frames, 1, AudioStreamFormat::kMaxFramesPerSlice);
}

void MultichannelMixerUnit::setInputCallback(int bus, InputCallback callback, InputReadiness ready) {
    if (bus < 0 || bus >= inputBusCount())
        return;
    m_inputs[static_cast<size_t>(bus)].callback = std::move(callback);
    m_inputs[static_cast<size_t>(bus)].ready = std::move(ready);
    m_inputs[static_cast<size_t>(bus)].source.reset();
}

bool MultichannelMixerUnit::connectInput(int bus, std::shared_ptr<AudioGraphUnit> source, int sourceBus) {
    if (bus < 0 || bus >= inputBusCount() || !source)
        return false;
    Input& input = m_inputs[static_cast<size_t>(bus)];
    // renderSlice prefers a callback to a source, so an old callback left here would hide the new
    // connection. The volume is kept.
    input.callback = nullptr;
    input.ready = nullptr;
    input.source = std::move(source);
    input.sourceBus = sourceBus;
    return true;
}

void MultichannelMixerUnit::setInputVolume(int bus, float volume) {
    if (bus < 0 || bus >= inputBusCount())
        return;
    m_inputs[static_cast<size_t>(bus)].volume->store(std::clamp(volume, 0.0f, 1.0f));
}

float MultichannelMixerUnit::inputVolume(int bus) const {
    if (bus < 0 || bus >= inputBusCount())
        return 0;
    return m_inputs[static_cast<size_t>(bus)].volume->load();
}

bool MultichannelMixerUnit::initialize(std::string&) {
    size_t samples = static_cast<size_t>(m_maxFrames) * AudioStreamFormat::kChannels;
    m_scratch.assign(samples, 0);
    m_sum.assign(samples, 0.0f);
    m_volumes.assign(m_inputs.size(), 0.0f);
    return true;
}

// With a maximum of 512, a pull of 1200 frames becomes slices of 512, 512 and 176.
void MultichannelMixerUnit::render(int bus, int16_t* output, int frames) {
    if (bus != 0 || m_sum.empty() || m_volumes.size() != m_inputs.size()) {
        std::memset(output, 0, static_cast<size_t>(frames) * AudioStreamFormat::kBytesPerFrame);
        return;
    }
    // A longer pull is served slice by slice, each within the maximum.
    for (int done = 0; done < frames; done += m_maxFrames)
        renderSlice(output + static_cast<size_t>(done) * AudioStreamFormat::kChannels,
                    std::min(m_maxFrames, frames - done));
}

void MultichannelMixerUnit::renderSlice(int16_t* output, int frames) {
    size_t samples = static_cast<size_t>(frames) * AudioStreamFormat::kChannels;
    std::fill_n(m_sum.begin(), samples, 0.0f);
    // Every volume is read before any input renders, so a change made while a
    // slice is being rendered (even by an input callback) lands in the next one.
    for (size_t bus = 0; bus < m_inputs.size(); ++bus)
        m_volumes[bus] = m_inputs[bus].volume->load(std::memory_order_relaxed);
    // The scratch buffer isn't cleared between inputs, so each one must write the whole slice, or
    // samples of the input before it are mixed in again. An input at volume 0 is still rendered
    // and so keeps advancing.
    for (size_t bus = 0; bus < m_inputs.size(); ++bus) {
        Input& input = m_inputs[bus];
        float volume = m_volumes[bus];
        if (input.callback)
            input.callback(static_cast<int>(bus), m_scratch.data(), frames);
        else if (input.source)
            input.source->render(input.sourceBus, m_scratch.data(), frames);
        else
            continue;
        for (size_t i = 0; i < samples; ++i)
            m_sum[i] += static_cast<float>(m_scratch[i]) * volume;
    }
    // Limiting happens once, after all inputs: 30000 + 10000 − 15000 gives 25000, while limiting
    // after each addition would give 17767.
    for (size_t i = 0; i < samples; ++i)
        output[i] = AudioStreamFormat::saturate(m_sum[i]);
}

// Follows the same preference as renderSlice. One input that isn't ready holds back the whole mix,
// while an input with nothing attached counts as ready.
bool MultichannelMixerUnit::canRender(int frames) const {
    return std::all_of(m_inputs.begin(), m_inputs.end(), [frames](const Input& input) {
        if (input.callback)
            return !input.ready || input.ready(frames);
        return !input.source || input.source->canRender(frames);
    });
}

} // namespace platform
