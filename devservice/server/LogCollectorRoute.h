#pragma once

namespace devservice {

class DevService;

// The log collector, which receives the URLs that met an expired login and
// tells the client whether to keep sending them.
class LogCollectorRoute {
public:
    static void install(DevService& service);
};

} // namespace devservice
