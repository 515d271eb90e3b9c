/*
 * Sends one control request over HTTP and puts the JSON reply where the caller can poll it.
 */
#include "StandInControls.h"

#include "base/ServiceProfile.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTransfer.h"

void StandInControls::ask(const std::string& pathAndQuery, std::shared_ptr<nlohmann::json> answer) {
    const std::string url = ServiceProfile::current()->baseUrl("api_test") + "/devservice" + pathAndQuery;
    platform::HttpClient::shared().start(
        platform::HttpTransfer(url), [answer](const platform::HttpResult& result) {
            // Parsing without exceptions gives a discarded value for a bad body, which is no
            // object and so becomes status 0.
            auto reply =
                result.error ? nlohmann::json() : nlohmann::json::parse(result.response.body, nullptr, false);
            *answer = reply.is_object() ? reply : nlohmann::json{{"status", 0}};
        });
}
