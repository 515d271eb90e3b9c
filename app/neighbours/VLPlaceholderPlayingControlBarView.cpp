/*
 * Draws a dark strip with a centred caption and turns the end of a touch into a call on the bar's
 * delegate.
 */
#include "app/neighbours/VLPlaceholderPlayingControlBarView.h"

#include "platform/ui/UILabel.h"

VLPlaceholderPlayingControlBarView::VLPlaceholderPlayingControlBarView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithWhite(0.15, 0.9));
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    label->setText("VLPlayingControlBarView");
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    // The label covers the whole bar, so it must let touches through to the view beneath.
    label->setUserInteractionEnabled(false);
    addSubview(label);
}

void VLPlaceholderPlayingControlBarView::touchesEnded(const UITouchSet&, UIEvent*) {
    // The delegate is held weakly; once it is gone, a tap does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->showPlayCenterViewController();
}
