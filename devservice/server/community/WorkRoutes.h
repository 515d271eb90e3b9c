#pragma once

namespace devservice {

class DevService;

// The works domain on the API host: a work's base and detail, the works
// list, delete (the owner only), the share check and share report, the play
// log (one play per device and work), reports, and comments (add, reply,
// delete by the comment's author or the work's owner, list and barrage).
class WorkRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
