#pragma once

#include <memory>

class UIView;

// A deep copy of a view made to serve as a template (the same look repeated
// behind several columns, say): frame, colours, alpha, visibility, tag, the
// layer's look (corners, border, shadow, clipping), an image view's image, a
// label's text, font, colour and alignment, and copies of the subviews in
// their order. Views of other kinds are copied as plain views with their
// subviews, which keeps what they show but none of their behaviour.
std::shared_ptr<UIView> copyView(const UIView& view);
