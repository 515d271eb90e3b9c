/*
 * Serializes a lyric body to bytes in a fixed order: sentence times with their artist values, the
 * reference scale and level table, then the texts with their words. Numbers are little-endian
 * whatever the machine, and lists follow their counts. EvenWords is a helper for filling in a
 * sentence's words before Write is called.
 */
#include "devservice/content/KdtxWriter.h"

#include <bit>

namespace content {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putDouble(std::vector<uint8_t>& out, double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

} // namespace

std::vector<uint8_t> KdtxWriter::Write(const Body& body) {
    std::vector<uint8_t> out;
    // A declared count replaces only the number written; the data after it still follows the real
    // list. This lets a body announce more or fewer entries than it holds, and the table and word
    // counts work the same way.
    putU32(out, body.declaredSentenceCount.value_or(static_cast<uint32_t>(body.sentences.size())));
    for (const Sentence& sentence : body.sentences) {
        putU32(out, sentence.start);
        putU32(out, sentence.end);
        putU32(out, static_cast<uint32_t>(sentence.artistSpecData.size()));
        for (double value : sentence.artistSpecData)
            putDouble(out, value);
    }
    putDouble(out, body.referenceScale);
    std::vector<double> table;
    // Fills the time before the first sentence with one level per 100 units: a start of 1000 gives
    // 10 copies, a start below 100 none.
    if (!body.sentences.empty())
        table.assign(body.sentences.front().start / 100, body.leadingLevel);
    for (const Sentence& sentence : body.sentences)
        table.insert(table.end(), sentence.referenceLevels.begin(), sentence.referenceLevels.end());
    putU32(out, body.declaredTableCount.value_or(static_cast<uint32_t>(table.size())));
    for (double value : table)
        putDouble(out, value);
    uint32_t wordCount = 0;
    for (const Sentence& sentence : body.sentences)
        wordCount += static_cast<uint32_t>(sentence.words.size());
    putU32(out, body.declaredWordCount.value_or(wordCount));
    for (const Sentence& sentence : body.sentences) {
        putU32(out, static_cast<uint32_t>(sentence.words.size()));
        // The length is in bytes of the encoded text, not characters.
        putU32(out, static_cast<uint32_t>(sentence.text.size()));
        out.insert(out.end(), sentence.text.begin(), sentence.text.end());
        for (const Word& word : sentence.words) {
            putU32(out, word.textLength);
            putU32(out, word.start);
            putU32(out, word.end);
            putU32(out, word.pitch);
        }
    }
    return out;
}

std::vector<KdtxWriter::Word> KdtxWriter::EvenWords(const Sentence& sentence, uint32_t count,
                                                    uint32_t pitch) {
    std::vector<Word> words;
    if (count == 0)
        return words;
    const uint32_t textLength = static_cast<uint32_t>(sentence.text.size());
    const uint32_t first = sentence.start / 100;
    // The end must not lie before the start, or the unsigned difference wraps around to a huge
    // span.
    const uint32_t span = sentence.end / 100 - first;
    for (uint32_t i = 0; i < count; ++i) {
        Word word;
        // The last word takes the remainder, so the lengths add up to the whole text: 5 bytes over
        // two words give 2 and 3.
        word.textLength =
            i + 1 < count ? textLength / count : textLength - (count - 1) * (textLength / count);
        // Multiplying before dividing makes each word end exactly where the next begins. A
        // sentence from 1000 to 3500 with two words has first 10 and span 25, giving 10 to 22 and
        // 22 to 35.
        word.start = first + span * i / count;
        word.end = first + span * (i + 1) / count;
        word.pitch = pitch;
        words.push_back(word);
    }
    return words;
}

} // namespace content
