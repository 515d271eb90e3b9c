#pragma once

#include <string>

namespace testing_support {

// A loopback TCP port that nothing listens on at the moment.
int freeLoopbackPort();

// Writes folder/profile.json: the bundled service profile with every port it
// names moved to a free one, so that a stand-in program started on it never
// collides with one already running on the machine. Returns its path.
std::string profileOnFreePorts(const std::string& folder);

// The port of a role of the profile file; 0 when it names none.
int profilePort(const std::string& profile, const std::string& role);

// True when a program accepts connections on the loopback port.
bool loopbackPortListening(int port);

} // namespace testing_support
