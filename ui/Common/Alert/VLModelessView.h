#pragma once

#include "platform/ui/UIView.h"

#include <memory>

class UITapGestureRecognizer;
class VLModelessView;

class VLModelessViewDelegate {
public:
    virtual ~VLModelessViewDelegate() = default;
    virtual void touchBackground(VLModelessView&) {}
};

// The translucent black backdrop behind a panel (gifts, gift details): a tap
// on it tells the delegate, which usually closes the panel.
class VLModelessView : public UIView {
public:
    explicit VLModelessView(CGRect frame = CGRectZero);
    ~VLModelessView() override;

    std::shared_ptr<VLModelessViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLModelessViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void didMoveToSuperview() override;

private:
    std::shared_ptr<UITapGestureRecognizer> m_tap;
    std::weak_ptr<VLModelessViewDelegate> m_delegate;
};
