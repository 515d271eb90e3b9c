#pragma once

#include "platform/ui/UIView.h"
#include "ui/live/VLLiveRoomControlBarDelegate.h"

#include <functional>
#include <memory>
#include <string>

class UIButton;
class UILabel;

// What the two bars over the room's picture share: the delegate they report
// taps to, and the look of their shadowed texts and buttons.
class VLLiveRoomBaseControlBar : public UIView {
public:
    explicit VLLiveRoomBaseControlBar(CGRect frame = CGRectZero);

    void setDelegate(std::weak_ptr<VLLiveRoomControlBarDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<VLLiveRoomControlBarDelegate> delegate() const { return m_delegate.lock(); }

    void layoutSubviews() override;

protected:
    // A touch-up-inside on button tells the delegate through report.
    void reportTaps(UIButton& button,
                    void (VLLiveRoomControlBarDelegate::*report)(VLLiveRoomBaseControlBar&));
    // A white centred or left-aligned label whose text casts a shadow of colorWithFont.
    static std::shared_ptr<UILabel> shadowedLabel(CGRect frame, double fontSize, bool centred);
    // A button whose drawing casts a black shadow.
    static void castShadow(UIButton& button, double opacity);
    // A gradient behind everything from y = top to the bar's bottom, from the
    // top colour to the bottom one, at opacity 0.5.
    void addGradient(double top, const UIColor& topColor, const UIColor& bottomColor);

private:
    void layoutShade();

    std::weak_ptr<VLLiveRoomControlBarDelegate> m_delegate;
    std::shared_ptr<UIView> m_shade;
    std::shared_ptr<CALayer> m_gradient;
    double m_shadeTop = 0;
};
