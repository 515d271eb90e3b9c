#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Writes LRCX: a header tag with the two word-time divisors, lines with a time
// tag and word tags, the whole text XORed with the service's key and Base64
// encoded.
class LrcxWriter {
public:
    struct Word {
        // The tag's two numbers: with the divisors K1 = K2 = 1 the word starts
        // (a + b) / 2 ms after its line and lasts (a - b) / 2 ms.
        int32_t a = 0;
        int32_t b = 0;
        // GB18030 bytes.
        std::string text;
    };
    struct Line {
        uint32_t startMs = 0;
        std::vector<Word> words;
    };

    // The tag numbers of a word from offsetMs to offsetMs + durationMs after
    // its line's start, for the divisors 1 and 1 (header digits "13").
    static Word WordAt(uint32_t offsetMs, uint32_t durationMs, std::string text);
    // The clear text; headerDigits are written as they are ("13" is octal 11).
    static std::string ClearText(const std::vector<Line>& lines, const std::string& headerDigits = "13");
    // The clear text XORed with the key and Base64 encoded.
    static std::string Scramble(const std::string& clearText, const std::string& key);
};

} // namespace content
