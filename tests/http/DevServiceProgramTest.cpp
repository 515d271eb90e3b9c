// The stand-in program as a developer starts it, with the profile the app
// ships: the app's signed requests must pass its checks. Only the ports are
// moved to free ones, so the test never collides with a stand-in already
// running on the machine.
#include "base/ServiceProfile.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int freeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The shipped profile with every port it names replaced by a free one.
std::string profileOnFreePorts(const std::string& folder) {
    std::ifstream shipped(ServiceProfile::defaultPath());
    auto profile = nlohmann::json::parse(shipped);
    std::map<int, int> moved;
    for (auto& [name, role] : profile["roles"].items()) {
        int port = role["port"];
        if (!moved.count(port))
            moved[port] = freeLoopbackPort();
        role["port"] = moved[port];
    }
    std::string path = folder + "/profile.json";
    std::ofstream(path) << profile.dump(2);
    return path;
}

// lyrano-devservice running as a child; stopped with SIGTERM.
class StandInProgram {
public:
    StandInProgram(const std::string& profile, const std::string& state) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = LYRANO_DEVSERVICE_PROGRAM;
        const char* argv[] = {program.c_str(), "--profile", profile.c_str(), "--state", state.c_str(), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_output = out[0];
    }

    ~StandInProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }

    // The effective profile the program names once it serves; empty when it
    // does not come up in time.
    std::string effectiveProfile() {
        std::string text;
        pollfd ready{m_output, POLLIN, 0};
        while (m_pid > 0 && text.find('\n') == std::string::npos && poll(&ready, 1, 30000) > 0) {
            char buffer[512];
            ssize_t got = read(m_output, buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        const std::string marker = "effective profile ";
        auto at = text.find(marker);
        auto end = text.find('\n', at);
        if (at == std::string::npos || end == std::string::npos)
            return {};
        return text.substr(at + marker.size(), end - at - marker.size());
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

TEST(DevServiceProgram, acceptsASignedGetOfTheShippedProfile) {
    std::string folder = platform::Sandbox::tmp() + "/program";
    std::filesystem::create_directories(folder);
    StandInProgram program(profileOnFreePorts(folder), folder + "/state");
    std::string effective = program.effectiveProfile();
    ASSERT_FALSE(effective.empty());
    std::ifstream effectiveFile(effective);
    auto served = nlohmann::json::parse(effectiveFile);
    auto wrongConstant = served;
    wrongConstant["constants"]["sign_constant"] = "not-the-shared-one";
    VLBaseUrlUtil::setInTestMode(false);
    auto& manager = VLHTTPManager::defaultManager();

    struct Case {
        const nlohmann::json& profile;
        std::string role;
        bool accepted; // past the checks, the program has no route there: HTTP 404
    };
    const Case cases[] = {
        {served, "api", true},
        {served, "pay", true},
        {wrongConstant, "api", false},
    };
    for (const auto& c : cases) {
        ServiceProfile::setCurrent(ServiceProfile::fromText(c.profile.dump()));
        manager.resetForTesting();
        std::string url = c.role == "api" ? VLBaseUrlUtil::getServiceHostURL() + "/Probe"
                                          : VLBaseUrlUtil::getBeltoPayHostURL() + "/probe";
        std::string reply;
        int64_t errorCode = 0;
        bool done = false;
        manager.GetRequest(
            url, {{"key", "中 x"}}, [&](const std::string& text) { reply = text, done = true; },
            [&](const NSErrorPtr& error) { errorCode = error ? error->code : -1, done = true; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 30)) << url;
        if (c.accepted) {
            EXPECT_EQ(errorCode, VLHTTPManager::kBadReplyCode) << url << " " << reply;
        } else {
            auto body = nlohmann::json::parse(reply, nullptr, false);
            EXPECT_EQ(body.value("status", -1), 1009) << url << " " << reply;
        }
    }
    manager.resetForTesting();
    ServiceProfile::reload();
}

} // namespace
