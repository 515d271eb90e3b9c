#include "support/FreePorts.h"

#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

// Ports below the kernel's ephemeral range: a port picked from that range can
// be handed to some program's outgoing connection before the stand-in that
// was meant to listen on it binds it.
int freeLoopbackPort() {
    static std::mt19937 pick(std::random_device{}());
    // Stays 32768 when the file cannot be opened, which gives candidates from 10000 to 32767.
    int firstEphemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstEphemeral;
    // The max keeps the upper bound above the lower one, which the distribution requires: with an
    // ephemeral range starting at 1024 it picks from 10000 to 10001.
    std::uniform_int_distribution<int> below(10000, std::max(10001, firstEphemeral - 1));
    for (int attempt = 0; attempt < 200; ++attempt) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        int port = below(pick);
        sockaddr_in address = loopback(port);
        bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (free)
            return port;
    }
    return -1;
}

std::string profileOnFreePorts(const std::string& folder) {
    std::ifstream shipped(platform::Sandbox::bundleResources() + "/service-profile.json");
    auto profile = nlohmann::json::parse(shipped);
    // Old port to new port, so roles that shared a port in the bundled profile still share one
    // after the move.
    std::map<int, int> moved;
    for (auto& [name, role] : profile["roles"].items()) {
        int port = role["port"];
        if (!moved.count(port))
            moved[port] = freeLoopbackPort();
        role["port"] = moved[port];
    }
    // The live rooms' chat server listens on a port of its own, and so does the streams' relay.
    profile["constants"]["live_chat_address"] = "127.0.0.1:" + std::to_string(freeLoopbackPort());
    std::string streams = profile["constants"].value("live_stream_base", "");
    const auto hostEnd = streams.find(':', streams.find("://") + 3);
    const auto pathStart = streams.find('/', hostEnd);
    if (hostEnd != std::string::npos && pathStart != std::string::npos)
        profile["constants"]["live_stream_base"] =
            streams.substr(0, hostEnd + 1) + std::to_string(freeLoopbackPort()) + streams.substr(pathStart);
    std::string path = folder + "/profile.json";
    std::ofstream(path) << profile.dump(2);
    return path;
}

int profilePort(const std::string& profile, const std::string& role) {
    std::ifstream file(profile);
    try {
        // A missing file, broken JSON, an unknown role and a port of the wrong type all throw a
        // json exception, and so all give 0.
        return nlohmann::json::parse(file).at("roles").at(role).at("port").get<int>();
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
}

bool loopbackPortListening(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

} // namespace testing_support
