/*
 * Holds a reference to the last presented surface and copies it into an image only when frame() is
 * called, reusing that copy until the next present.
 */
#include "platform/ui/OffscreenWindowHost.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

#include <cairo.h>

namespace platform {

OffscreenWindowHost::~OffscreenWindowHost() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

void OffscreenWindowHost::present(cairo_surface_t* frame) {
    if (frame != m_surface) {
        if (m_surface)
            cairo_surface_destroy(m_surface);
        // The new reference is balanced by the destroy above or in the destructor.
        m_surface = frame ? cairo_surface_reference(frame) : nullptr;
    }
    m_scale = UIScreen::mainScreen().scale();
    // Dropped even when the surface is the same one, as its pixels may have been redrawn.
    m_frame.reset();
    ++m_presents;
}

std::shared_ptr<UIImage> OffscreenWindowHost::frame() const {
    if (!m_frame && m_surface)
        m_frame = UIImage::imageWithSurfaceCopy(m_surface, m_scale);
    return m_frame;
}

} // namespace platform
