#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"

#include <memory>

class UIImage;
class UIView;

// Rectangles derived from rectangles, for laying views out by hand. Sizes,
// margins and offsets arrive as single-precision floats, as the layout code
// that calls these was written for them; where the halving or doubling
// happens in single precision the result shows it.

void RectSetOrigin(CGRect* rect, CGPoint origin);
void RectSetOriginXY(CGRect* rect, float x, float y);
void RectOffsetX(CGRect* rect, float dx);
void RectOffsetY(CGRect* rect, float dy);
void RectOffset(CGRect* rect, float dx, float dy);
// Grows by dx on the left and right and dy on the top and bottom.
void RectExpand(CGRect* rect, float dx, float dy);

CGPoint RectCenter(CGRect rect);
CGRect RectCenteredSize(CGRect rect, float width, float height);
// a's size centred in b.
CGRect RectCenteredInRect(CGRect a, CGRect b);

CGRect RectInsideLeft(CGRect rect, float width, float margin);
CGRect RectInsideRight(CGRect rect, float width, float margin);
CGRect RectInsideTop(CGRect rect, float height, float margin);
CGRect RectInsideBottom(CGRect rect, float height, float margin);

CGRect RectLeftOf(CGRect rect, float width, float gap);
CGRect RectRightOf(CGRect rect, float width, float gap);
CGRect RectAbove(CGRect rect, float height, float gap);
CGRect RectBelow(CGRect rect, float height, float gap);

CGRect RectInsideTopRight(CGRect rect, float width, float height);
CGRect RectInsideBottomRight(CGRect rect, float width, float height);

CGRect RectInsideLeftCentered(CGRect rect, float width, float height, float margin);
CGRect RectInsideRightCentered(CGRect rect, float width, float height, float margin);
CGRect RectInsideTopCentered(CGRect rect, float width, float height, float margin);
CGRect RectInsideBottomCentered(CGRect rect, float width, float height, float margin);

CGRect RectBounds(CGRect rect);

// An image of the rectangle's size filled with the colour.
std::shared_ptr<UIImage> ImageFromColor(const UIColor& color, CGRect rect);
// A view filling the rectangle with the colour that lets touches through to
// what lies below: a separator line, a dot.
std::shared_ptr<UIView> ViewFromColor(const UIColor& color, CGRect rect);
