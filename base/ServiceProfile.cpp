/*
 * Loads a JSON service profile and answers lookups of hosts, constants and address mappings from
 * it. Loading gives an object even on failure: its JSON then stays an empty object and m_error
 * holds the reason, so lookups come back empty instead of failing. problem() is the stricter check
 * and reports the first fault that rules out a start. The profile in force sits behind one
 * mutex-guarded pointer, which current() fills on demand and setCurrent() and reload() replace.
 */
#include "base/ServiceProfile.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

using platform::Json;

namespace {

// Guards the pointer g_current, not the profile behind it. A caller's shared_ptr keeps an old
// profile alive after it is replaced.
std::mutex g_mutex;
std::shared_ptr<const ServiceProfile> g_current;

// What no start can do without: the host of the API, and the constant every
// request to it is signed with.
constexpr const char* kNeededRoles[] = {"api"};
constexpr const char* kNeededConstants[] = {"sign_constant"};

// An empty path stands for a profile given as text: "service profile text: not a JSON object".
std::string described(const std::string& path, const std::string& reason) {
    return "service profile " + (path.empty() ? std::string("text") : path) + ": " + reason;
}

// The parser's "[json.exception.parse_error.101] parse error at line 3,
// column 5: ..." without the parts that mean nothing to a reader.
std::string parseErrorText(std::string error) {
    const std::string marker = "parse error at ";
    if (auto at = error.find(marker); at != std::string::npos)
        error.erase(0, at + marker.size());
    return error;
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
    // Closes the file on each return path. unique_ptr does not call its deleter on null, so a
    // failed fopen never reaches fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = std::string("cannot open it (") + std::strerror(errno) + ")";
        return false;
    }
    char buffer[8192];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    // On an error text may already hold the part read so far.
    if (std::ferror(file.get())) {
        error = std::string("cannot read it (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

// The port has to be a JSON integer: 443 passes, "443" and 443.0 do not. The test against end()
// must come before the iterator is read.
bool usableRole(const nlohmann::json& role) {
    if (!role.is_object())
        return false;
    auto scheme = Json::getString(role, "scheme");
    auto port = role.find("port");
    return (scheme == "http" || scheme == "https") && !Json::getString(role, "host").empty() &&
           port != role.end() && port->is_number_integer() && *port > 0 && *port < 65536;
}

} // namespace

std::string ServiceProfile::Host::base() const {
    if (host.empty())
        return {};
    bool defaultPort = port == 0 || (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    return scheme + "://" + host + (defaultPort ? "" : ":" + std::to_string(port));
}

std::shared_ptr<const ServiceProfile> ServiceProfile::current() {
    // Held while the file is read too, so that threads racing for the first use load it once and
    // share the same object.
    std::lock_guard lock(g_mutex);
    // fromFile never returns null, so a broken profile is kept as well and the file is not read
    // again until reload().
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
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("LYRANO_SERVICE_PROFILE"); path && *path)
        return path;
    return platform::Sandbox::bundleResources() + "/service-profile.json";
}

std::shared_ptr<ServiceProfile> ServiceProfile::fromFile(const std::string& path) {
    std::string text, error;
    if (readFile(path, text, error))
        return parse(text, path);
    auto profile = std::make_shared<ServiceProfile>();
    profile->m_path = path;
    profile->m_error = described(path, error);
    return profile;
}

std::shared_ptr<ServiceProfile> ServiceProfile::fromText(std::string_view text) {
    return parse(text, {});
}

std::shared_ptr<ServiceProfile> ServiceProfile::parse(std::string_view text, const std::string& path) {
    auto profile = std::make_shared<ServiceProfile>();
    profile->m_path = path;
    auto parsed = Json::parse(text);
    if (!parsed)
        profile->m_error = described(path, "not JSON: " + parseErrorText(parsed.error));
    else if (!parsed.value->is_object())
        profile->m_error = described(path, "not a JSON object");
    else
        profile->m_json = std::move(*parsed.value);
    // Also runs after a failed parse, on the empty object m_json starts as. Addresses that are
    // empty or give no text are left out of the map.
    for (const auto& [host, address] : Json::getObject(profile->m_json, "resolve").items())
        if (auto text = Json::stringValue(address); text && !text->empty())
            profile->m_resolve[host] = *text;
    profile->m_caBundle = Json::getString(profile->m_json, "ca_bundle");
    return profile;
}

std::string ServiceProfile::problem() const {
    if (!m_error.empty())
        return m_error;
    const auto& roles = Json::getObject(m_json, "roles");
    if (!roles.is_object())
        return described(m_path, "no \"roles\" object");
    // Checks each role listed, not just the needed ones, so one malformed extra role is enough to
    // refuse the profile.
    for (const auto& [name, role] : roles.items())
        if (!usableRole(role))
            return described(m_path,
                             "the role \"" + name +
                                 "\" needs a scheme (http or https), a host and a port from 1 to 65535");
    for (const char* role : kNeededRoles)
        if (!roles.contains(role))
            return described(m_path, std::string("no \"") + role + "\" role");
    for (const char* name : kNeededConstants)
        if (!Json::getObject(m_json, "constants").contains(name))
            return described(m_path, std::string("no constant \"") + name + "\"");
    return {};
}

ServiceProfile::Host ServiceProfile::host(std::string_view role) const {
    const auto& entry = Json::getObject(Json::getObject(m_json, "roles"), role);
    Host result{Json::getString(entry, "scheme"), Json::getString(entry, "host"),
                Json::getInt(entry, "port")};
    // Without a usable scheme the whole Host is dropped, so callers need to test only empty().
    if (result.scheme != "http" && result.scheme != "https")
        return {};
    return result;
}

std::string ServiceProfile::caBundle() const {
    return m_caBundle;
}

std::string ServiceProfile::constant(std::string_view name) const {
    const auto& constants = Json::getObject(m_json, "constants");
    auto found = constants.find(std::string(name));
    if (found == constants.end())
        return {};
    return Json::stringValue(*found).value_or(std::string());
}

bool ServiceProfile::mapsToLoopback(std::string_view role) const {
    const auto& resolve = resolveMap();
    auto found = resolve.find(host(role).host);
    if (found == resolve.end())
        return false;
    const std::string& address = found->second;
    return address.rfind("127.", 0) == 0 || address == "::1";
}
