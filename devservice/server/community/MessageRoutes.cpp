/*
 * Handles private messages, the blacklist, the write permission, push tokens and notices for the
 * logged-in user. The message route picks its action by "act", while the notice route either
 * counts or lists. Sending and the "check" action share writeRefusal, so the same blacklist and
 * permission rules apply to both. Messages and notices are delivered once: listing reads the rows
 * not yet fetched and then marks them, so the read has to come before the update.
 */
#include "devservice/server/community/MessageRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"

#include <regex>
#include <set>

namespace devservice {

namespace {

// Statuses for a refused write. The blacklist and permission actions also answer 301, there
// meaning that the requested change doesn't fit the current state.
constexpr int kBlacklisted = 301;
constexpr int kRestricted = 302;

using Store = CommunityStore;

// The uid is the owner of the list and tid the user on it; swapping them asks the opposite
// question.
bool blacklisted(Store& store, const std::string& uid, const std::string& tid) {
    return store.count("SELECT COUNT(*) FROM blacklist WHERE uid = ? AND tid = ?", {uid, tid}) > 0;
}

// 0 when uid may write to tid, else the refusal's status.
int writeRefusal(Store& store, const std::string& uid, const std::string& tid) {
    // The arguments are swapped on purpose: what counts is whether the receiver blocked the
    // sender. This test comes first, so a blocked sender gets 301 even when the receiver is
    // restricted as well.
    if (blacklisted(store, tid, uid))
        return kBlacklisted;
    // A receiver without a profile row counts as unrestricted through the fallback "0".
    bool restricts = store.scalar("SELECT restricted FROM profiles WHERE uid = ?", {tid}, "0") == "1";
    bool followsSender =
        store.count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {tid, uid}) > 0;
    // A restricted receiver can still be written to by the users that the receiver follows. If
    // 10002 is restricted and follows 10001, then 10001 gets 0, while a sender 10002 doesn't
    // follow gets 302.
    return restricts && !followsSender ? kRestricted : 0;
}

void registerToken(Store& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    std::string token = Store::param(request, "token");
    // regex_match has to cover the whole text, so anything but exactly 64 hexadecimal digits is
    // refused.
    if (!std::regex_match(token, std::regex("[0-9a-fA-F]{64}")))
        return Store::refuse(response, 500, "bad token");
    // Deleting first leaves the user with one token, the one registered last.
    store.execute("DELETE FROM push_tokens WHERE uid = ?", {*uid});
    store.execute("INSERT INTO push_tokens VALUES (?, ?, ?)", {*uid, Store::param(request, "sig"), token});
    Store::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void send(Store& store, const httplib::Request& request, httplib::Response& response,
          const std::string& uid) {
    std::string tid = Store::param(request, "tid");
    // The receiver is looked up first, so an unknown id is answered as such and doesn't pass the
    // write rules as unrestricted.
    if (store.count("SELECT COUNT(*) FROM profiles WHERE uid = ?", {tid}) == 0)
        return Store::refuse(response, 500, "no such user");
    // A refusal of 0 is false here and lets the message through.
    if (int refusal = writeRefusal(store, uid, tid))
        return Store::refuse(response, refusal, refusal == kBlacklisted ? "blacklisted" : "restricted");
    // The stored time is also returned as "tm", so the sender's copy and the receiver's listing
    // agree on it.
    int64_t now = Store::now();
    store.execute(
        "INSERT INTO private_messages (from_uid, to_uid, nick, content, created) VALUES (?, ?, ?, ?, ?)",
        {uid, tid, Store::param(request, "nick"), Store::param(request, "content"), std::to_string(now)});
    Store::reply(response, {{"status", 0}, {"tm", now}});
}

void list(const DevService& service, Store& store, httplib::Response& response, const std::string& uid) {
    auto rows = store.query("SELECT m.id, m.from_uid, m.nick, m.content, m.created, " +
                                Store::userPictureSql("m.from_uid") +
                                " FROM private_messages m WHERE m.to_uid = ? AND m.fetched = 0 "
                                "ORDER BY m.created DESC, m.id DESC",
                            {uid});
    nlohmann::json messages = nlohmann::json::array();
    nlohmann::json senders = nlohmann::json::array();
    // Rows come newest first and a sender is added at the first sight of its id, so the nick in
    // "userlist" is the one sent with that sender's latest message. Three messages from 10002 give
    // three entries in "msglist" but one in "userlist".
    std::set<std::string> seen;
    for (const auto& row : rows) {
        messages.push_back({{"id", std::stoll(row[0])},
                            {"uid", std::stoll(row[1])},
                            {"nick", WireSigning::escapeAll(row[2])},
                            {"content", WireSigning::escapeAll(row[3])},
                            {"tm", std::stoll(row[4])}});
        // Each sender is one entry keyed by its user id, as the client reads it.
        if (seen.insert(row[1]).second)
            senders.push_back({{row[1],
                                {{"nick", WireSigning::escapeAll(row[2])},
                                 {"pic", WireSigning::escapeAll(Store::pictureAddress(service, row[5]))}}}});
    }
    // Done after the query, which would otherwise find nothing left to list. The next call then
    // returns only messages that arrived since.
    store.execute("UPDATE private_messages SET fetched = 1 WHERE to_uid = ?", {uid});
    Store::reply(response, {{"status", 0}, {"msglist", messages}, {"userlist", senders}});
}

// The blocked users with their names as a form encodes them (a blank as "+") and
// the full address of their head picture, both escaped.
void blackList(const DevService& service, Store& store, httplib::Response& response, const std::string& uid) {
    nlohmann::json users = nlohmann::json::array();
    // The left joins keep a blocked user who has no profile: the name then comes from the users
    // table, or is "" when that has none either.
    for (const auto& row :
         store.query("SELECT b.tid, COALESCE(p.nickname, u.nickname, ''), " + Store::userPictureSql("b.tid") +
                         " FROM blacklist b "
                         "LEFT JOIN profiles p ON p.uid = b.tid LEFT JOIN users u ON u.uid = b.tid "
                         "WHERE b.uid = ? ORDER BY b.tid",
                     {uid})) {
        std::string name = WireSigning::escapeAll(row[1]);
        // Each "%20" shrinks to a single "+", and the search resumes just behind it: "a%20b%20c"
        // becomes "a+b+c".
        for (size_t at = name.find("%20"); at != std::string::npos; at = name.find("%20", at + 1))
            name.replace(at, 3, "+");
        users.push_back({{"uid", std::stoll(row[0])},
                         {"name", name},
                         {"pic", WireSigning::escapeAll(Store::pictureAddress(service, row[2]))}});
    }
    Store::reply(response, {{"status", 0}, {"list", users}});
}

void blacklistChange(Store& store, const httplib::Request& request, httplib::Response& response,
                     const std::string& uid, bool add) {
    std::string tid = Store::param(request, "tid");
    // One comparison covers both directions: adding a user who is listed and removing one who
    // isn't are both refused, so no duplicate row is inserted.
    if (blacklisted(store, uid, tid) == add)
        return Store::refuse(response, 301, add ? "already listed" : "not listed");
    if (add)
        store.execute("INSERT INTO blacklist VALUES (?, ?)", {uid, tid});
    else
        store.execute("DELETE FROM blacklist WHERE uid = ? AND tid = ?", {uid, tid});
    Store::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void message(const DevService& service, Store& store, const httplib::Request& request,
             httplib::Response& response) {
    std::string act = Store::param(request, "act");
    // Registration is handled before the common session check because registerToken makes its own.
    if (act == "reg")
        return registerToken(store, request, response);
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // Read before the actions run; cancelling and reading the permission both use this value.
    bool restricted = store.scalar("SELECT restricted FROM profiles WHERE uid = ?", {*uid}, "0") == "1";
    if (act == "send")
        return send(store, request, response, *uid);
    if (act == "list")
        return list(service, store, response, *uid);
    if (act == "check") {
        // The user's own id is the sender here, so this predicts what "send" would decide about
        // the blacklist and the permission without storing anything.
        int refusal = writeRefusal(store, *uid, Store::param(request, "tid"));
        return refusal ? Store::refuse(response, refusal, "may not write")
                       : Store::reply(response, {{"status", 0}});
    }
    if (act == "addblack" || act == "cancelblack")
        return blacklistChange(store, request, response, *uid, act == "addblack");
    if (act == "getblack")
        return blackList(service, store, response, *uid);
    if (act == "setpermission") {
        // Setting the permission again succeeds quietly, whereas cancelling one that isn't set is
        // refused with 301.
        store.execute("UPDATE profiles SET restricted = 1 WHERE uid = ?", {*uid});
        return Store::reply(response, {{"status", 0}});
    }
    if (act == "cancelpermission") {
        if (!restricted)
            return Store::refuse(response, 301, "no permission set");
        store.execute("UPDATE profiles SET restricted = 0 WHERE uid = ?", {*uid});
        return Store::reply(response, {{"status", 0}});
    }
    // The permission goes out as a JSON true or false, not as 1 or 0.
    if (act == "getpermission")
        return Store::reply(response, {{"status", 0}, {"permission", restricted}});
    // Reached only with a live session; without one, even an unknown act is answered with 1002.
    Store::refuse(response, 500, "unknown act");
}

// A notice with what its kind adds: a family notice names its own kind,
// family and reason; a gift notice the gift, how many and what the user
// gained; a system notice what it opens. A comment is one on the user's own
// work (type 1). A notice from the service itself names no sender and shows
// no picture.
std::string noticeColumns() {
    // noticeEntry reads these columns by position, so a new one belongs at the end: 0 to 6 are the
    // notice and its sender, 7 to 10, 12 and 13 the family part, 11 the work's title, 14 and 15
    // the system part, 16 to 19 the gift. The left joins keep a notice whose extra parts are
    // missing, and those columns arrive as "". Kind 7 is kept from joining a work, so its wid
    // can't bring in a title.
    return "SELECT n.id, n.from_uid, n.wid, n.text, n.created, COALESCE(p.nickname, u.nickname, ''), "
           "CASE WHEN n.from_uid = '' THEN '' ELSE " +
           Store::userPictureSql("n.from_uid") +
           " END, f.ftype, f.fid, f.fname, f.reason, w.title, f.fqc, f.fbk, s.mtype, s.url, "
           "c.name, g.num, c.fan_qc * g.num, c.fan_bk * g.num "
           "FROM notices n LEFT JOIN profiles p ON p.uid = n.from_uid "
           "LEFT JOIN users u ON u.uid = n.from_uid "
           "LEFT JOIN family_notices f ON f.notice = n.id "
           "LEFT JOIN community_works w ON w.id = n.wid AND n.kind <> 7 "
           "LEFT JOIN system_notices s ON s.notice = n.id "
           "LEFT JOIN gift_notices gn ON gn.notice = n.id LEFT JOIN gifts g ON g.id = gn.gift "
           "LEFT JOIN gift_catalogue c ON c.userin = 1 AND c.id = g.gid ";
}

// Every notice carries every key of the notice record but the work's name; those its kind does not use
// are 0 or "".
nlohmann::json noticeEntry(const DevService& service, const CommunityStore::Row& row, const std::string& kind) {
    // Defaults come first, and the blocks below overwrite the keys their kind uses. Kind "2" is
    // reported as type 1; other kinds start with their own number.
    nlohmann::json item = {{"id", std::stoll(row[0])},
                           {"sourceId", std::stoll(row[0])},
                           {"uid", row[1].empty() ? 0 : std::stoll(row[1])},
                           {"wid", std::stoll(row[2])},
                           {"content", WireSigning::escapeAll(row[3])},
                           {"tm", std::stoll(row[4])},
                           {"nick", WireSigning::escapeAll(row[5])},
                           {"avatar", WireSigning::escapeAll(Store::pictureAddress(service, row[6]))},
                           {"type", kind == "2" ? 1 : std::atoll(kind.c_str())},
                           {"mtype", 0},
                           {"url", ""},
                           {"gname", ""},
                           {"num", 0},
                           {"fqc", 0},
                           {"fbk", 0},
                           {"level", 0},
                           {"fid", 0},
                           {"fname", ""},
                           {"reason", ""},
                           {"transtype", 0}};
    // A notice about no work names none.
    if (!row[11].empty())
        item["wname"] = WireSigning::escapeAll(row[11]);
    // A filled ftype marks a family notice, and its value replaces the type taken from the kind.
    if (!row[7].empty())
        item.update({{"type", std::stoll(row[7])},
                     {"fid", std::stoll(row[8])},
                     {"fname", WireSigning::escapeAll(row[9])},
                     {"reason", WireSigning::escapeAll(row[10])},
                     {"fqc", std::atoll(row[12].c_str())},
                     {"fbk", std::atoll(row[13].c_str())}});
    // A system notice is recognised by its mtype and is reported as type 0 whatever kind was asked
    // for.
    if (!row[14].empty())
        item.update({{"mtype", std::stoll(row[14])}, {"url", WireSigning::escapeAll(row[15])}, {"type", 0}});
    // The name is present only when the gift was found in the catalogue. The gains are already
    // multiplied in the query: a fan_qc of 3 with 5 gifts gives an fqc of 15.
    if (!row[16].empty())
        item.update({{"gname", WireSigning::escapeAll(row[16])},
                     {"num", std::atoll(row[17].c_str())},
                     {"fqc", std::atoll(row[18].c_str())},
                     {"fbk", std::atoll(row[19].c_str())}});
    return item;
}

void notices(const DevService& service, Store& store, const httplib::Request& request,
             httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // Counting leaves the notices unfetched, so a later listing still returns them.
    if (Store::param(request, "act") == "count") {
        nlohmann::json body = {{"status", 0}};
        // Pairs each answer key with the stored kind it counts; a kind without waiting notices
        // gives 0.
        for (auto [key, kind] :
             {std::pair{"focusCnt", "1"}, std::pair{"commentCnt", "2"}, std::pair{"giftCnt", "3"},
              std::pair{"shareCnt", "4"}, std::pair{"mergeCnt", "100"}, std::pair{"familyCnt", "7"}})
            body[key] = store.count("SELECT COUNT(*) FROM notices WHERE uid = ? AND kind = ? AND fetched = 0",
                                    {*uid, kind});
        return Store::reply(response, body);
    }
    // This is the stored kind, not the "type" an entry carries in the answer: comments are asked
    // for with 2 and come back with type 1.
    std::string kind = Store::param(request, "type");
    nlohmann::json items = nlohmann::json::array();
    // Only the notices not listed before: the client keeps what it fetched.
    for (const auto& row : store.query(noticeColumns() + "WHERE n.uid = ? AND n.kind = ? AND n.fetched = 0 "
                                                         "ORDER BY n.created DESC, n.id DESC",
                                       {*uid, kind}))
        items.push_back(noticeEntry(service, row, kind));
    // Only the kind just listed is marked, so notices of other kinds keep waiting and stay in
    // their counts.
    store.execute("UPDATE notices SET fetched = 1 WHERE uid = ? AND kind = ?", {*uid, kind});
    Store::reply(response, {{"status", 0}, {"list", items}});
}

} // namespace

void MessageRoutes::install(DevService& service) {
    // The wrappers hand over the service because the lists need it to build picture addresses.
    Store::apiRoute(service, "/message",
                    [&service](Store& store, const httplib::Request& request, httplib::Response& response) {
                        message(service, store, request, response);
                    });
    Store::apiRoute(service, "/NoticeNew",
                    [&service](Store& store, const httplib::Request& request, httplib::Response& response) {
                        notices(service, store, request, response);
                    });
}

} // namespace devservice
