/*
 * Reduces a list of network interfaces to one status: every entry is rated by itself and the best
 * rating wins. The list comes from a replaceable lister, by default getifaddrs(), and statusOf()
 * depends on its arguments alone, so the rule can be run on a made-up list.
 */
#include "platform/net/Reachability.h"

#include <algorithm>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

namespace {

bool isMobileLink(const std::string& name) {
    return name.rfind("wwan", 0) == 0 || name.rfind("ppp", 0) == 0;
}

int statusOfOne(const NetworkInterface& interface, bool loopbackCounts) {
    if (!interface.up || !interface.running || !interface.hasAddress)
        return Reachability::kNotReachable;
    if (interface.loopback)
        return loopbackCounts ? Reachability::kViaWiFi : Reachability::kNotReachable;
    return isMobileLink(interface.name) ? Reachability::kViaWWAN : Reachability::kViaWiFi;
}

} // namespace

Reachability::Reachability(InterfaceLister lister) : m_lister(std::move(lister)) {}

int Reachability::currentReachabilityStatus() const {
    return statusOf(m_lister ? m_lister() : std::vector<NetworkInterface>{}, m_loopbackCounts);
}

int Reachability::statusOf(const std::vector<NetworkInterface>& interfaces, bool loopbackCounts) {
    int best = kNotReachable;
    // The constants rise from not reachable (0) over WWAN (1) to WiFi (2), so max picks the better
    // link: ppp0 and eth0 both up give 2.
    for (const auto& interface : interfaces)
        best = std::max(best, statusOfOne(interface, loopbackCounts));
    return best;
}

std::vector<NetworkInterface> Reachability::systemInterfaces() {
    std::vector<NetworkInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        NetworkInterface interface;
        interface.name = entry->ifa_name;
        interface.up = entry->ifa_flags & IFF_UP;
        interface.running = entry->ifa_flags & IFF_RUNNING;
        interface.loopback = entry->ifa_flags & IFF_LOOPBACK;
        // An entry may come without an address, so the pointer is checked before the family is
        // read; only IPv4 and IPv6 count.
        int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        interface.hasAddress = family == AF_INET || family == AF_INET6;
        result.push_back(std::move(interface));
    }
    freeifaddrs(list);
    return result;
}

} // namespace platform
