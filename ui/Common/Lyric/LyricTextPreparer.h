#pragma once

#include "platform/graphics/NSAttributedString.h"

#include <string>

class CLyricInfo;

// Lays out every character a lyric uses once, in the attributes its view
// draws lines with, when the view is given the lyric. The shaper sets up
// each writing system of a font (and each fallback font) the first time a
// text of it is laid out, several milliseconds for the large Chinese fonts:
// done here, before singing starts, instead of in the frame where the first
// line with Latin letters or a rare character comes in.
class LyricTextPreparer {
public:
    static void prepare(CLyricInfo& lyric, const NSAttributes& attributes);
    // Each character of the lyric's readable sentences once, in order of first use.
    static std::string distinctCharacters(CLyricInfo& lyric);
};
