/*
 * Unpacks a binary lyric body strictly front to back: sentence heads, the scale, the reference
 * table, the total word count, then each sentence's text and words. One reader passes through all
 * the helpers, so their order is the layout of the data, and the first one that fails ends the
 * parse. Sentences point at their words inside the caller's word list, so that list must not
 * reallocate while those pointers are in use. On failure both lists are emptied and the pitch
 * bounds keep the caller's values.
 */
#include "base/Core/LyricParser/CKdtxLyricParser.h"

#include "base/Core/LyricParser/KdtxReader.h"
#include "base/Core/LyricParser/LyricParseTools.h"

namespace {

// The limit divides the remaining bytes because count * 8 could wrap in 32 bits: 0x20000000 * 8
// gives 0. Once it has passed, the single reads need no check of their own.
bool readDoubles(KdtxReader& reader, uint32_t count, std::vector<double>& values) {
    // Checked before allocating, so a huge count in a short body costs nothing.
    if (count > reader.Remaining() / 8)
        return false;
    values.resize(count);
    for (double& value : values)
        reader.ReadDouble(&value);
    return true;
}

bool readSentenceHeads(KdtxReader& reader, uint32_t count, std::vector<SentenceInfo>& sentences) {
    sentences.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        SentenceInfo& sentence = sentences[i];
        uint32_t artistCount = 0;
        if (!reader.ReadU32(&sentence.start) || !reader.ReadU32(&sentence.end) ||
            !reader.ReadU32(&artistCount))
            return false;
        // Keeps the unsigned end - start in readReferenceLevels from wrapping to a huge count.
        if (sentence.end < sentence.start)
            return false;
        sentence.artistSpecData.emplace();
        if (!readDoubles(reader, artistCount, *sentence.artistSpecData))
            return false;
        sentence.index = i;
    }
    return true;
}

// The table holds one value per 100 ms of the song: the values before the
// first sentence are skipped, then each sentence takes its own in order.
bool readReferenceLevels(KdtxReader& reader, std::vector<SentenceInfo>& sentences) {
    uint32_t tableCount = 0;
    if (!reader.ReadU32(&tableCount) || tableCount > reader.Remaining() / 8)
        return false;
    // The copy walks through the values while the reader itself stays at the start of the table,
    // so the last line can step over the whole table, including values no sentence took.
    KdtxReader table = reader;
    // Needs at least one sentence, which Parse ensures. The sum is 64 bits wide because up to 1000
    // sentence counts can exceed 32 bits.
    uint64_t used = sentences.front().start / 100;
    if (used > tableCount || !table.Skip(used * 8))
        return false;
    for (SentenceInfo& sentence : sentences) {
        // Gaps between sentences are not skipped in the table. If the first sentence runs
        // 1250-3480, 12 values are skipped and 22 taken; one at 3500-4520 then takes the next 10,
        // values 34 to 43.
        const uint32_t count = (sentence.end - sentence.start) / 100;
        used += count;
        if (used > tableCount)
            return false;
        sentence.referenceLevels.emplace();
        readDoubles(table, count, *sentence.referenceLevels);
    }
    return reader.Skip(uint64_t(tableCount) * 8);
}

bool readSentenceWords(KdtxReader& reader, SentenceInfo& sentence, std::vector<WordInfo>& words,
                       size_t capacity, uint32_t& lowestPitch, uint32_t& highestPitch) {
    uint32_t wordCount = 0;
    uint32_t textLength = 0;
    const uint8_t* text = nullptr;
    if (!reader.ReadU32(&wordCount) || !reader.ReadU32(&textLength) || !reader.Take(textLength, &text))
        return false;
    // Words never outgrow the capacity, so the subtraction cannot wrap, and no push_back below
    // reallocates the list and breaks the pointers already stored.
    if (wordCount > capacity - words.size())
        return false;
    sentence.text = DecodeLyricText({reinterpret_cast<const char*>(text), textLength});
    sentence.textLength = textLength;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < wordCount; ++i) {
        WordInfo word;
        uint32_t start = 0;
        uint32_t end = 0;
        if (!reader.ReadU32(&word.textLength) || !reader.ReadU32(&start) || !reader.ReadU32(&end) ||
            !reader.ReadU32(&word.pitch))
            return false;
        // A word's text must lie inside its sentence's text.
        if (word.textLength > textLength - offset)
            return false;
        // Word times are stored in tenths of a second, sentence times in milliseconds, so a stored
        // 35 becomes 3500.
        word.start = start * 100;
        word.end = end * 100;
        word.textOffset = offset;
        offset += word.textLength;
        if (word.pitch < lowestPitch)
            lowestPitch = word.pitch;
        if (word.pitch > highestPitch)
            highestPitch = word.pitch;
        words.push_back(word);
        if (i == 0)
            sentence.firstWord = &words.back();
        sentence.lastWord = &words.back();
    }
    return true;
}

} // namespace

CKdtxLyricParser& CKdtxLyricParser::Instance() {
    static CKdtxLyricParser parser;
    return parser;
}

bool CKdtxLyricParser::Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
                             std::vector<WordInfo>& words, double& referenceScale, uint32_t& lowestPitch,
                             uint32_t& highestPitch) {
    sentences.clear();
    words.clear();
    referenceScale = 0;
    if (!bytes || length == 0)
        return false;
    KdtxReader reader(bytes, length);
    uint32_t sentenceCount = 0;
    if (!reader.ReadU32(&sentenceCount) || sentenceCount == 0 || sentenceCount > kMaxSentences)
        return false;
    double scale = 0;
    uint32_t wordCount = 0;
    // Each word takes four 32-bit fields, 16 bytes, so a count the rest of the body cannot hold is
    // refused before the memory is reserved.
    bool ok = readSentenceHeads(reader, sentenceCount, sentences) && reader.ReadDouble(&scale) &&
              readReferenceLevels(reader, sentences) && reader.ReadU32(&wordCount) &&
              wordCount <= reader.Remaining() / 16;
    if (ok) {
        // Reserved in full, so the word pointers of the sentences stay put.
        words.reserve(wordCount);
        // The caller's values are the starting bounds and are only widened, so they must be set
        // before the call. Working on copies keeps a parse that fails halfway from changing them.
        uint32_t lowest = lowestPitch;
        uint32_t highest = highestPitch;
        for (size_t i = 0; ok && i < sentences.size(); ++i)
            ok = readSentenceWords(reader, sentences[i], words, wordCount, lowest, highest);
        if (ok) {
            lowestPitch = lowest;
            highestPitch = highest;
        }
    }
    if (!ok) {
        sentences.clear();
        words.clear();
        return false;
    }
    referenceScale = scale;
    return true;
}
