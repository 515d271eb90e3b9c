/*
 * Decides whether a touch hit plain background by walking up the superviews, so a label inside a
 * button still counts as the button.
 */
#include "ui/family/VLFamilyFormTouches.h"

#include "platform/ui/UIControl.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITouch.h"

bool VLFamilyFormTouches::touchesBackground(const UITouch& touch) {
    for (auto view = touch.view(); view; view = view->superview())
        if (std::dynamic_pointer_cast<UIControl>(view) || std::dynamic_pointer_cast<UITextView>(view))
            return false;
    return true;
}
