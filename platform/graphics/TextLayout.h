#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/NSAttributedString.h"

#include <optional>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;
class CGContext;

namespace platform {

// One laid-out text: the single place where text is broken into lines, measured
// and drawn, so that a size measured here is the size drawn later. Positions are
// in points, lines are placed from the top of the box; each line is aligned by
// this class within the box width.
class TextLayout {
public:
    struct Options {
        double width = -1;  // wrap width; negative: no wrapping
        double height = -1; // negative: no limit
        int maxLines = 0;   // 0: no limit
        // Ellipsize the last line that fits, whatever the break mode.
        bool truncateLastLine = false;
        std::optional<NSLineBreakMode> lineBreakMode;
        std::optional<NSTextAlignment> alignment;
        std::optional<double> lineSpacing;
    };

    struct Line {
        PangoLayoutLine* line = nullptr;
        CGRect logical; // x relative to the line's own start, y from the box top
        double baseline = 0;
        unsigned long startIndex = 0; // UTF-16
    };

    TextLayout(const NSAttributedString& text, const Options& options);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width of the widest visible line and height down to the last visible line.
    CGSize size() const { return m_size; }
    // The extent of the drawn glyphs, relative to the box origin, when drawn in
    // a box of boxWidth (alignment moves lines).
    CGRect inkRect(double boxWidth) const;
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    int visibleLineCount() const { return m_visibleLines; }
    const std::vector<Line>& lines() const { return m_lines; }
    double firstBaseline() const { return m_lines.empty() ? 0 : m_lines[0].baseline; }
    bool isTruncated() const;
    PangoLayout* pango() const { return m_layout; }

    // Draws the visible lines with the box's top-left at origin, aligned within
    // boxWidth (the wrap width when negative).
    void draw(CGContext& context, CGPoint origin, double boxWidth = -1) const;
    // The UTF-16 index of the character at point (box coordinates), or -1.
    long characterIndexAtPoint(CGPoint point, double boxWidth = -1) const;
    // The caret before the character at a UTF-16 index (the end when past it),
    // one line high, in box coordinates; zero width.
    CGRect caretRectForIndex(unsigned long index, double boxWidth = -1) const;

private:
    double lineOffset(const Line& line, double boxWidth) const;

    PangoLayout* m_layout = nullptr;
    std::string m_text;
    NSTextAlignment m_alignment = NSTextAlignment::Natural;
    double m_width = -1;
    std::vector<Line> m_lines;
    int m_visibleLines = 0;
    CGSize m_size;
};

} // namespace platform
