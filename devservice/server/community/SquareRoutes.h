#pragma once

#include <httplib.h>

namespace devservice {

class DevService;

// The square on the API host: the home's works lists, the newest works, the
// square of a region, the friends' feed and its delete (one's own items
// only), positions and the nearby users and works (nearest first), and the
// super stars on the pay host.
class SquareRoutes {
public:
    static void install(DevService& service);
    // The works placed nearest a point, 20 a page, with their distance in metres.
    static void nearbyWorks(DevService& service, const httplib::Request& request,
                            httplib::Response& response);
};

} // namespace devservice
