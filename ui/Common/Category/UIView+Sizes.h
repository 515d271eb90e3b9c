#pragma once

#include "platform/graphics/CGGeometry.h"

class UIView;

// Frame accessors for laying views out by hand. Each setter changes only its
// part of the frame; setRight and setBottom move the view, keeping its size.

double left(const UIView& view);
double top(const UIView& view);
double right(const UIView& view);
double bottom(const UIView& view);
double width(const UIView& view);
double height(const UIView& view);
CGPoint origin(const UIView& view);
CGSize size(const UIView& view);

void setLeft(UIView& view, double x);
void setTop(UIView& view, double y);
void setRight(UIView& view, double right);
void setBottom(UIView& view, double bottom);
void setWidth(UIView& view, double width);
void setHeight(UIView& view, double height);
void setOrigin(UIView& view, CGPoint origin);
void setSize(UIView& view, CGSize size);
