#pragma once

namespace devservice {

class DevService;

// A family's home information, its members and applicants, joining and
// leaving, the leader's hand-over, the name and badge check, achievements and
// the service's notices on the API host.
class FamilyMembershipRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
