#pragma once

#include "devservice/server/StateSql.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace devservice {

class DevService;

// One family request on the state connection, and the reads that the family
// routes share: its values, the keys, the caller's role and a family's
// figures as the boards, searches and the family home show them.
class FamilyCall {
public:
    using Json = nlohmann::json;
    using Handler = Json (*)(FamilyCall&);

    FamilyCall(DevService& service, const httplib::Request& request, StateSql& sql)
        : m_service(service), m_request(request), m_sql(sql) {}

    DevService& service() { return m_service; }
    const httplib::Request& request() const { return m_request; }
    StateSql& sql() { return m_sql; }

    // A value of the query, or of the path for the shapes whose values follow
    // the name without "?" ("/GetFamilyInfo&uid=…").
    std::string param(const char* name) const;
    static std::string valueOf(const httplib::Request& request, const char* name);
    int64_t integer(const char* name, int64_t fallback = 0) const;

    static Json answer(int status, Json msg = "");
    // The MD5 key of a salt of the profile followed by two values.
    std::string key(const char* salt, const std::string& first, const std::string& second) const;
    // "leader", "deputy", "elder", "member" or "" for someone outside the family.
    std::string roleOf(const std::string& fid, const std::string& uid);
    // The role as the client numbers it: 1 leader, 2 deputy, 3 elder, 10 member, 0 none.
    static int roleNumber(const std::string& role);
    // The family the user belongs to, or "".
    std::string familyOf(const std::string& uid);
    std::string nameOf(const std::string& uid);
    // The whole address of a user's picture: the profile's, else the one the picture host draws for anyone.
    std::string userPicture(const std::string& uid);
    // The address of the family's picture on the picture host, "" while it has
    // none; it changes with the picture, so a changed picture is fetched anew.
    std::string pictureAddress(const std::string& fid);
    static constexpr const char* kPicturePath = "/familypic/picture";

    // A family's entry of a board or a search: name, badge, level, counts and
    // its heat over the last `seconds` (all its history for 0).
    Json familyEntry(const std::string& fid, int64_t seconds = 0);
    // Level 1 to 8 of a family's total wealth, and the level's title.
    static int levelOf(int64_t wealth);
    static std::string levelName(int level);
    // The fund each level starts at.
    static int64_t levelFloor(int level);
    static int64_t now();

    // Serves each path under the API roles, the state locked for the handler.
    static void install(DevService& service, const std::map<std::string, Handler>& routes);
    static void serve(DevService& service, Handler handler, const httplib::Request& request,
                      httplib::Response& response);

private:
    DevService& m_service;
    const httplib::Request& m_request;
    StateSql& m_sql;
};

} // namespace devservice
