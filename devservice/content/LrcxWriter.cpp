/*
 * Builds LRCX in two separate steps, so a caller can look at or alter the clear text before it is
 * scrambled. WordAt turns plain times into tag numbers, ClearText joins the words behind their
 * line's time tag, and Scramble works on the finished text as raw bytes.
 */
#include "devservice/content/LrcxWriter.h"

#include "base/base64/Base64.h"
#include "devservice/content/LrcWriter.h"

namespace content {

LrcxWriter::Word LrcxWriter::WordAt(uint32_t offsetMs, uint32_t durationMs, std::string text) {
    // start = (a + b) / 2 and duration = (a - b) / 2.
    Word word;
    // A word at 500 ms lasting 300 ms gets a = 800 and b = 200, and (800 + 200) / 2 = 500, (800 -
    // 200) / 2 = 300.
    word.a = static_cast<int32_t>(offsetMs + durationMs);
    // Both are cast before subtracting because b is negative for a word that lasts longer than its
    // offset.
    word.b = static_cast<int32_t>(offsetMs) - static_cast<int32_t>(durationMs);
    word.text = std::move(text);
    return word;
}

std::string LrcxWriter::ClearText(const std::vector<Line>& lines, const std::string& headerDigits) {
    std::string text = "[zuvo:" + headerDigits + "]\n";
    for (const Line& line : lines) {
        text += LrcWriter::TimeTag(line.startMs);
        for (const Word& word : line.words)
            text += "<" + std::to_string(word.a) + "," + std::to_string(word.b) + ">" + word.text;
        text += "\n";
    }
    return text;
}

std::string LrcxWriter::Scramble(const std::string& clearText, const std::string& key) {
    if (key.empty())
        return {};
    // XorWithKey changes its buffer in place, so it gets a copy.
    std::vector<uint8_t> bytes(clearText.begin(), clearText.end());
    XorWithKey(bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<const uint8_t*>(key.data()),
               static_cast<int>(key.size()));
    std::string encoded(static_cast<size_t>(base64_encode_length(static_cast<int>(bytes.size()))) + 1, '\0');
    const int length = base64_encode(bytes.data(), static_cast<int>(bytes.size()), encoded.data(),
                                     static_cast<int>(encoded.size()));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

} // namespace content
