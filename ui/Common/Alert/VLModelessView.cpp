/*
 * Puts a dimming backdrop behind a panel, slides the panel in and out, and passes taps on the
 * backdrop to a weakly held delegate. The tap recogniser is built in the constructor but attached
 * once the view enters a superview. Both slide methods call shared_from_this, so the backdrop must
 * be owned by a shared_ptr.
 */
#include "ui/Common/Alert/VLModelessView.h"

#include "platform/ui/UITapGestureRecognizer.h"

VLModelessView::VLModelessView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::blackColor());
    setAlpha(0.5);
    // The view dies with its recogniser, so the raw pointer is safe.
    m_tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) {
        if (auto d = delegate())
            d->touchBackground(*this);
    });
}

VLModelessView::~VLModelessView() = default;

// A recogniser attaches to a view that is already owned.
void VLModelessView::didMoveToSuperview() {
    UIView::didMoveToSuperview();
    // The view can be put into a container again after a dismissal, so the recogniser is added
    // only while it has no view.
    if (!m_tap->view())
        addGestureRecognizer(m_tap);
}

void VLModelessView::presentPanel(const std::shared_ptr<UIView>& panel, const std::shared_ptr<UIView>& container,
                                  double distance) {
    auto dimmed = std::static_pointer_cast<VLModelessView>(shared_from_this());
    container->addSubview(dimmed);
    container->addSubview(panel);
    // The starting state is set before the animation. A panel resting at y 200 with a distance of
    // 300 starts at 500 and slides back to 200.
    setAlpha(0);
    const CGRect shown = panel->frame();
    panel->setFrame(CGRectOffset(shown, 0, distance));
    UIView::animateWithDuration(kPanelSlideSeconds, [dimmed, panel, shown] {
        dimmed->setAlpha(kPanelDimAlpha);
        panel->setFrame(shown);
    });
}

void VLModelessView::dismissPanel(const std::shared_ptr<UIView>& panel, const std::shared_ptr<UIView>& container,
                                  double distance, std::function<void()> panelGone) {
    if (panel->superview() == container) {
        const CGRect shown = panel->frame();
        UIView::animateWithDuration(
            kPanelSlideSeconds, [panel, shown, distance] { panel->setFrame(CGRectOffset(shown, 0, distance)); },
            [panel, shown, panelGone = std::move(panelGone)](bool) {
                // The frame goes back only after the panel has left the container, so the jump is
                // not seen and the next presentPanel reads the resting position.
                panel->removeFromSuperview();
                panel->setFrame(shown);
                if (panelGone)
                    panelGone();
            });
    }
    auto dimmed = std::static_pointer_cast<VLModelessView>(shared_from_this());
    UIView::animateWithDuration(
        kPanelSlideSeconds, [dimmed] { dimmed->setAlpha(0); }, [dimmed](bool) { dimmed->removeFromSuperview(); });
}
