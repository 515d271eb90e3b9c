/*
 * Answers the requests about single works: their details, a user's list of works, deleting,
 * sharing, play logging, reports, comments and a random pick. Each handler reads its parameters
 * from the request, works on the tables through CommunityStore and writes one JSON reply or a
 * refusal with a code. liveWork is the common test that a work exists and is not deleted, and
 * workWithAuthor builds the body that both detail answers start from. Deleting, sharing and
 * changing comments need a session user, while reading does not. Comments and shares also leave a
 * notice for the work's owner.
 */
#include "devservice/server/community/WorkRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/SongCatalog.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/TaskRoutes.h"
#include "devservice/server/community/WorkMedia.h"

#include <algorithm>

namespace devservice {

namespace {

// A share blocks the same user's next share of the same work for this long.
constexpr int64_t kShareRepeatSeconds = 60;
// Used when the request gives no size, or one that is zero or negative.
constexpr int64_t kCommentPageSize = 20;
// The barrage shows comments of users from this level on.
constexpr int64_t kBarrageLevel = 3;
// Where the shake screen's excerpt starts in a work, in seconds.
constexpr int64_t kShakeExcerptStart = 20;

// The work's row when it exists and is not deleted.
std::optional<CommunityStore::Row> liveWork(CommunityStore& store, const std::string& wid) {
    // Callers read this row by position, so the column order matters: 1 is the owner, 2 and 3 the
    // texts, 4 the address, 5 the picture, 6 the time and 7 the type.
    auto rows = store.query("SELECT id, uid, title, intro, url, pic, created, type FROM community_works "
                            "WHERE id = ? AND deleted = 0",
                            {wid});
    return rows.empty() ? std::nullopt : std::optional(rows[0]);
}

// The key names are relied on elsewhere: getWorkDetail and homeWorkEntry read these four and
// repeat them under shorter names.
nlohmann::json counts(CommunityStore& store, const std::string& wid) {
    return {{"playCnt", store.count("SELECT COUNT(*) FROM plays WHERE wid = ?", {wid})},
            {"giftCnt", store.count("SELECT COUNT(*) FROM gifts WHERE wid = ?", {wid})},
            {"commCnt", store.count("SELECT COUNT(*) FROM comments WHERE wid = ?", {wid})},
            {"transCnt", store.count("SELECT COUNT(*) FROM shares WHERE wid = ?", {wid})}};
}

// The keys of a seeded work's media: its song, the song's artist, video or
// audio and pictures; the address names the media host.
void addMedia(const DevService& service, CommunityStore& store, const std::string& wid,
              nlohmann::json& body) {
    // Without a media row the body keeps the address, type and picture list taken from the work's
    // own row.
    auto media = WorkMedia::entry(store, wid);
    if (!media)
        return;
    // A song that the catalog does not hold gives an empty artist, not a failure.
    const auto* song = SongCatalog::song(media->rid);
    const std::string pictureCount = store.scalar("SELECT pics FROM work_media WHERE wid = ?", {wid});
    body["rid"] = media->rid;
    body["artist"] = WireSigning::escapeAll(song ? song->artist : "");
    // The sense is turned round here: 0 is video and 1 is audio, while the table and Entry hold
    // video as true.
    body["type"] = media->video ? 0 : 1;
    body["url"] = WireSigning::escapeAll(WorkMedia::url(service, *media));
    nlohmann::json pictures = nlohmann::json::array();
    // An empty or unreadable count becomes 0 and is raised to 1, so there is at least one picture;
    // a count of 9 is cut to 4.
    const int count = std::clamp(std::atoi(pictureCount.c_str()), 1, 4);
    // The first picture has no number. Work 12 with a count of 3 gives /pic/w12.jpg,
    // /pic/w12_1.jpg and /pic/w12_2.jpg.
    for (int n = 0; n < count; ++n)
        pictures.push_back(
            {{"path", WireSigning::escapeAll(CommunityStore::pictureAddress(
                          service, "/pic/w" + wid + (n ? "_" + std::to_string(n) : "") + ".jpg"))}});
    body["piclist"] = pictures;
}

// The work and its author, or the refusal: 301 no such work, 302 a work its
// owner deleted or whose author is gone.
std::optional<nlohmann::json> workWithAuthor(const DevService& service, CommunityStore& store,
                                             const std::string& wid, httplib::Response& response) {
    // liveWork returns nothing both for a missing work and for a deleted one, so the second lookup
    // is what tells 302 from 301. In either case the refusal is already written when nullopt is
    // returned, and the caller must not reply again.
    auto work = liveWork(store, wid);
    if (!work) {
        if (store.count("SELECT COUNT(*) FROM community_works WHERE id = ? AND deleted = 1", {wid}) > 0)
            CommunityStore::refuse(response, 302, "work deleted");
        else
            CommunityStore::refuse(response, 301, "work not found");
        return std::nullopt;
    }
    // The owner's popularity and family are those of every other answer about the owner.
    auto author =
        store.query("SELECT nickname, " + CommunityStore::userPictureSql("?1") + ", " +
                        CommunityStore::hotLevelSql("?1") + ", " + CommunityStore::familyIdSql("?1") + ", " +
                        CommunityStore::familyBadgeSql("?1") + " FROM profiles WHERE uid = ?1",
                    {(*work)[1]});
    if (author.empty()) {
        CommunityStore::refuse(response, 302, "author not found");
        return std::nullopt;
    }
    // The order matters: the counts come first, update adds the work's own fields, and addMedia
    // then overwrites url, type and piclist for a work that has a media row.
    nlohmann::json body = counts(store, wid);
    body.update(
        {{"kid", std::stoll((*work)[0])},
         {"uid", std::stoll((*work)[1])},
         {"title", WireSigning::escapeAll((*work)[2])},
         {"intro", WireSigning::escapeAll((*work)[3])},
         {"url", WireSigning::escapeAll((*work)[4])},
         {"tm", std::stoll((*work)[6])},
         {"type", std::stoll((*work)[7])},
         {"uname", WireSigning::escapeAll(author[0][0])},
         {"userpic", WireSigning::escapeAll(CommunityStore::pictureAddress(service, author[0][1]))},
         {"hotlevel", std::stoll(author[0][2])},
         {"fid", std::stoll(author[0][3])},
         {"fbadge", WireSigning::escapeAll(author[0][4])},
         {"piclist",
          nlohmann::json::array(
              {{{"path", WireSigning::escapeAll(CommunityStore::pictureAddress(service, (*work)[5]))}}})}});
    addMedia(service, store, wid, body);
    return body;
}

// The work's top givers, the largest total first, each with the gift it gave
// last and how many of that gift it gave.
nlohmann::json hotFans(const DevService& service, CommunityStore& store, const std::string& wid) {
    nlohmann::json fans = nlohmann::json::array();
    // Gifts are grouped by giver and ranked by what they cost together, at most three rows. The
    // left join keeps a giver who has no profile, and the inner query takes the gift with the
    // highest id as the last one given.
    for (const auto& row : store.query(
             "SELECT g.from_uid, SUM(g.cost), p.nickname, " + CommunityStore::userPictureSql("g.from_uid") +
                 ", " + CommunityStore::richLevelSql("g.from_uid") +
                 ", (SELECT l.gid FROM gifts l WHERE l.wid = g.wid AND l.from_uid = g.from_uid ORDER BY l.id "
                 "DESC LIMIT 1) AS last_gid, " +
                 CommunityStore::familyIdSql("g.from_uid") + ", " +
                 CommunityStore::familyBadgeSql("g.from_uid") +
                 " FROM gifts g LEFT JOIN profiles p ON p.uid = g.from_uid "
                 "WHERE g.wid = ? GROUP BY g.from_uid ORDER BY SUM(g.cost) DESC LIMIT 3",
             {wid})) {
        // Counts only the gift given last, while cost covers all gifts. Someone who gave three of
        // gift 5 and then two of gift 7 shows gid 7 and gnum 2, with the cost of all five.
        const int64_t count = store.count("SELECT COALESCE(SUM(num), 0) FROM gifts WHERE wid = ? AND "
                                          "from_uid = ? AND gid = ?",
                                          {wid, row[0], row[5]});
        fans.push_back({{"uid", std::stoll(row[0])},
                        {"avatar", WireSigning::escapeAll(CommunityStore::pictureAddress(service, row[3]))},
                        {"name", WireSigning::escapeAll(row[2])},
                        {"badge", WireSigning::escapeAll(row[7])},
                        {"fid", std::atoll(row[6].c_str())},
                        {"richlevel", std::atoll(row[4].c_str())},
                        {"gid", std::atoll(row[5].c_str())},
                        {"gnum", count},
                        {"cost", std::stoll(row[1])}});
    }
    return fans;
}

// A notice of kind for the work's owner, unless the owner acted.
void notifyOwner(CommunityStore& store, const std::string& wid, const std::string& actor, int kind,
                 const std::string& text) {
    // The scalar is empty when no such work exists, and then no notice is written.
    std::string owner = store.scalar("SELECT uid FROM community_works WHERE id = ?", {wid});
    if (owner.empty() || owner == actor)
        return;
    store.execute("INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES (?, ?, ?, ?, ?, ?)",
                  {owner, std::to_string(kind), actor, wid, text, std::to_string(CommunityStore::now())});
}

void getWorkBase(const DevService& service, CommunityStore& store, const httplib::Request& request,
                 httplib::Response& response) {
    // This answer reports success as status 200, whereas getWorkDetail uses 0 for the same body.
    if (auto body = workWithAuthor(service, store, CommunityStore::param(request, "id"), response)) {
        (*body)["status"] = 200;
        CommunityStore::reply(response, *body);
    }
}

// Extends the shared body with what depends on the viewer and with the top givers. The counts are
// given twice, under the names from counts and under short ones.
void getWorkDetail(const DevService& service, CommunityStore& store, const httplib::Request& request,
                   httplib::Response& response) {
    std::string wid = CommunityStore::param(request, "id");
    auto body = workWithAuthor(service, store, wid, response);
    if (!body)
        return;
    (*body)["status"] = 0;
    // The viewer is optional and comes from the request, not from a session. With none, or with
    // "0", mycost is -1, which sets it apart from a viewer who has spent 0.
    std::string viewer = CommunityStore::param(request, "uid");
    // The direction is viewer to owner: uid is the one who follows and attuid the one followed.
    bool follows = store.count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?",
                               {viewer, std::to_string((*body)["uid"].get<int64_t>())}) > 0;
    (*body)["isatt"] = follows;
    (*body)["attType"] = follows ? 1 : 0;
    (*body)["gift"] = (*body)["giftCnt"];
    (*body)["comment"] = (*body)["commCnt"];
    (*body)["play"] = (*body)["playCnt"];
    (*body)["trans"] = (*body)["transCnt"];
    (*body)["mycost"] =
        viewer.empty() || viewer == "0"
            ? -1
            : store.count("SELECT COALESCE(SUM(cost), 0) FROM gifts WHERE wid = ? AND from_uid = ?",
                          {wid, viewer});
    (*body)["hotfans"] = hotFans(service, store, wid);
    CommunityStore::reply(response, *body);
}

// A work of a home page's list: its own counts under the list's short names,
// whether it is a video, and the time in milliseconds, as that list gives it.
// The store keeps texts as they were written and the page decodes them, so
// they go out escaped like every other work answer's: an introduction such
// as "击败了全国80%的网友" would not decode as written.
nlohmann::json homeWorkEntry(const DevService& service, CommunityStore& store,
                             const CommunityStore::Row& row) {
    const nlohmann::json counted = counts(store, row[0]);
    // A work without a media row is listed as not a video.
    auto media = WorkMedia::entry(store, row[0]);
    // The stored time is in seconds, so 1700000000 goes out as 1700000000000. Unlike title and
    // intro, the picture address is not escaped.
    return {{"id", std::stoll(row[0])},
            {"title", WireSigning::escapeAll(row[2])},
            {"intro", WireSigning::escapeAll(row[3])},
            {"pic", CommunityStore::pictureAddress(service, row[5])},
            {"tm", std::stoll(row[6]) * 1000},
            {"play", counted["playCnt"]},
            {"gift", counted["giftCnt"]},
            {"comment", counted["commCnt"]},
            {"trans", counted["transCnt"]},
            {"ismv", media && media->video ? 1 : 0}};
}

void listWorks(const DevService& service, CommunityStore& store, const httplib::Request& request,
               httplib::Response& response) {
    // A missing, unreadable or negative page counts as page 1, which keeps the offset from going
    // below 0; page 3 skips 20 works.
    int64_t page = std::max<int64_t>(1, std::atoll(CommunityStore::param(request, "page").c_str()));
    // Ten a page, as the home pages count a full page.
    auto rows = store.query("SELECT id, uid, title, intro, url, pic, created FROM community_works "
                            "WHERE uid = ? AND deleted = 0 ORDER BY created DESC LIMIT 10 OFFSET ?",
                            {CommunityStore::param(request, "tid"), std::to_string((page - 1) * 10)});
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows)
        list.push_back(homeWorkEntry(service, store, row));
    CommunityStore::reply(response, {{"status", 0}, {"list", list}});
}

void deleteWork(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    // sessionUser is handed the response, and nothing is added to it here when there is no user.
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    auto work = liveWork(store, CommunityStore::param(request, "id"));
    if (!work)
        return CommunityStore::refuse(response, 402, "work not found");
    // Ids are compared as texts, the form in which both the row and the session give them.
    if ((*work)[1] != *uid)
        return CommunityStore::refuse(response, 401, "not your work");
    // The row stays and is only marked, so liveWork stops finding it while workWithAuthor can
    // still answer 302 for it.
    store.execute("UPDATE community_works SET deleted = 1 WHERE id = ?", {(*work)[0]});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void shareWork(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    std::string wid = CommunityStore::param(request, "id");
    if (!liveWork(store, wid))
        return CommunityStore::refuse(response, 402, "work not found");
    // The comparison is strict: a share made at second 1000 blocks another up to 1059, and at 1060
    // it is allowed again. Code 401 here means a repeat, while in deleteWork it means the work
    // belongs to someone else.
    if (store.count("SELECT COUNT(*) FROM shares WHERE wid = ? AND uid = ? AND created > ?",
                    {wid, *uid, std::to_string(CommunityStore::now() - kShareRepeatSeconds)}) > 0)
        return CommunityStore::refuse(response, 401, "shared a moment ago");
    // The INSERT names no columns, so the values must keep the order of the table's columns.
    store.execute("INSERT INTO shares VALUES (?, ?, ?, ?, ?)",
                  {wid, *uid, CommunityStore::param(request, "comment"),
                   CommunityStore::param(request, "platform"), std::to_string(CommunityStore::now())});
    // Kind 4 marks a share and carries the comment sent with it as its text.
    notifyOwner(store, wid, *uid, 4, CommunityStore::param(request, "comment"));
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

// Chooses the action by the act parameter. Each branch writes its own reply, and an unknown or
// missing act is refused with 500.
void workOperate(const DevService& service, CommunityStore& store, const httplib::Request& request,
                 httplib::Response& response) {
    std::string act = CommunityStore::param(request, "act");
    if (act == "list")
        return listWorks(service, store, request, response);
    if (act == "del")
        return deleteWork(store, request, response);
    if (act == "trans")
        return shareWork(store, request, response);
    // Only checks that the work can be shared; it needs no session and writes nothing. The share
    // itself is recorded by "trans".
    if (act == "pretrans") {
        if (!liveWork(store, CommunityStore::param(request, "id")))
            return CommunityStore::refuse(response, 402, "work not found");
        return CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
    }
    CommunityStore::refuse(response, 500, "unknown act");
}

// Records a play for a device, not for a user: sig is stored as the device, and an empty one is
// refused like an unknown work.
void sendLog(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    std::string wid = CommunityStore::param(request, "id");
    std::string device = CommunityStore::param(request, "sig");
    if (!liveWork(store, wid) || device.empty())
        return CommunityStore::refuse(response, 500, "unknown work or device");
    // With OR IGNORE a row that would break a uniqueness rule of the table is dropped silently,
    // and the caller still gets ok.
    store.execute("INSERT OR IGNORE INTO plays VALUES (?, ?, ?)",
                  {wid, device, std::to_string(CommunityStore::now())});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void report(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    // The values go in by position, so their order must match the table's columns.
    store.execute("INSERT INTO work_reports VALUES (?, ?, ?, ?)",
                  {CommunityStore::param(request, "tid"), CommunityStore::param(request, "wid"),
                   CommunityStore::param(request, "type"), CommunityStore::param(request, "content")});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void addComment(CommunityStore& store, const httplib::Request& request, httplib::Response& response,
                const std::string& uid) {
    // "addsub" is a reply to another comment and "add" a comment on the work itself, which is
    // stored with pid 0.
    bool reply = CommunityStore::param(request, "act") == "addsub";
    std::string wid = CommunityStore::param(request, "wid");
    std::string pid = "0";
    if (reply) {
        pid = CommunityStore::param(request, "pid");
        // A reply takes its work from the parent comment and ignores the wid in the request, so it
        // cannot end up under a different work from its parent. An unknown parent leaves wid
        // empty, which the next check refuses.
        wid = store.scalar("SELECT wid FROM comments WHERE id = ?", {pid});
    }
    if (wid.empty() || !liveWork(store, wid))
        return CommunityStore::refuse(response, 301, reply ? "parent comment not found" : "work not found");
    // The level is copied into the comment, so the barrage filter goes by the writer's level at
    // the time of writing and later changes do not move old comments. A user without a profile
    // counts as level 1.
    std::string level = store.scalar("SELECT level FROM profiles WHERE uid = ?", {uid}, "1");
    store.execute("INSERT INTO comments (wid, uid, pid, content, created, level) VALUES (?, ?, ?, ?, ?, ?)",
                  {wid, uid, pid, CommunityStore::param(request, "content"),
                   std::to_string(CommunityStore::now()), level});
    int64_t id = std::stoll(store.scalar("SELECT MAX(id) FROM comments", {}, "0"));
    // Kind 2 marks a comment. For a reply, too, the notice goes to the owner of the work, not to
    // the writer of the parent comment.
    notifyOwner(store, wid, uid, 2, CommunityStore::param(request, "content"));
    TaskRoutes::commented(store, uid);
    CommunityStore::reply(response, {{"status", 0}, {"id", id}});
}

void deleteComment(CommunityStore& store, const httplib::Request& request, httplib::Response& response,
                   const std::string& uid) {
    std::string id = CommunityStore::param(request, "id");
    // The left join still finds a comment whose work row is gone; its writer can then delete it.
    auto rows = store.query("SELECT c.uid, w.uid FROM comments c LEFT JOIN community_works w ON w.id = c.wid "
                            "WHERE c.id = ?",
                            {id});
    if (rows.empty())
        return CommunityStore::refuse(response, 301, "comment not found");
    // Two people may delete a comment: the one who wrote it and the owner of the work it stands
    // under.
    if (rows[0][0] != uid && rows[0][1] != uid)
        return CommunityStore::refuse(response, 300, "not yours to delete");
    // The replies that name this comment as their parent go with it.
    store.execute("DELETE FROM comments WHERE id = ? OR pid = ?", {id, id});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

// A page of the work's comments, newest first; the barrage asks only for
// comments of users from its level on.
void listComments(const DevService& service, CommunityStore& store, const httplib::Request& request,
                  httplib::Response& response) {
    std::string wid = CommunityStore::param(request, "wid");
    int64_t page = std::max<int64_t>(1, std::atoll(CommunityStore::param(request, "page").c_str()));
    int64_t size = std::atoll(CommunityStore::param(request, "size").c_str());
    if (size <= 0)
        size = kCommentPageSize;
    // Without "on" the lowest level is 0 instead of 3, which lets ordinary comments through.
    bool barrage = CommunityStore::param(request, "levellimit") == "on";
    // Names come from the profile, then from the user row, and are empty if neither has one. r is
    // the parent comment: for a reply it gives the user being answered, and where no parent is
    // found touid is 0 and touname empty. The id breaks ties between comments of the same second,
    // so that pages do not overlap or skip for lack of a fixed order. Page 2 with size 20 skips 20
    // rows.
    auto rows = store.query(
        "SELECT c.id, c.uid, c.pid, c.content, c.created, c.level, COALESCE(p.nickname, u.nickname, ''), " +
            CommunityStore::userPictureSql("c.uid") +
            ", (SELECT COUNT(*) FROM comments s WHERE s.pid = c.id), COALESCE(r.uid, 0), "
            "COALESCE(rp.nickname, ru.nickname, '') "
            "FROM comments c LEFT JOIN profiles p ON p.uid = c.uid LEFT JOIN users u ON u.uid = c.uid "
            "LEFT JOIN comments r ON r.id = c.pid LEFT JOIN profiles rp ON rp.uid = r.uid "
            "LEFT JOIN users ru ON ru.uid = r.uid "
            "WHERE c.wid = ? AND c.level >= ? ORDER BY c.created DESC, c.id DESC LIMIT ? OFFSET ?",
        {wid, std::to_string(barrage ? kBarrageLevel : 0), std::to_string(size),
         std::to_string((page - 1) * size)});
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows)
        list.push_back(
            {{"id", std::stoll(row[0])},
             {"wid", std::stoll(wid)},
             {"uid", std::stoll(row[1])},
             {"pid", std::stoll(row[2])},
             {"content", WireSigning::escapeAll(row[3])},
             {"tm", std::stoll(row[4])},
             {"level", std::stoll(row[5])},
             {"nick", WireSigning::escapeAll(row[6])},
             {"avatar", WireSigning::escapeAll(CommunityStore::pictureAddress(service, row[7]))},
             {"subcmt", std::stoll(row[8])},
             {"touid", std::stoll(row[9])},
             {"touname", WireSigning::escapeAll(row[10])}});
    // The total counts the work's comments of any level, replies included, so with the barrage
    // filter on it can be larger than what the pages hold.
    CommunityStore::reply(response,
                          {{"status", 0},
                           {"list", list},
                           {"total", store.count("SELECT COUNT(*) FROM comments WHERE wid = ?", {wid})}});
}

void comment(const DevService& service, CommunityStore& store, const httplib::Request& request,
             httplib::Response& response) {
    std::string act = CommunityStore::param(request, "act");
    // Listing is answered before the session check, so comments can be read without signing in;
    // the other acts need a user.
    if (act == "list")
        return listComments(service, store, request, response);
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    if (act == "add" || act == "addsub")
        return addComment(store, request, response, *uid);
    if (act == "del")
        return deleteComment(store, request, response, *uid);
    CommunityStore::refuse(response, 500, "unknown act");
}

// One live work that has media, picked at random, as the shake screen reads
// it: its id, name, singer, picture and media address under "msg". The
// screen plays an excerpt from the work's 20th second on, so only works
// longer than that are handed out.
void randomWork(const DevService& service, CommunityStore& store, httplib::Response& response) {
    // The comparison is strict: a work of exactly 20 seconds is left out and one of 21 can be
    // picked. The join on work_media drops works that have no media row.
    auto rows = store.query("SELECT w.id, w.title, p.nickname, w.pic FROM community_works w "
                            "JOIN profiles p ON p.uid = w.uid JOIN work_media m ON m.wid = w.id "
                            "WHERE w.deleted = 0 AND m.seconds > ? ORDER BY RANDOM() LIMIT 1",
                            {std::to_string(kShakeExcerptStart)});
    // The media row is read again as an Entry because WorkMedia::url needs one to build the file
    // name.
    auto media = rows.empty() ? std::nullopt : WorkMedia::entry(store, rows[0][0]);
    if (!media)
        return CommunityStore::refuse(response, 1003, "no work");
    // The texts and addresses go out as they are here, without the escaping used in the other work
    // answers.
    CommunityStore::reply(response, {{"status", 0},
                                     {"msg",
                                      {{"wid", std::stoll(rows[0][0])},
                                       {"wn", rows[0][1]},
                                       {"un", rows[0][2]},
                                       {"wi", service.baseUrl("image") + rows[0][3]},
                                       {"wpalyurl", WorkMedia::url(service, *media)}}}});
}

} // namespace

void WorkRoutes::install(DevService& service) {
    // The handlers copy this pointer and run long after install returns, so the service must
    // outlive its routes.
    const DevService* self = &service;
    CommunityStore::apiRoute(
        service, "/GetWorkBase",
        [self](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            getWorkBase(*self, store, request, response);
        });
    CommunityStore::apiRoute(
        service, "/GetWorkDetail",
        [self](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            getWorkDetail(*self, store, request, response);
        });
    // Registers the media host's route as well, so the addresses that these answers give out can
    // be fetched.
    WorkMedia::install(service);
    CommunityStore::apiRoute(service, "/getRadomWork",
                             [self](CommunityStore& store, const httplib::Request&,
                                    httplib::Response& response) { randomWork(*self, store, response); });
    CommunityStore::apiRoute(
        service, "/workOperate",
        [self](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            workOperate(*self, store, request, response);
        });
    // sendLog and report need only the store, so they are passed directly, without a lambda to
    // bring in the service.
    CommunityStore::apiRoute(service, "/SendLog", sendLog);
    CommunityStore::apiRoute(service, "/Report", report);
    CommunityStore::apiRoute(
        service, "/comment",
        [self](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            comment(*self, store, request, response);
        });
}

} // namespace devservice
