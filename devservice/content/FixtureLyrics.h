#pragma once

#include "devservice/content/KdtxWriter.h"
#include "devservice/content/LrcWriter.h"
#include "devservice/content/LrcxWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The lyrics of the fixture set, small enough to reason about in tests:
// texts in GB18030, among them "你好" and one sentence whose bytes are not
// GB18030.
class FixtureLyrics {
public:
    // Bytes that are not GB18030 (0xFF never starts a character).
    static const std::string& InvalidText();

    // count lines, 2 s apart from 1 s on, after a title and an artist head.
    static std::vector<LrcWriter::Line> LrcLines(int count);
    static std::string LrcText(int count);

    // Three lines of words; the second line's first word starts before the
    // first line's last word ends.
    static std::vector<LrcxWriter::Line> LrcxLines();
    static std::string LrcxClearText();

    // Four sentences with words, pitches 40 to 72 and reference levels.
    static KdtxWriter::Body SmallKdtx();

    // 60 sentences of 8 words over five minutes, 20 artist values a sentence
    // and reference levels for the whole song.
    static KdtxWriter::Body FiveMinuteKdtx();
};

} // namespace content
