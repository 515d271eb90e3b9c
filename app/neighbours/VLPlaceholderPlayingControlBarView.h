#pragma once

#include "app/neighbours/IVLPlayingControlBarView.h"
#include "platform/ui/UIView.h"

// Stands for the floating now-playing bar: a plain strip naming the class,
// shown and hidden on request; a tap opens the play centre through the delegate.
class VLPlaceholderPlayingControlBarView : public UIView, public IVLPlayingControlBarView {
public:
    explicit VLPlaceholderPlayingControlBarView(CGRect frame);

    void setBarDelegate(std::weak_ptr<VLPalyingControlBarViewDelegate> delegate) override {
        m_delegate = std::move(delegate);
    }
    void show() override { setHidden(false); }
    void hide() override { setHidden(true); }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    std::weak_ptr<VLPalyingControlBarViewDelegate> m_delegate;
};
