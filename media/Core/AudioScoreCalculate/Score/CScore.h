#pragma once

#include "base/Core/LyricParser/LyricRecords.h"
#include "media/Core/AudioScoreCalculate/Score/CPcmQueue.h"

#include <cstdint>
#include <optional>
#include <vector>

// Scores each sung sentence from 0 to 100 by comparing the loudness curve of
// the singing (one level per 100 ms, from 200-ms windows) with the
// sentence's reference levels. The audio thread feeds samples through
// AddPcm; the scoring queue opens and closes sentences; one recursive lock
// guards everything.
class CScore {
public:
    static CScore& GetInstance();

    // Only before scoring starts; not locked.
    void Init(int sampleRate, double referenceScale);
    // Closes any open sentence without a score. The queued samples stay.
    void Reset();
    // Opens a sentence when both arrays are given (a count of 0 with a
    // non-null pointer is an empty array). Opening while one is open is a
    // programming error.
    void SentenceStart(const double* artistSpecData, int artistSpecCount, const double* referenceLevels,
                       int referenceLevelCount);
    // The same from a lyric's record; absent arrays open nothing.
    void SentenceStart(const SentencePitchData& data);
    // Interleaved stereo 16-bit samples of the microphone.
    void AddPcm(const int16_t* samples, int count);
    // Closes the sentence and returns its score.
    int SentenceEnd();

    // For tests and diagnostics.
    bool IsActive() const;
    int GetSungLevelPosition() const;
    std::vector<double> GetSungLevels() const;
    int GetQueuedSampleCount() const;

    // The score of a sentence without reference data.
    static constexpr int kScoreWithoutReference = 73;
    // Each sung level is the loudness of this much sound (AddPcm's window); levels
    // start every half of it.
    static constexpr int kWindowMs = 200;

    CScore(const CScore&) = delete;
    CScore& operator=(const CScore&) = delete;

private:
    CScore() = default;
    ~CScore();
    int CalcSentenceScore() const;
    void ReleaseArrays();

    bool m_active = false;
    std::optional<std::vector<double>> m_pdbArtistSpecData;
    std::optional<std::vector<double>> m_referenceLevels;
    std::optional<std::vector<double>> m_sungLevels;
    int m_artistSpecCount = 0;
    int m_referenceLevelCount = 0;
    int m_sungLevelPosition = 0;
    double m_referenceScale = 0;
    int m_sampleRate = 0;
    CPcmQueue m_pcmQueue;
    // Scratch for one window and one hop, sized by Init so that the audio
    // thread does not allocate for them.
    std::vector<int16_t> m_window;
};

// Σ x·y / sqrt(Σ x² · Σ y²), or 0 when the root is not above 0.000001.
double normalized_correlation(const double* x, const double* y, int n);
