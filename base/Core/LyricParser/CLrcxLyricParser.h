#pragma once

#include "base/Core/LyricParser/ILyricParser.h"

#include <mutex>
#include <string>

// Reads LRCX: Base64 whose bytes, XORed with the service's key, give a
// time-tagged text whose lines carry word tags with scaled word times. A
// header tag "[zuvo:n]" before the first line gives the two scale divisors.
class CLrcxLyricParser : public ILyricParser {
public:
    static CLrcxLyricParser& Instance();

    // The key the service scrambles its lyrics with (the "lrcx_key" of the
    // service profile). There is no built-in key: until one is set, every
    // LRCX parse fails.
    void SetKey(std::string key);
    bool HasKey() const;

    bool Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
               std::vector<WordInfo>& words, double& referenceScale, uint32_t& lowestPitch,
               uint32_t& highestPitch) override;

private:
    std::string Key() const;

    mutable std::mutex m_mutex;
    std::string m_key;
};
