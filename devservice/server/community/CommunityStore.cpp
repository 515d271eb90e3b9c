/*
 * Runs the routes' SQL against the service's state file and hands results back as text rows,
 * single values or counts, beside the shared parameter, reply and session helpers. A registered
 * route builds a fresh store for each request and passes it to the handler. From there execute and
 * query enter withDatabase and go through prepare, which seeds the file when needed before it
 * compiles and binds; scalar and count are built on query. The functions ending in Sql return
 * fragments to splice into a larger statement.
 */
#include "devservice/server/community/CommunityStore.h"

#include "devservice/server/DevService.h"
#include "devservice/server/community/CommunitySeed.h"

#include <sqlite3.h>

#include <chrono>

namespace devservice {

namespace {

// Makes the tables and plants the seed rows once per state file, so that
// rows a route deleted stay deleted.
bool ensureSeeded(sqlite3* db) {
    sqlite3_stmt* marker = nullptr;
    bool seeded = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'community_seeded'", -1,
                                     &marker, nullptr) == SQLITE_OK &&
                  sqlite3_step(marker) == SQLITE_ROW;
    // Finalizing a null statement does nothing, so this also covers a failed prepare.
    sqlite3_finalize(marker);
    if (seeded)
        return true;
    // The marker table is created last and in the same transaction as the seed rows, so it exists
    // only once they are all committed.
    std::string schema =
        std::string(CommunitySeed::schema()) + "CREATE TABLE community_seeded (done INTEGER);";
    return sqlite3_exec(db, ("BEGIN;" + schema + "COMMIT;").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Values bind as text in order, the first to parameter 1. The result is null without a database,
// after failed seeding or for SQL that doesn't compile; otherwise the caller must finalize it.
// SQLITE_TRANSIENT makes SQLite copy the text, so the statement doesn't depend on the vector
// afterwards.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql, const std::vector<std::string>& values) {
    sqlite3_stmt* statement = nullptr;
    if (!db || !ensureSeeded(db) || sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    int index = 1;
    for (const auto& value : values)
        sqlite3_bind_text(statement, index++, value.c_str(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    return statement;
}

} // namespace

void CommunityStore::route(DevService& service, const std::string& role, const std::string& path,
                           Handler handler) {
    // The stored lambda keeps a reference to the service, so the service has to outlive its
    // routes.
    service.addRoute(
        {role, path, [&service, handler](const httplib::Request& request, httplib::Response& response) {
             CommunityStore store(service.state());
             handler(store, request, response);
         }});
}

// True means the first step ran to completion. An UPDATE or DELETE that matches no row still
// counts as done, while a statement that yields a row gives false.
bool CommunityStore::execute(const std::string& sql, const std::vector<std::string>& values) {
    bool done = false;
    m_state.withDatabase([&](sqlite3* db) {
        if (sqlite3_stmt* statement = prepare(db, sql, values)) {
            done = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_finalize(statement);
        }
    });
    return done;
}

// An empty result can mean no match or a statement that failed to prepare; callers can't tell them
// apart.
std::vector<CommunityStore::Row> CommunityStore::query(const std::string& sql,
                                                       const std::vector<std::string>& values) {
    std::vector<Row> rows;
    m_state.withDatabase([&](sqlite3* db) {
        sqlite3_stmt* statement = prepare(db, sql, values);
        if (!statement)
            return;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // The text is fetched before its byte count, so the length belongs to the UTF-8
                // form just produced. NULL gives length 0 and thus "".
                const auto* text = sqlite3_column_text(statement, column);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                                 static_cast<size_t>(sqlite3_column_bytes(statement, column)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
    });
    return rows;
}

// The fallback stands in for a missing row, not for a NULL column, which comes back as "".
std::string CommunityStore::scalar(const std::string& sql, const std::vector<std::string>& values,
                                   std::string fallback) {
    auto rows = query(sql, values);
    return rows.empty() || rows[0].empty() ? fallback : rows[0][0];
}

// The SQL must yield a number, as COUNT(*) does, since std::stoll throws on empty text.
int64_t CommunityStore::count(const std::string& sql, const std::vector<std::string>& values) {
    return std::stoll(scalar(sql, values, "0"));
}

std::string CommunityStore::param(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

void CommunityStore::reply(httplib::Response& response, nlohmann::json body) {
    response.set_content(body.dump(), "application/json");
}

// The refusal travels in the JSON "status"; the HTTP status is left alone.
void CommunityStore::refuse(httplib::Response& response, int status, const std::string& text) {
    reply(response, {{"status", status}, {"msg", text}});
}

// On refusal the response is already filled in, so the caller just returns.
std::optional<std::string> CommunityStore::sessionUser(const httplib::Request& request,
                                                       httplib::Response& response, const char* uidKey) {
    std::string uid = param(request, uidKey);
    if (uid.empty() || !m_state.hasLiveSession(uid, param(request, "sid"))) {
        refuse(response, 1002, "login expired");
        return std::nullopt;
    }
    return uid;
}

int64_t CommunityStore::now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string CommunityStore::pictureAddress(const DevService& service, const std::string& path) {
    // A picture the user uploaded is stored by its whole address already.
    if (path.empty() || path.starts_with("http://") || path.starts_with("https://"))
        return path;
    return service.baseUrl("image") + path;
}

// The uid text becomes part of the SQL, so pass a column or placeholder, not a request's value.
// Qualify a column, as in "p.uid": a bare "uid" would resolve to the subquery's own table. As uid
// occurs twice, a placeholder has to be numbered, like "?1".
std::string CommunityStore::richLevelSql(const std::string& uid) {
    return "COALESCE((SELECT l.richlevel FROM live_levels l WHERE l.uid = " + uid +
           "), (SELECT lp.level FROM profiles lp WHERE lp.uid = " + uid + "), 1)";
}

std::string CommunityStore::hotLevelSql(const std::string& uid) {
    return "COALESCE((SELECT l.hotlevel FROM live_levels l WHERE l.uid = " + uid +
           "), (SELECT lp.level FROM profiles lp WHERE lp.uid = " + uid + "), 1)";
}

// NULLIF turns an empty headpic into NULL, so a missing profile and an empty picture both fall
// through to the drawn one: user 10002 gets "/pic/u10002s.jpg".
std::string CommunityStore::userPictureSql(const std::string& uid) {
    return "COALESCE(NULLIF((SELECT pp.headpic FROM profiles pp WHERE pp.uid = " + uid +
           "), ''), '/pic/u' || " + uid + " || 's.jpg')";
}

std::string CommunityStore::userPicture(const DevService& service, const std::string& uid) {
    // The fragment repeats ?1, so a single bound value serves both places.
    return pictureAddress(service, scalar("SELECT " + userPictureSql("?1"), {uid}));
}

std::string CommunityStore::familyIdSql(const std::string& uid) {
    // Being a subquery and not a join, it leaves the outer statement's row count unchanged for
    // users without a family.
    return "COALESCE((SELECT fm.fid FROM family_members fm WHERE fm.uid = " + uid + "), 0)";
}

std::string CommunityStore::familyBadgeSql(const std::string& uid) {
    return "COALESCE((SELECT ff.badge FROM family_members fm JOIN families ff ON ff.fid = fm.fid "
           "WHERE fm.uid = " +
           uid + "), '')";
}

} // namespace devservice
