#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Where the service lives and what it shares with the client: the scheme,
// host and port of every host role, the host-to-address map, the CA bundle
// to trust, and the fixed texts both sides must agree on (signing constant,
// salts, keys). One JSON file, read by the app and by the stand-in service
// alike. The app reads the bundle's service-profile.json unless
// LYRANO_SERVICE_PROFILE names another file.
class ServiceProfile {
public:
    struct Host {
        std::string scheme;
        std::string host;
        int port = 0;

        // "scheme://host", with ":port" unless it is the scheme's default.
        std::string base() const;
        bool empty() const { return host.empty(); }
    };

    // The profile in force; loaded on first use. Never null: a missing or
    // broken file gives an empty profile whose loadError() says why.
    static std::shared_ptr<const ServiceProfile> current();
    static void setCurrent(std::shared_ptr<const ServiceProfile> profile);
    // Forgets the profile in force so that the next current() reads the file again.
    static void reload();
    static std::string defaultPath();

    static std::shared_ptr<ServiceProfile> fromFile(const std::string& path);
    static std::shared_ptr<ServiceProfile> fromText(std::string_view text);

    // Why the file could not be read as a profile ("service profile FILE: ..."); empty when it could.
    const std::string& loadError() const { return m_error; }
    // Why a program cannot start with this profile: the load error, a role
    // without scheme, host and port, or a role or constant that every start
    // needs missing; empty when it can. The app and the stand-in both refuse a
    // profile at start with this one line, so they say the same.
    std::string problem() const;
    const nlohmann::json& json() const { return m_json; }

    // An empty Host for a role the profile does not name.
    Host host(std::string_view role) const;
    std::string baseUrl(std::string_view role) const { return host(role).base(); }
    const std::map<std::string, std::string>& resolveMap() const { return m_resolve; }
    // Empty: trust the system's bundle.
    std::string caBundle() const;
    // The fixed text by name; empty when absent. Numbers come back in decimal.
    std::string constant(std::string_view name) const;
    // True when the role's host is mapped to a loopback address.
    bool mapsToLoopback(std::string_view role) const;

private:
    static std::shared_ptr<ServiceProfile> parse(std::string_view text, const std::string& path);

    nlohmann::json m_json = nlohmann::json::object();
    // Read once from "resolve": every request applies it.
    std::map<std::string, std::string> m_resolve;
    // Read once from "ca_bundle", for the same reason.
    std::string m_caBundle;
    std::string m_path;
    std::string m_error;
};
