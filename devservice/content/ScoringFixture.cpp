/*
 * Builds a short lyric and a take that matches it, sentence by sentence. The constructor first
 * adds all sentences through Add, which also notes amplitudes and expected scores, and only then
 * renders the take, since its length depends on the last sentence's end. SentenceAt is usable by
 * itself and derives the reference levels from the same amplitude the wave is to have.
 */
#include "devservice/content/ScoringFixture.h"

#include "devservice/content/GB18030Text.h"
#include "devservice/content/SungWavWriter.h"
#include "media/Core/AudioScoreCalculate/Score/ScoreLevel.h"

#include <algorithm>

namespace content {

namespace {

// Marks a lead-in, which gets no expectation; 0 can't serve, as it is a real expected score.
constexpr int kNoScore = -1;

} // namespace

KdtxWriter::Sentence ScoringFixture::SentenceAt(uint32_t startMs, uint32_t endMs, int16_t amplitude,
                                                std::string text) {
    KdtxWriter::Sentence sentence;
    sentence.start = startMs;
    sentence.end = endMs;
    // Whole steps only: 2000 ms gives 20 levels, 50 ms gives none.
    const uint32_t levelCount = (endMs - startMs) / 100;
    sentence.text = EncodeGB18030(text);
    sentence.artistSpecData = {1.0, 2.0, 3.0};
    const double power = double(amplitude) * double(amplitude);
    sentence.referenceLevels.assign(levelCount, ScoreWindowLevel(power));
    // Comes last because EvenWords works from the sentence's text and times, and counts the
    // encoded bytes. A sentence too short for a level gets one word instead of two.
    sentence.words = KdtxWriter::EvenWords(sentence, levelCount > 0 ? 2 : 1, 60);
    return sentence;
}

ScoringFixture::ScoringFixture() {
    m_body.referenceScale = 9.0;
    // Mean level 8.0: the comfortable band, 100.
    Add(0, 1000, 10000, kNoScore);
    Add(1000, 3000, 10000, 100);
    // Mean level 5.91: slightly quiet, 70.
    Add(4000, 5000, 900, kNoScore);
    Add(5000, 7000, 900, 70);
    // Mean level 9.0: very loud, 30.
    Add(8000, 9000, 31623, kNoScore);
    Add(9000, 11000, 31623, 30);
    // Shorter than 100 ms: no reference levels at all, 0.
    Add(12000, 12050, 10000, 0);

    // Sentences are added in time order, so the last one ends latest: 12050 + 300 = 12350 ms, or
    // 544635 frames.
    const uint32_t endMs = m_body.sentences.back().end + kTailMs;
    const size_t frames = size_t(endMs) * kSampleRate / 1000;
    m_take.assign(frames * 2, 0);
    // The order matters: a lead-in's 300 ms tail runs into the sentence after it, which then
    // overwrites it with its own wave. Going backwards, the tails would overwrite the sentences'
    // beginnings.
    for (size_t i = 0; i < m_body.sentences.size(); ++i) {
        const KdtxWriter::Sentence& sentence = m_body.sentences[i];
        const size_t first = size_t(sentence.start) * kSampleRate / 1000;
        const size_t last = size_t(sentence.end + kTailMs) * kSampleRate / 1000;
        std::vector<int16_t> wave;
        SungWavWriter::AppendSquareWave(wave, static_cast<int>(last - first), m_amplitudes[i]);
        std::copy(wave.begin(), wave.end(), m_take.begin() + static_cast<long>(2 * first));
    }
}

// Keeps m_amplitudes in step with the sentences, as the constructor reads both by the same index.
// The index is taken before the push, so it is the new sentence's own.
void ScoringFixture::Add(uint32_t startMs, uint32_t endMs, int16_t amplitude, int expectedScore) {
    static const char* const kTexts[] = {"你好", "一起唱", "慢一点", "小声唱", "大声唱", "最后一句", "啊"};
    const size_t index = m_body.sentences.size();
    m_body.sentences.push_back(SentenceAt(startMs, endMs, amplitude, kTexts[index % 7]));
    m_amplitudes.push_back(amplitude);
    if (expectedScore != kNoScore)
        m_expectations.push_back({static_cast<uint32_t>(index), expectedScore});
}

} // namespace content
