/*
 * Gives the bars their common drawing and tap reporting. Every tap looks the delegate up anew
 * through its weak pointer, so a bar neither keeps its listener alive nor calls one that has gone.
 * The shade exists only once addGradient has run; from then on each layout pass fits it to the
 * current bounds.
 */
#include "ui/live/VLLiveRoomBaseControlBar.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace {
constexpr double kGradientOpacity = 0.5;
}

VLLiveRoomBaseControlBar::VLLiveRoomBaseControlBar(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
}

void VLLiveRoomBaseControlBar::reportTaps(
    UIButton& button, void (VLLiveRoomControlBarDelegate::*report)(VLLiveRoomBaseControlBar&)) {
    button.addTarget(
        this,
        [this, report](UIControl&, UIEvent*) {
            if (auto listener = delegate())
                ((*listener).*report)(*this);
        },
        UIControlEventTouchUpInside);
}

std::shared_ptr<UILabel> VLLiveRoomBaseControlBar::shadowedLabel(CGRect frame, double fontSize,
                                                                 bool centred) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(centred ? NSTextAlignment::Center : NSTextAlignment::Left);
    label->setShadowColor(VLColorConfig::colorWithFont());
    label->setShadowOffset({1, 1});
    return label;
}

void VLLiveRoomBaseControlBar::castShadow(UIButton& button, double opacity) {
    button.layer()->setShadowColor(UIColor::blackColor());
    button.layer()->setShadowOffset({1, 1});
    button.layer()->setShadowOpacity(opacity);
}

void VLLiveRoomBaseControlBar::addGradient(double top, const UIColor& topColor, const UIColor& bottomColor) {
    m_shadeTop = top;
    m_shade = std::make_shared<UIView>();
    // With interaction on, the shade could take touches meant for views beneath it.
    m_shade->setUserInteractionEnabled(false);
    m_shade->setAlpha(kGradientOpacity);
    auto gradient = CAGradientLayer::layer();
    gradient->setColors({topColor, bottomColor});
    m_gradient = gradient;
    m_shade->layer()->addSublayer(gradient);
    // Subviews stack in the order they are added, so the shade lies behind only those controls
    // that are added after this call.
    addSubview(m_shade);
    layoutShade();
}

void VLLiveRoomBaseControlBar::layoutSubviews() {
    UIView::layoutSubviews();
    layoutShade();
}

void VLLiveRoomBaseControlBar::layoutShade() {
    if (!m_shade)
        return;
    const CGRect area = bounds();
    // A bar 60 high with its top at 10 gets a shade 50 high; one still at CGRectZero gets 0
    // instead of -10.
    m_shade->setFrame(
        CGRectMake(0, m_shadeTop, area.size.width, std::max(0.0, area.size.height - m_shadeTop)));
    // A sublayer does not follow its view's size, so it is resized by hand, in the shade's own
    // coordinates.
    m_gradient->setFrame(m_shade->bounds());
}
