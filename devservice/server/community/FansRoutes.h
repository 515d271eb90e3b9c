#pragma once

namespace devservice {

class DevService;

// Follows on the API host: fans and follows lists, the follow check, follow
// (205 when already following) and unfollow (205 when not following), and
// the fan-contribution rankings computed from the stored gifts.
class FansRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
