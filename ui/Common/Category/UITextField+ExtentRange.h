#pragma once

#include "platform/graphics/CGGeometry.h"

class UITextField;

// The selection as a range counted from the beginning of the text, in the
// field's own text units.
NSRange selectedRange(const UITextField& field);
void setSelectedRange(UITextField& field, NSRange range);
