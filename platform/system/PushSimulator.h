#pragma once

#include "platform/ui/UIApplication.h"

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The system's side of a remote notification, as a phone delivers one: the
// user taps it (the app comes forward and is inactive while it receives the
// payload), it arrives while the app runs, or its tap starts the app (the
// payload rides in the launch options). Main thread.
class PushSimulator {
public:
    static void tap(const nlohmann::json& userInfo);
    static void receive(const nlohmann::json& userInfo);
    static UIApplicationLaunchOptions launchOptions(const nlohmann::json& userInfo);
};

} // namespace platform
