#pragma once

#include <string>

namespace devservice {

// Why the stand-in could not listen on a loopback port, for the one line it
// stops with: the system's reason, and when the port is taken, whether a
// stand-in holds it and under which pid, so the user knows what to stop.
class BindFailure {
public:
    // "cannot bind 127.0.0.1:18620: ..." for a port that bind() refused.
    static std::string describe(const std::string& address, int port);
    // The pid of the process listening on the loopback TCP port, or 0 when
    // none is known (or it belongs to another user).
    static int listenerPid(int port);
};

} // namespace devservice
