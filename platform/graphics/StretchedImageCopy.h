#pragma once

#include "platform/graphics/CGGeometry.h"

#include <functional>

class CGContext;
class UIImage;

namespace platform {

// A stretched picture (one with caps) drawn upright is composed once at the
// device pixels it takes and kept with the picture, as a picture drawn
// scaled keeps its resampled copy: a list of name plates then costs one
// aligned copy per plate and frame instead of nine scaled part draws.
//
// A size is kept once it is asked for a second time among the last few
// asks (a plate shown row after row); a size asked once keeps nothing.
// Every upright draw goes through a composed copy, kept or not, so the
// first frame shows what the later ones show.
class StretchedImageCopy {
public:
    using Compose = std::function<void(const UIImage& image, CGContext& context, CGRect rect)>;

    // Draws image into rect on context from its composed copy; compose draws
    // the parts. False, with nothing drawn, for a turned, skewed or huge
    // draw, which the caller draws part by part.
    static bool draw(CGContext& context, CGRect rect, const UIImage& image, const Compose& compose);
};

} // namespace platform
