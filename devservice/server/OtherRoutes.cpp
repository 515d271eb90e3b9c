/*
 * Answers small endpoints on the api, pay, feedback, config, user_percent and artist_picture
 * hosts, with their data in SQLite tables reached through otherStore. Where a request carries a
 * key, its fields are hashed with a salt from the profile, and nothing is stored unless the two
 * agree. The two red-envelope routes share their parsing, their checks and the red_envelope_takes
 * table, so one reports what the other recorded. setConfigurationText, setFestive and addScore
 * change the rows that the config and score routes read for each request.
 */
#include "devservice/server/OtherRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/PictureRoutes.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/WireText.h"

#include <cstdlib>
#include <regex>
#include <sstream>

namespace devservice {

namespace {

// The statements can be run again over a filled database: tables are made only when missing, and
// the seed rows have fixed ids, so OR IGNORE skips those that exist and an edited configuration
// text is kept. The primary key on uid and day limits a user to one envelope a day, and the CHECK
// keeps the configuration to a single row.
const char* const kOtherSchema = R"(
CREATE TABLE IF NOT EXISTS reports (uid TEXT, tid TEXT, type TEXT, sort TEXT);
CREATE TABLE IF NOT EXISTS red_envelope_takes (uid TEXT, day TEXT, amount INTEGER, PRIMARY KEY (uid, day));
CREATE TABLE IF NOT EXISTS red_envelope_days (day TEXT PRIMARY KEY, amount INTEGER);
CREATE TABLE IF NOT EXISTS error_logs (cid TEXT, time TEXT, posturl TEXT, status TEXT, method TEXT);
CREATE TABLE IF NOT EXISTS feedback (form TEXT);
CREATE TABLE IF NOT EXISTS configuration (id INTEGER PRIMARY KEY CHECK (id = 1), text TEXT);
INSERT OR IGNORE INTO configuration (id, text) VALUES
  (1, 'Approved=YES' || char(10) || 'EnableShare=YES');
CREATE TABLE IF NOT EXISTS scores (rid INTEGER, uid TEXT, score INTEGER);
INSERT OR IGNORE INTO scores (rowid, rid, uid, score) VALUES
  (1, 1001, '10002', 60), (2, 1001, '10003', 75), (3, 1001, '10004', 90), (4, 1001, '10005', 98);
)";

// The configuration line that turns the festive pictures on.
constexpr std::string_view kFestiveKey = "EnableHappyNewYear=";

// A day's envelope when tests script none for it (red_envelope_days, by UTC date).
constexpr const char* kEnvelopeAmount = "88";

RouteStore otherStore(DevService& service) {
    return RouteStore(service.state(), kOtherSchema);
}

void otherReply(httplib::Response& response, const nlohmann::json& body) {
    response.set_content(body.dump(), "application/json");
}

// The status goes into the JSON body and the HTTP status is left alone, even for the 404 of the
// pay routes.
void refuse(httplib::Response& response, int status, const std::string& text) {
    otherReply(response, {{"status", status}, {"msg", text}});
}

std::string otherParam(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

std::string salt(DevService& service, const char* name) {
    return service.effectiveProfile().constant(name);
}

// Both red-envelope paths carry uid, sid and the reward key in the file name.
struct RewardAsk {
    std::string uid, sid, key;
};

std::optional<RewardAsk> rewardAsk(const std::string& path, const char* prefix) {
    std::smatch match;
    // The whole path must match. No part may hold "-" or "/", so the split is unambiguous:
    // "/beltopay/redpack/cj-10011-abc-KEY.htm" gives uid 10011, sid abc and key KEY.
    std::regex form(std::string("/beltopay/redpack/") + prefix + "-([^-/]*)-([^-/]*)-([^-/]*)\\.htm");
    if (!std::regex_match(path, match, form))
        return std::nullopt;
    return RewardAsk{match[1], match[2], match[3]};
}

// The key is the upper-case MD5 of uid, sid and salt joined without separators, and is checked
// before the session. On false the refusal is already written, so the caller must return and leave
// the response as it is.
bool rewardAskHolds(DevService& service, const RewardAsk& ask, httplib::Response& response) {
    if (ask.key != WireSigning::md5UpperHex(ask.uid + ask.sid + salt(service, "reward_salt"))) {
        refuse(response, 1010, "key error");
        return false;
    }
    if (!service.state().hasLiveSession(ask.uid, ask.sid)) {
        refuse(response, 1002, "login expired");
        return false;
    }
    return true;
}

void installOtherApi(DevService& service) {
    service.addRoute({"api", "/nvl/mobile/GetLoadImg",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          // Today's pictures (two, the app takes the first) and tomorrow's, for
                          // the screen class the type names, as URL-encoded addresses.
                          int64_t type = std::strtoll(otherParam(request, "type").c_str(), nullptr, 10);
                          auto entry = [&](const std::string& which) {
                              std::string address =
                                  service.baseUrl("image") + PictureRoutes::launchDayPath(type, which);
                              return nlohmann::json{{"pic", WireText::percentEncode(address)},
                                                    {"stime", "2026-01-01 00:00:00"},
                                                    {"etime", "2027-01-01 00:00:00"}};
                          };
                          // A type that is not a number counts as 0 for the picture paths, while
                          // the reply repeats its text as sent.
                          otherReply(response, {{"status", 0},
                                                {"type", otherParam(request, "type")},
                                                {"nowlist", {entry("now"), entry("now2")}},
                                                {"tomlist", {entry("tom")}}});
                      }});
    service.addRoute(
        {"api", "/nvl/mobile/getBeltoCopy", [](const httplib::Request&, httplib::Response& response) {
             otherReply(response, {{"status", 0}, {"msg", {{"content", OtherRoutes::kShareTemplate}}}});
         }});
    service.addRoute({"api", "/nvl/mobile/FeedBackNew",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          std::string uid = otherParam(request, "uid"), sid = otherParam(request, "sid");
                          std::string tid = otherParam(request, "tid");
                          // The key is taken over uid, sid and tid in this order. The reports
                          // table has no unique key, so a repeated report adds another row.
                          if (otherParam(request, "key") !=
                              WireSigning::md5UpperHex(uid + sid + tid + salt(service, "report_salt")))
                              return refuse(response, 1010, "key error");
                          otherStore(service).execute(
                              "INSERT INTO reports VALUES (?, ?, ?, ?)",
                              {uid, tid, otherParam(request, "type"), otherParam(request, "sort")});
                          otherReply(response, {{"status", 0}});
                      }});
}

void installPay(DevService& service) {
    service.addRoute(
        {"pay", "/beltopay/redpack/iscj-",
         [&service](const httplib::Request& request, httplib::Response& response) {
             auto ask = rewardAsk(request.path, "iscj");
             if (!ask)
                 return refuse(response, 404, "no such route");
             if (!rewardAskHolds(service, *ask, response))
                 return;
             // Looks without taking: it searches for the row that the route below inserts. Both
             // use SQLite's date('now'), so the day changes at midnight UTC.
             bool taken = !otherStore(service)
                               .query("SELECT 1 FROM red_envelope_takes WHERE uid = ? AND day = date('now')",
                                      {ask->uid})
                               .empty();
             // "msg" says whether the reward can still be claimed today.
             otherReply(response, {{"status", 0}, {"iscj", taken ? 1 : 0}, {"msg", taken ? "NO" : "YES"}});
         }});
    service.addRoute(
        {"pay", "/beltopay/redpack/cj-",
         [&service](const httplib::Request& request, httplib::Response& response) {
             auto ask = rewardAsk(request.path, "cj");
             if (!ask)
                 return refuse(response, 404, "no such route");
             if (!rewardAskHolds(service, *ask, response))
                 return;
             // One envelope a user a day: the day's scripted amount (coins,
             // 0 for an empty one, below 0 for none left), and -1 once taken.
             auto route = otherStore(service);
             // Empty means that no amount is scripted for today, and the default of 88 applies; a
             // scripted 0 is the text "0" and is kept.
             std::string scripted =
                 route.scalar("SELECT amount FROM red_envelope_days WHERE day = date('now')");
             std::string amount = scripted.empty() ? kEnvelopeAmount : scripted;
             // The take is recorded before anything is paid, so a second request on the same day
             // fails on the primary key and pays nothing. A day of 0 or less uses up the take as
             // well. The wallet row is made first where it is missing, since UPDATE alone would
             // change no row. With the default, the first request adds 88 coins and answers 88,
             // and the next answers -1.
             if (!route.execute("INSERT INTO red_envelope_takes VALUES (?, date('now'), ?)",
                                {ask->uid, amount}))
                 amount = "-1";
             else if (std::stoll(amount) > 0 &&
                      route.execute("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {ask->uid}))
                 route.execute("UPDATE wallets SET coins = coins + ? WHERE uid = ?", {amount, ask->uid});
             // The client reads the amount from "msg"; "money" names it for people.
             const long long coins = std::stoll(amount);
             otherReply(response, {{"status", 0}, {"msg", coins}, {"money", coins}});
         }});
    service.addRoute({"pay", "/beltopay/pay/upcid.htm",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          bool post = request.method == "POST";
                          // The POST form's values are escaped once more than the form escapes them.
                          auto field = [&](const char* name) {
                              std::string value = otherParam(request, name);
                              return post ? WireText::percentDecode(value) : value;
                          };
                          std::string cid = field("cid");
                          // The key covers the decoded cid, so field() must run before the hash.
                          bool keyHolds = otherParam(request, "key") ==
                                          WireSigning::md5UpperHex(cid + salt(service, "error_log_salt"));
                          if (keyHolds)
                              otherStore(service).execute("INSERT INTO error_logs VALUES (?, ?, ?, ?, ?)",
                                                          {cid, otherParam(request, "time"), field("posturl"),
                                                           field("status"), request.method});
                          // The form of the reply follows the method: plain text for POST, JSON
                          // for GET.
                          if (post)
                              response.set_content(keyHolds ? "ok" : "key error", "text/plain");
                          else if (keyHolds)
                              otherReply(response, {{"status", 0}});
                          else
                              refuse(response, 1010, "key error");
                      }});
}

void installOtherHosts(DevService& service) {
    service.addRoute({"feedback", "/ur/reflect/addInfo",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          nlohmann::json form = nlohmann::json::object();
                          // A name sent more than once keeps a single value, as each assignment
                          // replaces the one before.
                          for (const auto& [key, value] : request.params)
                              form[key] = value;
                          otherStore(service).execute("INSERT INTO feedback VALUES (?)", {form.dump()});
                          response.set_content("success", "text/plain");
                      }});
    service.addRoute(
        {"config", "/uc/s", [&service](const httplib::Request& request, httplib::Response& response) {
             // "m=<length>;<Base64>", read from the raw target: Base64's "+" must stay "+".
             auto mark = request.target.find("?m=");
             std::string query = mark == std::string::npos ? "" : request.target.substr(mark + 3);
             auto semicolon = query.find(';');
             auto decoded =
                 semicolon == std::string::npos
                     ? std::nullopt
                     : WireText::base64Decode(WireText::percentDecode(query.substr(semicolon + 1)));
             std::string plain = decoded ? WireText::xorWithKey(*decoded, salt(service, "config_key")) : "";
             // The number before the semicolon must be the size of the plain text, compared as
             // text: "12" needs 12 bytes, and "012" is refused. Without a semicolon, or with
             // Base64 that does not decode, decoded is empty and the first test refuses. The plain
             // text must hold a semicolon of its own.
             if (!decoded || query.substr(0, semicolon) != std::to_string(plain.size()) ||
                 plain.find(';') == std::string::npos) {
                 response.status = 400;
                 return;
             }
             // The request's plain text is not used past the check: the reply is the whole stored
             // text in Base64, without the XOR step.
             std::string text = otherStore(service).scalar("SELECT text FROM configuration WHERE id = 1");
             response.set_content(WireText::base64Encode(text), "text/plain");
         }});
    service.addRoute({"user_percent", "/zuk/mobile/UserPercent",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          std::string rid = otherParam(request, "rid"), score = otherParam(request, "score");
                          // Counts the song's scores and those strictly below the given one: with
                          // 60, 75, 90 and 98 stored, a score of 80 gives total 4 and lower 2. The
                          // casts turn the text parameters into numbers, 0 for a missing one, and
                          // COALESCE replaces the NULL that SUM gives over no rows.
                          auto counts = otherStore(service).query(
                              "SELECT COUNT(*), COALESCE(SUM(score < CAST(? AS "
                              "INTEGER)), 0) FROM scores WHERE rid = CAST(? AS INTEGER)",
                              {score, rid});
                          otherReply(response, {{"result", "ok"},
                                                {"total", std::stoll(counts.at(0).at(0))},
                                                {"lower", std::stoll(counts.at(0).at(1))}});
                      }});
    service.addRoute({"artist_picture", "/pic.web",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          // The artist's big pictures, one address a line.
                          std::string name = otherParam(request, "name");
                          if (name.empty() || otherParam(request, "type") != "big_artist_pic")
                              return response.set_content("", "text/plain");
                          std::string lines;
                          // The name is escaped because it becomes part of an address; the three
                          // lines end in "_1.jpg" to "_3.jpg".
                          for (int i = 1; i <= 3; ++i)
                              lines += service.baseUrl("image") + "/star/big/" +
                                       WireSigning::escapeAll(name) + "_" + std::to_string(i) + ".jpg\r\n";
                          response.set_content(lines, "text/plain");
                      }});
}

} // namespace

void OtherRoutes::install(DevService& service) {
    installOtherApi(service);
    installPay(service);
    installOtherHosts(service);
}

void OtherRoutes::setConfigurationText(DevService& service, const std::string& text) {
    // Replaces the whole text, so lines to be kept must be in the new one. The UPDATE relies on
    // row 1, which the schema seeds.
    otherStore(service).execute("UPDATE configuration SET text = ? WHERE id = 1", {text});
}

void OtherRoutes::setFestive(DevService& service, bool festive) {
    auto store = otherStore(service);
    std::string kept;
    std::istringstream lines(store.scalar("SELECT text FROM configuration WHERE id = 1"));
    // Drops any festive line before one is added back, so repeated calls do not pile lines up.
    // From "Approved=YES" and "EnableShare=YES", true adds "EnableHappyNewYear=YES" as a third
    // line and false takes it away again. Other lines keep their order.
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with(kFestiveKey))
            kept += (kept.empty() ? "" : "\n") + line;
    if (festive)
        kept += (kept.empty() ? "" : "\n") + std::string(kFestiveKey) + "YES";
    store.execute("UPDATE configuration SET text = ? WHERE id = 1", {kept});
}

void OtherRoutes::addScore(DevService& service, int64_t rid, const std::string& uid, int64_t score) {
    // SQLite picks the rowid, so a new row does not collide with the seeded four. Further scores
    // of one user stand beside the earlier ones, and each counts in the totals.
    otherStore(service).execute("INSERT INTO scores (rid, uid, score) VALUES (?, ?, ?)",
                                {std::to_string(rid), uid, std::to_string(score)});
}

} // namespace devservice
