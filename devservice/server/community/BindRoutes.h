#pragma once

#include <cstdint>

namespace devservice {

class DevService;

// Binding a mobile number on the API host: "UserBind" type get answers the
// bound number; type set checks the number, then the code and tm that the
// login host's bind text message sent for it (kept in sms_codes), and that
// no other account holds the number, before binding it.
class BindRoutes {
public:
    static constexpr int kBadPhone = 203;
    static constexpr int kCodeExpired = 204;
    static constexpr int kWrongCode = 205;
    static constexpr int kWrongTm = 206;
    static constexpr int kBoundElsewhere = 300;
    // How long a sent code may be used.
    static constexpr int64_t kCodeLifeSeconds = 600;

    static void install(DevService& service);
};

} // namespace devservice
