#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// What a road asks of the stand-in from outside the app, as the service's
// staff would (a review): a request to the
// stand-in's own controls on the test API host of the service profile, over
// the app's HTTP client. The answer comes on the main queue.
class StandInControls {
public:
    // pathAndQuery as "/approve-family?leader=10011"; answer stays null until
    // the reply, which always has a "status" (200 done, 0 when the transfer failed).
    static void ask(const std::string& pathAndQuery, std::shared_ptr<nlohmann::json> answer);
};
