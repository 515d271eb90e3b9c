#pragma once

namespace devservice {

class DevService;

// The statistics server's "/belto.pl" and the log server's "/music.yl":
// both take what the client sends (the request log keeps it) and answer 200.
class StatisticsRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
