#pragma once

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace platform {

// Puts a picture on a surface through any affine map, such as a turned
// screen, sampling it bilinearly in one pass. A general transformed draw of
// the graphics library fetches each pixel through a chain of generic steps;
// here each device pixel costs four reads and a few integer operations, so a
// whole turned screen fits in a frame.
//
// Outside the picture counts as transparent, so its edges come out smooth.
// A device pixel's sample depends only on where the pixel is, never on the
// region being drawn, so a partial frame matches a full one.
class BilinearBlit {
public:
    // Composites source (premultiplied ARGB32) over cr's target within cr's
    // clip; sourceToUser maps the source's pixels into cr's user space.
    static void composite(cairo_t* cr, cairo_surface_t* source, const cairo_matrix_t& sourceToUser);
};

} // namespace platform
