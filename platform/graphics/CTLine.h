#pragma once

#include "platform/graphics/NSAttributedString.h"

#include <memory>

class CGContext;
namespace platform {
class TextLayout;
}

// One line of text that is not broken, for views that place text themselves
// (the lyric views). Like the platform's text lines, glyphs are drawn y-up from
// the context's text position: in a context flipped upward they stand upright.
class CTLine {
public:
    static std::shared_ptr<CTLine> createWithAttributedString(const NSAttributedString& text);
    ~CTLine();

    // The width; ascent, descent and leading are written when asked for.
    double getTypographicBounds(double* ascent, double* descent, double* leading) const;
    double width() const;
    double ascent() const;
    double descent() const;
    void draw(CGContext& context) const;

private:
    explicit CTLine(const NSAttributedString& text);
    std::unique_ptr<platform::TextLayout> m_layout;
};
