#pragma once

#include "media/Core/Echo/allpass.h"
#include "media/Core/Echo/comb.h"

#include <array>

// The standard tuning for 44.1 kHz: delay lengths in samples; the right
// channel's lines are 23 samples longer than the left's.
namespace RevTuning {
inline constexpr std::array<int, 8> kComb = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
inline constexpr std::array<int, 4> kAllpass = {556, 441, 341, 225};
inline constexpr int kStereoSpread = 23;

// The floats of every delay line of both channels together.
constexpr int LineTotal() {
    int total = 0;
    for (int length : kComb)
        total += 2 * length + kStereoSpread;
    for (int length : kAllpass)
        total += 2 * length + kStereoSpread;
    return total;
}
} // namespace RevTuning

// The reverberator: per channel, eight parallel lowpass-feedback comb
// filters followed by four allpass filters in series, with the standard
// tuning for 44.1 kHz. All arithmetic is in single precision.
class revmodel {
public:
    static constexpr int kNumCombs = 8;
    static constexpr int kNumAllpasses = 4;
    static constexpr int kStereoSpread = RevTuning::kStereoSpread;
    static constexpr std::array<int, kNumCombs> kCombTuning = RevTuning::kComb;
    static constexpr std::array<int, kNumAllpasses> kAllpassTuning = RevTuning::kAllpass;
    static constexpr float kFixedGain = 0.015f;
    static constexpr float kScaleWet = 3;
    static constexpr float kScaleDry = 2;
    static constexpr float kScaleDamp = 0.4f;
    static constexpr float kScaleRoom = 0.28f;
    static constexpr float kOffsetRoom = 0.7f;
    static constexpr float kFreezeMode = 0.5f;
    static constexpr float kAllpassFeedback = 0.5f;

    revmodel();
    revmodel(const revmodel&) = delete;
    revmodel& operator=(const revmodel&) = delete;

    // Replaces frames in place; a frame's samples lie stride floats after the
    // previous frame's.
    void Process(float* left, float* right, long frames, int stride);
    // Empties every delay line, unless the model is frozen.
    void Clear();

    void SetRoomSize(float value);
    void SetDamp(float value);
    void SetWet(float value);
    // Stores the scaled value; the dry level needs no derived values.
    void SetDry(float value);
    void SetWidth(float value);
    void SetMode(float value);

    float GetGain() const { return m_gain; }
    float GetDry() const { return m_dry; }
    float GetWet1() const { return m_wet1; }
    float GetWet2() const { return m_wet2; }
    // The derived values every comb filter holds (they are equal in all of them).
    float GetCombFeedback() const { return m_combL[0].getfeedback(); }
    float GetCombDamp1() const { return m_combL[0].getdamp1(); }
    float GetCombDamp2() const { return m_combL[0].getdamp2(); }

private:
    void Update();

    float m_gain = kFixedGain;
    float m_roomsize = 0;
    float m_roomsize1 = 0;
    float m_damp = 0;
    float m_damp1 = 0;
    float m_wet = 0;
    float m_wet1 = 0;
    float m_wet2 = 0;
    float m_dry = 0;
    float m_width = 0;
    float m_mode = 0;

    std::array<comb, kNumCombs> m_combL;
    std::array<comb, kNumCombs> m_combR;
    std::array<allpass, kNumAllpasses> m_allpassL;
    std::array<allpass, kNumAllpasses> m_allpassR;

    // Every delay line, laid out one after another inside the model.
    std::array<float, RevTuning::LineTotal()> m_lines{};
};
