#pragma once

#include "base/Core/LyricParser/ILyricParser.h"

// Reads KDTX: a packed body with sentence times, every word's timing, text
// and pitch, and the reference data the scorer compares the singing with.
// Anything that does not fit the data fails the parse.
class CKdtxLyricParser : public ILyricParser {
public:
    static CKdtxLyricParser& Instance();

    bool Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
               std::vector<WordInfo>& words, double& referenceScale, uint32_t& lowestPitch,
               uint32_t& highestPitch) override;

    static constexpr uint32_t kMaxSentences = 1000;
};
