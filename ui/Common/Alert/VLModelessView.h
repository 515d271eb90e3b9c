#pragma once

#include "platform/ui/UIView.h"

#include <functional>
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

    // The gift panels' way in: the backdrop and then the panel go into the
    // container; the panel slides up by `distance` into its frame while the
    // backdrop dims from clear.
    static constexpr double kPanelSlideSeconds = 0.5;
    static constexpr double kPanelDimAlpha = 0.3;
    void presentPanel(const std::shared_ptr<UIView>& panel, const std::shared_ptr<UIView>& container,
                      double distance);
    // And out: a panel still in the container slides down by `distance`, is
    // removed with its frame put back, and `panelGone` runs; the backdrop
    // fades out and is removed in any case.
    void dismissPanel(const std::shared_ptr<UIView>& panel, const std::shared_ptr<UIView>& container,
                      double distance, std::function<void()> panelGone = nullptr);

private:
    std::shared_ptr<UITapGestureRecognizer> m_tap;
    std::weak_ptr<VLModelessViewDelegate> m_delegate;
};
