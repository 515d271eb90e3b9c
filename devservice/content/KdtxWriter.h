#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

// Writes KDTX bodies: packed little-endian sentence heads, the reference
// level table, then every sentence's text and words.
class KdtxWriter {
public:
    struct Word {
        uint32_t textLength = 0;
        uint32_t start = 0; // units of 100 ms
        uint32_t end = 0;   // units of 100 ms
        uint32_t pitch = 0;
    };
    struct Sentence {
        uint32_t start = 0; // ms
        uint32_t end = 0;   // ms
        std::vector<double> artistSpecData;
        // GB18030 bytes.
        std::string text;
        std::vector<Word> words;
        // The reference levels of the sentence, one per 100 ms.
        std::vector<double> referenceLevels;
    };
    struct Body {
        std::vector<Sentence> sentences;
        double referenceScale = 0;
        // Values written before the first sentence's levels, one per 100 ms
        // before it starts (the reader skips them).
        double leadingLevel = 0;
        // Malformed bodies for tests: counts that differ from what is written.
        std::optional<uint32_t> declaredSentenceCount;
        std::optional<uint32_t> declaredTableCount;
        std::optional<uint32_t> declaredWordCount;
    };

    static std::vector<uint8_t> Write(const Body& body);

    // Splits the sentence's text into words of equal byte length (the last
    // takes the rest) spread evenly over its time, at the given pitch.
    static std::vector<Word> EvenWords(const Sentence& sentence, uint32_t count, uint32_t pitch);
};

} // namespace content
