#pragma once

namespace devservice {

class DevService;

// The download page an invitation links to ("/downRewriteC?s=" on the
// invitation host): it reads its raw query, so a "+" or "/" of the Base64
// survives, decodes the parameters and shows the inviter and the channel.
class InviteRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
