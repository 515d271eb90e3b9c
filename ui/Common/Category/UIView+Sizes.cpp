/*
 * Reads and writes a view's place and size through its frame, in the coordinates of its superview.
 * Each setter copies the frame, alters the copy and hands it back through a single setFrame call.
 * Since right and bottom are derived from origin and size, the order of calls matters: set the
 * size first, then the right or bottom edge.
 */
#include "ui/Common/Category/UIView+Sizes.h"

#include "platform/ui/UIView.h"

double left(const UIView& view) {
    return view.frame().origin.x;
}

double top(const UIView& view) {
    return view.frame().origin.y;
}

double right(const UIView& view) {
    return view.frame().origin.x + view.frame().size.width;
}

double bottom(const UIView& view) {
    return view.frame().origin.y + view.frame().size.height;
}

double width(const UIView& view) {
    return view.frame().size.width;
}

double height(const UIView& view) {
    return view.frame().size.height;
}

CGPoint origin(const UIView& view) {
    return view.frame().origin;
}

CGSize size(const UIView& view) {
    return view.frame().size;
}

void setLeft(UIView& view, double x) {
    CGRect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void setTop(UIView& view, double y) {
    CGRect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void setRight(UIView& view, double right) {
    CGRect frame = view.frame();
    // For a view 50 wide, setRight(200) puts x at 150.
    frame.origin.x = right - frame.size.width;
    view.setFrame(frame);
}

void setBottom(UIView& view, double bottom) {
    CGRect frame = view.frame();
    frame.origin.y = bottom - frame.size.height;
    view.setFrame(frame);
}

void setWidth(UIView& view, double width) {
    CGRect frame = view.frame();
    // The left edge stays, so the right edge moves with the width.
    frame.size.width = width;
    view.setFrame(frame);
}

void setHeight(UIView& view, double height) {
    CGRect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

void setOrigin(UIView& view, CGPoint origin) {
    CGRect frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}

void setSize(UIView& view, CGSize size) {
    CGRect frame = view.frame();
    frame.size = size;
    view.setFrame(frame);
}
