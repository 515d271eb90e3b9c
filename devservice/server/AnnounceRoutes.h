#pragma once

#include <string>

namespace devservice {

class DevService;

// The announcements to all users, newest first, from the stand-in's state.
class AnnounceRoutes {
public:
    static void install(DevService& service);

    static void clearAnnouncements(DevService& service);
};

} // namespace devservice
