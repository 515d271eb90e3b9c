#include "devservice/server/ControlRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/FamilyRoutes.h"
#include "devservice/server/StateSql.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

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

} // namespace

void ControlRoutes::install(DevService& service) {
    service.addRoute({"api_test", std::string(kBase) + "/live-stage",
                      [&service](const httplib::Request&, httplib::Response& response) {
                          reply(response, 200, service.liveStage().report());
                      }});
    service.addRoute({"api_test", std::string(kBase) + "/approve-family",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          approveFamily(service, request, response);
                      }});
}

} // namespace devservice
