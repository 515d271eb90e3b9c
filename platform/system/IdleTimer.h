#pragma once

#include <atomic>

namespace platform {

// Whether the screen may dim and sleep while the user does nothing. The
// application object owns this flag on a phone; here it is one process-wide
// value that recorders and players switch.
class IdleTimer {
public:
    static void setDisabled(bool disabled) { s_disabled.store(disabled); }
    static bool isDisabled() { return s_disabled.load(); }

private:
    static inline std::atomic<bool> s_disabled{false};
};

} // namespace platform
