/*
 * Adds reverb to a stereo signal in place. The constructor deals out m_lines among the filters,
 * the setters store scaled parameters, and Update turns those into the gains Process reads and the
 * feedback and damping the combs hold. Process sums the combs, passes the sum through the
 * allpasses and mixes the result with the dry input.
 */
#include "media/Core/Echo/revmodel.h"

revmodel::revmodel() {
    // The filters keep pointers into this object's own array, so a copied model would share the
    // lines of its source. The slices must add up to RevTuning::LineTotal(); the first comb pair
    // takes 1116 + 1139 = 2255 floats.
    float* line = m_lines.data();
    for (int i = 0; i < kNumCombs; ++i) {
        m_combL[i].setbuffer(line, kCombTuning[i]);
        line += kCombTuning[i];
        m_combR[i].setbuffer(line, kCombTuning[i] + kStereoSpread);
        line += kCombTuning[i] + kStereoSpread;
    }
    for (int i = 0; i < kNumAllpasses; ++i) {
        m_allpassL[i].setbuffer(line, kAllpassTuning[i]);
        line += kAllpassTuning[i];
        m_allpassR[i].setbuffer(line, kAllpassTuning[i] + kStereoSpread);
        line += kAllpassTuning[i] + kStereoSpread;
        m_allpassL[i].setfeedback(kAllpassFeedback);
        m_allpassR[i].setfeedback(kAllpassFeedback);
    }
}

void revmodel::Clear() {
    // A frozen model exists to keep its tail circulating, so its lines are not emptied.
    if (m_mode >= kFreezeMode)
        return;
    for (int i = 0; i < kNumCombs; ++i) {
        m_combL[i].mute();
        m_combR[i].mute();
    }
    for (int i = 0; i < kNumAllpasses; ++i) {
        m_allpassL[i].mute();
        m_allpassR[i].mute();
    }
}

void revmodel::Process(float* left, float* right, long frames, int stride) {
    for (long frame = 0; frame < frames; ++frame) {
        // Both inputs are read before either output is written, because left and right may point
        // at the same sample. In that case the later write, through right, is the one that stays.
        const float inL = *left;
        const float inR = *right;
        // Both channels feed one mono input into the filters.
        const float input = (inL + inR) * m_gain;
        float outL = 0;
        float outR = 0;
        for (int i = 0; i < kNumCombs; ++i) {
            outL += m_combL[i].process(input);
            outR += m_combR[i].process(input);
        }
        for (int i = 0; i < kNumAllpasses; ++i) {
            outL = m_allpassL[i].process(outL);
            outR = m_allpassR[i].process(outR);
        }
        // The width spreads each channel's reverb into the other one.
        *left = outL * m_wet1 + outR * m_wet2 + inL * m_dry;
        *right = outR * m_wet1 + outL * m_wet2 + inR * m_dry;
        left += stride;
        right += stride;
    }
}

void revmodel::SetRoomSize(float value) {
    // Maps 0 to 1 onto a comb feedback of 0.7 to 0.98, below 1 so that the tail decays; 0.5 gives
    // 0.84.
    m_roomsize = value * kScaleRoom + kOffsetRoom;
    Update();
}

void revmodel::SetDamp(float value) {
    m_damp = value * kScaleDamp;
    Update();
}

void revmodel::SetWet(float value) {
    m_wet = value * kScaleWet;
    Update();
}

void revmodel::SetDry(float value) {
    m_dry = value * kScaleDry;
}

void revmodel::SetWidth(float value) {
    m_width = value;
    Update();
}

void revmodel::SetMode(float value) {
    m_mode = value;
    Update();
}

void revmodel::Update() {
    // The two gains add up to m_wet. Width 1 gives m_wet and 0, keeping the channels apart; width
    // 0 gives half to each, making the reverb mono.
    m_wet1 = m_wet * (m_width / 2 + 0.5f);
    m_wet2 = m_wet * ((1 - m_width) / 2);
    if (m_mode >= kFreezeMode) {
        // Frozen: the lines circulate forever and take no new input.
        m_roomsize1 = 1;
        // With damping 0 and feedback 1 each comb writes back what it reads. m_roomsize and m_damp
        // are untouched, so leaving freeze mode restores them.
        m_damp1 = 0;
        m_gain = 0;
    } else {
        m_roomsize1 = m_roomsize;
        m_damp1 = m_damp;
        m_gain = kFixedGain;
    }
    for (int i = 0; i < kNumCombs; ++i) {
        m_combL[i].setfeedback(m_roomsize1);
        m_combL[i].setdamp(m_damp1);
        m_combR[i].setfeedback(m_roomsize1);
        m_combR[i].setdamp(m_damp1);
    }
}
