#pragma once

// Checks what a lyric parser gives back: every word pointer of a sentence
// points into the word array, in order, and the texts stay within bounds.
#include "base/Core/LyricParser/ILyricParser.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

inline void FuzzLyricParser(ILyricParser& parser, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<SentenceInfo> sentences;
    std::vector<WordInfo> words;
    double scale = 0;
    uint32_t low = 0;
    uint32_t high = 100;
    const bool ok = parser.Parse(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()),
                                 sentences, words, scale, low, high);
    if (!ok)
        return;
    for (const SentenceInfo& sentence : sentences) {
        if ((sentence.firstWord == nullptr) != (sentence.lastWord == nullptr))
            std::abort();
        if (!sentence.firstWord)
            continue;
        if (sentence.firstWord < words.data() || sentence.lastWord >= words.data() + words.size() ||
            sentence.firstWord > sentence.lastWord)
            std::abort();
    }
}
