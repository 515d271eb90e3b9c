#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace devservice {

// The service profile as the stand-in reads it: the host roles, the
// host-to-address map and the fixed texts it shares with the client.
class DevProfile {
public:
    struct Role {
        std::string name;
        std::string scheme;
        std::string host;
        int port = 0;
    };

    static std::optional<DevProfile> load(const std::string& path, std::string* error);

    const nlohmann::json& json() const { return m_json; }
    std::vector<Role> roles() const;
    // The role whose host name is host (compared without case), if any.
    std::optional<Role> roleForHost(const std::string& host) const;
    std::string constant(const std::string& name) const;

    void setPort(const std::string& role, int port);
    void setConstant(const std::string& name, const std::string& value);
    void setCaBundle(const std::string& path);

private:
    nlohmann::json m_json;
};

} // namespace devservice
