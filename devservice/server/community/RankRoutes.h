#pragma once

namespace devservice {

class DevService;

// The rankings, computed from the stored gifts and plays: users by wealth
// (coins given) and popularity (gifts received and plays of their works) on
// the pay host, each with its board home, period lists and a user's own
// figures; works by plays and gifts on the API host.
class RankRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
