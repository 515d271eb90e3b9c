#pragma once

#include <memory>

namespace platform {

class WindowHost;

// The host the app runs with: a desktop window where a display exists, else
// (or with LYRANO_HEADLESS=1) the offscreen host. The SDL host also becomes the
// main run loop's event source.
class WindowHostFactory {
public:
    static std::shared_ptr<WindowHost> createDefault();
};

} // namespace platform
