/*
 * Chooses the window host from environment variables and falls back to the offscreen one when SDL
 * yields no window.
 */
#include "platform/ui/WindowHostFactory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/SdlWindowHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

std::shared_ptr<WindowHost> WindowHostFactory::createDefault() {
    const char* headless = std::getenv("LYRANO_HEADLESS");
    // Being set is enough here, even to an empty value, whereas LYRANO_HEADLESS must equal "1"
    // exactly.
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    if ((headless && std::string(headless) == "1") || !display)
        return std::make_shared<OffscreenWindowHost>();
    std::string error;
    auto sdl = SdlWindowHost::create(0, &error);
    if (!sdl) {
        std::fprintf(stderr, "no window (%s); running headless\n", error.c_str());
        return std::make_shared<OffscreenWindowHost>();
    }
    // Offscreen returns come earlier and leave the event source as it was.
    RunLoop::main().setEventSource(sdl);
    return sdl;
}

} // namespace platform
