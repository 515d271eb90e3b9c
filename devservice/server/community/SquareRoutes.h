#pragma once

namespace devservice {

class DevService;

// The square on the API host: the home's works lists, the newest works, the
// square of a region, the friends' feed and its delete (one's own items
// only), positions and the nearby users and works (nearest first), and the
// super stars on the pay host.
class SquareRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
