#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace devservice {

// A reply a test asks for in place of the route's own answer, with the ways
// a real service misbehaves: late, stalled, slow or cut off.
struct ScriptedReply {
    ScriptedReply(int replyStatus = 200, std::string replyBody = {}, std::string type = "application/json")
        : status(replyStatus), body(std::move(replyBody)), contentType(std::move(type)) {}
    static ScriptedReply stalled(size_t afterBytes, std::string body);
    static ScriptedReply trickle(size_t bytes, double intervalSeconds, std::string body);
    static ScriptedReply dropped(size_t afterBytes, std::string body);
    // The whole body in chunks of the given size, without a Content-Length.
    static ScriptedReply chunked(size_t bytes, std::string body);
    // The route's own answer, held back this long.
    static ScriptedReply late(double seconds);
    // The route's own answer, held back until the test releases the hold by its name.
    static ScriptedReply held(std::string holdName);

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Seconds to wait before the headers go out.
    double delaySeconds = 0;
    // Nothing goes out until DevService::release(hold) (empty: no hold), so that a test
    // keeps a reply out for as long as it needs instead of guessing a delay.
    std::string hold;
    // Send this many bytes of the body, then nothing more until the client gives up.
    std::optional<size_t> stallAfterBytes;
    // Send the body trickleBytes at a time, trickleIntervalSeconds apart.
    size_t trickleBytes = 0;
    double trickleIntervalSeconds = 0;
    // Send the body in chunked encoding, this many bytes a chunk (0: not chunked), so that the
    // reply tells no length in advance.
    size_t chunkBytes = 0;
    // Close the connection after this many bytes of the body (0: right after the headers).
    std::optional<size_t> dropAfterBytes;
    // The route answers itself after the delay; the body above is not used.
    bool routeAnswers = false;
    // Only a request whose "cmd" parameter (or "act", for routes without "cmd") is this takes the
    // reply; empty: the route's next request. Routes that serve many commands need it when the app
    // sends others at the same time.
    std::string command;
};

// Scripted next replies per route (role and path), taken first in, first out.
class ReplyScript {
public:
    void push(const std::string& role, const std::string& path, ScriptedReply reply);
    // The first reply scripted for the route that is meant for any command or for this one.
    std::optional<ScriptedReply> take(const std::string& role, const std::string& path,
                                      const std::string& command);
    // Replies scripted for the route that no request has taken yet.
    size_t waiting(const std::string& role, const std::string& path);
    void clear();

private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedReply>> m_replies;
};

} // namespace devservice
