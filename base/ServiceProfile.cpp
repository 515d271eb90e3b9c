#include "base/ServiceProfile.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

using platform::Json;

namespace {

std::mutex g_mutex;
std::shared_ptr<const ServiceProfile> g_current;

} // namespace

std::string ServiceProfile::Host::base() const {
    if (host.empty())
        return {};
    bool defaultPort = port == 0 || (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    return scheme + "://" + host + (defaultPort ? "" : ":" + std::to_string(port));
}

std::shared_ptr<const ServiceProfile> ServiceProfile::current() {
    std::lock_guard lock(g_mutex);
    if (!g_current)
        g_current = fromFile(defaultPath());
    return g_current;
}

void ServiceProfile::setCurrent(std::shared_ptr<const ServiceProfile> profile) {
    std::lock_guard lock(g_mutex);
    g_current = std::move(profile);
}

void ServiceProfile::reload() {
    setCurrent(nullptr);
}

std::string ServiceProfile::defaultPath() {
    if (const char* path = std::getenv("LYRANO_SERVICE_PROFILE"); path && *path)
        return path;
    return platform::Sandbox::bundleResources() + "/service-profile.json";
}

std::shared_ptr<ServiceProfile> ServiceProfile::fromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        auto profile = std::make_shared<ServiceProfile>();
        profile->m_error = "cannot open the service profile " + path;
        return profile;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto profile = fromText(text.str());
    if (!profile->m_error.empty())
        profile->m_error = path + ": " + profile->m_error;
    return profile;
}

std::shared_ptr<ServiceProfile> ServiceProfile::fromText(std::string_view text) {
    auto profile = std::make_shared<ServiceProfile>();
    auto parsed = Json::parse(text);
    if (!parsed)
        profile->m_error = "the service profile is not JSON: " + parsed.error;
    else if (!parsed.value->is_object())
        profile->m_error = "the service profile is not a JSON object";
    else
        profile->m_json = std::move(*parsed.value);
    return profile;
}

ServiceProfile::Host ServiceProfile::host(std::string_view role) const {
    const auto& entry = Json::getObject(Json::getObject(m_json, "roles"), role);
    Host result{Json::getString(entry, "scheme"), Json::getString(entry, "host"),
                Json::getInt(entry, "port")};
    if (result.scheme != "http" && result.scheme != "https")
        return {};
    return result;
}

std::map<std::string, std::string> ServiceProfile::resolveMap() const {
    std::map<std::string, std::string> result;
    for (const auto& [host, address] : Json::getObject(m_json, "resolve").items())
        if (auto text = Json::stringValue(address); text && !text->empty())
            result[host] = *text;
    return result;
}

std::string ServiceProfile::caBundle() const {
    return Json::getString(m_json, "ca_bundle");
}

std::string ServiceProfile::constant(std::string_view name) const {
    const auto& constants = Json::getObject(m_json, "constants");
    auto found = constants.find(std::string(name));
    if (found == constants.end())
        return {};
    return Json::stringValue(*found).value_or(std::string());
}

bool ServiceProfile::mapsToLoopback(std::string_view role) const {
    auto resolve = resolveMap();
    auto found = resolve.find(host(role).host);
    if (found == resolve.end())
        return false;
    const std::string& address = found->second;
    return address.rfind("127.", 0) == 0 || address == "::1";
}
