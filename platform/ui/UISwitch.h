#pragma once

#include "platform/ui/UIControl.h"

// An on/off switch. A tap flips it and sends value-changed; setOn in code
// sends nothing.
class UISwitch : public UIControl {
public:
    explicit UISwitch(CGRect frame = CGRectZero);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const UIColor& onTintColor() const { return m_onTint; }
    void setOnTintColor(const UIColor& color);

    void drawRect(CGRect rect) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

private:
    bool m_on = false;
    UIColor m_onTint = UIColor::colorWithRed(76 / 255.0, 217 / 255.0, 100 / 255.0, 1);
};
