/*
 * Loads a service profile through ServiceProfile's check and keeps its JSON as the one copy that
 * the getters read and the setters change. roles() rebuilds its list from that JSON on each call,
 * so a port written by setPort shows in the next lookup by host. Nothing here takes a lock or
 * writes to disk.
 */
#include "devservice/server/DevProfile.h"

#include "base/ServiceProfile.h"

#include <algorithm>
#include <cctype>

namespace devservice {

namespace {

std::string lowered(std::string text) {
    // std::tolower is undefined for negative values, so each byte is taken as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// The app's own check, so that both programs refuse a profile in the same words.
std::optional<DevProfile> DevProfile::load(const std::string& path, std::string* error) {
    auto checked = ServiceProfile::fromFile(path);
    if (auto problem = checked->problem(); !problem.empty()) {
        *error = problem;
        return std::nullopt;
    }
    DevProfile profile;
    profile.m_json = checked->json();
    return profile;
}

std::vector<DevProfile::Role> DevProfile::roles() const {
    std::vector<Role> result;
    for (const auto& [name, role] : m_json["roles"].items())
        result.push_back({name, role["scheme"], role["host"], role["port"]});
    return result;
}

std::optional<DevProfile::Role> DevProfile::roleForHost(const std::string& host) const {
    std::string wanted = lowered(host);
    // The match is returned as a copy, since the list from roles() is gone once the loop ends.
    for (auto& role : roles())
        if (lowered(role.host) == wanted)
            return role;
    return std::nullopt;
}

// An absent name gives an empty string. A constant that is not a string comes back as its JSON
// text, so the number 5 reads "5".
std::string DevProfile::constant(const std::string& name) const {
    const auto& constants = m_json.value("constants", nlohmann::json::object());
    auto found = constants.find(name);
    if (found == constants.end())
        return {};
    return found->is_string() ? found->get<std::string>() : found->dump();
}

void DevProfile::setPort(const std::string& role, int port) {
    m_json["roles"][role]["port"] = port;
    // Work addresses name the media CDN by this base; it must follow the role's port.
    auto& constants = m_json["constants"];
    if (role == "media" && constants.is_object() && constants.contains("media_cdn_base")) {
        const auto& media = m_json["roles"]["media"];
        constants["media_cdn_base"] =
            media.value("scheme", "http") + "://" + media.value("host", "") + ":" + std::to_string(port);
    }
}

void DevProfile::setConstant(const std::string& name, const std::string& value) {
    m_json["constants"][name] = value;
}

void DevProfile::setCaBundle(const std::string& path) {
    m_json["ca_bundle"] = path;
}

} // namespace devservice
