/*
 * Turns microphone samples into a curve of loudness levels and, when a sentence closes, into a
 * score. SentenceStart copies the reference curve and makes one zeroed slot per reference level;
 * AddPcm queues samples, measures overlapping windows and fills the slots in order; SentenceEnd
 * compares the two curves and then frees them. Init has to come first, because with a sample rate
 * of 0 AddPcm drops its input. The sample queue outlives a sentence, while the arrays and the
 * level position do not.
 */
#include "media/Core/AudioScoreCalculate/Score/CScore.h"

#include "base/Tools/Variant/CAutoLock.h"
#include "base/Tools/Variant/CLock.h"
#include "media/Core/AudioScoreCalculate/Score/ScoreLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Made when the program loads; recursive, so an operation may call another.
ZvTools::CLock g_scoreLock(true);

// The sung levels are kept as log10(power) / 9; this turns them back.
constexpr double kLevelScale = 9;

// The score is a * 10 * sqrt(100 * b * correlation), so a scales it directly while b acts under
// the root. A correlation of 0.81 gives 90 with {1, 1}, 63 with {1, 0.5} and 27 with {0.3, 1}.
struct Weights {
    double a;
    double b;
};

// A comfortable mean loudness scores fully; slightly off it at most 70, far
// off (very quiet or very loud) at most 30.
Weights weightsForMean(double mean) {
    // The outer limits are tested first, so the later tests see only 5.78 to 8.47, both ends
    // included.
    if (mean < 5.78 || mean > 8.47)
        return {0.3, 1};
    if (mean < 6)
        return {1, 0.5};
    if (mean <= 8.3)
        return {1, 1};
    return {1, 0.5};
}

} // namespace

// The means are not subtracted, so the overall loudness of either array cancels out: {1, 2}
// against {2, 4} gives 10 / sqrt(5 * 20) = 1. The threshold on the root avoids dividing by zero
// for silent or empty arrays.
double normalized_correlation(const double* x, const double* y, int n) {
    double xy = 0;
    double xx = 0;
    double yy = 0;
    for (int i = 0; i < n; ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
    }
    const double root = std::sqrt(xx * yy);
    return root > 0.000001 ? xy / root : 0;
}

CScore& CScore::GetInstance() {
    static CScore score;
    return score;
}

CScore::~CScore() {
    Reset();
}

void CScore::Init(int sampleRate, double referenceScale) {
    m_sampleRate = sampleRate;
    m_referenceScale = referenceScale;
    ZvTools::CAutoLock lock(g_scoreLock);
    // The size must equal the window AddPcm derives from m_sampleRate, because Peek writes that
    // many samples here. 44100 Hz gives 2 * 8820 = 17640.
    m_window.assign(sampleRate > 0 ? 2 * static_cast<size_t>(sampleRate / 5) : 0, 0);
}

void CScore::ReleaseArrays() {
    m_pdbArtistSpecData.reset();
    m_referenceLevels.reset();
    m_sungLevels.reset();
    m_artistSpecCount = 0;
    m_referenceLevelCount = 0;
}

void CScore::Reset() {
    ZvTools::CAutoLock lock(g_scoreLock);
    m_active = false;
    ReleaseArrays();
    m_sungLevelPosition = 0;
}

void CScore::SentenceStart(const double* artistSpecData, int artistSpecCount, const double* referenceLevels,
                           int referenceLevelCount) {
    ZvTools::CAutoLock lock(g_scoreLock);
    // An engaged optional marks an open sentence, even when its array is empty. The test precedes
    // the null check, so a call with null arrays also aborts while a sentence is open.
    if (m_pdbArtistSpecData) {
        std::fprintf(stderr, "CScore::SentenceStart: Assertion `!m_pdbArtistSpecData' failed.\n");
        std::abort();
    }
    if (!artistSpecData || !referenceLevels)
        return;
    artistSpecCount = std::max(artistSpecCount, 0);
    referenceLevelCount = std::max(referenceLevelCount, 0);
    m_pdbArtistSpecData.emplace(artistSpecData, artistSpecData + artistSpecCount);
    m_referenceLevels.emplace(referenceLevels, referenceLevels + referenceLevelCount);
    // Slots that AddPcm never reaches stay 0, so a sentence ended early counts its missing part as
    // silence and its mean drops.
    m_sungLevels.emplace(static_cast<size_t>(referenceLevelCount), 0.0);
    m_artistSpecCount = artistSpecCount;
    m_referenceLevelCount = referenceLevelCount;
    m_active = true;
}

void CScore::SentenceStart(const SentencePitchData& data) {
    if (!data.artistSpecData || !data.referenceLevels)
        return;
    // An empty array still opens the sentence, so the pointers must not be null.
    static const double kNone = 0;
    const std::vector<double>& artist = *data.artistSpecData;
    const std::vector<double>& levels = *data.referenceLevels;
    SentenceStart(artist.empty() ? &kNone : artist.data(), static_cast<int>(artist.size()),
                  levels.empty() ? &kNone : levels.data(), static_cast<int>(levels.size()));
}

void CScore::AddPcm(const int16_t* samples, int count) {
    ZvTools::CAutoLock lock(g_scoreLock);
    const int window = 2 * (m_sampleRate / 5); // 200 ms of stereo samples
    const int hop = 2 * (m_sampleRate / 10);   // 100 ms of stereo samples
    // Samples that arrive between sentences, or after the last reference level is filled, are
    // dropped rather than queued.
    if (!m_active || !samples || count <= 0 || hop <= 0 || m_sungLevelPosition >= m_referenceLevelCount)
        return;
    m_pcmQueue.Push(samples, count);
    // The comparison is strict, so exactly one full window still waits for more. At 44100 Hz,
    // 17640 queued samples give no level; 17642 give one and leave 8822 queued.
    while (m_pcmQueue.GetQueuedCount() > window && m_sungLevelPosition < m_referenceLevelCount) {
        m_pcmQueue.Peek(m_window.data(), window);
        const double power = ScoreWindowPower(m_window.data(), window / 2);
        (*m_sungLevels)[static_cast<size_t>(m_sungLevelPosition)] = ScoreWindowLevel(power);
        // Consecutive windows overlap by half.
        m_pcmQueue.Pop(nullptr, hop);
        ++m_sungLevelPosition;
    }
}

int CScore::SentenceEnd() {
    ZvTools::CAutoLock lock(g_scoreLock);
    m_active = false;
    // The score must be computed before the arrays are released, as it reads both curves. With no
    // sentence open it is kScoreWithoutReference.
    const int score = CalcSentenceScore();
    ReleaseArrays();
    m_sungLevelPosition = 0;
    return score;
}

// Runs under the lock its caller holds. Absent arrays give the fixed score, whereas an opened
// sentence with an empty reference gives 0.
int CScore::CalcSentenceScore() const {
    if (!m_sungLevels || !m_referenceLevels)
        return kScoreWithoutReference;
    const int n = m_referenceLevelCount;
    if (n <= 0)
        return 0;
    std::vector<double> sung(static_cast<size_t>(n));
    std::vector<double> reference(static_cast<size_t>(n));
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        // Undoes the division in ScoreWindowLevel: a level of 0.7 becomes 6.3, the log10 of the
        // window's power, which is the unit weightsForMean expects.
        sung[i] = kLevelScale * (*m_sungLevels)[i];
        reference[i] = m_referenceScale * (*m_referenceLevels)[i];
        sum += sung[i];
    }
    const Weights weights = weightsForMean(sum / n);
    // Back from logarithms to powers, so that the correlation compares loudness shapes.
    for (int i = 0; i < n; ++i) {
        sung[i] = std::pow(10.0, sung[i]);
        reference[i] = std::pow(10.0, reference[i]);
    }
    const double correlation = normalized_correlation(sung.data(), reference.data(), n);
    const double score = weights.a * std::sqrt(weights.b * correlation * 100) * 10;
    // Reference data from a file may overflow the powers; such a sentence scores nothing.
    if (!std::isfinite(score) || score <= 0)
        return 0;
    // The finite check has to precede this cast, since converting a NaN or infinity to int is
    // undefined. The fraction is cut off, not rounded.
    return static_cast<int>(std::min(score, 100.0));
}

bool CScore::IsActive() const {
    ZvTools::CAutoLock lock(g_scoreLock);
    return m_active;
}

int CScore::GetSungLevelPosition() const {
    ZvTools::CAutoLock lock(g_scoreLock);
    return m_sungLevelPosition;
}

std::vector<double> CScore::GetSungLevels() const {
    ZvTools::CAutoLock lock(g_scoreLock);
    return m_sungLevels.value_or(std::vector<double>());
}

int CScore::GetQueuedSampleCount() const {
    ZvTools::CAutoLock lock(g_scoreLock);
    return m_pcmQueue.GetQueuedCount();
}
