#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/TextLayout.h"

#include <optional>

class CGContext;

namespace platform {

// Draws what an editable text shows beyond its glyphs: the selection behind
// the text, the underline of composed (marked) text and the caret.
class EditableTextPainter {
public:
    static UIColor selectionColor();
    static UIColor caretColor();

    // Before the text: the selection. origin is the layout box's top-left.
    static void drawSelection(CGContext& context, const TextLayout& layout, NSRange selection, CGPoint origin,
                              double boxWidth);
    // After the text: the marked text's underline and the caret.
    static void drawCaretAndMarks(CGContext& context, const TextLayout& layout, NSRange selection,
                                  std::optional<NSRange> marked, CGPoint origin, double boxWidth);
};

} // namespace platform
