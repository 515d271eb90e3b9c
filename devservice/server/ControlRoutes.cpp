/*
 * Lets a test steer the running service through plain requests on the api_test role. Each handler
 * checks its query parameters, acts on the service or its database and answers through reply, with
 * 404 for whatever it refuses. Some act at once, such as approving a family or stopping the relay;
 * others arm something that a later request to a different route runs into, such as a stalled
 * download or a scripted reply.
 */
#include "devservice/server/ControlRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/FamilyRoutes.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/WorkMedia.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace devservice {

namespace {

// Puts the status into both the HTTP answer and the JSON body. The body is taken by value so that
// the field can be added to a caller's literal.
void reply(httplib::Response& response, int status, nlohmann::json body) {
    response.status = status;
    body["status"] = status;
    response.set_content(body.dump(), "application/json");
}

void approveFamily(DevService& service, const httplib::Request& request, httplib::Response& response) {
    std::string fid;
    // Only the lookup happens inside the callback; the approval follows once it has returned, so
    // the two uses of the state do not nest. The fid stays empty when the user leads no family or
    // the family is not under review.
    service.state().withDatabase([&](sqlite3* db) {
        if (auto row =
                StateSql(db).row("SELECT f.fid FROM families f JOIN family_members m ON m.fid = f.fid AND "
                                 "m.role = 'leader' WHERE m.uid = ? AND f.state = 'review'",
                                 {request.get_param_value("leader")}))
            fid = row->at("fid");
    });
    if (fid.empty() || !FamilyRoutes::approveFamily(service, StateSql::toInteger(fid)))
        return reply(response, 404, {{"msg", "no family of that leader waits for review"}});
    reply(response, 200, {{"fid", StateSql::toInteger(fid)}});
}

// Closes a role's host or opens it again: /close-role?role=media&closed=1.
void closeRole(DevService& service, const httplib::Request& request, httplib::Response& response) {
    const std::string role = request.get_param_value("role");
    const auto roles = service.effectiveProfile().roles();
    // A misspelt role gets a 404 here, so the caller does not wait for an outage that never comes.
    if (std::none_of(roles.begin(), roles.end(), [&](const auto& known) { return known.name == role; }))
        return reply(response, 404, {{"msg", "no such role"}});
    // Every value but "0" closes the role, and so does leaving the parameter out.
    service.setRoleClosed(role, request.get_param_value("closed") != "0");
    reply(response, 200, {{"closed", service.isRoleClosed(role)}});
}

// A work's media stops coming at its half, or at another percentage of its
// bytes: every transfer running into that place sends what lies before it and
// then nothing, until the player asks for the rest from there:
// /stall-media?wid=5001[&at=25].
void stallMedia(DevService& service, const httplib::Request& request, httplib::Response& response) {
    CommunityStore community(service.state());
    auto entry = WorkMedia::entry(community, request.get_param_value("wid"));
    // An unknown work gives an empty path, which becomes size 0 below and ends in the same 404 as
    // an empty file.
    const std::string file = entry ? WorkMedia::filePath(service, *entry) : "";
    std::error_code failed;
    const auto size = file.empty() ? 0 : std::filesystem::file_size(file, failed);
    // file_size reports failure through the error code and returns a huge number, so testing the
    // size alone would let a missing file pass.
    if (failed || size == 0)
        return reply(response, 404, {{"msg", "no media for that work"}});
    const std::string url = WorkMedia::url(service, *entry);
    // Drops the scheme and host, since the stall is armed for a path. This relies on the work's
    // URL containing "/works/".
    const std::string path = url.substr(url.find("/works/"));
    const std::string at = request.has_param("at") ? request.get_param_value("at") : "50";
    const int percent = std::atoi(at.c_str());
    // Turning the number back into text refuses what atoi would let through: "25x" and "025" both
    // read as 25 but do not match it.
    if (percent < 1 || percent > 99 || std::to_string(percent) != at)
        return reply(response, 404, {{"msg", "at is a percentage from 1 to 99"}});
    // Multiplied before dividing, so that small files keep their share: 50 bytes at 25 percent
    // stop after 12. The result is rounded down.
    const size_t stop = size * static_cast<size_t>(percent) / 100;
    service.mediaStall().arm(path, stop);
    reply(response, 200, {{"path", path}, {"stallsAfter", stop}});
}

// The stream relay goes away as a relay host would fail: every publisher and
// player of a room loses its connection, and new ones are refused.
void stopRelay(DevService& service, httplib::Response& response) {
    // Read before the stop, so the answer tells whether this call ended a running relay or found
    // it already down.
    const bool wasRunning = service.rtmpRelay().running();
    service.rtmpRelay().stop();
    reply(response, 200, {{"stopped", wasRunning}});
}

// The reply a request of the app meets next, the way a real service
// misbehaves: /script-next?role=api&path=/nvl/mobile/message&command=send&reply=dropped.
// "late" lets the route answer after "seconds"; "dropped" closes the
// connection once the headers are out; "junk" answers 200 with a web page
// where the app expects JSON, as a portal in the way would.
std::optional<ScriptedReply> scriptedReply(const httplib::Request& request) {
    const std::string kind = request.get_param_value("reply");
    if (kind == "late") {
        const double seconds = std::atof(request.get_param_value("seconds").c_str());
        // atof gives 0 for a missing or unreadable number, so a late reply without a usable delay
        // is refused along with zero and negative ones.
        if (seconds <= 0)
            return std::nullopt;
        return ScriptedReply::late(seconds);
    }
    if (kind == "dropped")
        return ScriptedReply::dropped(0, R"({"status":0})");
    if (kind == "junk")
        return ScriptedReply(200, "<html><body>Welcome to the hotel network</body></html>", "text/html");
    return std::nullopt;
}

void scriptNext(DevService& service, const httplib::Request& request, httplib::Response& response) {
    const std::string role = request.get_param_value("role");
    const std::string path = request.get_param_value("path");
    const auto roles = service.effectiveProfile().roles();
    // The path must start with a slash, which also turns away a missing one.
    if (std::none_of(roles.begin(), roles.end(), [&](const auto& known) { return known.name == role; }) ||
        !path.starts_with("/"))
        return reply(response, 404, {{"msg", "no such role or path"}});
    auto scripted = scriptedReply(request);
    if (!scripted)
        return reply(response, 404, {{"msg", "reply is late (with seconds), dropped or junk"}});
    // Stays empty when the caller names no command.
    scripted->command = request.get_param_value("command");
    service.scriptNext(role, path, std::move(*scripted));
    // The command is read from the request again because the scripted reply has been moved away by
    // now.
    reply(response, 200, {{"role", role}, {"path", path}, {"command", request.get_param_value("command")}});
}

// Dividends the leader shared out before, newest last, each to a member in
// turn (to the leader while the family has nobody else): qc counts 1 to N.
void familyDividends(DevService& service, const httplib::Request& request, httplib::Response& response) {
    // Counts outside 0 to 500 are brought to the nearer end, and the answer carries the number
    // used, not the one asked for.
    const int64_t count = std::clamp<int64_t>(StateSql::toInteger(request.get_param_value("count")), 0, 500);
    const std::string leader = request.get_param_value("leader");
    bool found = false;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        auto family = sql.row("SELECT fid FROM family_members WHERE uid = ? AND role = 'leader'", {leader});
        // Leaves only the callback; found stays false and the 404 is sent after it.
        if (!family)
            return;
        found = true;
        // Ordered by uid, so that the same family gets its dividends in the same turn on every
        // call.
        auto members = sql.rows("SELECT uid FROM family_members WHERE fid = ? AND uid <> ? ORDER BY uid",
                                {family->at("fid"), leader});
        const int64_t now = std::time(nullptr);
        // One transaction for all the rows, so that up to 500 inserts cost a single commit and
        // other connections see them together.
        sql.run("BEGIN");
        for (int64_t i = 1; i <= count; ++i) {
            // Members take turns and start over: with two members and a count of 3, the first gets
            // dividends 1 and 3 and the second gets 2. An empty list must be caught first, as the
            // remainder would divide by zero.
            const std::string receiver =
                members.empty() ? leader : members[static_cast<size_t>(i - 1) % members.size()].at("uid");
            // The times lie one second apart and end at now: a count of 3 gives now - 2, now - 1
            // and now. Sorting by created therefore follows qc within one call.
            sql.run(
                "INSERT INTO family_dividends (fid, giver, receiver, qc, shell, created) VALUES (?, ?, ?, ?, "
                "0, ?)",
                {family->at("fid"), leader, receiver, std::to_string(i), std::to_string(now - count + i)});
        }
        sql.run("COMMIT");
    });
    if (!found)
        return reply(response, 404, {{"msg", "that user leads no family"}});
    reply(response, 200, {{"count", count}});
}

} // namespace

// The handlers keep a reference to the service, so it must outlive its routes. They share the
// kBase prefix, which sets them apart from the app's own paths on the same role.
void ControlRoutes::install(DevService& service) {
    service.addRoute({"api_test", std::string(kBase) + "/live-stage",
                      [&service](const httplib::Request&, httplib::Response& response) {
                          // The report is made anew for each request, so a test can ask repeatedly
                          // until the stage reaches the state it waits for.
                          reply(response, 200, service.liveStage().report());
                      }});
    service.addRoute(
        {"api_test", std::string(kBase) + "/stop-relay",
         [&service](const httplib::Request&, httplib::Response& response) { stopRelay(service, response); }});
    service.addRoute({"api_test", std::string(kBase) + "/approve-family",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          approveFamily(service, request, response);
                      }});
    service.addRoute({"api_test", std::string(kBase) + "/close-role",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          closeRole(service, request, response);
                      }});
    service.addRoute({"api_test", std::string(kBase) + "/family-dividends",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          familyDividends(service, request, response);
                      }});
    service.addRoute({"api_test", std::string(kBase) + "/stall-media",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          stallMedia(service, request, response);
                      }});
    service.addRoute({"api_test", std::string(kBase) + "/script-next",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          scriptNext(service, request, response);
                      }});
}

} // namespace devservice
