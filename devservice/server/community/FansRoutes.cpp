/*
 * Serves the follow lists, follow changes and gift rankings of the API host from the follows,
 * profiles and gifts tables. The two lists share one query builder that differs in the direction
 * of the join. Following and unfollowing go through the session check, then test the current state
 * before changing it, and a new follow also leaves a notice and informs the tasks. The rankings
 * all pass through giverBoard, which ranks every matching giver, cuts out the requested window and
 * adds the viewer's own place from the full ranking.
 */
#include "devservice/server/community/FansRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/TaskRoutes.h"

namespace devservice {

namespace {

// Lengths of rolling windows that end at the time of the request, not calendar weeks or months:
// 604800 and 2592000 seconds.
constexpr int64_t kWeekSeconds = 7 * 86400;
constexpr int64_t kMonthSeconds = 30 * 86400;

// The fallback applies to a missing or empty parameter. Text that isn't a number becomes 0 through
// atoll, so callers clamp the result where 0 makes no sense.
int64_t number(const httplib::Request& request, const char* name, int64_t fallback) {
    std::string text = CommunityStore::param(request, name);
    return text.empty() ? fallback : std::atoll(text.c_str());
}

// One page of users joined through the follows table: whose fans (or follows) they are.
void followList(const DevService& service, CommunityStore& store, const httplib::Request& request,
                httplib::Response& response, bool fans) {
    // Pages count from 1 here; 0 and negative values are raised to the first page, which keeps the
    // offset from going negative.
    int64_t page = std::max<int64_t>(1, number(request, "page", 1));
    // The lower bound matters because SQLite reads a negative LIMIT as no limit at all.
    int64_t size = std::max<int64_t>(1, number(request, "pagesize", 20));
    // For fans, the given user is the followed side and the join shows the followers; for follows,
    // the two columns swap roles. The inner join leaves out follows whose shown user has no
    // profile. The column order here is what the row indexes below rely on.
    std::string sql = "SELECT p.uid, p.nickname, " + CommunityStore::userPictureSql("p.uid") +
                      ", p.gender, p.signature, " + CommunityStore::richLevelSql("p.uid") + ", " +
                      CommunityStore::hotLevelSql("p.uid") +
                      (fans ? " FROM follows f JOIN profiles p ON p.uid = f.uid WHERE f.attuid = ? "
                            : " FROM follows f JOIN profiles p ON p.uid = f.attuid WHERE f.uid = ? ") +
                      "ORDER BY f.created DESC LIMIT ? OFFSET ?";
    nlohmann::json list = nlohmann::json::array();
    // The three values fill the placeholders in order: user, LIMIT, OFFSET. Page 3 with a page
    // size of 20 gives LIMIT 20 OFFSET 40.
    for (const auto& row : store.query(sql, {CommunityStore::param(request, "userid"), std::to_string(size),
                                             std::to_string((page - 1) * size)}))
        list.push_back(
            {{"uid", std::stoll(row[0])},
             {"nickname", WireSigning::escapeAll(row[1])},
             {"pic", CommunityStore::pictureAddress(service, row[2])},
             {"gender", std::stoll(row[3])},
             {"signature", WireSigning::escapeAll(row[4])},
             // The row form of the home page's lists: tid is the user the row shows.
             {"tid", std::stoll(row[0])},
             {"USER_NAME", WireSigning::escapeAll(row[1])},
             {"HEAD_PIC_PATH", WireSigning::escapeAll(CommunityStore::pictureAddress(service, row[2]))},
             {"RANK_NAME", std::stoll(row[5])},
             {"HOT_NAME", std::stoll(row[6])}});
    CommunityStore::reply(response, {{"status", 0}, {"msg", list}});
}

// The direction matters: uid is the follower and attuid the one followed.
bool follows(CommunityStore& store, const std::string& uid, const std::string& attuid) {
    return store.count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {uid, attuid}) > 0;
}

void followCheck(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    // The follower comes from the session's "userid", so the question is whether the logged-in
    // user follows "attuid". The answer is 1 or 0 in "msg", while "status" stays 0 for both.
    auto uid = store.sessionUser(request, response, "userid");
    if (uid)
        CommunityStore::reply(
            response,
            {{"status", 0}, {"msg", follows(store, *uid, CommunityStore::param(request, "attuid")) ? 1 : 0}});
}

void follow(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response, "userid");
    if (!uid)
        return;
    std::string target = CommunityStore::param(request, "attuid");
    // Following oneself gets the same refusal as following a user without a profile.
    if (target == *uid || store.count("SELECT COUNT(*) FROM profiles WHERE uid = ?", {target}) == 0)
        return CommunityStore::refuse(response, 500, "no such user");
    // Checked before the inserts, so that a repeated request adds neither a second follow row nor
    // a second notice.
    if (follows(store, *uid, target))
        return CommunityStore::refuse(response, 205, "already following");
    // One clock reading serves both rows, so the follow and its notice carry the same time.
    std::string now = std::to_string(CommunityStore::now());
    store.execute("INSERT INTO follows VALUES (?, ?, ?)", {*uid, target, now});
    // The notice belongs to the followed user and names the follower as its sender. Kind 1 is the
    // one the message routes count as "focusCnt"; work id 0 and the empty text mean that it refers
    // to no work.
    store.execute("INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES (?, 1, ?, 0, '', ?)",
                  {target, *uid, now});
    // Reached only after the checks above have passed, so a refused follow isn't reported to the
    // tasks.
    TaskRoutes::followed(store, *uid);
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void unfollow(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response, "userid");
    if (!uid)
        return;
    std::string target = CommunityStore::param(request, "attuid");
    // Without this check the DELETE would match nothing and the caller would still be told "ok".
    if (!follows(store, *uid, target))
        return CommunityStore::refuse(response, 205, "not following");
    // Only the follow row goes. The notice from the earlier follow stays, and following again
    // writes another one.
    store.execute("DELETE FROM follows WHERE uid = ? AND attuid = ?", {*uid, target});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

// The viewer's own entry of a board: who they are and their place, -1 when
// they gave nothing there or stand outside the first hundred.
nlohmann::json ownEntry(const DevService& service, CommunityStore& store, const std::string& viewer,
                        int64_t place, int64_t cost) {
    constexpr int64_t kPlacesShown = 100;
    // The outer table has no alias here, so the fragments get "profiles.uid"; their inner copies
    // of the table are aliased, which keeps the two apart.
    auto profile =
        store.query("SELECT nickname, " + CommunityStore::userPictureSql("profiles.uid") + ", " +
                        CommunityStore::richLevelSql("profiles.uid") + " FROM profiles WHERE uid = ?",
                    {viewer});
    // Place 100 is reported as it is and place 101 becomes -1, but the cost is kept in both cases.
    nlohmann::json mine = {{"uid", StateSql::toInteger(viewer)},
                           {"ph", place >= 1 && place <= kPlacesShown ? place : -1},
                           {"cost", cost}};
    // A viewer without a profile, such as an empty id, gets an entry without name, picture and
    // rank keys.
    if (!profile.empty()) {
        mine["USER_NAME"] = WireSigning::escapeAll(profile[0][0]);
        mine["HEAD_PIC_PATH"] = CommunityStore::pictureAddress(service, profile[0][1]);
        mine["RANK_NAME"] = StateSql::toInteger(profile[0][2]);
    }
    return mine;
}

// Givers ranked by what they spent, from the gifts that match where.
nlohmann::json giverBoard(const DevService& service, CommunityStore& store, const std::string& where,
                          const std::vector<std::string>& values, const std::string& viewer, int64_t first,
                          int64_t count) {
    // The where text is spliced in, so it must be fixed SQL whose placeholders match values in
    // number and order. There is no LIMIT because the viewer's place is needed even when it lies
    // outside the requested window. Equal totals are ordered by user id, which keeps places stable
    // between requests.
    auto rows = store.query("SELECT g.from_uid, SUM(g.cost) AS total, p.nickname, " +
                                CommunityStore::userPictureSql("g.from_uid") + ", " +
                                CommunityStore::richLevelSql("g.from_uid") +
                                " FROM gifts g "
                                "JOIN profiles p ON p.uid = g.from_uid WHERE " +
                                where + " GROUP BY g.from_uid ORDER BY total DESC, g.from_uid",
                            values);
    nlohmann::json ph = nlohmann::json::array();
    // These stay at -1 and 0 when the viewer isn't among the givers.
    int64_t place = -1;
    int64_t spent = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // This comes before the window test below, so a viewer off the current page is still
        // found.
        if (row[0] == viewer) {
            place = static_cast<int64_t>(i + 1);
            spent = std::stoll(row[1]);
        }
        // The window is half open: with first 20 and count 20, indexes 20 to 39 are listed.
        if (static_cast<int64_t>(i) < first || static_cast<int64_t>(i) >= first + count)
            continue;
        // The place "pm" counts over the whole ranking, so a page starting at index 20 begins with
        // place 21.
        ph.push_back({{"pm", static_cast<int64_t>(i + 1)},
                      {"uid", std::stoll(row[0])},
                      {"USER_ID", std::stoll(row[0])},
                      {"cost", std::stoll(row[1])},
                      {"USER_NAME", WireSigning::escapeAll(row[2])},
                      {"HEAD_PIC_PATH", CommunityStore::pictureAddress(service, row[3])},
                      {"RANK_NAME", std::stoll(row[4])}});
    }
    return {{"ph", ph}, {"myph", ownEntry(service, store, viewer, place, spent)}};
}

void workFans(const DevService& service, CommunityStore& store, const httplib::Request& request,
              httplib::Response& response) {
    // The start is counted from 0 and the end is exclusive: 10 and 30 list places 11 to 30.
    int64_t first = number(request, "indexstart", 0);
    int64_t last = number(request, "indexend", 100);
    // An end before the start becomes a count of 0, which gives an empty list but still fills
    // "myph". The viewer is "userid" here, unlike in the period boards, where that parameter names
    // the receiver of the gifts.
    CommunityStore::reply(
        response, {{"status", 0},
                   {"msg", giverBoard(service, store, "g.wid = ?", {CommunityStore::param(request, "wid")},
                                      CommunityStore::param(request, "userid"), first,
                                      std::max<int64_t>(0, last - first))}});
}

void periodFans(const DevService& service, CommunityStore& store, const httplib::Request& request,
                httplib::Response& response, int64_t seconds) {
    // With a page size of 20, pages 0 and 1 start at index 0 and page 2 starts at index 20.
    int64_t page = std::max<int64_t>(0, number(request, "page", 0));
    int64_t size = std::max<int64_t>(1, number(request, "pagesize", 20));
    // The screens count pages from 0 and from 1 alike: both ask the first page.
    int64_t first = (page > 0 ? page - 1 : 0) * size;
    // "userid" names the user who received the gifts and "muid" the viewer. The lower time bound
    // is inclusive and is worked out anew for each request, so older gifts drop out as time
    // passes.
    CommunityStore::reply(response,
                          {{"status", 0},
                           {"msg", giverBoard(service, store, "g.to_uid = ? AND g.created >= ?",
                                              {CommunityStore::param(request, "userid"),
                                               std::to_string(CommunityStore::now() - seconds)},
                                              CommunityStore::param(request, "muid"), first, size)}});
}

} // namespace

void FansRoutes::install(DevService& service) {
    CommunityStore::apiRoute(
        service, "/getfans",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            followList(service, store, request, response, true);
        });
    CommunityStore::apiRoute(
        service, "/getatts",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            followList(service, store, request, response, false);
        });
    // These three need no picture addresses and so no service, which lets them be registered
    // directly as handlers; the others are wrapped to pass the service along.
    CommunityStore::apiRoute(service, "/payattisexits", followCheck);
    CommunityStore::apiRoute(service, "/payatt", follow);
    CommunityStore::apiRoute(service, "/cancelatt", unfollow);
    CommunityStore::apiRoute(
        service, "/rankingvipfans",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            workFans(service, store, request, response);
        });
    CommunityStore::apiRoute(
        service, "/rankingfansweek",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            periodFans(service, store, request, response, kWeekSeconds);
        });
    CommunityStore::apiRoute(
        service, "/rankingfansmonth",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            periodFans(service, store, request, response, kMonthSeconds);
        });
}

} // namespace devservice
