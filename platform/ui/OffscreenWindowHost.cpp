#include "platform/ui/OffscreenWindowHost.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

namespace platform {

void OffscreenWindowHost::present(cairo_surface_t* frame) {
    m_frame = UIImage::imageWithSurfaceCopy(frame, UIScreen::mainScreen().scale());
    ++m_presents;
}

} // namespace platform
