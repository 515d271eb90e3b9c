#pragma once

#include "platform/ui/UIView.h"

namespace platform {

// The plain keyboard panel: a picture of three rows of keys and a space bar,
// where the platform's keyboard would stand. Typing comes from the desktop's
// own keyboard, so the keys do nothing.
class KeyboardPanelView : public UIView {
public:
    explicit KeyboardPanelView(CGRect frame);
    void drawRect(CGRect rect) override;
};

} // namespace platform
