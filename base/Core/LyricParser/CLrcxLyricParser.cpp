/*
 * Decodes Base64 text, unscrambles it with the key, and scans the clear text into sentences with
 * timed words. The scanner gathers text and words in growing buffers and links them by offset and
 * index; Finish turns these into decoded text and pointers once nothing grows any more. The key
 * must be set before the first parse, since an empty one makes Parse fail. The sentences point
 * into the caller's word list, which must not reallocate while they are used.
 */
#include "base/Core/LyricParser/CLrcxLyricParser.h"

#include "base/Core/LyricParser/LyricParseTools.h"
#include "base/base64/Base64.h"

#include <climits>

namespace {

bool isLrcxLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Scan refuses a header only when both divisors are zero, so one of them can still be zero here;
// its term then counts as 0.
uint32_t divideOrZero(uint32_t value, uint32_t divisor) {
    return divisor == 0 ? 0 : value / divisor;
}

// A sentence while it is read; words are kept by index until the word list
// stops growing.
struct PendingSentence {
    // An index of -1 marks a sentence without words, whose pointers Finish leaves unset.
    uint32_t start = 0;
    size_t textOffset = 0;
    uint32_t textLength = 0;
    long firstWord = -1;
    long lastWord = -1;
};

// Reads the clear text into sentences and words.
class LrcxScanner {
public:
    LrcxScanner(const char* text, size_t length) : m_text(text), m_length(length) {
        m_store.reserve(800);
        m_sentences.reserve(40);
        m_words.reserve(400);
    }

    // Moves byte by byte until a time tag starts, looking for the header on the way until a
    // divisor is known, so the header must come no later than the first time tag. Text without
    // time tags returns true with no sentences, which Parse then reports as a failure.
    bool Scan() {
        size_t pos = 0;
        while (pos < m_length) {
            if (m_k1 == 0 && m_k2 == 0)
                ParseHeaderTag(m_text, m_length, pos, &m_k1, &m_k2);
            size_t tagLength = 0;
            uint32_t time = 0;
            if (!ParseTimeTag(m_text, m_length, pos, &tagLength, &time)) {
                ++pos;
                continue;
            }
            // Word times cannot be scaled without the header's divisors.
            if (m_k1 == 0 && m_k2 == 0)
                return false;
            pos = ReadSentence(time, pos + tagLength);
        }
        return true;
    }

    // Hands the sentences and words over; the scanner is spent afterwards.
    void Finish(std::vector<SentenceInfo>& sentences, std::vector<WordInfo>& words);

private:
    bool TimeTagAt(size_t pos) const {
        size_t tagLength = 0;
        uint32_t time = 0;
        return ParseTimeTag(m_text, m_length, pos, &tagLength, &time);
    }

    bool WordTagAt(size_t pos) const {
        size_t tagLength = 0;
        int32_t a = 0;
        int32_t b = 0;
        return ParseWordTag(m_text, m_length, pos, &tagLength, &a, &b);
    }

    // Reads from behind a time tag to the line break or the next time tag, and returns the
    // position where scanning goes on. A tag with no words after it still yields a sentence with
    // empty text, and its start ends the sentence before it.
    size_t ReadSentence(uint32_t start, size_t pos) {
        PendingSentence sentence;
        sentence.start = start;
        sentence.textOffset = m_store.size();
        while (pos < m_length && !isLrcxLineBreak(m_text[pos]) && !TimeTagAt(pos)) {
            size_t tagLength = 0;
            int32_t a = 0;
            int32_t b = 0;
            if (!ParseWordTag(m_text, m_length, pos, &tagLength, &a, &b)) {
                ++pos; // bytes before a word tag are dropped
                continue;
            }
            pos += tagLength;
            const size_t textStart = pos;
            while (pos < m_length && !isLrcxLineBreak(m_text[pos]) && !TimeTagAt(pos) && !WordTagAt(pos))
                ++pos;
            AddWord(sentence, a, b, textStart, pos - textStart);
        }
        // The zero separates the sentences in the store and is not counted in textLength.
        m_store.push_back('\0');
        m_sentences.push_back(sentence);
        while (pos < m_length && isLrcxLineBreak(m_text[pos]))
            ++pos;
        return pos;
    }

    void AddWord(PendingSentence& sentence, int32_t a, int32_t b, size_t textStart, size_t textLength) {
        const uint32_t ua = static_cast<uint32_t>(a);
        const uint32_t ub = static_cast<uint32_t>(b);
        WordInfo word;
        // The tag holds start and length mixed as a sum and a difference. With sentence start
        // 5000, a 2600, b 600, m_k1 2 and m_k2 5, the start is 5000 + 3200 / 2 / 2 = 5800 and the
        // end 5800 + 2000 / 5 / 2 = 6000. Unsigned arithmetic makes an overflow wrap instead of
        // being undefined.
        word.start = sentence.start + divideOrZero(ua + ub, m_k1) / 2;
        word.end = word.start + divideOrZero(ua - ub, m_k2) / 2;
        // A word may not run into the next one: the earlier one is cut.
        if (!m_words.empty()) {
            // This can be the last word of the sentence before. A word at 5800-6000 becomes
            // 5800-5900 when the next starts at 5900, and 5700-5700 when it starts at 5700.
            WordInfo& previous = m_words.back();
            if (previous.end > word.start) {
                previous.end = word.start;
                if (previous.start > word.start)
                    previous.start = word.start;
            }
        }
        // Offsets count raw bytes within the sentence, without the tags: words of 3 and 2 bytes
        // get offsets 0 and 3.
        word.textOffset = sentence.textLength;
        word.textLength = static_cast<uint32_t>(textLength);
        sentence.textLength += word.textLength;
        if (sentence.firstWord < 0)
            sentence.firstWord = static_cast<long>(m_words.size());
        sentence.lastWord = static_cast<long>(m_words.size());
        m_words.push_back(word);
        m_store.append(m_text + textStart, textLength);
    }

    const char* m_text;
    size_t m_length;
    uint32_t m_k1 = 0;
    uint32_t m_k2 = 0;
    std::string m_store;
    std::vector<PendingSentence> m_sentences;
    std::vector<WordInfo> m_words;
};

void LrcxScanner::Finish(std::vector<SentenceInfo>& sentences, std::vector<WordInfo>& words) {
    // Moved first, so that the pointers taken below refer to the caller's list and not to the
    // scanner's.
    words = std::move(m_words);
    sentences.reserve(m_sentences.size());
    for (size_t i = 0; i < m_sentences.size(); ++i) {
        const PendingSentence& pending = m_sentences[i];
        SentenceInfo sentence;
        sentence.text = DecodeLyricText({m_store.data() + pending.textOffset, pending.textLength});
        sentence.start = pending.start;
        // Each sentence lasts until the next one starts; the last for a second.
        sentence.end = i + 1 < m_sentences.size() ? m_sentences[i + 1].start : pending.start + 1000;
        sentence.textLength = pending.textLength;
        if (pending.firstWord >= 0) {
            sentence.firstWord = &words[static_cast<size_t>(pending.firstWord)];
            sentence.lastWord = &words[static_cast<size_t>(pending.lastWord)];
        }
        sentence.index = static_cast<uint32_t>(i);
        sentences.push_back(std::move(sentence));
    }
}

} // namespace

CLrcxLyricParser& CLrcxLyricParser::Instance() {
    static CLrcxLyricParser parser;
    return parser;
}

void CLrcxLyricParser::SetKey(std::string key) {
    std::lock_guard lock(m_mutex);
    m_key = std::move(key);
}

bool CLrcxLyricParser::HasKey() const {
    return !Key().empty();
}

// Returns a copy made under the lock, so a parse keeps one key throughout even if SetKey runs
// meanwhile.
std::string CLrcxLyricParser::Key() const {
    std::lock_guard lock(m_mutex);
    return m_key;
}

bool CLrcxLyricParser::Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
                             std::vector<WordInfo>& words, double& referenceScale, uint32_t&, uint32_t&) {
    sentences.clear();
    words.clear();
    referenceScale = 0;
    const std::string key = Key();
    // The decoder takes its lengths as int, so a longer input is refused before the casts.
    if (!bytes || length == 0 || key.empty() || length > INT_MAX)
        return false;
    const int capacity = base64_decode_length(static_cast<int>(length));
    if (capacity <= 0)
        return false;
    // One byte more for the terminating zero the decoder adds.
    std::vector<uint8_t> clear(static_cast<size_t>(capacity) + 1);
    const int decoded = base64_decode(reinterpret_cast<const char*>(bytes), static_cast<int>(length),
                                      clear.data(), static_cast<int>(clear.size()));
    if (decoded <= 0)
        return false;
    // XOR works in place and keeps the length, so the decoded count also bounds the scan and
    // leaves out the terminating zero.
    XorWithKey(clear.data(), decoded, reinterpret_cast<const uint8_t*>(key.data()),
               static_cast<int>(key.size()));
    LrcxScanner scanner(reinterpret_cast<const char*>(clear.data()), static_cast<size_t>(decoded));
    // Only Finish fills the output lists, so a failed scan leaves them empty.
    if (!scanner.Scan())
        return false;
    scanner.Finish(sentences, words);
    return !sentences.empty();
}
