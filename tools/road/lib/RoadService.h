#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The service reached from outside the app, as another user or the person's
// phone reaches it: requests the road makes itself, through the app's request
// road so that they are signed as any client signs them. Answers arrive on
// the main loop.
class RoadService {
public:
    using Answer = std::function<void(const std::optional<nlohmann::json>& reply)>;

    // GETs the address under the role's base; the reply's JSON, or none on failure.
    static void get(const std::string& role, const std::string& pathAndQuery, Answer answer);
    // The same for a whole address, as the app's address builders make them.
    static void fetch(const std::string& url, Answer answer);
    // The last SMS code the service sent to the number, as the phone shows it.
    static void smsCode(const std::string& mobile, std::function<void(const std::string& code)> answer);
    // Logs in with an own account: the uid and session of the reply.
    static void logIn(const std::string& name, const std::string& password,
                      std::function<void(const std::string& uid, const std::string& sid)> answer);
    // A private message from the logged-in user to the user tid; true once the service took it.
    static void sendMessage(const std::string& uid, const std::string& sid, const std::string& tid,
                            const std::string& nick, const std::string& text,
                            std::function<void(bool)> answer);
    // The logged-in user follows the user attuid; true once the service took it.
    static void follow(const std::string& uid, const std::string& sid, const std::string& attuid,
                       std::function<void(bool)> answer);
};
