#pragma once

namespace devservice {

class DevService;

// Every route of the community: works, users, follows, tasks and matches,
// messages and notices, the square and the rankings.
class CommunityRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
