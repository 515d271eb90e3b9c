/*
 * Answers the statistics and log addresses with a plain OK without reading or storing the request,
 * so a client that reports there gets a success.
 */
#include "devservice/server/StatisticsRoutes.h"

#include "devservice/server/DevService.h"

namespace devservice {

void StatisticsRoutes::install(DevService& service) {
    service.addRoute({"statistics", "/belto.pl", [](const httplib::Request&, httplib::Response& response) {
                          response.set_content("OK", "text/plain");
                      }});
    service.addRoute({"log_server", "/music.yl", [](const httplib::Request&, httplib::Response& response) {
                          response.set_content("OK", "text/plain");
                      }});
}

} // namespace devservice
