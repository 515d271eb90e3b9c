#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the app asked of the service's replies and did not get: a key it read
// that the reply left out, or a value of another kind than it read. Test
// programs switch it on; the stand-in then notes each reply its own routes
// give (never a reply a test scripted), and the JSON readers note every miss.
// A miss counts only on a dictionary that one of those replies held, found by
// its content, so a record that keeps a list entry and reads it later still
// names the route it came from, while dictionaries a test builds by hand are
// never counted. Off, every note costs one flag read. Thread-safe.
class ReplyCensus {
public:
    // A census taken in the app's own process while the stand-in runs as a
    // program apart: the stand-in names the route of each reply its routes
    // give in this header, and the app's transfers note the reply by it.
    static constexpr const char* kRouteHeader = "X-Lyrano-Census-Route";

    enum class Finding { Absent, WrongKind, WrongUnit };
    enum class TimeUnit { Seconds, Milliseconds };

    struct Entry {
        std::string route;
        std::string key;
        Finding finding = Finding::Absent;
        // For a wrong kind or unit: what was read and what was sent.
        std::string detail;

        auto operator<=>(const Entry&) const = default;
    };

    static void enable();
    // Off again: what was counted stays, nothing more is noted.
    static void disable();
    static bool enabled();

    // A JSON reply the service's route gave; other bodies are ignored.
    static void noteReply(const std::string& route, std::string_view body);
    static void noteAbsent(const nlohmann::json& dic, std::string_view key);
    // The value under key was read as wanted ("integer", "number", "text", "dictionary", "list")
    // and is of another kind.
    static void noteWrongKind(const nlohmann::json& dic, std::string_view key, std::string_view wanted);

    // The time under key was read in unit: one that cannot be in that unit is counted (a time in
    // milliseconds read as seconds or the other way round, a date written as yyyymmdd read as seconds).
    static void noteTime(const nlohmann::json& dic, std::string_view key, TimeUnit unit);

    // The routes whose replies were noted, and what was missed, each once, sorted.
    static std::vector<std::string> routes();
    static std::vector<Entry> entries();
    static void clear();
    // Forgets the dictionaries the replies so far held, keeping the routes and
    // what was missed: a test program calls it between tests, so that a
    // dictionary one test builds is never taken for another test's reply of
    // the same content.
    static void forgetReplies();

    static const char* findingName(Finding finding);
    static std::optional<Finding> findingNamed(std::string_view name);

    // Whether value cannot be read as wanted at all: a number read from a text
    // that holds none, a text from a dictionary or list, a list from a text.
    static bool isWrongKind(const nlohmann::json& value, std::string_view wanted);
};

} // namespace platform
