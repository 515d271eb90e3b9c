/*
 * Converts between a field's text positions and a plain location and length, both counted from the
 * beginning of the document.
 */
#include "ui/Common/Category/UITextField+ExtentRange.h"

#include "platform/ui/UITextField.h"

NSRange selectedRange(const UITextField& field) {
    const UITextPosition beginning = field.beginningOfDocument();
    const UITextRange selection = field.selectedTextRange();
    // With "ell" selected in "hello", location is 1 and length 3; a bare cursor gives length 0.
    const long location = field.offsetFromPosition(beginning, selection.start);
    const long length = field.offsetFromPosition(selection.start, selection.end);
    return {static_cast<unsigned long>(location), static_cast<unsigned long>(length)};
}

void setSelectedRange(UITextField& field, NSRange range) {
    const UITextPosition beginning = field.beginningOfDocument();
    auto start = field.positionFromPosition(beginning, static_cast<long>(range.location));
    auto end = start ? field.positionFromPosition(beginning, static_cast<long>(range.location + range.length))
                     : std::nullopt;
    // Unless both ends are found, the old selection stays as it was; the range is not shortened to
    // fit.
    if (start && end)
        field.setSelectedTextRange(field.textRangeFromPosition(*start, *end));
}
