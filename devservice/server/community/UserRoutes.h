#pragma once

namespace devservice {

class DevService;

// The user domain: search and recommended users, the batch follow, the
// profile (nickname and signature checked as the service checks them) and
// region, avatar and album uploads (Base64 pictures, decoded, checked to be
// pictures, stored and served back), album lists and deletes (own pictures
// only), a user's home information, and the password change on the
// account-zone host.
class UserRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
