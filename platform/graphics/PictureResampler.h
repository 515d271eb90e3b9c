#pragma once

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Resamples pictures drawn scaled, and keeps the copies of the sizes a
// picture shows at again and again.
//
// A part of a copy holds exactly the pixels the whole copy holds there. A
// picture whose drawn size changes frame by frame (a zoom) is then filtered
// only where it shows, and still matches the whole copy kept once its size
// settles.
//
// The filter is the one a scaled draw of the graphics library chooses:
// bilinear down to three quarters of the size, a box filter below.
class PictureResampler {
public:
    // Pixels [x0, x1) x [y0, y1) of a copy.
    struct Part {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    // A copy, or part of one: its pixel (0, 0) is the copy's (x, y). The
    // holder owns one reference to surface.
    struct Copy {
        cairo_surface_t* surface = nullptr;
        int x = 0, y = 0;
    };

    // Up to this many sizes of a picture are kept, each once asked for a
    // second time among the last kAsksRemembered asks.
    static constexpr size_t kMostKept = 4;
    static constexpr size_t kAsksRemembered = 8;

    // The picture resampled to width x height for a draw that shows only
    // shown of it. A size asked once (a camera frame, a zoom's moment) gives
    // only the part shown and keeps nothing. A size asked again lately is
    // kept: whole, or only the part shown when the whole is far larger (a
    // picture zoomed past its frame), which serves while later draws show no
    // more of it. No surface when no copy can be made. Safe from any thread.
    static Copy copy(cairo_surface_t* source, int width, int height, const Part& shown);

    // The whole copy of width x height made and kept now, as an ask made a
    // second time keeps it: a picture about to show at a known size is then
    // resampled where it is made (a worker) rather than in the frames that
    // first draw it. Safe from any thread.
    static void keep(cairo_surface_t* source, int width, int height);

    // part of the picture (an ARGB32 or RGB24 image surface) resampled to
    // width x height, as a new ARGB32 surface the caller owns; null when the
    // part is empty or outside, or the picture cannot be read.
    static cairo_surface_t* resample(cairo_surface_t* source, int width, int height, const Part& part);
};

} // namespace platform
