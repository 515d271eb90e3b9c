/*
 * Runs a family request against the service's state and holds the reads that the route files
 * share. Paths are registered once at start; for a request, serve opens the database, wraps
 * request and connection in a FamilyCall, and sends the JSON the handler returns. The handler in
 * turn reads its values with param and asks the tables for roles, names and figures. A FamilyCall
 * holds references, so it must not be kept beyond the call it was made for.
 */
#include "devservice/server/FamilyCall.h"

#include "devservice/server/DevService.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace devservice {

namespace {

// The fund at which each of the eight levels starts, and their titles.
constexpr int64_t kLevelFloors[] = {0, 1000, 3000, 6000, 10000, 20000, 50000, 100000};
// Entry 0 belongs to level 1; the level helpers below use 8 as a literal, so both arrays must keep
// eight entries.
const char* const kLevelNames[] = {"氏族", "村落", "部落", "贵族", "世家", "王族", "皇族", "神族"};

} // namespace

std::string FamilyCall::param(const char* name) const {
    return valueOf(m_request, name);
}

std::string FamilyCall::valueOf(const httplib::Request& request, const char* name) {
    if (request.has_param(name))
        return request.get_param_value(name);
    // The raw path up to "?", so that an escaped "&" inside a value stays one value.
    const std::string path = request.target.substr(0, request.target.find('?'));
    // For "/GetFamilyInfo&uid=7&fid=1" the part after the first "&" is "uid=7&fid=1", which is
    // parsed like a query. A name found nowhere gives "", so callers cannot tell a missing value
    // from an empty one.
    const size_t values = path.find('&');
    if (values == std::string::npos)
        return {};
    httplib::Params found;
    httplib::detail::parse_query_text(path.substr(values + 1), found);
    auto value = found.find(name);
    return value == found.end() ? std::string() : value->second;
}

int64_t FamilyCall::integer(const char* name, int64_t fallback) const {
    return StateSql::toInteger(param(name), fallback);
}

FamilyCall::Json FamilyCall::answer(int status, Json msg) {
    return {{"status", status}, {"msg", std::move(msg)}};
}

// The parts are joined without a separator, so the pair and its order must match the client's:
// leaving passes fid and uid, a hand-over fid and sid.
std::string FamilyCall::key(const char* salt, const std::string& first, const std::string& second) const {
    return WireSigning::md5UpperHex(m_service.effectiveProfile().constant(salt) + first + second);
}

std::string FamilyCall::roleOf(const std::string& fid, const std::string& uid) {
    auto row = m_sql.row("SELECT role FROM family_members WHERE fid = ? AND uid = ?", {fid, uid});
    return row ? row->at("role") : "";
}

int FamilyCall::roleNumber(const std::string& role) {
    if (role == "leader")
        return 1;
    if (role == "deputy")
        return 2;
    if (role == "elder")
        return 3;
    return role.empty() ? 0 : 10;
}

std::string FamilyCall::familyOf(const std::string& uid) {
    // The table's key is the pair of fid and uid, so one family per user is a rule the handlers
    // keep by checking before they insert.
    auto row = m_sql.row("SELECT fid FROM family_members WHERE uid = ?", {uid});
    return row ? row->at("fid") : "";
}

std::string FamilyCall::nameOf(const std::string& uid) {
    // COALESCE passes over NULL but not "", so a profile with an empty nickname hides the name in
    // users.
    auto row = m_sql.row("SELECT COALESCE((SELECT nickname FROM profiles WHERE uid = ?1), "
                         "(SELECT nickname FROM users WHERE uid = ?1), '') AS name",
                         {uid});
    return row ? row->at("name") : "";
}

std::string FamilyCall::userPicture(const std::string& uid) {
    const std::string sql = "SELECT " + CommunityStore::userPictureSql("?1") + " AS pic";
    auto row = m_sql.row(sql.c_str(), {uid});
    return CommunityStore::pictureAddress(m_service, row ? row->at("pic") : "");
}

std::string FamilyCall::pictureAddress(const std::string& fid) {
    auto row = m_sql.row("SELECT picture FROM families WHERE fid = ?", {fid});
    if (!row)
        return {};
    // A seeded family has no picture sent to it: the picture host draws one.
    if (row->at("picture").empty())
        return CommunityStore::pictureAddress(m_service, "/pic/f" + fid + ".jpg");
    const std::string version = WireSigning::md5UpperHex(row->at("picture")).substr(0, 12);
    return m_service.baseUrl("image") + kPicturePath + "?fid=" + fid + "&v=" + version;
}

FamilyCall::Json FamilyCall::familyEntry(const std::string& fid, int64_t seconds) {
    // Wealth is summed over the whole history, heat from a cut-off: 86400 seconds gives now minus
    // a day, and 0 gives the smallest integer, which lets every row through.
    auto family = m_sql.row(
        "SELECT f.fid, f.name, f.badge, f.intro, f.created, "
        "(SELECT COUNT(*) FROM family_members m WHERE m.fid = f.fid) AS members, "
        "(SELECT COUNT(*) FROM family_works w WHERE w.fid = f.fid) AS works, "
        "(SELECT COALESCE(SUM(wealth), 0) FROM family_activity a WHERE a.fid = f.fid) AS wealth, "
        "(SELECT COALESCE(SUM(points), 0) FROM family_activity a WHERE a.fid = f.fid AND a.tm >= ?2) AS heat "
        "FROM families f WHERE f.fid = ?1",
        {fid, std::to_string(seconds > 0 ? now() - seconds : INT64_MIN)});
    if (!family)
        return Json::object();
    const int64_t wealth = StateSql::toInteger(family->at("wealth"));
    const int level = levelOf(wealth);
    // Name and badge leave here unescaped but the intro escaped, so callers escape the first two
    // and must not escape the intro again.
    return {{"fid", StateSql::toInteger(fid)},
            {"fname", family->at("name")},
            {"fbadge", family->at("badge")},
            {"fpic", pictureAddress(fid)},
            {"flevel", level},
            {"levelnick", levelName(level)},
            {"fmembers", StateSql::toInteger(family->at("members"))},
            {"fworks", StateSql::toInteger(family->at("works"))},
            {"fhotcost", StateSql::toInteger(family->at("heat"))},
            {"fwealthcount", wealth},
            {"createTm", StateSql::toInteger(family->at("created"))},
            {"intro", WireSigning::escapeAll(family->at("intro"))}};
}

int FamilyCall::levelOf(int64_t wealth) {
    int level = 1;
    // kLevelFloors[level] is the floor of the next level, as the array starts at 0. Wealth 1400
    // passes 1000 and stops before 3000, which is level 2. The test on 8 also keeps the index
    // inside the array.
    while (level < 8 && wealth >= kLevelFloors[level])
        ++level;
    return level;
}

std::string FamilyCall::levelName(int level) {
    return kLevelNames[std::clamp(level, 1, 8) - 1];
}

int64_t FamilyCall::levelFloor(int level) {
    return kLevelFloors[std::clamp(level, 1, 8) - 1];
}

int64_t FamilyCall::now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void FamilyCall::serve(DevService& service, Handler handler, const httplib::Request& request,
                       httplib::Response& response) {
    // Names and works live in the community's tables, made on their first use.
    CommunityStore(service.state()).count("SELECT 1");
    // The shapes without "?" carry the user in the path, where the service's
    // own session check does not look.
    const std::string uid = valueOf(request, "uid"), sid = valueOf(request, "sid");
    // This answer stands when uid and sid are both given but no live session matches; the handler
    // then does not run.
    Json result = answer(1002, "login expired");
    if (uid.empty() || sid.empty() || service.state().hasLiveSession(uid, sid))
        service.state().withDatabase([&](sqlite3* db) {
            StateSql sql(db);
            FamilyCall call(service, request, sql);
            result = handler(call);
        });
    response.set_content(result.dump(), "application/json");
}

void FamilyCall::install(DevService& service, const std::map<std::string, Handler>& routes) {
    // "/GetFamilyInfo" becomes "/nvl/mobile/GetFamilyInfo" under both roles. The handler is copied
    // into the lambda because the map may be a temporary of the caller; the service is held by
    // reference and must outlive its routes.
    for (const char* role : {"api", "api_test"})
        for (const auto& [path, handler] : routes)
            service.addRoute(
                {role, "/nvl/mobile" + path,
                 [&service, handler = handler](const httplib::Request& request, httplib::Response& response) {
                     serve(service, handler, request, response);
                 }});
}

} // namespace devservice
