/*
 * Builds LRC text in memory, giving a line sung at several times one tag per time in front of a
 * single copy of its text.
 */
#include "devservice/content/LrcWriter.h"

#include <cstdio>

namespace content {

std::string LrcWriter::TimeTag(uint32_t timeMs) {
    char tag[32];
    // Hundredths are cut, not rounded: 83456 ms gives [01:23.45].
    std::snprintf(tag, sizeof tag, "[%02u:%02u.%02u]", timeMs / 60000, timeMs / 1000 % 60,
                  timeMs % 1000 / 10);
    return tag;
}

std::string LrcWriter::Write(const std::vector<Line>& lines, const std::vector<std::string>& heads) {
    std::string text;
    for (const std::string& head : heads)
        text += head + "\r\n";
    for (const Line& line : lines) {
        for (uint32_t time : line.timesMs)
            text += TimeTag(time);
        text += line.text + "\r\n";
    }
    return text;
}

} // namespace content
