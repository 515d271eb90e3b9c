/*
 * Serves the community's public lists: works in several orders, the activity feed, users and works
 * near a point, and the ranking of stars. install registers the handlers, most of them wrapped so
 * that they also receive the service, which is needed for picture addresses. Work lists pass
 * through works and WorkListEntry, feed rows through feedColumns and feedItem. The nearby lists
 * measure distances in code and share nearest for sorting and paging. Stored positions come from
 * the locate action of userLbs and are read by its other branch.
 */
#include "devservice/server/community/SquareRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/WorkListEntry.h"

#include <cmath>

namespace devservice {

namespace {

// Fixed page length of both nearby lists; the request chooses only the page number.
constexpr int64_t kNearbyPageSize = 20;
// Refusal code for deleting a feed item that belongs to another user.
constexpr int kNotYourItem = 502;

using Store = CommunityStore;

// Works with their counts and authors, most played first, from the rows that match where.
nlohmann::json works(const DevService& service, Store& store, const std::string& where,
                     const std::vector<std::string>& values = {},
                     const std::string& order = "ORDER BY playCount DESC, w.id") {
    nlohmann::json list = nlohmann::json::array();
    // where is appended directly to the shared select, so a condition has to begin with AND and an
    // empty string means no further condition. The values fill the placeholders in the order they
    // appear.
    for (const auto& row : store.query(WorkListEntry::select() + where + " " + order, values))
        list.push_back(WorkListEntry::entry(service, row));
    return list;
}

// Wraps a list together with a word that tells which list it is. The list is taken by value so
// that a freshly built one can be moved into the reply.
void page(httplib::Response& response, nlohmann::json list, const std::string& content) {
    Store::reply(response, {{"status", 0}, {"msg", {{"list", std::move(list)}, {"content", content}}}});
}

// Pages start at 1: page 3 with a pagesize of 10 skips (3 - 1) * 10 = 20 works. Both numbers are
// raised to at least 1, because SQLite reads a negative LIMIT as no limit at all. A missing
// pagesize therefore gives one work per page.
void newWorks(const DevService& service, Store& store, const httplib::Request& request,
              httplib::Response& response) {
    int64_t number = std::max<int64_t>(1, std::atoll(Store::param(request, "page").c_str()));
    int64_t size = std::max<int64_t>(1, std::atoll(Store::param(request, "pagesize").c_str()));
    page(response,
         works(service, store, "", {},
               "ORDER BY w.created DESC LIMIT " + std::to_string(size) + " OFFSET " +
                   std::to_string((number - 1) * size)),
         "newest");
}

void newWorksHome(const DevService& service, Store& store, const httplib::Request&,
                  httplib::Response& response) {
    nlohmann::json families = nlohmann::json::array();
    families.push_back({{"id", 301},
                        {"name", "Harbour"},
                        {"pic", Store::pictureAddress(service, "/pic/f301.jpg")},
                        {"level", 3}});
    // xk asks for its own order, newest first; fm and hot keep the default of works, most played
    // first. hot covers family and other works alike.
    Store::reply(response, {{"status", 0},
                            {"msg",
                             {{"xk", works(service, store, "AND w.family = 0", {}, "ORDER BY w.created DESC")},
                              {"fm", works(service, store, "AND w.family = 1")},
                              {"hot", works(service, store, "")},
                              {"fmhot", families}}}});
}

// A feed row's columns, in order.
enum FeedColumn {
    // Rows are read by these positions, so the order has to follow the select in feedColumns
    // exactly. A column added in only one of the two places shifts every later field.
    kEventId,
    kEventUid,
    kEventType,
    kWid,
    kComment,
    kTitle,
    kPic,
    kNick,
    kAvatar,
    kCreated,
    kIntro,
    kAuthorUid,
    kAuthorNick,
    kAuthorAvatar,
    kVideo,
    kPlays,
    kGifts,
    kComments,
    kShares,
    kPlatform,
    kLevel,
    kAuthorLevel,
    kHotLevel,
    kAuthorHotLevel
};

// Builds the select and joins for both kinds of feed; the caller adds WHERE, which the closing
// space allows for. The inner join on works hides events whose work is deleted, while the left
// joins keep events whose work has no author profile or no media row. In those cases COALESCE
// supplies an empty nickname or 0, since feedItem turns the number columns into integers and null
// would not convert. The platform is that of this user's latest share of this work.
std::string feedColumns() {
    return "SELECT e.id, e.uid, e.type, e.wid, e.comment, w.title, w.pic, p.nickname, " +
           Store::userPictureSql("e.uid") + ", e.created, w.intro, w.uid, COALESCE(a.nickname, ''), " +
           Store::userPictureSql("w.uid") +
           ", COALESCE(m.video, 0), "
           "(SELECT COUNT(*) FROM plays WHERE wid = w.id), (SELECT COUNT(*) FROM gifts WHERE wid = w.id), "
           "(SELECT COUNT(*) FROM comments WHERE wid = w.id), (SELECT COUNT(*) FROM shares WHERE wid = w.id), "
           "COALESCE((SELECT s.platform FROM shares s WHERE s.wid = e.wid AND s.uid = e.uid "
           "ORDER BY s.created DESC LIMIT 1), 0), " +
           Store::richLevelSql("e.uid") + ", " + Store::richLevelSql("w.uid") + ", " + Store::hotLevelSql("e.uid") +
           ", " + Store::hotLevelSql("w.uid") +
           " FROM events e JOIN community_works w ON w.id = e.wid AND w.deleted = 0 "
           "JOIN profiles p ON p.uid = e.uid LEFT JOIN profiles a ON a.uid = w.uid "
           "LEFT JOIN work_media m ON m.wid = w.id ";
}

// A published item carries the work's introduction; a share the sharer's
// comment, the work's author and the platform it went to (0 when the
// service holds no share record for it). The feed's reader decodes texts
// and pictures alike, so both go out escaped.
nlohmann::json feedItem(const DevService& service, const Store::Row& row) {
    // Resolves the stored path to an address first and escapes the result, so the address itself
    // travels escaped as well.
    auto picture = [&service](const std::string& path) {
        return WireSigning::escapeAll(Store::pictureAddress(service, path));
    };
    // Columns arrive as text, hence the comparison with "1". Any other type is treated as a share.
    const bool published = row[kEventType] == "1";
    nlohmann::json user = {{"uid", std::stoll(row[kEventUid])},
                           {"nick", WireSigning::escapeAll(row[kNick])},
                           {"avatar", picture(row[kAvatar])},
                           {"richlevel", std::stoll(row[kLevel])},
                           {"hotlevel", std::stoll(row[kHotLevel])}};
    // vote is the number of gifts, not what they cost: two gifts of 50 coins count as 2. The other
    // counts are likewise numbers of rows for the work.
    nlohmann::json work = {{"id", std::stoll(row[kWid])},
                           {"name", WireSigning::escapeAll(row[kTitle])},
                           {"pic", picture(row[kPic])},
                           {"ismv", std::stoll(row[kVideo])},
                           {"play", std::stoll(row[kPlays])},
                           {"vote", std::stoll(row[kGifts])},
                           {"cmt", std::stoll(row[kComments])},
                           {"trans", std::stoll(row[kShares])}};
    nlohmann::json item = {{"id", std::stoll(row[kEventId])},
                           {"type", std::stoll(row[kEventType])},
                           {"tm", std::stoll(row[kCreated])},
                           {"comment", WireSigning::escapeAll(row[kComment])},
                           {"intro", published ? WireSigning::escapeAll(row[kIntro]) : ""},
                           {"isrec", 0},
                           {"work", work},
                           {"user", user}};
    // The user block describes whoever caused the event; this block describes the work's author.
    // On a published item it is left out, so a reader cannot count on the key being there.
    if (!published)
        item["other"] = {{"uid", std::stoll(row[kAuthorUid])},
                         {"nick", WireSigning::escapeAll(row[kAuthorNick])},
                         {"avatar", picture(row[kAuthorAvatar])},
                         {"richlevel", std::stoll(row[kAuthorLevel])},
                         {"hotlevel", std::stoll(row[kAuthorHotLevel])},
                         {"type", std::stoll(row[kPlatform])}};
    return item;
}

// Without a uid this is the open feed of the twenty newest events; with one it is the feed of the
// people that user follows. The gender filter applies to both.
void feed(const DevService& service, Store& store, const httplib::Request& request,
          httplib::Response& response) {
    std::vector<Store::Row> rows;
    // -1 (or nothing) lists every gender; 0 the undisclosed, 1 men, 2 women.
    std::string gender = Store::param(request, "gender");
    // The filter looks at the person behind the event, not at the work's author. The value is
    // converted to a number before it joins the statement, so "2" becomes " AND p.gender = 2" and
    // text that is no number becomes 0.
    std::string genderFilter = gender.empty() || gender == "-1"
                                   ? ""
                                   : " AND p.gender = " + std::to_string(std::atoi(gender.c_str()));
    if (Store::param(request, "uid").empty()) {
        // The condition that is always true gives the optional filter a WHERE to attach its AND
        // to.
        rows = store.query(feedColumns() + "WHERE 1 = 1" + genderFilter +
                           " ORDER BY e.created DESC LIMIT 20");
    } else {
        // The parameter only picks this branch; the query uses the uid that sessionUser returns.
        // If there is none, the handler stops without writing a reply of its own.
        auto uid = store.sessionUser(request, response);
        if (!uid)
            return;
        // Unlike the open feed this list has no limit. A user's own events appear only if the user
        // is among those they follow.
        rows = store.query(feedColumns() +
                               "WHERE e.uid IN (SELECT attuid FROM follows WHERE uid = ?)" + genderFilter +
                               " ORDER BY e.created DESC",
                           {*uid});
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows)
        list.push_back(feedItem(service, row));
    Store::reply(response, {{"status", 0}, {"list", list}});
}

// Deletes one event on behalf of the user of the session. The checks run in order: a session, an
// existing item, then ownership, and only after that is anything removed.
void deleteFeedItem(Store& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // An empty owner stands for no such row, which keeps an unknown id (refused with 500) apart
    // from someone else's item (refused with 502).
    std::string owner = store.scalar("SELECT uid FROM events WHERE id = ?", {Store::param(request, "id")});
    if (owner.empty())
        return Store::refuse(response, 500, "no such item");
    if (owner != *uid)
        return Store::refuse(response, kNotYourItem, "not your item");
    // The statement removes the feed entry alone; it does not touch the work or the share record
    // behind it.
    store.execute("DELETE FROM events WHERE id = ?", {Store::param(request, "id")});
    Store::reply(response, {{"status", 0}, {"msg", "ok"}});
}

// One path carries two actions: act=del deletes an item, and any other value, or none, lists the
// feed.
void actEvent(const DevService& service, Store& store, const httplib::Request& request,
              httplib::Response& response) {
    if (Store::param(request, "act") == "del")
        return deleteFeedItem(store, request, response);
    feed(service, store, request, response);
}

// Metres between two points on the globe, along its surface.
int64_t metresBetween(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadians = M_PI / 180;
    // The haversine formula: a is the squared half chord between the points on a unit sphere. The
    // differences and latitudes are converted to radians because sin and cos expect them.
    double a = std::pow(std::sin((lat2 - lat1) * kRadians / 2), 2) +
               std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) *
                   std::pow(std::sin((lon2 - lon1) * kRadians / 2), 2);
    // The angle between the points times the earth's mean radius of 6371000 metres, rounded to
    // whole metres. One degree of latitude along a meridian comes to 111195.
    return std::llround(6371000 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)));
}

// Where the request asks from, and which page of the nearby list it wants.
struct Place {
    double lat = 0, lon = 0;
    int64_t page = 1;
};

// A coordinate that is missing or not a number becomes 0. The page is raised to at least 1 because
// nearest subtracts 1 and converts to an unsigned type, where a negative page would turn into a
// huge index.
Place placeOf(const httplib::Request& request) {
    return {std::atof(Store::param(request, "lat").c_str()), std::atof(Store::param(request, "lon").c_str()),
            std::max<int64_t>(1, std::atoll(Store::param(request, "page").c_str()))};
}

// The page of entries, nearest first.
nlohmann::json nearest(std::vector<std::pair<int64_t, nlohmann::json>> entries, int64_t page) {
    // Only the distances are compared, never the JSON beside them. The stable sort keeps entries
    // at equal distance in the order their query gave them, so works at the same spot stay ordered
    // by id.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    nlohmann::json list = nlohmann::json::array();
    // With 45 entries, page 3 starts at index 2 * 20 = 40 and holds the last five; page 4 starts
    // at 60 and comes back as an empty list, not an error.
    for (size_t i = static_cast<size_t>(page - 1) * kNearbyPageSize;
         i < entries.size() && list.size() < kNearbyPageSize; ++i)
        list.push_back(entries[i].second);
    return list;
}

// Records where the user of the session is, together with the time, for later nearby searches by
// others.
void locate(Store& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // No columns are named, so the four values have to stay in the table's own order: user,
    // latitude, longitude, time.
    store.execute(
        "INSERT OR REPLACE INTO positions VALUES (?, ?, ?, ?)",
        {*uid, Store::param(request, "lat"), Store::param(request, "lon"), std::to_string(Store::now())});
    Store::reply(response, {{"status", 0}, {"msg", "ok"}});
}

// Each user at their last position, without the one asking, with the levels
// every other answer gives the user; attType tells whether the one asking
// follows that user.
void userLbs(const DevService& service, Store& store, const httplib::Request& request,
             httplib::Response& response) {
    if (Store::param(request, "act") == "locate")
        return locate(store, request, response);
    // The search point comes from this request, not from the asking user's stored position, so
    // searching does not require a locate call first.
    Place place = placeOf(request);
    std::string viewer = Store::param(request, "uid");
    std::vector<std::pair<int64_t, nlohmann::json>> entries;
    // The viewer is bound twice: first for the subquery that looks for a follow from viewer to
    // listed user, then to leave the viewer out. The columns are read by position below, with the
    // coordinates at 5 and 6 and the follow count at 8.
    for (const auto& row : store.query(
             "SELECT p.uid, p.nickname, " + Store::userPictureSql("p.uid") + ", p.gender, " +
                 Store::richLevelSql("p.uid") + ", s.lat, s.lon, " + Store::hotLevelSql("p.uid") +
                 ", (SELECT COUNT(*) FROM follows f WHERE f.uid = ? AND f.attuid = p.uid) FROM positions s "
                 "JOIN profiles p ON p.uid = s.uid WHERE s.uid <> ?",
             {viewer, viewer})) {
        int64_t metres = metresBetween(place.lat, place.lon, std::stod(row[5]), std::stod(row[6]));
        // The distance appears twice on purpose: as the sort key for nearest and as a field for
        // the reader.
        entries.push_back({metres,
                           {{"uid", std::stoll(row[0])},
                            {"nick", WireSigning::escapeAll(row[1])},
                            {"pic", WireSigning::escapeAll(Store::pictureAddress(service, row[2]))},
                            {"gender", std::stoll(row[3])},
                            {"richlevel", std::stoll(row[4])},
                            {"hotlevel", std::stoll(row[7])},
                            {"attType", std::stoll(row[8]) > 0 ? 1 : 0},
                            {"distance", metres}}});
    }
    // Every position has been measured by now; the cut to one page comes last, because the nearest
    // entries are not known before the sort.
    Store::reply(response, {{"status", 0}, {"list", nearest(std::move(entries), place.page)}});
}

// Lists works by the place stored with the work itself, not by where the author was last seen. It
// follows the same steps as userLbs but has no viewer, so nobody's works are left out.
void workLbs(const DevService& service, Store& store, const httplib::Request& request,
             httplib::Response& response) {
    Place place = placeOf(request);
    std::vector<std::pair<int64_t, nlohmann::json>> entries;
    // Works lacking either coordinate are filtered out here, since the conversion below needs a
    // number in both columns. The final order by id decides between works at equal distance.
    for (const auto& row : store.query(
             "SELECT w.id, w.uid, w.title, w.pic, p.nickname, p.gender, w.lat, w.lon, "
             "(SELECT COUNT(*) FROM plays WHERE wid = w.id), (SELECT COUNT(*) FROM gifts WHERE wid = w.id), "
             "(SELECT COUNT(*) FROM comments WHERE wid = w.id), (SELECT COUNT(*) FROM shares WHERE wid = "
             "w.id) "
             "FROM community_works w JOIN profiles p ON p.uid = w.uid "
             "WHERE w.deleted = 0 AND w.lat IS NOT NULL AND w.lon IS NOT NULL ORDER BY w.id")) {
        int64_t metres = metresBetween(place.lat, place.lon, std::stod(row[6]), std::stod(row[7]));
        entries.push_back({metres,
                           {{"wid", std::stoll(row[0])},
                            {"uid", std::stoll(row[1])},
                            {"wname", WireSigning::escapeAll(row[2])},
                            {"wpic", WireSigning::escapeAll(Store::pictureAddress(service, row[3]))},
                            {"uname", WireSigning::escapeAll(row[4])},
                            {"gender", std::stoll(row[5])},
                            {"play", std::stoll(row[8])},
                            {"gift", std::stoll(row[9])},
                            {"comment", std::stoll(row[10])},
                            {"trans", std::stoll(row[11])},
                            {"distance", metres}}});
    }
    Store::reply(response, {{"status", 0}, {"list", nearest(std::move(entries), place.page)}});
}

// Ranks profiles by number of followers, the lower uid first among equals, and cuts the list at
// one hundred. The works figure leaves out deleted works, but the visits still include plays of
// them, so a star can show visits with no works.
void superStars(const DevService& service, Store& store, const httplib::Request&,
                httplib::Response& response) {
    nlohmann::json ph = nlohmann::json::array();
    // A star's visits are the plays of the star's works.
    auto rows = store.query(
        "SELECT p.uid, p.nickname, " + Store::userPictureSql("p.uid") + ", " + Store::richLevelSql("p.uid") +
        ", (SELECT COUNT(*) FROM follows f WHERE f.attuid = p.uid) AS fans, "
        "(SELECT COUNT(*) FROM community_works w WHERE w.uid = p.uid AND w.deleted = 0), "
        "(SELECT COUNT(*) FROM plays y JOIN community_works w ON w.id = y.wid "
        "WHERE w.uid = p.uid), " +
        Store::hotLevelSql("p.uid") + ", " + Store::familyIdSql("p.uid") + ", " +
        Store::familyBadgeSql("p.uid") + " FROM profiles p ORDER BY fans DESC, p.uid LIMIT 100");
    // The place is the row's position plus one. Fields are read by column number and not in column
    // order: the popularity level sits at 7, the plays at 6 and the followers at 4, so a change to
    // the select has to be carried through here.
    for (size_t i = 0; i < rows.size(); ++i)
        ph.push_back({{"pm", static_cast<int64_t>(i + 1)},
                      {"uid", std::stoll(rows[i][0])},
                      {"USER_NAME", WireSigning::escapeAll(rows[i][1])},
                      {"HEAD_PIC_PATH", Store::pictureAddress(service, rows[i][2])},
                      {"RANK_NAME", std::stoll(rows[i][3])},
                      {"HOT_NAME", std::stoll(rows[i][7])},
                      {"FM_ID", std::stoll(rows[i][8])},
                      {"FM_BADGE", rows[i][9]},
                      {"VS_COUNT", std::stoll(rows[i][6])},
                      {"fans", std::stoll(rows[i][4])},
                      {"works", std::stoll(rows[i][5])}});
    Store::reply(response, {{"status", 0}, {"msg", {{"ph", ph}}}});
}

} // namespace

// Gives code outside this class the same answer as workLbs. It opens its own store on the
// service's state because it is called directly, without a route to hand one over; install does
// not register it.
void SquareRoutes::nearbyWorks(DevService& service, const httplib::Request& request,
                               httplib::Response& response) {
    Store store(service.state());
    workLbs(service, store, request, response);
}

// Registers the works lists, the feed and the nearby users on the API host and the star ranking on
// the pay host.
void SquareRoutes::install(DevService& service) {
    // Every handler here names pictures on the service's picture host.
    auto withService = [&service](auto handler) {
        // Turns a handler that takes the service into the three-argument form that the routes
        // expect. The handler is copied into the result because the parameter ends with this call;
        // service is kept by reference and must outlive the routes.
        return [&service, handler](Store& store, const httplib::Request& request, httplib::Response& response) {
            handler(service, store, request, response);
        };
    };
    // Here msg is the bare list, whereas the lists sent through page wrap theirs in an object with
    // list and content.
    CommunityStore::apiRoute(service, "/IndexWorks",
                             withService([](const DevService& service, Store& store, const httplib::Request&,
                                            httplib::Response& response) {
                                 Store::reply(response, {{"status", 0}, {"msg", works(service, store, "")}});
                             }));
    // Works outside families, newest first; the default order by plays is replaced explicitly.
    CommunityStore::apiRoute(service, "/IndexWorksXk",
                             withService([](const DevService& service, Store& store, const httplib::Request&,
                                            httplib::Response& response) {
                                 page(response,
                                      works(service, store, "AND w.family = 0", {}, "ORDER BY w.created DESC"),
                                      "recommended");
                             }));
    CommunityStore::apiRoute(service, "/IndexWorksFm",
                             withService([](const DevService& service, Store& store, const httplib::Request&,
                                            httplib::Response& response) {
                                 page(response, works(service, store, "AND w.family = 1"), "families");
                             }));
    CommunityStore::apiRoute(service, "/IndexWorksHot",
                             withService([](const DevService& service, Store& store, const httplib::Request&,
                                            httplib::Response& response) {
                                 page(response, works(service, store, ""), "hot");
                             }));
    CommunityStore::apiRoute(service, "/IndexWorksNew", withService(newWorks));
    CommunityStore::apiRoute(service, "/IndexWorksOfNew", withService(newWorksHome));
    CommunityStore::apiRoute(
        service, "/IndexWorksOfNewByRegion",
        withService([](const DevService& service, Store& store, const httplib::Request& request,
                       httplib::Response& response) {
            // The region is bound twice, once for the test against '0' and once for the column.
            // With "0" the first test holds and the region column no longer matters; with "5" only
            // works of region 5 remain. The type has to match in either case.
            const std::string region = Store::param(request, "regionid");
            Store::reply(response,
                         {{"status", 0},
                          {"msg",
                           // Region 0 is the whole country.
                           {{"list", works(service, store, "AND (? = '0' OR w.region = ?) AND w.type = ?",
                                           {region, region, Store::param(request, "type")},
                                           "ORDER BY w.created DESC")}}}});
        }));
    CommunityStore::apiRoute(service, "/ActEvent", withService(actEvent));
    CommunityStore::apiRoute(service, "/UserLbs", withService(userLbs));
    // The path is a fixed page name, and its 100 agrees with the limit inside superStars rather
    // than being read from the request.
    Store::route(service, "pay", "/beltopay/ranking/superstar/1/100.htm", withService(superStars));
}

} // namespace devservice
