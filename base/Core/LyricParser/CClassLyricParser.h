#pragma once

#include "base/Core/LyricParser/ILyricParser.h"

// Reads LRC: lines led by one or more time tags, sentences without words.
// Lines without a time tag (title or artist heads) are skipped.
class CClassLyricParser : public ILyricParser {
public:
    static CClassLyricParser& Instance();

    bool Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
               std::vector<WordInfo>& words, double& referenceScale, uint32_t& lowestPitch,
               uint32_t& highestPitch) override;

    // Fewer time-tagged entries than this are not a lyric.
    static constexpr size_t kMinEntries = 10;
};
