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
    if (!m_tap->view())
        addGestureRecognizer(m_tap);
}
