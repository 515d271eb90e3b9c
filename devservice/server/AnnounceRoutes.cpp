/*
 * Serves the announcements kept in the service's SQLite state as one JSON list, under the same
 * path for two API roles. Both the route and the clearing reach the table through announceStore,
 * which pairs the state with the schema and its first rows.
 */
#include "devservice/server/AnnounceRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/RouteStore.h"

namespace devservice {

namespace {

// Written so that it can run again on a filled database. The two rows go in only while
// announcements_seeded is empty, and its marker is set last, since an earlier marker would keep
// them out. The percent-encoded texts are sent as stored.
const char* const kAnnounceSchema = R"(
CREATE TABLE IF NOT EXISTS announcements (id INTEGER PRIMARY KEY, sort INTEGER, u_time TEXT, c_time TEXT,
                                          zd INTEGER, content TEXT, tital TEXT);
CREATE TABLE IF NOT EXISTS announcements_seeded (done INTEGER PRIMARY KEY);
INSERT INTO announcements (id, sort, u_time, c_time, zd, content, tital)
  SELECT 1, 1, '2026-12-01 10:00:00', '2026-12-01 10:00:00', 1,
         '%E5%86%AC%E5%AD%A3%E6%AD%8C%E8%B5%9B%E5%BC%80%E5%A7%8B%E5%95%A6', '%E6%AD%8C%E8%B5%9B'
  WHERE NOT EXISTS (SELECT 1 FROM announcements_seeded);
INSERT INTO announcements (id, sort, u_time, c_time, zd, content, tital)
  SELECT 2, 2, '2026-12-10 09:30:00', '2026-12-10 09:30:00', 0, 'Server%20upkeep%20at%2023%3A00', 'Upkeep'
  WHERE NOT EXISTS (SELECT 1 FROM announcements_seeded);
INSERT OR IGNORE INTO announcements_seeded (done) VALUES (1);
)";

RouteStore announceStore(DevService& service) {
    return RouteStore(service.state(), kAnnounceSchema);
}

} // namespace

void AnnounceRoutes::install(DevService& service) {
    for (const char* role : {"api", "api_test"})
        service.addRoute(
            {role, "/nvl/mobile/AfficheList",
             [&service](const httplib::Request&, httplib::Response& response) {
                 nlohmann::json list = nlohmann::json::array();
                 // The times are text, but year-first and of fixed width, so text order is time
                 // order: the row of 2026-12-10 comes before that of 2026-12-01.
                 for (const auto& row : announceStore(service).query(
                          "SELECT id, sort, u_time, c_time, zd, content, tital FROM announcements "
                          "ORDER BY c_time DESC"))
                     list.push_back({{"id", row[0]},
                                     {"sort", row[1]},
                                     {"u_time", row[2]},
                                     {"c_time", row[3]},
                                     {"zd", row[4]},
                                     {"content", row[5]},
                                     {"tital", row[6]}});
                 response.set_content(nlohmann::json{{"status", 0}, {"msg", list}}.dump(),
                                      "application/json");
             }});
}

void AnnounceRoutes::clearAnnouncements(DevService& service) {
    // The marker in announcements_seeded stays, so the list remains empty and the first rows do
    // not return.
    announceStore(service).execute("DELETE FROM announcements");
}

} // namespace devservice
