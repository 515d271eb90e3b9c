/*
 * Turns text indices into filled rectangles by asking the layout for caret positions and shifting
 * them by the origin. The selection and the marked text share one span routine, differing in
 * colour and in height. Graphics state is saved and restored around each drawing, so the fill
 * colour does not reach the caller.
 */
#include "platform/ui/EditableTextPainter.h"

#include "platform/graphics/CGContext.h"

namespace platform {

namespace {

CGRect caret(const TextLayout& layout, unsigned long index, CGPoint origin, double boxWidth) {
    return CGRectOffset(layout.caretRectForIndex(index, boxWidth), origin.x, origin.y);
}

// One rectangle per line between two indices.
void fillSpan(CGContext& context, const TextLayout& layout, NSRange range, CGPoint origin, double boxWidth,
              double height = -1) {
    CGRect from = caret(layout, range.location, origin, boxWidth);
    CGRect to = caret(layout, range.location + range.length, origin, boxWidth);
    // A negative height fills the whole line; otherwise the band is a strip at the line's bottom.
    // For a line at y 10 that is 20 high, height 1 gives y 29. A right edge left of the left one
    // gives zero width.
    auto band = [&](double left, double right, CGRect line) {
        double h = height < 0 ? line.size.height : height;
        double y = height < 0 ? line.origin.y : CGRectGetMaxY(line) - h;
        context.fillRect(CGRectMake(left, y, std::max(0.0, right - left), h));
    };
    if (from.origin.y == to.origin.y) {
        band(from.origin.x, to.origin.x, from);
        return;
    }
    // With a negative boxWidth there is no box edge to run to, so the layout's own width is used.
    double right = origin.x + (boxWidth < 0 ? layout.size().width : boxWidth);
    band(from.origin.x, right, from);
    for (const auto& line : layout.lines()) {
        double y = origin.y + line.logical.origin.y;
        // The first and last lines have bands of their own. Were they filled here too, the
        // translucent selection colour would come out darker on them. With carets at y 0 and 40
        // and lines at 0, 20 and 40, just the one at 20 is filled here.
        if (y > from.origin.y && y < to.origin.y)
            band(origin.x, right, CGRectMake(0, y, 0, line.logical.size.height));
    }
    band(origin.x, to.origin.x, to);
}

} // namespace

UIColor EditableTextPainter::selectionColor() {
    return UIColor::colorWithRed(0.2, 0.5, 1, 0.3);
}

UIColor EditableTextPainter::caretColor() {
    return UIColor::colorWithRed(0.26, 0.42, 0.95, 1);
}

void EditableTextPainter::drawSelection(CGContext& context, const TextLayout& layout, NSRange selection,
                                        CGPoint origin, double boxWidth) {
    // An empty selection is shown as a caret by drawCaretAndMarks.
    if (selection.length == 0)
        return;
    context.saveGState();
    context.setFillColor(selectionColor());
    fillSpan(context, layout, selection, origin, boxWidth);
    context.restoreGState();
}

void EditableTextPainter::drawCaretAndMarks(CGContext& context, const TextLayout& layout, NSRange selection,
                                            std::optional<NSRange> marked, CGPoint origin, double boxWidth) {
    context.saveGState();
    if (marked) {
        context.setFillColor(caretColor());
        fillSpan(context, layout, *marked, origin, boxWidth, 1);
    }
    if (selection.length == 0) {
        CGRect at = caret(layout, selection.location, origin, boxWidth);
        context.setFillColor(caretColor());
        // The caret is 2 wide whatever width the layout's rectangle has.
        context.fillRect(CGRectMake(at.origin.x, at.origin.y, 2, at.size.height));
    }
    context.restoreGState();
}

} // namespace platform
