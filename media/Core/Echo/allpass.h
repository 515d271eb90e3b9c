#pragma once

// A Schroeder allpass filter over a delay line it does not own.
class allpass {
public:
    void setbuffer(float* buffer, int size);
    void mute();
    void setfeedback(float value) { m_feedback = value; }
    float getfeedback() const { return m_feedback; }

    float process(float input);

private:
    float m_feedback = 0;
    float* m_buffer = nullptr;
    int m_bufsize = 0;
    int m_bufidx = 0;
};
