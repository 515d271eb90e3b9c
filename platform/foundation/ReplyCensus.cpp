/*
 * Matches what readers missed in a dictionary to the routes whose replies held the same content.
 * noteReply parses a body and files the hashes of its dictionaries under the route; the other note
 * calls hash the dictionary being read and add a finding for each route filed under that hash, or
 * nothing when there is none. A reply must therefore be noted before its misses can count, with
 * the census enabled both times. All of it lives in one process-wide state behind a mutex, in sets
 * that drop repeats and keep the lists sorted.
 */
#include "platform/foundation/ReplyCensus.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Readings.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace platform {

namespace {

// Some replies start with this marker before their JSON.
constexpr std::string_view kDataMarker = "vl_data=";

// The mutex guards all three collections. A shape maps to a set of routes because several routes
// may send equal content.
struct State {
    std::mutex mutex;
    // The content of every dictionary a noted reply held, by hash, and the routes that sent it.
    std::map<size_t, std::set<std::string>> shapes;
    std::set<std::string> routes;
    std::set<ReplyCensus::Entry> entries;
};

// Kept outside the mutex, so a census that is off is recognised without locking.
std::atomic<bool> g_enabled{false};

// Allocated once and never freed, so threads and static destructors still running at exit can use
// it.
State& state() {
    static State* shared = new State;
    return *shared;
}

// The app reads a JSON null as an empty text, so both sides hash it that way.
nlohmann::json canonical(const nlohmann::json& value) {
    if (value.is_null())
        return "";
    if (!value.is_structured())
        return value;
    // Rebuilt level by level, so a null deep inside is replaced too: {"a":[null]} becomes
    // {"a":[""]}.
    nlohmann::json copy = value.is_object() ? nlohmann::json::object() : nlohmann::json::array();
    if (value.is_object())
        for (const auto& [key, member] : value.items())
            copy[key] = canonical(member);
    else
        for (const auto& element : value)
            copy.push_back(canonical(element));
    return copy;
}

// nlohmann::json keeps object keys sorted, so the order in which a reply sent its keys does not
// change the hash.
size_t shapeOf(const nlohmann::json& dic) {
    return std::hash<std::string>{}(Json::dump(canonical(dic)));
}

// A bare acknowledgement ({"status": 1}) carries nothing the app reads, and every route sends the
// same one: kept, a reply a test scripts for another route would count against the route that sent it.
bool isBareStatus(const nlohmann::json& node) {
    return node.size() == 1 && node.contains("status");
}

// The caller holds the census mutex. The walk goes on below a dictionary that is not filed itself,
// and through lists, so each nested record can be found on its own.
void addShapes(State& census, const nlohmann::json& node, const std::string& route) {
    if (node.is_object() && !node.empty() && !isBareStatus(node))
        census.shapes[shapeOf(node)].insert(route);
    if (node.is_structured())
        for (const auto& child : node)
            addShapes(census, child, route);
}

void note(const nlohmann::json& dic, std::string_view key, ReplyCensus::Finding finding, std::string detail) {
    if (!g_enabled.load(std::memory_order_relaxed) || !dic.is_object() || dic.empty())
        return;
    // Hashing walks the whole dictionary, so it is done before the lock is taken.
    const size_t shape = shapeOf(dic);
    State& census = state();
    std::lock_guard lock(census.mutex);
    auto found = census.shapes.find(shape);
    if (found == census.shapes.end())
        return;
    // Content alone cannot tell which of several routes sent this dictionary, so each of them gets
    // the finding.
    for (const auto& route : found->second)
        census.entries.insert({route, std::string(key), finding, detail});
}

// Times of this system lie between 1973 and 5138 in milliseconds and before that year in seconds.
constexpr int64_t kFirstMillisecondTime = 100'000'000'000;

// 20240131 splits into 2024, 1 and 31. Read as seconds, such a number would land in 1970. The day
// is not checked against the length of the month.
bool looksLikeCompactDate(int64_t time) {
    const int64_t year = time / 10000, month = time / 100 % 100, day = time % 100;
    return year >= 1900 && year <= 2100 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

const char* kindName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        return "dictionary";
    case nlohmann::json::value_t::array:
        return "list";
    case nlohmann::json::value_t::string:
        return "text";
    case nlohmann::json::value_t::boolean:
        return "flag";
    case nlohmann::json::value_t::null:
        return "null";
    // Signed, unsigned and floating-point numbers are separate types in the library and share this
    // name.
    default:
        return "number";
    }
}

} // namespace

void ReplyCensus::enable() {
    g_enabled = true;
}

void ReplyCensus::disable() {
    g_enabled = false;
}

bool ReplyCensus::enabled() {
    return g_enabled.load(std::memory_order_relaxed);
}

void ReplyCensus::noteReply(const std::string& route, std::string_view body) {
    if (!enabled())
        return;
    if (body.substr(0, kDataMarker.size()) == kDataMarker)
        body.remove_prefix(kDataMarker.size());
    // Parsed before locking, so a long body does not hold up other threads.
    JsonParseResult parsed = Json::parse(body);
    if (!parsed)
        return;
    State& census = state();
    std::lock_guard lock(census.mutex);
    // The route is listed even when its reply holds no dictionary to file.
    census.routes.insert(route);
    addShapes(census, *parsed.value, route);
}

// The key is not looked up here: the caller decides that it is missing.
void ReplyCensus::noteAbsent(const nlohmann::json& dic, std::string_view key) {
    note(dic, key, Finding::Absent, {});
}

void ReplyCensus::noteWrongKind(const nlohmann::json& dic, std::string_view key, std::string_view wanted) {
    if (!enabled() || !dic.is_object())
        return;
    auto value = dic.find(key);
    // A missing key has no value to describe, so it is not a wrong kind.
    if (value == dic.end())
        return;
    note(dic, key, Finding::WrongKind,
         "read as " + std::string(wanted) + ", sent as " + kindName(*value) + " " + Json::dump(*value));
}

void ReplyCensus::noteTime(const nlohmann::json& dic, std::string_view key, TimeUnit unit) {
    if (!enabled() || !dic.is_object())
        return;
    auto value = dic.find(key);
    if (value == dic.end())
        return;
    const std::optional<int64_t> time = Json::int64Value(*value);
    // Zero is left out because, read as milliseconds, it would fall under the limit below and
    // count as sent in seconds.
    if (!time || *time == 0)
        return;
    const char* wrong = nullptr;
    // 1700000000 read as milliseconds is below 100000000000 and is counted; 1700000000000 passes.
    // llabs applies the same limit to times before 1970.
    if (unit == TimeUnit::Milliseconds && std::llabs(*time) < kFirstMillisecondTime)
        wrong = "read as milliseconds, sent in seconds ";
    else if (unit == TimeUnit::Seconds && std::llabs(*time) >= kFirstMillisecondTime)
        wrong = "read as seconds, sent in milliseconds ";
    else if (unit == TimeUnit::Seconds && looksLikeCompactDate(*time))
        wrong = "read as seconds, sent as a yyyymmdd date ";
    if (wrong)
        note(dic, key, Finding::WrongUnit, wrong + Json::dump(*value));
}

std::vector<std::string> ReplyCensus::routes() {
    State& census = state();
    std::lock_guard lock(census.mutex);
    return {census.routes.begin(), census.routes.end()};
}

std::vector<ReplyCensus::Entry> ReplyCensus::entries() {
    State& census = state();
    std::lock_guard lock(census.mutex);
    return {census.entries.begin(), census.entries.end()};
}

// Leaves the enabled flag as it is, so a running census goes on from empty.
void ReplyCensus::clear() {
    State& census = state();
    std::lock_guard lock(census.mutex);
    census.shapes.clear();
    census.routes.clear();
    census.entries.clear();
}

void ReplyCensus::forgetReplies() {
    State& census = state();
    std::lock_guard lock(census.mutex);
    // A dictionary kept from an earlier reply now matches nothing until a reply with the same
    // content is noted again.
    census.shapes.clear();
}

const char* ReplyCensus::findingName(Finding finding) {
    switch (finding) {
    case Finding::Absent:
        return "absent";
    case Finding::WrongKind:
        return "kind";
    case Finding::WrongUnit:
        return "unit";
    }
    return "absent";
}

std::optional<ReplyCensus::Finding> ReplyCensus::findingNamed(std::string_view name) {
    // Goes through findingName so the two directions agree; a new finding has to be added to this
    // list and to that switch.
    for (Finding finding : {Finding::Absent, Finding::WrongKind, Finding::WrongUnit})
        if (name == findingName(finding))
            return finding;
    return std::nullopt;
}

bool ReplyCensus::isWrongKind(const nlohmann::json& value, std::string_view wanted) {
    // Null counts as readable for every kind, even a dictionary or list.
    if (value.is_null())
        return false;
    // Leading digits are enough: "12abc" can be read as an integer, "abc" cannot. Flags and
    // fractions pass as well.
    if (wanted == "integer")
        return value.is_structured() ||
               (value.is_string() && !Readings::leadingInteger(value.get_ref<const std::string&>()));
    if (wanted == "number")
        return value.is_structured() ||
               (value.is_string() && !Readings::leadingDouble(value.get_ref<const std::string&>()));
    if (wanted == "text")
        return value.is_structured();
    if (wanted == "dictionary")
        return !value.is_object();
    if (wanted == "list")
        return !value.is_array();
    return false;
}

} // namespace platform
