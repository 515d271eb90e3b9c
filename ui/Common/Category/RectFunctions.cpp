/*
 * Computes positions and sizes for hand-made layouts, with y growing downwards, and makes
 * flat-coloured images and views. The functions that take a pointer change the caller's rectangle
 * and need it to be non-null; the others work on a copy and return a new one. Nothing is clamped,
 * so a size or margin too large for the rectangle gives a result that reaches outside it.
 */
#include "ui/Common/Category/RectFunctions.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

void RectSetOrigin(CGRect* rect, CGPoint origin) {
    rect->origin = origin;
}

void RectSetOriginXY(CGRect* rect, float x, float y) {
    rect->origin = {x, y};
}

void RectOffsetX(CGRect* rect, float dx) {
    rect->origin.x += dx;
}

void RectOffsetY(CGRect* rect, float dy) {
    rect->origin.y += dy;
}

void RectOffset(CGRect* rect, float dx, float dy) {
    rect->origin.x += dx;
    rect->origin.y += dy;
}

// The origin moves by the offset once and the size grows by it twice, which keeps the centre in
// place. With dx 5, x 10 and width 20 become x 5 and width 30. Negative offsets shrink the
// rectangle, and the width turns negative once they exceed half of it.
void RectExpand(CGRect* rect, float dx, float dy) {
    rect->origin.x -= dx;
    rect->origin.y -= dy;
    // The doubled offsets are single-precision values.
    rect->size.width += 2.0f * dx;
    rect->size.height += 2.0f * dy;
}

// For x 10 and width 100 the centre's x is 10 + 50 = 60.
CGPoint RectCenter(CGRect rect) {
    return {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

// Places the new size around the rectangle's centre: a width of 40 within x 0 and width 100 starts
// at 50 - 20 = 30. A larger size sticks out equally on both sides.
CGRect RectCenteredSize(CGRect rect, float width, float height) {
    // The halved size is a single-precision value.
    return CGRectMake(rect.origin.x + rect.size.width / 2 - width / 2.0f,
                      rect.origin.y + rect.size.height / 2 - height / 2.0f, width, height);
}

// Only the size of a matters; its origin is ignored.
CGRect RectCenteredInRect(CGRect a, CGRect b) {
    return RectCenteredSize(b, static_cast<float>(a.size.width), static_cast<float>(a.size.height));
}

// The margin shifts the strip without narrowing it, so width plus margin must fit within the
// rectangle for the strip to stay inside.
CGRect RectInsideLeft(CGRect rect, float width, float margin) {
    return CGRectMake(rect.origin.x + margin, rect.origin.y, width, rect.size.height);
}

// Measured back from the right edge: x 0, width 100, a strip of 30 and a margin of 10 give x 60,
// leaving 10 free.
CGRect RectInsideRight(CGRect rect, float width, float margin) {
    return CGRectMake(rect.origin.x + rect.size.width - width - margin, rect.origin.y, width,
                      rect.size.height);
}

CGRect RectInsideTop(CGRect rect, float height, float margin) {
    return CGRectMake(rect.origin.x, rect.origin.y + margin, rect.size.width, height);
}

CGRect RectInsideBottom(CGRect rect, float height, float margin) {
    return CGRectMake(rect.origin.x, rect.origin.y + rect.size.height - height - margin, rect.size.width,
                      height);
}

// Lies wholly outside the rectangle at its full height. For x 100, a width of 20 and a gap of 5,
// it starts at 75 and ends at 95.
CGRect RectLeftOf(CGRect rect, float width, float gap) {
    return CGRectMake(rect.origin.x - gap - width, rect.origin.y, width, rect.size.height);
}

CGRect RectRightOf(CGRect rect, float width, float gap) {
    return CGRectMake(rect.origin.x + rect.size.width + gap, rect.origin.y, width, rect.size.height);
}

CGRect RectAbove(CGRect rect, float height, float gap) {
    return CGRectMake(rect.origin.x, rect.origin.y - gap - height, rect.size.width, height);
}

// For y 10, height 40 and a gap of 5, the result starts at y 55; its width follows the
// rectangle's.
CGRect RectBelow(CGRect rect, float height, float gap) {
    return CGRectMake(rect.origin.x, rect.origin.y + rect.size.height + gap, rect.size.width, height);
}

CGRect RectInsideTopRight(CGRect rect, float width, float height) {
    return CGRectMake(rect.origin.x + rect.size.width - width, rect.origin.y, width, height);
}

CGRect RectInsideBottomRight(CGRect rect, float width, float height) {
    return CGRectMake(rect.origin.x + rect.size.width - width, rect.origin.y + rect.size.height - height,
                      width, height);
}

// The margin applies to the left edge only, while the height is centred: 40 within 100 leaves 30
// above and below.
CGRect RectInsideLeftCentered(CGRect rect, float width, float height, float margin) {
    return CGRectMake(rect.origin.x + margin, rect.origin.y + (rect.size.height - height) / 2, width, height);
}

CGRect RectInsideRightCentered(CGRect rect, float width, float height, float margin) {
    return CGRectMake(rect.origin.x + rect.size.width - margin - width,
                      rect.origin.y + (rect.size.height - height) / 2, width, height);
}

CGRect RectInsideTopCentered(CGRect rect, float width, float height, float margin) {
    return CGRectMake(rect.origin.x + (rect.size.width - width) / 2, rect.origin.y + margin, width, height);
}

CGRect RectInsideBottomCentered(CGRect rect, float width, float height, float margin) {
    return CGRectMake(rect.origin.x + (rect.size.width - width) / 2,
                      rect.origin.y + rect.size.height - margin - height, width, height);
}

// Drops the origin, giving the rectangle in its own coordinates, as for placing something inside a
// view that has this frame.
CGRect RectBounds(CGRect rect) {
    return CGRectMake(0, 0, rect.size.width, rect.size.height);
}

std::shared_ptr<UIImage> ImageFromColor(const UIColor& color, CGRect rect) {
    UIGraphicsBeginImageContext(rect.size);
    CGContext* context = UIGraphicsGetCurrentContext();
    context->setFillColor(color);
    context->fillRect(rect);
    // The image must be taken while the context is still current, and each begin needs its
    // matching end.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIView> ViewFromColor(const UIColor& color, CGRect rect) {
    auto view = std::make_shared<UIView>(rect);
    view->setBackgroundColor(color);
    // Without this, a divider laid over two buttons, as in the popup, would take the taps that
    // land on it.
    view->setUserInteractionEnabled(false);
    return view;
}
