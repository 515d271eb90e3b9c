/*
 * Answers the ranking requests by summing stored gifts and plays when asked, without keeping
 * totals between requests. The pay host's paths lead to userBoard and ownFigures, the API host's
 * to workHome and workList. User figures come from userTotals, whose ordered rows supply both the
 * board lines and, through placeOf, one user's place. Work figures come from workBoard, which
 * leaves selecting and shaping to WorkListEntry. Both turn a period into a start time with since,
 * so a board and a user's own figure follow the same window.
 */
#include "devservice/server/community/RankRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/WorkListEntry.h"

#include <regex>

namespace devservice {

namespace {

using Store = CommunityStore;

// A board's home shows the first five of each period.
constexpr int64_t kHomeRows = 5;

// listKey names the period's rows in a home answer; word is the last part of the path that asks
// for that period alone.
struct Period {
    const char* listKey;
    const char* word;
    int64_t seconds; // 0: all time
};

// The windows roll back from now and ignore calendar boundaries: a month is 30 * 86400 = 2592000
// seconds. ownFigures and workList repeat these spans as literals, so a changed span has to be
// changed there too.
constexpr Period kPeriods[] = {{"lastdaylist", "lastday", 86400},
                               {"lastweeklist", "lastweek", 7 * 86400},
                               {"lastmonthlist", "lastmonth", 30 * 86400},
                               {"totallist", "total", 0}};

// Gives the earliest creation time that counts, as text for binding. With now at 1000000 and a
// day's span the result is "913600"; a span of 0 gives "0", which lets every positive time
// through.
std::string since(int64_t seconds) {
    return std::to_string(seconds == 0 ? 0 : Store::now() - seconds);
}

// Users and their totals since a time, highest first.
std::vector<Store::Row> userTotals(Store& store, bool wealth, int64_t seconds) {
    // Wealth sums what a user's gifts cost. Popularity adds the cost of gifts received to one
    // point per play of the user's works, so gifts worth 30 and 12 plays make 42. UNION ALL
    // matters: a plain UNION would merge equal rows and count two plays as one. Both halves name
    // ?1, so the single bound time serves either query.
    std::string sql =
        wealth ? "SELECT p.uid, SUM(g.cost) AS total FROM gifts g JOIN profiles p ON p.uid = g.from_uid "
                 "WHERE g.created >= ? GROUP BY p.uid"
               : "SELECT uid, SUM(amount) AS total FROM ("
                 "SELECT to_uid AS uid, cost AS amount FROM gifts WHERE created >= ?1 UNION ALL "
                 "SELECT w.uid, 1 FROM plays y JOIN community_works w ON w.id = y.wid WHERE y.created >= ?1"
                 ") GROUP BY uid";
    // Someone with nothing in the window has no row, which is what placeOf later reports as
    // unranked. Equal totals are ordered by uid, so places stay the same from one request to the
    // next.
    return store.query("SELECT t.uid, t.total, p.nickname, " + Store::userPictureSql("t.uid") + ", " +
                           Store::richLevelSql("t.uid") + ", " + Store::hotLevelSql("t.uid") + " FROM (" +
                           sql + ") t JOIN profiles p ON p.uid = t.uid ORDER BY t.total DESC, t.uid",
                       {since(seconds)});
}

// The boards' readers load the pictures by the addresses as they come.
nlohmann::json userRow(const DevService& service, const Store::Row& row, size_t index) {
    // Reads the columns by their position in the userTotals select: uid, total, nickname, picture,
    // wealth level, popularity level. The index starts at 0 and the place shown at 1.
    return {{"pm", static_cast<int64_t>(index + 1)},
            {"SORT", static_cast<int64_t>(index + 1)},
            {"USER_ID", std::stoll(row[0])},
            {"USER_NAME", WireSigning::escapeAll(row[2])},
            {"HEAD_PIC_PATH", Store::pictureAddress(service, row[3])},
            {"RANK_NAME", std::stoll(row[4])},
            {"HOT_NAME", std::stoll(row[5])},
            {"PH_TOTAL", std::stoll(row[1])}};
}

// The user's place (0 when unranked) and total in rows.
std::pair<int64_t, int64_t> placeOf(const std::vector<Store::Row>& rows, const std::string& uid) {
    // The place is the position in the sorted rows, so tied users get different places. For rows
    // (7, 50) and (9, 30), uid 9 yields {2, 30}.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][0] == uid)
            return {static_cast<int64_t>(i + 1), std::stoll(rows[i][1])};
    return {0, 0};
}

void userBoard(const DevService& service, Store& store, const std::string& path, const std::string& uid,
               httplib::Response& response, bool wealth) {
    // The board is the file name without its extension: "/beltopay/ranking/wealth/lastday.htm"
    // becomes "lastday.htm", then "lastday".
    std::string word = path.substr(path.rfind('/') + 1);
    word = word.substr(0, word.find('.'));
    if (word == "index") {
        nlohmann::json message = nlohmann::json::object();
        for (const auto& period : kPeriods) {
            nlohmann::json rows = nlohmann::json::array();
            auto totals = userTotals(store, wealth, period.seconds);
            for (size_t i = 0; i < totals.size() && static_cast<int64_t>(i) < kHomeRows; ++i)
                rows.push_back(userRow(service, totals[i], i));
            message[period.listKey] = rows;
        }
        return Store::reply(response, {{"status", 0}, {"msg", message}});
    }
    // A single period returns the whole list, not just the home page's rows, and adds the asking
    // user's place, 0 if the uid has no total there.
    for (const auto& period : kPeriods) {
        if (word != period.word)
            continue;
        auto totals = userTotals(store, wealth, period.seconds);
        nlohmann::json rows = nlohmann::json::array();
        for (size_t i = 0; i < totals.size(); ++i)
            rows.push_back(userRow(service, totals[i], i));
        return Store::reply(
            response,
            {{"status", 0}, {"msg", {{"ph", rows}, {"myph", {{"ph", placeOf(totals, uid).first}}}}}});
    }
    Store::refuse(response, 404, "no such board");
}

void ownFigures(Store& store, const std::string& path, httplib::Response& response) {
    std::smatch match;
    // regex_match has to cover the entire path, so the three patterns here cannot both match one
    // request and their order is free. The match refers into path, which outlives it.
    if (std::regex_match(path, match, std::regex(".*/wealthpoint/(day|week|month)-([0-9]+)\\.htm"))) {
        int64_t seconds = match[1] == "day" ? 86400 : match[1] == "week" ? 7 * 86400 : 30 * 86400;
        return Store::reply(response,
                            {{"status", 0},
                             {"msg",
                              {{"wealth", placeOf(userTotals(store, true, seconds), match[2]).first},
                               {"point", placeOf(userTotals(store, false, seconds), match[2]).first}}}});
    }
    // The second half of the pair is used here: totals over all time, not places.
    if (std::regex_match(path, match, std::regex(".*/wvandpoint-([0-9]+)\\.htm")))
        return Store::reply(response, {{"status", 0},
                                       {"msg",
                                        {{"wv", placeOf(userTotals(store, true, 0), match[1]).second},
                                         {"pp", placeOf(userTotals(store, false, 0), match[1]).second}}}});
    if (std::regex_match(path, match, std::regex(".*/totalranking/([0-9]+)\\.htm"))) {
        auto wealth = placeOf(userTotals(store, true, 0), match[1]);
        auto point = placeOf(userTotals(store, false, 0), match[1]);
        return Store::reply(response, {{"status", 0},
                                       {"msg",
                                        {{"wealth", {{"value", wealth.second}, {"ph", wealth.first}}},
                                         {"point", {{"value", point.second}, {"ph", point.first}}}}}});
    }
    Store::refuse(response, 404, "no such user");
}

// The works with heat in the period, hottest first; tjz is the period's heat.
nlohmann::json workBoard(const DevService& service, Store& store, int64_t seconds) {
    nlohmann::json rows = nlohmann::json::array();
    // The start time is bound once as ?1 and used inside the heat expression, so heat covers the
    // period only. Works without heat are dropped, and equal heat falls back to the work id.
    for (const auto& row : store.query(WorkListEntry::select(WorkListEntry::heatSince("?1")) +
                                           "AND heat > 0 ORDER BY heat DESC, w.id",
                                       {since(seconds)}))
        rows.push_back(WorkListEntry::entry(service, row));
    return rows;
}

void workHome(const DevService& service, Store& store, httplib::Response& response) {
    nlohmann::json message = nlohmann::json::object();
    for (const auto& period : kPeriods) {
        nlohmann::json rows = workBoard(service, store, period.seconds);
        // The size test has to come first: with fewer than five rows, begin() + kHomeRows would
        // lie past the end.
        if (rows.size() > kHomeRows)
            rows.erase(rows.begin() + kHomeRows, rows.end());
        message[period.listKey] = rows;
    }
    Store::reply(response, {{"status", 0}, {"msg", message}});
}

void workList(const DevService& service, Store& store, const httplib::Request& request,
              httplib::Response& response) {
    std::string type = Store::param(request, "datatype");
    // 1, 2 and 3 choose day, week and month; a missing or different datatype gives the all-time
    // list.
    int64_t seconds = type == "1" ? 86400 : type == "2" ? 7 * 86400 : type == "3" ? 30 * 86400 : 0;
    Store::reply(response, {{"status", 0}, {"msg", {{"ph", workBoard(service, store, seconds)}}}});
}

} // namespace

void RankRoutes::install(DevService& service) {
    // One handler serves both boards. wealth is captured by value because the loop variable is
    // gone when a request arrives, while service is held by reference and must outlive the routes.
    for (bool wealth : {true, false})
        Store::route(service, "pay", wealth ? "/beltopay/ranking/wealth/" : "/beltopay/ranking/point/",
                     [&service, wealth](Store& store, const httplib::Request& request,
                                        httplib::Response& response) {
                         userBoard(service, store, request.path, Store::param(request, "uid"), response, wealth);
                     });
    for (const char* prefix :
         {"/beltopay/ranking/wealthpoint/", "/beltopay/acont/wvandpoint-", "/beltopay/ranking/totalranking/"})
        Store::route(service, "pay", prefix,
                     [](Store& store, const httplib::Request& request, httplib::Response& response) {
                         ownFigures(store, request.path, response);
                     });
    Store::apiRoute(service, "/RankingWorksOfIndex",
                    [&service](Store& store, const httplib::Request&, httplib::Response& response) {
                        workHome(service, store, response);
                    });
    Store::apiRoute(service, "/RankingWorksOfLast",
                    [&service](Store& store, const httplib::Request& request, httplib::Response& response) {
                        workList(service, store, request, response);
                    });
}

} // namespace devservice
