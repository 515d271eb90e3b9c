#pragma once

#include "platform/graphics/CGGeometry.h"

class CGContext;

namespace platform {

// A translucent bar frosts what lies under it before its own wash: the
// screen's pixels under the bar's rounded box are blurred where they stand,
// so that text beneath a sheet turns into soft shapes instead of showing
// through the wash and crossing the sheet's own text.
//
// What lies under is read from the pixels the frame has drawn so far on the
// context's own surface (the screen while a frame is composited), so a bar
// fading in over a group of its own cross-fades from the sharp screen to the
// frosted one. Only the pixels inside the box are read, its edge pixels
// standing in for what lies past it: the frost then depends on nothing
// outside the box, and a frame that redraws the whole box frosts it as a
// full redraw does (the compositor widens any region touching a frosting
// layer to all of it). A box under a turn, or on a surface whose pixels do
// not start at its device origin, is left as it is.
class BackdropFrost {
public:
    // How far, in points, a translucent bar spreads an edge of what lies under it.
    static constexpr double kBarSpread = 12;

    // Blurs the pixels under box (user space of the context) within its
    // rounded corners, an edge spreading over about spread points.
    static void frost(CGContext& context, CGRect box, double cornerRadius, double spread);
};

} // namespace platform
