/*
 * Answers questions about the machine from system files, the network interface list and a stored
 * identifier. The file paths and the interface source sit in one shared, mutex-guarded record that
 * tests can replace; readers copy what they need under the lock and do the slow work after
 * releasing it. The vendor identifier is the exception: it is made on first use, kept in a private
 * file, and guarded by a mutex of its own for the whole read and write.
 */
#include "platform/system/DeviceInfo.h"

#include "platform/foundation/Sandbox.h"
#include "platform/system/PrivateFile.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>

namespace platform {

namespace {

struct Sources {
    std::mutex mutex;
    std::function<std::vector<DeviceInfo::Interface>()> interfaces;
    std::string dmiProductName = "/sys/class/dmi/id/product_name";
    std::string osRelease = "/etc/os-release";
};

Sources& sources() {
    static Sources s;
    return s;
}

// A file that cannot be opened gives an empty line, which model() takes as its cue for the default
// name.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// The value of KEY=value or KEY="value" in an os-release file.
std::string releaseValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Position 0 and the "=" make the whole key match, so looking for VERSION does not stop at
        // a VERSION_ID line.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        // The size test keeps a lone quote mark, which is both front and back, from making size()
        // - 2 wrap around. "22.04" in quotes becomes 22.04.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::vector<DeviceInfo::Interface> systemInterfaces() {
    std::vector<DeviceInfo::Interface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface can appear once per address family, and some entries have no address at
        // all. The packet family carries the hardware address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        DeviceInfo::Interface interface;
        interface.name = entry->ifa_name ? entry->ifa_name : "";
        interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // A hardware address of another length is left as zeros, so the "en0" lookup passes over
        // it.
        if (link->sll_halen == 6)
            std::copy(link->sll_addr, link->sll_addr + 6, interface.address.begin());
        found.push_back(interface);
    }
    freeifaddrs(list);
    return found;
}

std::string newUuid() {
    std::random_device random;
    std::array<uint8_t, 16> bytes{};
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 digits, 4 dashes and the closing null make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Accepts just the form newUuid() writes: groups of 8, 4, 4, 4 and 12 upper-case digits.
// Lower-case text is refused, and the version and variant digits are not looked at.
bool isUuid(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = text[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

std::string DeviceInfo::model() {
    std::string path;
    {
        std::lock_guard lock(sources().mutex);
        path = sources().dmiProductName;
    }
    std::string name = firstLine(path);
    return name.empty() ? kDefaultModel : name;
}

std::string DeviceInfo::systemVersion() {
    std::string path;
    {
        std::lock_guard lock(sources().mutex);
        path = sources().osRelease;
    }
    std::string version = releaseValue(path, "VERSION_ID");
    return version.empty() ? releaseValue(path, "VERSION") : version;
}

std::vector<DeviceInfo::Interface> DeviceInfo::interfaces() {
    std::function<std::vector<Interface>()> source;
    {
        std::lock_guard lock(sources().mutex);
        source = sources().interfaces;
    }
    // The source runs without the lock, so it may itself call the setters here.
    return source ? source() : systemInterfaces();
}

std::optional<DeviceInfo::HardwareAddress> DeviceInfo::hardwareAddress(const std::string& interfaceName) {
    const HardwareAddress zero{};
    for (const auto& interface : interfaces()) {
        // The non-zero rule holds for "en0" alone; an interface asked for by its own name is
        // returned even when its address is all zeros.
        bool wanted = interfaceName == "en0" ? !interface.loopback && interface.address != zero
                                             : interface.name == interfaceName;
        if (wanted)
            return interface.address;
    }
    return std::nullopt;
}

std::string DeviceInfo::identifierForVendor() {
    // One maker at a time, so two first calls cannot store two identifiers.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string path = Sandbox::library() + "/Device/identifierForVendor";
    // A missing or damaged identifier is replaced by a new one, so the text must be checked before
    // it is returned.
    if (auto stored = PrivateFile::read(path); stored && isUuid(*stored))
        return *stored;
    std::string made = newUuid();
    PrivateFile::write(path, made);
    return made;
}

void DeviceInfo::setInterfacesForTesting(std::function<std::vector<Interface>()> source) {
    std::lock_guard lock(sources().mutex);
    sources().interfaces = std::move(source);
}

void DeviceInfo::setSystemFilesForTesting(std::string dmiProductName, std::string osRelease) {
    std::lock_guard lock(sources().mutex);
    sources().dmiProductName =
        dmiProductName.empty() ? "/sys/class/dmi/id/product_name" : std::move(dmiProductName);
    sources().osRelease = osRelease.empty() ? "/etc/os-release" : std::move(osRelease);
}

} // namespace platform
