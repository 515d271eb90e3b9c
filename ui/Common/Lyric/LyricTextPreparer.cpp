/*
 * Collects the distinct characters of a lyric into one string and lays that string out once. The
 * line made is dropped, as only the shaper's set-up is wanted.
 */
#include "ui/Common/Lyric/LyricTextPreparer.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "platform/graphics/CTLine.h"

#include <set>
#include <string_view>

namespace {

// Bytes of the UTF-8 sequence a lead byte starts (1 for a stray byte, which
// the layout replaces as it would in the line itself).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Lead bytes 0xF5 and above also get here and count as 1; 0xE4, for instance, gives 3.
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

} // namespace

std::string LyricTextPreparer::distinctCharacters(CLyricInfo& lyric) {
    // The views point into the lyric's own sentence texts, not into characters, whose buffer moves
    // as it grows. The lyric must stay unchanged during the walk.
    std::set<std::string_view> seen;
    std::string characters;
    const uint32_t count = lyric.GetSentenceCount();
    for (uint32_t i = 0; i < count; ++i) {
        const SentenceInfo* sentence = lyric.GetSentence(i);
        if (!sentence || !sentence->text)
            continue;
        const std::string& text = *sentence->text;
        for (size_t at = 0; at < text.size();) {
            // A sequence cut off by the end of the text is shortened to the bytes left, so the
            // view never reads past it.
            const size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
            const std::string_view character(text.data() + at, length);
            if (seen.insert(character).second)
                characters.append(character);
            at += length;
        }
    }
    return characters;
}

void LyricTextPreparer::prepare(CLyricInfo& lyric, const NSAttributes& attributes) {
    const std::string characters = distinctCharacters(lyric);
    if (!characters.empty())
        CTLine::createWithAttributedString(NSAttributedString(characters, attributes));
}
