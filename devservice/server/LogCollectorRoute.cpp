/*
 * Answers the log page with one fixed JSON text that tells the client to go on sending, without
 * reading the request.
 */
#include "devservice/server/LogCollectorRoute.h"

#include "devservice/server/DevService.h"

namespace devservice {

void LogCollectorRoute::install(DevService& service) {
    service.addRoute(
        {"log_collector", "/melno/log_ios.html", [](const httplib::Request&, httplib::Response& response) {
             response.set_content(R"({"status":0,"continue_send_log":true})", "application/json");
         }});
}

} // namespace devservice
