#pragma once

#include <string>

struct sqlite3;

namespace devservice {

class DevService;

// The families' routes on the API host and their dividend routes on the pay
// host, answering from the state file. Every key, session and role is checked
// here as the family server checks it; a refused action changes nothing and
// answers the status that names the case.
class FamilyRoutes {
public:
    static void install(DevService& service);
    // Families 1 (leader 20001, deputy 20002, members 10001 and 20003) and 2
    // (leader 20003), with a pool, posts and a comment.
    static void seed(sqlite3* db);
    // The service's review of a family waiting for it: active from now on.
    static bool approveFamily(DevService& service, int64_t fid);
};

} // namespace devservice
