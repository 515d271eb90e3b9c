#pragma once

#include "base/Core/LyricParser/LyricRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A song's lyric: the stored bytes (the lyric container, or a bare KDTX body
// when the raw-KDTX flag is set), parsed on the first query that needs them,
// with a time index of 2048-ms buckets that answers what is sung at a time in
// a few steps. A load allows one parse attempt; a failed parse is not
// retried. Every pointer handed out points into this object and stays valid
// until the next load, Clear or destruction. Used on the main thread.
class CLyricInfo {
public:
    explicit CLyricInfo(bool rawKdtx);
    virtual ~CLyricInfo();
    CLyricInfo(const CLyricInfo&) = delete;
    CLyricInfo& operator=(const CLyricInfo&) = delete;

    // Forgets what was loaded or parsed.
    void Clear();
    // Clears, then keeps a copy of the bytes; false for no bytes or a length of 0.
    // Nothing is inflated or parsed here.
    bool LoadFromMemory(const void* bytes, uint32_t length);
    // Loads the whole file; a missing or unreadable file leaves the store empty.
    bool LoadFromFile(const std::string& path);
    // Writes the kept bytes unchanged, creating or replacing the file; true
    // only when every byte was written.
    bool SaveToFile(const std::string& path) const;
    // Takes effect at the next parse.
    void SetRawKdtx(bool rawKdtx) { m_rawKdtx = rawKdtx; }

    // 0 LRC, 1 LRCX, 2 KDTX (always with the raw-KDTX flag), 3 the unused
    // type; -1 for nothing stored, a short store or another type word.
    int GetLyricType() const;

    uint32_t GetSentenceCount();
    const SentenceInfo* GetSentence(uint32_t index);
    uint32_t GetMinPitch();
    uint32_t GetMaxPitch();
    // Fills the record with copies of the sentence's reference data.
    bool GetSentenceInfo(uint32_t index, SentencePitchData* data);
    bool GetPositionInfo(uint32_t timeMs, LyricPositionInfo* info);
    // The count-down before the current sentence of a record just filled.
    int GetCountDownStage(uint32_t timeMs, const LyricPositionInfo& info);
    // The words of the pitch band, whose width is screenWidth points of 10 ms
    // each, with the present 65 points from its left edge.
    bool GetDrawWindow(uint32_t timeMs, double screenWidth, LyricDrawWindow* window);
    // The last sentence starting at or before the time (the first when the
    // time lies before it); none when the parse fails.
    const SentenceInfo* FindSentenceAtTime(uint32_t timeMs);
    // The same over the words; none for a lyric without words.
    const WordInfo* FindWordAtTime(uint32_t timeMs);

    // How many buckets the time index has once parsed (tests: it keeps to the lyric's size).
    size_t TimeIndexSize() const { return m_timeIndex.size(); }
    bool IsRawKdtx() const { return m_rawKdtx; }
    const std::vector<uint8_t>& Data() const { return m_data; }

    // A count-down is shown only before a sentence that follows a pause longer than this.
    static constexpr uint32_t kCountDownGapMs = 10000;
    static constexpr int32_t kMinInflatedSize = 100;
    static constexpr int32_t kMaxInflatedSize = 1048576;

private:
    bool EnsureParsed();
    bool Parse();
    bool ParseRawKdtx();
    bool ParseContainer();
    bool Accept(bool parsed);
    void BuildTimeIndex();
    bool HasWords() const { return !m_words.empty(); }
    const SentenceInfo* Next(const SentenceInfo* sentence) const;
    const SentenceInfo* Previous(const SentenceInfo* sentence) const;
    float SungPercent(uint32_t timeMs, const SentenceInfo& sentence);

    bool m_parsed = false;
    std::vector<uint8_t> m_data;
    std::vector<WordInfo> m_words;
    std::vector<SentenceInfo> m_sentences;
    std::vector<TimeIndexEntry> m_timeIndex;
    int m_bucketShift = 0; // each bucket of the index spans 1 << m_bucketShift ms
    double m_referenceScale = 0;
    uint32_t m_minPitch = 0;
    uint32_t m_maxPitch = 100;
    bool m_rawKdtx = false;
};
