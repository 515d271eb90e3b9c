#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parsed records of a lyric and the answers of CLyricInfo for a play time.
// Pointers point into the CLyricInfo that filled them and stay valid until its
// next load, Clear or destruction.

// One word: its timing, its pitch and where its text lies in its sentence's
// text (offsets and lengths count bytes of the GB18030 form).
struct WordInfo {
    uint32_t start = 0; // ms
    uint32_t end = 0;   // ms
    uint32_t pitch = 0;
    uint32_t textOffset = 0;
    uint32_t textLength = 0;
};

// One sentence. The reference data exist for KDTX lyrics only.
struct SentenceInfo {
    // UTF-8; absent when the stored bytes are not GB18030.
    std::optional<std::string> text;
    const WordInfo* firstWord = nullptr;
    const WordInfo* lastWord = nullptr;
    uint32_t start = 0; // ms
    uint32_t end = 0;   // ms
    // Bytes of the GB18030 form of the text.
    uint32_t textLength = 0;
    // Present (possibly empty) for every KDTX sentence, absent otherwise.
    std::optional<std::vector<double>> artistSpecData;
    // One value per 100 ms of the sentence.
    std::optional<std::vector<double>> referenceLevels;
    uint32_t index = 0;
};

// One bucket of the time index: the last word and the last sentence that
// start before the bucket.
struct TimeIndexEntry {
    const WordInfo* word = nullptr;
    const SentenceInfo* sentence = nullptr;
};

struct LyricPositionInfo {
    const SentenceInfo* pPreSentenceInfo = nullptr;
    const SentenceInfo* pPostSentenceInfo = nullptr;
    const SentenceInfo* pCurrentSentenceInfo = nullptr;
    // 0 none, -1 about to start, 1 to 5 the count-down shown before a sentence.
    int eumCountDownStage = 0;
    // The sung share of the current sentence's text, 0 to 1.
    float fCurrentPercent = 0;
};

struct LyricDrawWindow {
    const WordInfo* pWordCurrent = nullptr;
    const WordInfo* pWordLeft = nullptr;
    const WordInfo* pWordRight = nullptr;
    const SentenceInfo* pCurrentSentence = nullptr;
};

// A sentence's reference data as the scorer takes them. The record holds its
// own copies, so it may travel to another thread and outlive the lyric.
struct SentencePitchData {
    std::optional<std::vector<double>> artistSpecData;
    std::optional<std::vector<double>> referenceLevels;
    double referenceScale = 0;
};
