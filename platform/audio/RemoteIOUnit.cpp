/*
 * Joins a graph of audio units to the device, one period at a time. renderPeriod() keeps the input
 * pointer in a member while the connected source renders, so a source that pulls bus 1 during that
 * call gets the microphone frames of the same period.
 */
#include "platform/audio/RemoteIOUnit.h"

#include "platform/audio/AudioStreamFormat.h"

#include <algorithm>
#include <cstring>

namespace platform {

void RemoteIOUnit::render(int bus, int16_t* output, int frames) {
    size_t bytes = static_cast<size_t>(frames) * AudioStreamFormat::kBytesPerFrame;
    if (bus == kInputBus && m_inputEnabled.load() && m_currentInput)
        std::memcpy(output, m_currentInput, bytes);
    else
        std::memset(output, 0, bytes);
}

bool RemoteIOUnit::connectInput(int bus, std::shared_ptr<AudioGraphUnit> source, int sourceBus) {
    if (bus != kOutputBus)
        return false;
    m_source = std::move(source);
    m_sourceBus = sourceBus;
    return true;
}

void RemoteIOUnit::renderPeriod(const int16_t* input, int16_t* output, int frames) {
    m_currentInput = input;
    if (m_source)
        m_source->render(m_sourceBus, output, frames);
    else
        std::memset(output, 0, static_cast<size_t>(frames) * AudioStreamFormat::kBytesPerFrame);
    // Once cleared, a render() outside a period gives silence instead of reading an old buffer.
    m_currentInput = nullptr;
}

} // namespace platform
