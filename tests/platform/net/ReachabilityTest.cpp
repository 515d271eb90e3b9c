/*
 * Checks how a set of network interfaces becomes one status number: 0 when none is usable, 1 when
 * a mobile or dial-up link is the best there is, 2 for a wired or wireless link or a loopback that
 * counts. The first test passes hand-built lists to the static function. The second gives an
 * object a lister that reads a local variable, so assigning to that variable stands for a change
 * of network.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

using platform::NetworkInterface;
using platform::Reachability;

namespace {

// The defaults describe a usable interface, so a case only has to clear the flag it is about.
NetworkInterface up(std::string name, bool loopback = false) {
    return {std::move(name), true, true, loopback, true};
}

struct Case {
    const char* what;
    std::vector<NetworkInterface> interfaces;
    bool loopbackCounts;
    int expected;
};

} // namespace

TEST(Reachability, statusFollowsTheInterfacesThatAreUpWithAnAddress) {
    NetworkInterface down = up("eth0");
    down.running = false;
    NetworkInterface noAddress = up("wlan0");
    noAddress.hasAddress = false;
    const Case cases[] = {
        {"nothing at all", {}, false, 0},
        {"only loopback", {up("lo", true)}, false, 0},
        {"loopback when the service lives on it", {up("lo", true)}, true, 2},
        {"an interface that is not running", {down}, false, 0},
        {"an interface without an address", {noAddress}, false, 0},
        {"a mobile link", {up("wwan0")}, false, 1},
        {"a dial-up link", {up("ppp0")}, false, 1},
        {"a wired link", {up("eth0")}, false, 2},
        {"mobile and wireless together", {up("wwan0"), up("wlan0")}, false, 2},
        {"a mobile link and loopback that counts", {up("ppp0"), up("lo", true)}, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reachability::statusOf(c.interfaces, c.loopbackCounts), c.expected) << c.what;
}

TEST(Reachability, asksItsInterfaceListerEveryTime) {
    std::vector<NetworkInterface> current;
    Reachability reachability([&] { return current; });
    EXPECT_EQ(reachability.currentReachabilityStatus(), 0);
    // The lister captures this variable by reference; a status remembered from the first call
    // would still be 0 here.
    current = {up("wwan0")};
    EXPECT_EQ(reachability.currentReachabilityStatus(), 1);
    current = {up("lo", true)};
    reachability.setLoopbackCountsAsReachable(true);
    EXPECT_EQ(reachability.currentReachabilityStatus(), 2);
}
