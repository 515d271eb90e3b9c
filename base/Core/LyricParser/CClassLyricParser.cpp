/*
 * Turns tagged lyric text into a time-ordered sentence list. A scan first collects entries that
 * refer to the input by offset. Parse then sorts them, takes each end from the following start,
 * drops the blank ones and decodes the text that is left. The word list is only cleared and the
 * pitch outputs stay untouched; a false result leaves both lists empty.
 */
#include "base/Core/LyricParser/CClassLyricParser.h"

#include "base/Core/LyricParser/LyricParseTools.h"

#include <algorithm>

namespace {

struct Entry {
    uint32_t time = 0;
    uint32_t end = 0;
    size_t textOffset = 0;
    size_t textLength = 0;
};

bool isClassLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Collects one entry per time tag; every tag of a line shares the line's text.
std::vector<Entry> scanEntries(const char* text, size_t length) {
    std::vector<Entry> entries;
    entries.reserve(50);
    size_t pos = 0;
    while (pos < length) {
        size_t tagLength = 0;
        uint32_t time = 0;
        if (!ParseTimeTag(text, length, pos, &tagLength, &time)) {
            ++pos;
            continue;
        }
        const size_t firstOfLine = entries.size();
        do {
            entries.push_back({time, 0, 0, 0});
            pos += tagLength;
        } while (ParseTimeTag(text, length, pos, &tagLength, &time));
        const size_t textStart = pos;
        // A time tag in the middle of a line also ends the text and opens a new group on the next
        // round. Two tags before "la la" give two entries with the same offset and length 5.
        while (pos < length && !isClassLineBreak(text[pos]) &&
               !ParseTimeTag(text, length, pos, &tagLength, &time))
            ++pos;
        for (size_t i = firstOfLine; i < entries.size(); ++i) {
            entries[i].textOffset = textStart;
            entries[i].textLength = pos - textStart;
        }
        while (pos < length && isClassLineBreak(text[pos]))
            ++pos;
    }
    return entries;
}

} // namespace

CClassLyricParser& CClassLyricParser::Instance() {
    static CClassLyricParser parser;
    return parser;
}

bool CClassLyricParser::Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
                              std::vector<WordInfo>& words, double& referenceScale, uint32_t&, uint32_t&) {
    sentences.clear();
    words.clear();
    referenceScale = 0;
    if (!bytes || length == 0)
        return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    std::vector<Entry> entries = scanEntries(text, length);
    // Repeated and blank tags count towards the minimum, as blanks are removed only later. The
    // check also guarantees the entry that back() needs below.
    if (entries.size() < kMinEntries)
        return false;
    // Sorting must come before the ends are set, since each end is the start of the neighbour in
    // time. Starts 3000, 1000, 1000 become 1000-1000, 1000-3000 and 3000-4000.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        entries[i].end = entries[i + 1].time;
    entries.back().end = entries.back().time + 1000;
    // Removed only now, so that an empty tagged line still ends the line before it.
    std::erase_if(entries, [](const Entry& entry) { return entry.textLength == 0; });
    sentences.reserve(entries.size());
    for (const Entry& entry : entries) {
        SentenceInfo sentence;
        sentence.text = DecodeLyricText({text + entry.textOffset, entry.textLength});
        sentence.start = entry.time;
        sentence.end = entry.end;
        // Counts the raw bytes of the input, not the length of the decoded text.
        sentence.textLength = static_cast<uint32_t>(entry.textLength);
        sentence.index = static_cast<uint32_t>(sentences.size());
        sentences.push_back(std::move(sentence));
    }
    return !sentences.empty();
}
