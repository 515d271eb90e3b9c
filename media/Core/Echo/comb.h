#pragma once

// A lowpass-feedback comb filter over a delay line it does not own.
class comb {
public:
    void setbuffer(float* buffer, int size);
    void mute();
    void setdamp(float value);
    void setfeedback(float value);
    float getfeedback() const { return m_feedback; }
    float getdamp1() const { return m_damp1; }
    float getdamp2() const { return m_damp2; }

    float process(float input);

private:
    float m_feedback = 0;
    float m_filterstore = 0;
    float m_damp1 = 0;
    float m_damp2 = 0;
    float* m_buffer = nullptr;
    int m_bufsize = 0;
    int m_bufidx = 0;
};
