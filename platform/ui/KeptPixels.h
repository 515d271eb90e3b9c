#pragma once

#include <cstdint>
#include <functional>
#include <cstddef>
#include <memory>
#include <vector>

class CGContext;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace platform {

// Device pixels a layer's drawing is kept in between frames. The memory is
// kept too while the pixels change size or move: a screen swiped away shows
// a part of itself a pixel taller or narrower on each frame, and fresh
// memory for each would be touched page by page again.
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

    // The kept pixels become width x height, pixel (x, y) holding what pixel
    // (x + dx, y + dy) held; the pixels that held nothing before are left
    // for a redrawPart. False, keeping nothing, when nothing is kept or no
    // room can be made.
    bool shift(int dx, int dy, int width, int height);

private:
    // Room for width x height pixels, keeping none of the old ones.
    bool reserve(int width, int height);
    // The surface over the first width x height pixels of the room.
    bool wrap(int width, int height);
    void release();

    std::unique_ptr<uint32_t[]> m_room;
    size_t m_capacity = 0; // pixels
    int m_roomWidth = 0, m_roomHeight = 0; // the room's rows are m_roomWidth pixels apart
    cairo_surface_t* m_surface = nullptr;
};

} // namespace platform
