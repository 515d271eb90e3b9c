#pragma once

namespace devservice {

class DevService;

// Every route of the community: works, users, follows, tasks and matches,
// messages and notices, the square, the rankings and a song's top works.
class CommunityRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
