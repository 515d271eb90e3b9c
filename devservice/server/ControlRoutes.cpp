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
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace devservice {

namespace {

void reply(httplib::Response& response, int status, nlohmann::json body) {
    response.status = status;
    body["status"] = status;
    response.set_content(body.dump(), "application/json");
}

void approveFamily(DevService& service, const httplib::Request& request, httplib::Response& response) {
    std::string fid;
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
    if (std::none_of(roles.begin(), roles.end(), [&](const auto& known) { return known.name == role; }))
        return reply(response, 404, {{"msg", "no such role"}});
    service.setRoleClosed(role, request.get_param_value("closed") != "0");
    reply(response, 200, {{"closed", service.isRoleClosed(role)}});
}

// The next request for a work's media gets the first half of it and then
// nothing, until the client gives up: /stall-media?wid=5001.
void stallMedia(DevService& service, const httplib::Request& request, httplib::Response& response) {
    CommunityStore community(service.state());
    auto entry = WorkMedia::entry(community, request.get_param_value("wid"));
    std::ifstream file(entry ? WorkMedia::filePath(service, *entry) : "", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        return reply(response, 404, {{"msg", "no media for that work"}});
    const std::string url = WorkMedia::url(service, *entry);
    const std::string path = url.substr(url.find("/works/"));
    const size_t half = bytes.size() / 2;
    service.scriptNext("media", path, ScriptedReply::stalled(half, std::move(bytes)));
    reply(response, 200, {{"path", path}, {"stallsAfter", half}});
}

// The stream relay goes away as a relay host would fail: every publisher and
// player of a room loses its connection, and new ones are refused.
void stopRelay(DevService& service, httplib::Response& response) {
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
    if (std::none_of(roles.begin(), roles.end(), [&](const auto& known) { return known.name == role; }) ||
        !path.starts_with("/"))
        return reply(response, 404, {{"msg", "no such role or path"}});
    auto scripted = scriptedReply(request);
    if (!scripted)
        return reply(response, 404, {{"msg", "reply is late (with seconds), dropped or junk"}});
    scripted->command = request.get_param_value("command");
    service.scriptNext(role, path, std::move(*scripted));
    reply(response, 200, {{"role", role}, {"path", path}, {"command", request.get_param_value("command")}});
}

} // namespace

void ControlRoutes::install(DevService& service) {
    service.addRoute({"api_test", std::string(kBase) + "/live-stage",
                      [&service](const httplib::Request&, httplib::Response& response) {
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
