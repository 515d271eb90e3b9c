#include "platform/ui/KeptPixels.h"

#include "platform/graphics/CGContext.h"

#include <cairo.h>

#include <cstring>

namespace platform {

KeptPixels::~KeptPixels() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

bool KeptPixels::redraw(int width, int height, double scale, const cairo_matrix_t& placed,
                        const std::function<void(CGContext&)>& draw) {
    if (!m_surface || cairo_image_surface_get_width(m_surface) != width ||
        cairo_image_surface_get_height(m_surface) != height) {
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_surface);
            m_surface = nullptr;
            return false;
        }
    } else {
        cairo_surface_flush(m_surface);
        std::memset(cairo_image_surface_get_data(m_surface), 0,
                    static_cast<size_t>(cairo_image_surface_get_stride(m_surface)) * height);
        cairo_surface_mark_dirty(m_surface);
    }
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

} // namespace platform
