/*
 * Answers the match and task requests from the community store's tables. A user's progress on a
 * task is the status in task_states: 0 or no row while unfinished, 1 once it can be claimed, 2
 * once its coins are paid. CompleteTask and the hooks followed, commented and published raise it
 * to 1 through markDone; CompleteGetCoin takes it from 1 to 2 and credits the wallet. Both of
 * those requests pass keyedUser before they touch a task. install captures the service by
 * reference in some handlers, so the service must outlive its routes.
 */
#include "devservice/server/community/TaskRoutes.h"

#include "devservice/content/PictureWriter.h"
#include "devservice/server/DevService.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"

#include <regex>

namespace devservice {

namespace {

// Counted in characters: matchSign allows three bytes for each, the UTF-8 size of a common Chinese
// character, so its limit is 60 bytes.
constexpr size_t kLongestName = 20;
constexpr int kNotCompleted = 600;
constexpr int kAlreadyClaimed = 601;

// The seeded pages name the share host without a port; the reply names the one it listens on.
std::string sharePageLink(const DevService& service, const std::string& link) {
    static const std::string kSeededHost = "http://share.lyrano.test";
    // The slash in the test leaves alone a host that merely begins with the seeded name, and one
    // that already carries a port.
    if (link.rfind(kSeededHost + "/", 0) != 0)
        return link;
    // The cut falls before the slash, so the path keeps its leading "/" when it is joined to the
    // base address.
    return service.baseUrl("share") + link.substr(kSeededHost.size());
}

void gameList(const DevService& service, CommunityStore& store, const httplib::Request& request,
              httplib::Response& response) {
    std::string status = CommunityStore::param(request, "status");
    // An empty status means no filter. Both queries must select the same columns in the same
    // order, as the loop below reads them by index.
    auto rows =
        status.empty()
            ? store.query("SELECT bid, text, link, attach, status FROM matches ORDER BY bid")
            : store.query("SELECT bid, text, link, attach, status FROM matches WHERE status = ? ORDER BY bid",
                          {status});
    // Made an array from the start, so that no matches are sent as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows)
        list.push_back({{"id", std::stoll(row[0])},
                        {"text", row[1]},
                        {"link", sharePageLink(service, row[2])},
                        {"attach", CommunityStore::pictureAddress(service, row[3])},
                        {"status", std::stoll(row[4])}});
    CommunityStore::reply(response, {{"status", 0}, {"list", list}});
}

// "/banner/match/<bid>.jpg": the match's artwork with its title; not found
// for a match that is not listed.
void matchBanner(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    // At most 18 digits, so that a bid always fits a signed 64-bit integer.
    static const std::regex kBannerPath(std::string(TaskRoutes::kMatchBannerPath) + "([0-9]{1,18})\\.jpg");
    std::smatch found;
    // A path of the wrong form gives no rows, just as an unknown bid does, so both end in the 404
    // below.
    auto rows = std::regex_match(request.path, found, kBannerPath)
                    ? store.query("SELECT text FROM matches WHERE bid = ?", {found[1].str()})
                    : std::vector<CommunityStore::Row>{};
    if (rows.empty()) {
        response.status = 404;
        return;
    }
    response.set_content(
        content::PictureWriter::titledJpeg(TaskRoutes::kMatchBannerWidth, TaskRoutes::kMatchBannerHeight,
                                           content::PictureWriter::seedOf(request.path), rows[0][0]),
        "image/jpeg");
}

bool isPhone(const std::string& tel) {
    // regex_match must cover the whole text: exactly 11 digits, the first a 1. A country prefix, a
    // space or a dash fails.
    return std::regex_match(tel, std::regex("1[0-9]{10}"));
}

// One path serves both the check and the sign-up. The match is looked up first, so either one gets
// 500 for an unknown bid.
void matchSign(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    std::string bid = CommunityStore::param(request, "bid");
    if (store.count("SELECT COUNT(*) FROM matches WHERE bid = ?", {bid}) == 0)
        return CommunityStore::refuse(response, 500, "no such match");
    bool signedUp =
        store.count("SELECT COUNT(*) FROM match_signups WHERE bid = ? AND uid = ?", {bid, *uid}) > 0;
    // The check answers before the name and phone are read, so it can be sent without them.
    if (CommunityStore::param(request, "act") == "check")
        return CommunityStore::reply(response, {{"status", 0}, {"sign", signedUp ? 1 : 0}});
    std::string name = CommunityStore::param(request, "name");
    std::string tel = CommunityStore::param(request, "tel");
    if (name.empty() || name.size() > kLongestName * 3 || !isPhone(tel))
        return CommunityStore::refuse(response, 301, "bad name or phone");
    // Comes after the name and phone test, so a bad phone from a user who has already signed up
    // gets 301, not 302.
    if (signedUp)
        return CommunityStore::refuse(response, 302, "already signed up");
    store.execute("INSERT INTO match_signups VALUES (?, ?, ?, ?)", {bid, *uid, name, tel});
    // The client tells a new sign-up by this status.
    CommunityStore::reply(response, {{"status", 200}, {"msg", "ok"}});
}

// An unfinished task becomes ready to claim; a claimed one stays claimed.
void markDone(CommunityStore& store, const std::string& uid, const std::string& tid) {
    // Makes sure there is a row for the update below to work on; a row that exists keeps its
    // status.
    store.execute("INSERT OR IGNORE INTO task_states VALUES (?, ?, 0)", {uid, tid});
    // The status = 0 condition is what protects a paid task: from 2 it never returns to 1, so
    // finishing it again cannot earn the coins twice.
    store.execute("UPDATE task_states SET status = 1 WHERE uid = ? AND tid = ? AND status = 0", {uid, tid});
}

void taskList(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // atoll gives 0 for empty or non-numeric text, and the maximum lifts that to 1. A missing pn
    // is thus the first page, and a missing ps gives pages of one task. With pn 3 and ps 10 the
    // offset is 20.
    int64_t page = std::max<int64_t>(1, std::atoll(CommunityStore::param(request, "pn").c_str()));
    int64_t size = std::max<int64_t>(1, std::atoll(CommunityStore::param(request, "ps").c_str()));
    nlohmann::json list = nlohmann::json::array();
    // The uid condition stands in the join and not in a WHERE, so tasks the user has no state for
    // stay in the list, with status 0.
    for (const auto& row :
         store.query("SELECT t.tid, t.title, t.context, t.coin, COALESCE(s.status, 0) FROM tasks t "
                     "LEFT JOIN task_states s ON s.tid = t.tid AND s.uid = ? ORDER BY t.tid "
                     "LIMIT ? OFFSET ?",
                     {*uid, std::to_string(size), std::to_string((page - 1) * size)}))
        list.push_back({{"tid", std::stoll(row[0])},
                        {"title", row[1]},
                        {"context", row[2]},
                        {"coin", std::stoll(row[3])},
                        {"status", std::stoll(row[4])}});
    CommunityStore::reply(response, {{"status", 0}, {"list", list}});
}

// The user when the session and the request's key hold; otherwise the refusal is answered.
std::optional<std::string> keyedUser(DevService& service, CommunityStore& store,
                                     const httplib::Request& request, httplib::Response& response,
                                     const char* saltName) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return std::nullopt;
    // The parts are joined with no separator in this order: uid, salt, sid, tid. The uid is the
    // one the session gave. Each caller names its own salt, so a key made with one salt does not
    // fit the other request.
    std::string expected = WireSigning::md5UpperHex(*uid + service.effectiveProfile().constant(saltName) +
                                                    CommunityStore::param(request, "sid") +
                                                    CommunityStore::param(request, "tid"));
    // The comparison is exact, so a key in lower-case hex is refused.
    if (CommunityStore::param(request, "key") != expected) {
        CommunityStore::refuse(response, 1010, "key error");
        return std::nullopt;
    }
    return uid;
}

void completeTask(DevService& service, CommunityStore& store, const httplib::Request& request,
                  httplib::Response& response) {
    auto uid = keyedUser(service, store, request, response, "task_complete_salt");
    if (!uid)
        return;
    std::string tid = CommunityStore::param(request, "tid");
    // Checked before markDone, which would otherwise store a state row for a task that does not
    // exist.
    if (store.count("SELECT COUNT(*) FROM tasks WHERE tid = ?", {tid}) == 0)
        return CommunityStore::refuse(response, 204, "no such task");
    // Changes nothing for a task that is ready or already claimed, and the answer is still ok.
    markDone(store, *uid, tid);
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void claimCoins(DevService& service, CommunityStore& store, const httplib::Request& request,
                httplib::Response& response) {
    auto uid = keyedUser(service, store, request, response, "task_coin_salt");
    if (!uid)
        return;
    std::string tid = CommunityStore::param(request, "tid");
    // A user with no row reads as "0", so a task never started and one left unfinished are refused
    // alike with 600.
    std::string status =
        store.scalar("SELECT status FROM task_states WHERE uid = ? AND tid = ?", {*uid, tid}, "0");
    if (status == "0")
        return CommunityStore::refuse(response, kNotCompleted, "task not completed");
    if (status != "1")
        return CommunityStore::refuse(response, kAlreadyClaimed, "coins already claimed");
    std::string coin = store.scalar("SELECT coin FROM tasks WHERE tid = ?", {tid}, "0");
    // From here on a repeated claim reads 2 and is refused with 601.
    store.execute("UPDATE task_states SET status = 2 WHERE uid = ? AND tid = ?", {*uid, tid});
    // The coins go to the wallet, whose balance every screen shows.
    store.execute("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {*uid});
    // Adds to the balance instead of setting it: 30 coins and a task of 20 give 50. The insert
    // before it is needed because an update without a wallet row would change nothing.
    store.execute("UPDATE wallets SET coins = coins + ? WHERE uid = ?", {coin, *uid});
    CommunityStore::reply(response, {{"status", 0}, {"coin", std::stoll(coin)}});
}

} // namespace

void TaskRoutes::followed(CommunityStore& store, const std::string& uid) {
    // Counts the rows in follows, so it has to be called after the new follow is stored. Two
    // follows do nothing and the third completes the task; later ones call markDone again without
    // effect. Dropping below three afterwards does not undo it.
    if (store.count("SELECT COUNT(*) FROM follows WHERE uid = ?", {uid}) >= kFanFollows)
        markDone(store, uid, std::to_string(kFanTask));
}

void TaskRoutes::commented(CommunityStore& store, const std::string& uid) {
    // A single comment meets the goal, so there is nothing to count.
    markDone(store, uid, std::to_string(kCriticTask));
}

void TaskRoutes::published(CommunityStore& store, const std::string& uid) {
    markDone(store, uid, std::to_string(kFirstSongTask));
}

void TaskRoutes::install(DevService& service) {
    CommunityStore::apiRoute(
        service, "/GetGameList",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            gameList(service, store, request, response);
        });
    // The route is given the path up to the bid; matchBanner takes the bid out of the full path
    // itself.
    CommunityStore::route(service, "image", kMatchBannerPath, matchBanner);
    CommunityStore::apiRoute(service, "/matchSign", matchSign);
    CommunityStore::apiRoute(service, "/GetTaskList", taskList);
    CommunityStore::apiRoute(
        service, "/CompleteTask",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            completeTask(service, store, request, response);
        });
    CommunityStore::apiRoute(
        service, "/CompleteGetCoin",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            claimCoins(service, store, request, response);
        });
}

} // namespace devservice
