#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace platform {

// One generic-password item of the keychain stand-in, by its service name:
// a JSON dictionary read and written whole.
class KeychainItem {
public:
    explicit KeychainItem(std::string service) : m_service(std::move(service)) {}

    const std::string& service() const { return m_service; }
    std::optional<nlohmann::json> read() const;
    bool write(const nlohmann::json& dictionary) const;
    bool reset() const;

private:
    std::string m_service;
};

} // namespace platform
