#include "media/Core/Echo/comb.h"

#include "media/Core/Echo/Undenormalise.h"

#include <algorithm>

void comb::setbuffer(float* buffer, int size) {
    m_buffer = buffer;
    m_bufsize = size;
    m_bufidx = 0;
}

void comb::mute() {
    std::fill(m_buffer, m_buffer + m_bufsize, 0.0f);
}

void comb::setdamp(float value) {
    m_damp1 = value;
    m_damp2 = 1 - value;
}

void comb::setfeedback(float value) {
    m_feedback = value;
}

float comb::process(float input) {
    // The line's oldest value leaves, is lowpass-filtered into the store, and
    // the store is fed back with the new input.
    float output = Undenormalise(m_buffer[m_bufidx]);
    m_filterstore = Undenormalise(output * m_damp2 + m_filterstore * m_damp1);
    m_buffer[m_bufidx] = input + m_filterstore * m_feedback;
    if (++m_bufidx >= m_bufsize)
        m_bufidx = 0;
    return output;
}
