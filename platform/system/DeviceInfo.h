#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the device says about itself: its model, its system's version, the
// hardware address of a network interface and the per-vendor identifier.
class DeviceInfo {
public:
    using HardwareAddress = std::array<uint8_t, 6>;

    struct Interface {
        std::string name;
        HardwareAddress address{};
        bool loopback = false;
    };

    // The DMI product name, or the build's constant when there is none.
    static std::string model();
    // VERSION_ID of os-release (else its VERSION, else "").
    static std::string systemVersion();
    // The address of the named interface. "en0", the phone's Wi-Fi, stands for
    // the first interface that is not a loopback and has a non-zero address.
    static std::optional<HardwareAddress> hardwareAddress(const std::string& interfaceName);
    // An upper-case UUID made once and kept under Library.
    static std::string identifierForVendor();

    // The packet-level interfaces from getifaddrs, in the system's order.
    static std::vector<Interface> interfaces();

    // Tests put their own sources in place; empty values restore the system's.
    static void setInterfacesForTesting(std::function<std::vector<Interface>()> source);
    static void setSystemFilesForTesting(std::string dmiProductName, std::string osRelease);

    static constexpr const char* kDefaultModel = "Linux-PC";
};

} // namespace platform
