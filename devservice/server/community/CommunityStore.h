#pragma once

#include "devservice/server/ServiceState.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class DevService;

// The community's tables in the stand-in's state file, and what its routes
// share: statements with bound text values, the service's JSON replies and
// the session check of requests that name the user as "userid". The tables
// and seed rows are made on the first use of a state file, so a route never
// meets one without them.
class CommunityStore {
public:
    using Row = std::vector<std::string>;

    using Handler = std::function<void(CommunityStore&, const httplib::Request&, httplib::Response&)>;

    explicit CommunityStore(ServiceState& state) : m_state(state) {}

    static constexpr const char* kApiBase = "/nvl/mobile";

    // Serves path under role with a store of the service's state.
    static void route(DevService& service, const std::string& role, const std::string& path, Handler handler);
    // The same for a path below the main API's base.
    static void apiRoute(DevService& service, const std::string& path, Handler handler) {
        route(service, "api", kApiBase + path, std::move(handler));
    }

    bool execute(const std::string& sql, const std::vector<std::string>& values = {});
    // Each column as text ("" for NULL).
    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& values = {});
    std::string scalar(const std::string& sql, const std::vector<std::string>& values = {},
                       std::string fallback = {});
    int64_t count(const std::string& sql, const std::vector<std::string>& values = {});

    static std::string param(const httplib::Request& request, const char* name);
    static void reply(httplib::Response& response, nlohmann::json body);
    static void refuse(httplib::Response& response, int status, const std::string& text);
    // The uid named by uidKey when it goes with a live "sid"; otherwise
    // answers 1002 and gives nothing.
    std::optional<std::string> sessionUser(const httplib::Request& request, httplib::Response& response,
                                           const char* uidKey = "uid");
    // Seconds since 1970.
    static int64_t now();
    // A stored picture path as the whole address on the picture host, as
    // every answer names pictures; a row without a picture keeps "", and a
    // stored whole address stays as it is.
    static std::string pictureAddress(const DevService& service, const std::string& path);
    // A user's wealth and popularity levels as SQL over the user id expression uid, the same on
    // every screen: the live rooms' record of the user, else the profile's level for both, else
    // the first level, which every user starts at.
    static std::string richLevelSql(const std::string& uid);
    static std::string hotLevelSql(const std::string& uid);
    // A user's picture path as SQL over the user id expression uid, one rule for every answer that
    // shows a user, so that the user looks the same on every screen: the profile's picture, else
    // the one the picture host draws for the user.
    static std::string userPictureSql(const std::string& uid);
    // The same as the whole address on the picture host.
    std::string userPicture(const DevService& service, const std::string& uid);
    // The id (0 without one) and badge ("" without one) of the family the user belongs to, as SQL over
    // the user id expression uid: every answer that names a user's family names the same.
    static std::string familyIdSql(const std::string& uid);
    static std::string familyBadgeSql(const std::string& uid);

private:
    ServiceState& m_state;
};

} // namespace devservice
