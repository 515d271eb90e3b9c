#pragma once

class UITouch;

// The family forms close the keyboard on a tap of their background; a tap on
// a control or into a text view is the control's own.
class VLFamilyFormTouches {
public:
    static bool touchesBackground(const UITouch& touch);
};
