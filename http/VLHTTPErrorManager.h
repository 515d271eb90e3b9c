#pragma once

#include "platform/foundation/NSError.h"

#include <cstdint>
#include <optional>
#include <string>

// Turns a failed reply into what the user sees: a HUD, a tip alert or
// nothing, by status first and then by request kind; and ends the login when
// the service says the session expired. Main queue.
class VLHTTPErrorManager {
public:
    static constexpr int kSilentKind = 91;

    static void parseError(int64_t status, const std::optional<std::string>& domain, int urlType,
                           const std::string& urlStr);
    // Only logs; the screens decide what to show for transport failures.
    static void parseHTTPError(const NSErrorPtr& error);
    static void showTipAlertView(const std::string& text);
};
