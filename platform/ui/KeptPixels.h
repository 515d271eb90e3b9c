#pragma once

#include <functional>
#include <vector>

class CGContext;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace platform {

// Device pixels a layer's drawing is kept in between frames; the surface is
// reused while the size stays the same.
class KeptPixels {
public:
    KeptPixels() = default;
    ~KeptPixels();
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    // None before the first draw or after one that failed.
    cairo_surface_t* surface() const { return m_surface; }

    // Clear pixels of width x height given to draw on a context at scale,
    // whose user space lands on them through placed. False, keeping
    // nothing, when no such surface can be made.
    bool redraw(int width, int height, double scale, const cairo_matrix_t& placed,
                const std::function<void(CGContext&)>& draw);

    // Whole pixels of the kept surface.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Clears the boxes of the kept pixels and lets draw paint them again, as
    // redraw does, clipped to them; the pixels outside stay. False when
    // nothing is kept.
    bool redrawPart(const std::vector<Box>& boxes, double scale, const cairo_matrix_t& placed,
                    const std::function<void(CGContext&)>& draw);

private:
    cairo_surface_t* m_surface = nullptr;
};

} // namespace platform
