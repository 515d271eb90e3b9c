#include "platform/ui/KeptPixels.h"

#include "platform/graphics/CGContext.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace platform {

namespace {

// Room made for a growing drawing is this much larger on each side, so that
// a part that grows a pixel a frame finds it already made.
int withSlack(int pixels) {
    return pixels + std::max(32, pixels / 8);
}

// Room more than this many times what a drawing needs is not kept for it.
constexpr size_t kMostUnused = 4;

// A room given back is kept for the next drawing that needs as much: a
// screen swiped away is drawn upright again at each swipe, and fresh memory
// is touched page by page on its first frame (on a virtual machine a
// screenful of pages costs more than drawing it).
struct SpareRoom {
    std::mutex mutex;
    std::unique_ptr<uint32_t[]> room;
    size_t capacity = 0;
};

SpareRoom& spareRoom() {
    static auto* spare = new SpareRoom();
    return *spare;
}

// The room kept, if it holds at least pixels and at most kMostUnused times as many.
std::unique_ptr<uint32_t[]> takeSpareRoom(size_t pixels, size_t& capacity) {
    SpareRoom& spare = spareRoom();
    std::lock_guard lock(spare.mutex);
    if (!spare.room || spare.capacity < pixels || spare.capacity > kMostUnused * pixels)
        return nullptr;
    capacity = std::exchange(spare.capacity, 0);
    return std::move(spare.room);
}

// Keeps the larger of the room and the one kept.
void giveBackRoom(std::unique_ptr<uint32_t[]> room, size_t capacity) {
    SpareRoom& spare = spareRoom();
    std::lock_guard lock(spare.mutex);
    if (capacity > spare.capacity) {
        spare.room = std::move(room);
        spare.capacity = capacity;
    }
}

} // namespace

KeptPixels::~KeptPixels() {
    release();
}

void KeptPixels::release() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    if (m_room)
        giveBackRoom(std::move(m_room), m_capacity);
    m_capacity = 0;
    m_roomWidth = m_roomHeight = 0;
}

bool KeptPixels::reserve(int width, int height) {
    const auto pixels = [](int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h); };
    // Room kept for a drawing that shrank far is given back.
    if (width <= m_roomWidth && height <= m_roomHeight &&
        pixels(m_roomWidth, m_roomHeight) <= kMostUnused * pixels(withSlack(width), withSlack(height)))
        return true;
    release();
    const int roomWidth = withSlack(width), roomHeight = withSlack(height);
    m_room = takeSpareRoom(pixels(roomWidth, roomHeight), m_capacity);
    if (!m_room) {
        m_capacity = pixels(roomWidth, roomHeight);
        m_room.reset(new (std::nothrow) uint32_t[m_capacity]);
    }
    if (!m_room) {
        m_capacity = 0;
        return false;
    }
    m_roomWidth = roomWidth;
    m_roomHeight = roomHeight;
    return true;
}

bool KeptPixels::wrap(int width, int height) {
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_room.get()),
                                                    CAIRO_FORMAT_ARGB32, width, height, m_roomWidth * 4);
    if (cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS)
        return true;
    release();
    return false;
}

bool KeptPixels::redraw(int width, int height, double scale, const cairo_matrix_t& placed,
                        const std::function<void(CGContext&)>& draw) {
    if (width <= 0 || height <= 0 || !reserve(width, height) || !wrap(width, height))
        return false;
    for (int y = 0; y < height; ++y)
        std::memset(m_room.get() + static_cast<size_t>(y) * static_cast<size_t>(m_roomWidth), 0,
                    static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(m_surface);
    {
        CGContext context(m_surface, scale);
        cairo_set_matrix(context.cairo(), &placed);
        draw(context);
    }
    cairo_surface_flush(m_surface);
    return true;
}

bool KeptPixels::redrawPart(const std::vector<Box>& boxes, double scale, const cairo_matrix_t& placed,
                            const std::function<void(CGContext&)>& draw) {
    if (!m_surface)
        return false;
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(m_surface));
    for (const Box& box : boxes)
        for (int y = box.y; y < box.y + box.height; ++y)
            std::memset(data + static_cast<size_t>(y) * stride + static_cast<size_t>(box.x) * 4, 0,
                        static_cast<size_t>(box.width) * 4);
    cairo_surface_mark_dirty(m_surface);
    {
        CGContext context(m_surface, scale);
        cairo_t* cr = context.cairo();
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (const Box& box : boxes)
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
        cairo_set_matrix(cr, &placed);
        draw(context);
    }
    cairo_surface_flush(m_surface);
    return true;
}

// Rows move in place, in the order that reads each before it is written
// over; a room too small for the new size is made anew and the rows copied.
bool KeptPixels::shift(int dx, int dy, int width, int height) {
    if (!m_surface || width <= 0 || height <= 0)
        return false;
    cairo_surface_flush(m_surface);
    const int oldWidth = cairo_image_surface_get_width(m_surface),
              oldHeight = cairo_image_surface_get_height(m_surface);
    const int x0 = std::max(0, -dx), x1 = std::min(width, oldWidth - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(height, oldHeight - dy);
    const size_t oldStride = static_cast<size_t>(m_roomWidth);
    // The old room, when a larger one is made: given back once its rows are copied.
    std::unique_ptr<uint32_t[]> old;
    size_t oldCapacity = 0;
    if (width > m_roomWidth || height > m_roomHeight) {
        cairo_surface_destroy(std::exchange(m_surface, nullptr));
        old = std::move(m_room);
        oldCapacity = std::exchange(m_capacity, 0);
        m_roomWidth = m_roomHeight = 0;
        if (!reserve(width, height)) {
            giveBackRoom(std::move(old), oldCapacity);
            return false;
        }
    }
    const uint32_t* from = old ? old.get() : m_room.get();
    const size_t stride = static_cast<size_t>(m_roomWidth);
    auto moveRow = [&](int y) {
        std::memmove(m_room.get() + static_cast<size_t>(y) * stride + static_cast<size_t>(x0),
                     from + static_cast<size_t>(y + dy) * oldStride + static_cast<size_t>(x0 + dx),
                     static_cast<size_t>(x1 - x0) * 4);
    };
    if (x1 > x0 && (dx != 0 || dy != 0 || old)) {
        if (dy >= 0)
            for (int y = y0; y < y1; ++y)
                moveRow(y);
        else
            for (int y = y1 - 1; y >= y0; --y)
                moveRow(y);
    }
    if (old)
        giveBackRoom(std::move(old), oldCapacity);
    return wrap(width, height);
}

} // namespace platform
