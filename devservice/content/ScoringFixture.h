#pragma once

#include "devservice/content/KdtxWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// A KDTX lyric with reference scale 9.0 and a take sung to it whose scores
// are known exactly. The take is stereo square waves with L = R = ±A, so that
// every 200-ms window has the power A²; each sentence's reference levels are
// the scorer's own level of its A², so the loudness curves correlate exactly.
// Each asserted sentence follows a lead-in of at least one second at the same
// amplitude, which flushes whatever the scorer's queue still carries from
// before. The take keeps each sentence's amplitude for 300 ms past its end,
// so that all its levels fill when it is fed in slices from its start.
class ScoringFixture {
public:
    struct Expectation {
        uint32_t sentenceIndex = 0;
        int score = 0;
    };

    static constexpr int kSampleRate = 44100;
    static constexpr uint32_t kTailMs = 300;

    ScoringFixture();

    const KdtxWriter::Body& Body() const { return m_body; }
    // Interleaved stereo samples at 44.1 kHz.
    const std::vector<int16_t>& Take() const { return m_take; }
    const std::vector<Expectation>& Expectations() const { return m_expectations; }

    // A sentence sung at the amplitude, with one exact level per 100 ms.
    static KdtxWriter::Sentence SentenceAt(uint32_t startMs, uint32_t endMs, int16_t amplitude,
                                           std::string text);

private:
    void Add(uint32_t startMs, uint32_t endMs, int16_t amplitude, int expectedScore);

    KdtxWriter::Body m_body;
    std::vector<int16_t> m_take;
    std::vector<int16_t> m_amplitudes; // per sentence
    std::vector<Expectation> m_expectations;
};

} // namespace content
