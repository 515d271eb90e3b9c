#pragma once

#include "platform/ui/WindowHost.h"

#include <cstdint>
#include <memory>

class UIImage;

namespace platform {

// A host without a display: keeps the last frame as an image, takes input only
// by injection and never waits for anything.
class OffscreenWindowHost : public WindowHost {
public:
    ~OffscreenWindowHost() override;
    void present(cairo_surface_t* frame) override;
    bool isOffscreen() const override { return true; }

    // The last presented frame at the screen's scale; none before the first.
    std::shared_ptr<UIImage> frame() const;
    uint64_t presentCount() const { return m_presents; }
    void inject(const InputEvent& event) { deliver(event); }

private:
    // The compositor leaves its surface alone until its next frame, which is
    // presented again, so the copy waits until a frame is asked for: most
    // frames are never looked at.
    cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    mutable std::shared_ptr<UIImage> m_frame;
    uint64_t m_presents = 0;
};

} // namespace platform
