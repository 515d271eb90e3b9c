/*
 * Filters samples through a circular delay line, which setbuffer must supply before process
 * indexes it.
 */
#include "media/Core/Echo/allpass.h"

#include "media/Core/Echo/Undenormalise.h"

#include <algorithm>

void allpass::setbuffer(float* buffer, int size) {
    m_buffer = buffer;
    m_bufsize = size;
    m_bufidx = 0;
}

void allpass::mute() {
    std::fill(m_buffer, m_buffer + m_bufsize, 0.0f);
}

float allpass::process(float input) {
    // Read before the slot is overwritten: this value was stored m_bufsize calls ago.
    float held = Undenormalise(m_buffer[m_bufidx]);
    float output = held - input;
    m_buffer[m_bufidx] = input + held * m_feedback;
    if (++m_bufidx >= m_bufsize)
        m_bufidx = 0;
    return output;
}
