/*
 * Draws a still picture of a keyboard, three centred rows of white keys over a space bar on grey,
 * sized from the view's current bounds.
 */
#include "platform/ui/KeyboardPanelView.h"

#include "platform/graphics/UIGraphics.h"

namespace platform {

namespace {
constexpr int kRowKeys[] = {10, 9, 7};
constexpr double kGap = 6;
} // namespace

KeyboardPanelView::KeyboardPanelView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithWhite(0.82, 1));
    // The layout depends on the bounds, so a new size needs a fresh drawing; otherwise the old
    // picture would be stretched.
    setContentMode(UIViewContentMode::Redraw);
}

void KeyboardPanelView::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGSize size = bounds().size;
    // Ten keys need eleven gaps, counting both edges: at width 320, (320 - 66) / 10 = 25.4.
    double keyWidth = (size.width - kGap * 11) / 10;
    double rowHeight = (size.height - kGap * 5) / 4;
    context->setFillColor(UIColor::whiteColor());
    for (int row = 0; row < 3; ++row) {
        int keys = kRowKeys[row];
        // Shorter rows keep the key width and are centred: nine keys at width 320 take 276.6, so
        // they start at 21.7.
        double left = (size.width - keys * keyWidth - (keys - 1) * kGap) / 2;
        double y = kGap + row * (rowHeight + kGap);
        for (int k = 0; k < keys; ++k)
            context->addRoundedRect(CGRectMake(left + k * (keyWidth + kGap), y, keyWidth, rowHeight), 5);
    }
    double spaceWidth = keyWidth * 5 + kGap * 4;
    context->addRoundedRect(
        CGRectMake((size.width - spaceWidth) / 2, kGap + 3 * (rowHeight + kGap), spaceWidth, rowHeight), 5);
    context->fillPath();
}

} // namespace platform
