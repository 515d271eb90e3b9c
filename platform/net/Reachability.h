#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// One network interface as the reachability rule sees it; several addresses
// of one interface may arrive as several entries of the same name.
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false;
};

// Whether the internet can be reached, from the interfaces of the machine:
// kNotReachable, kViaWWAN when only a mobile link (wwan*, ppp*) is up, and
// kViaWiFi for any other running interface with an address. Loopback counts
// as kViaWiFi only when told so, for a service that lives on this machine.
class Reachability {
public:
    static constexpr int kNotReachable = 0;
    static constexpr int kViaWWAN = 1;
    static constexpr int kViaWiFi = 2;

    using InterfaceLister = std::function<std::vector<NetworkInterface>()>;

    explicit Reachability(InterfaceLister lister = systemInterfaces);

    int currentReachabilityStatus() const;
    void setLoopbackCountsAsReachable(bool counts) { m_loopbackCounts = counts; }

    static int statusOf(const std::vector<NetworkInterface>& interfaces, bool loopbackCounts);
    static std::vector<NetworkInterface> systemInterfaces();

private:
    InterfaceLister m_lister;
    bool m_loopbackCounts = false;
};

} // namespace platform
