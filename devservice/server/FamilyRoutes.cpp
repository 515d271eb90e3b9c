/*
 * Creates and runs families: founding and editing them, managing members, group messages, the
 * posts, works and comments of the family home, stored pictures, and dividends from the family's
 * pool. API requests arrive as a FamilyCall through the shared table of paths, while the picture
 * and pay routes are added directly and open the database themselves. Everything rests on the
 * tables that seed creates, so seed has to run before a route is used. A new family starts in
 * review and becomes active through approveFamily. Handlers check rights and conditions first and
 * write afterwards, and actions that concern another user also leave a notice.
 */
#include "devservice/server/FamilyRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/FamilyBoardRoutes.h"
#include "devservice/server/FamilyCall.h"
#include "devservice/server/FamilyMembershipRoutes.h"
#include "devservice/server/FamilyNotices.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string_view>

namespace devservice {

namespace {

using Json = nlohmann::json;

// Seeded times count back from the first start, so the day and week boards
// always have something to rank.
const char* const kFamilySchema = R"(
CREATE TABLE IF NOT EXISTS families (fid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, badge TEXT NOT NULL UNIQUE,
    intro TEXT NOT NULL DEFAULT '', state TEXT NOT NULL DEFAULT 'active', pool_coins INTEGER NOT NULL DEFAULT 0,
    pool_shells INTEGER NOT NULL DEFAULT 0, picture BLOB, created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_members (fid INTEGER NOT NULL, uid TEXT NOT NULL, role TEXT NOT NULL,
    PRIMARY KEY (fid, uid));
CREATE TABLE IF NOT EXISTS family_applications (fid INTEGER NOT NULL, uid TEXT NOT NULL, PRIMARY KEY (fid, uid));
CREATE TABLE IF NOT EXISTS family_posts (id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER NOT NULL,
    uid TEXT NOT NULL, msg TEXT NOT NULL DEFAULT '', top INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_post_pictures (post INTEGER NOT NULL, name TEXT NOT NULL, bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS family_comments (id INTEGER PRIMARY KEY AUTOINCREMENT, post INTEGER NOT NULL,
    uid TEXT NOT NULL, content TEXT NOT NULL, tid TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_group_messages (fid INTEGER NOT NULL, uid TEXT NOT NULL, message TEXT NOT NULL,
    created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_dividends (id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER NOT NULL,
    giver TEXT NOT NULL, receiver TEXT NOT NULL, qc INTEGER NOT NULL, shell INTEGER NOT NULL,
    created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_activity (fid INTEGER NOT NULL, uid TEXT NOT NULL, tm INTEGER NOT NULL,
    points INTEGER NOT NULL, wealth INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS family_works (fid INTEGER NOT NULL, wid INTEGER NOT NULL, uid TEXT NOT NULL,
    tm INTEGER NOT NULL, PRIMARY KEY (fid, wid));
CREATE TABLE IF NOT EXISTS family_recommended (fid INTEGER NOT NULL, wid INTEGER NOT NULL, PRIMARY KEY (fid, wid));
CREATE TABLE IF NOT EXISTS family_events (fid INTEGER NOT NULL, uid TEXT NOT NULL, status INTEGER NOT NULL,
    tm INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS family_transfers (fid INTEGER PRIMARY KEY, from_uid TEXT NOT NULL, to_uid TEXT NOT NULL,
    name TEXT NOT NULL, phone TEXT NOT NULL, qq TEXT NOT NULL, reason TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS family_notices (notice INTEGER PRIMARY KEY, ftype INTEGER NOT NULL, fid INTEGER NOT NULL,
    fname TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', fqc INTEGER NOT NULL DEFAULT 0,
    fbk INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_affiches (id INTEGER PRIMARY KEY, content TEXT NOT NULL);
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('20001', 'Orin'), ('20002', 'Mira'), ('20003', 'Tao'),
    ('20004', 'Kai'), ('20005', 'Lin'), ('20006', 'Wen');
INSERT OR IGNORE INTO families (fid, name, badge, intro, pool_coins, pool_shells, created)
    VALUES (1, '星河', '星', '一起唱', 500, 100, strftime('%s', 'now') - 30 * 86400),
           (2, '晨光', '晨', '', 0, 0, strftime('%s', 'now') - 2 * 86400),
           (3, '山海', '山', '', 0, 0, strftime('%s', 'now') - 1200);
INSERT OR IGNORE INTO family_members VALUES (1, '20001', 'leader'), (1, '20002', 'deputy'),
    (1, '10001', 'member'), (1, '20003', 'member'), (2, '20004', 'leader'), (3, '20006', 'leader');
INSERT OR IGNORE INTO family_applications VALUES (1, '20005');
INSERT OR IGNORE INTO family_posts (id, fid, uid, msg, created) VALUES
    (1, 1, '10001', '大家好', strftime('%s', 'now') - 7200), (2, 1, '20001', '欢迎', strftime('%s', 'now') - 3600);
INSERT OR IGNORE INTO family_comments (id, post, uid, content, created)
    VALUES (1, 1, '20002', '你好', strftime('%s', 'now') - 3000);
INSERT OR IGNORE INTO family_works VALUES (1, 5002, '10001', strftime('%s', 'now') - 5000);
-- The seeded family notice of the community's list is a group message of the leader's.
INSERT OR IGNORE INTO family_notices (notice, ftype, fid, fname) VALUES (5, 10, 1, '星河');
INSERT OR IGNORE INTO family_affiches VALUES (1, '家族由族长创建，经审核后生效；族长负责管理成员与家族基金。');
)";

// Rows planted once per state file, like the community's.
const char* const kActivitySeed = R"(
INSERT INTO family_activity SELECT * FROM (SELECT 1, '10001', strftime('%s', 'now') - 7200, 50, 300
    UNION ALL SELECT 1, '20001', strftime('%s', 'now') - 3 * 86400, 120, 900
    UNION ALL SELECT 1, '20002', strftime('%s', 'now') - 10 * 86400, 30, 200
    UNION ALL SELECT 2, '20004', strftime('%s', 'now') - 5 * 3600, 200, 2500
    UNION ALL SELECT 3, '20006', strftime('%s', 'now') - 8 * 86400, 80, 100)
    WHERE NOT EXISTS (SELECT 1 FROM family_activity);
)";

Json familyAnswer(int status, Json msg = "") {
    return FamilyCall::answer(status, std::move(msg));
}

// The bytes of the Base64 "file" field, whose lines end in CR LF; "" when it is no Base64.
std::string pictureField(const httplib::Request& request) {
    // A request without the field gives "", which looksLikePicture refuses, so callers need no
    // separate test for a missing file.
    if (!request.has_file("file"))
        return {};
    std::string text;
    for (char ch : request.get_file_value("file").content)
        if (ch != '\r' && ch != '\n')
            text += ch;
    // Base64 comes in groups of four characters, so another length cannot be whole.
    if (text.empty() || text.size() % 4 != 0)
        return {};
    // Four characters decode to three bytes, which sizes the buffer before the call writes into
    // it.
    std::string bytes(text.size() / 4 * 3, '\0');
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return {};
    // EVP_DecodeBlock counts the "=" padding as decoded zero bytes, so they are cut off again.
    // "TWE=" decodes to 3 bytes with a padding of 1, which leaves the 2 bytes "Ma".
    size_t padding = text.size() - text.find_last_not_of('=') - 1;
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

bool looksLikePicture(const std::string& bytes) {
    // Just the first bytes are compared, those of PNG and of JPEG; the rest of the file is not
    // decoded. An empty string matches neither.
    return bytes.rfind("\x89PNG", 0) == 0 || bytes.rfind("\xFF\xD8\xFF", 0) == 0;
}

Json createFamily(FamilyCall& c) {
    const std::string uid = c.param("uid");
    // A check before the founding form: it asks about membership alone and writes nothing.
    if (c.param("act") == "check")
        return c.sql().row("SELECT 1 FROM family_members WHERE uid = ?", {uid})
                   ? familyAnswer(603, "已加入家族")
                   : familyAnswer(200, Json::object());
    // Someone who waits for one family cannot found another; the application has to be withdrawn
    // first.
    if (c.sql().row("SELECT 1 FROM family_applications WHERE uid = ?", {uid}))
        return familyAnswer(602);
    if (c.sql().row("SELECT 1 FROM family_members WHERE uid = ?", {uid}))
        return familyAnswer(603);
    const std::string picture = pictureField(c.request());
    if (!looksLikePicture(picture))
        return familyAnswer(604, "家族图片无法识别");
    // Name and badge are unique in the table. Asking beforehand lets the client learn which of the
    // two is taken.
    if (c.sql().row("SELECT 1 FROM families WHERE name = ?", {c.param("name")}))
        return familyAnswer(605);
    if (c.sql().row("SELECT 1 FROM families WHERE badge = ?", {c.param("badge")}))
        return familyAnswer(606);
    // The family and its leader are committed together, since other handlers find the leader
    // through the member row.
    c.sql().run("BEGIN");
    // The family is stored in review: applications are refused and it is kept out of the feed
    // until approveFamily makes it active.
    c.sql().run(
        "INSERT INTO families (name, badge, intro, state, picture, created) VALUES (?, ?, ?, 'review', ?, ?)",
        {c.param("name"), c.param("badge"), c.param("intro"), picture, std::to_string(FamilyCall::now())});
    // Read before the next insert, which would replace the last id with that of the member row.
    const std::string fid = std::to_string(c.sql().lastId());
    c.sql().run("INSERT INTO family_members (fid, uid, role) VALUES (?, ?, 'leader')", {fid, uid});
    c.sql().run("COMMIT");
    return familyAnswer(200, Json{{"fid", StateSql::toInteger(fid)}});
}

Json updateFamily(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    if (c.param("key") != c.key("family_update_salt", fid, uid))
        return familyAnswer(601, "key error");
    auto family = c.sql().row("SELECT state FROM families WHERE fid = ?", {fid});
    if (!family)
        return familyAnswer(602);
    // A family under review cannot be edited; it gets the same 601 as a wrong key, but without a
    // text.
    if (family->at("state") == "review")
        return familyAnswer(601);
    if (c.roleOf(fid, uid) != "leader")
        return familyAnswer(606);
    // The family's own row is left out, so an update that keeps the name passes.
    if (c.sql().row("SELECT 1 FROM families WHERE name = ? AND fid <> ?", {c.param("name"), fid}))
        return familyAnswer(605);
    // A file that is no picture leaves the family's picture as it was.
    std::string picture = pictureField(c.request());
    // An empty string is the sign for the statement below to keep the stored picture.
    if (!looksLikePicture(picture))
        picture.clear();
    // The picture is bound twice, once for the test and once as the new value, so the list of
    // values repeats it. Name and intro are written as given, and a request has to carry both to
    // keep them. The badge stays as it was founded.
    c.sql().run("UPDATE families SET name = ?, intro = ?, picture = CASE WHEN ? = '' THEN picture ELSE ? END "
                "WHERE fid = ?",
                {c.param("name"), c.param("intro"), picture, picture, fid});
    return familyAnswer(200, Json::object());
}

// The status numbers in use are 1 joined, 2 left, 3 removed, 11 named elder and 12 named deputy;
// familyHome passes them on as "actstatus".
void recordEvent(FamilyCall& c, const std::string& fid, const std::string& uid, int status) {
    c.sql().run("INSERT INTO family_events (fid, uid, status, tm) VALUES (?, ?, ?, ?)",
                {fid, uid, std::to_string(status), std::to_string(FamilyCall::now())});
}

// What an office may do to a member of a role, as the family home offers it:
// the leader names and dismisses deputies and elders and removes anyone, a
// deputy names and dismisses elders and removes elders and members, an elder
// removes members; every office decides applications.
bool mayManage(const std::string& role, const std::string& act, const std::string& target) {
    // Applications come first because an applicant has no role in the family, so the tests on the
    // target would not fit.
    if (act == "agree" || act == "refuse")
        return role == "leader" || role == "deputy" || role == "elder";
    // The leader passes with an unknown act too; manageMember answers that at its end.
    if (role == "leader")
        return true;
    // A deputy can raise a plain member to elder but cannot name another deputy, nor touch one.
    if (role == "deputy")
        return (act == "elder" && target == "member") || (act == "cancel" && target == "elder") ||
               (act == "kick" && (target == "elder" || target == "member"));
    return role == "elder" && act == "kick" && target == "member";
}

Json decideApplication(FamilyCall& c, const std::string& fid, const std::string& member, bool agree) {
    // Refusing deletes the row and answers 200 even when there was none; the applicant gets no
    // notice.
    if (!agree) {
        c.sql().run("DELETE FROM family_applications WHERE fid = ? AND uid = ?", {fid, member});
        return familyAnswer(200, WireSigning::escapeAll("已拒绝该申请"));
    }
    // 703 means already in this family, 701 in another one. The order matters because familyOf
    // would find this family as well.
    if (!c.roleOf(fid, member).empty())
        return familyAnswer(703);
    if (!c.familyOf(member).empty())
        return familyAnswer(701);
    // The application may have been withdrawn since the list was shown, so it is looked up again
    // before someone is made a member.
    if (!c.sql().row("SELECT 1 FROM family_applications WHERE fid = ? AND uid = ?", {fid, member}))
        return familyAnswer(704);
    // All applications of the user go, not just the one to this family, because a member may not
    // wait elsewhere.
    c.sql().run("DELETE FROM family_applications WHERE uid = ?", {member});
    c.sql().run("INSERT INTO family_members (fid, uid, role) VALUES (?, ?, 'member')", {fid, member});
    // This event feeds two places: the family home shows it, and the member list takes the joining
    // date from it.
    recordEvent(c, fid, member, 1);
    auto family = c.sql().row("SELECT name FROM families WHERE fid = ?", {fid});
    // Kind 4 tells the applicant of the acceptance, with the deciding member as the sender.
    FamilyNotice accepted;
    accepted.to = member;
    accepted.from = c.param("uid");
    accepted.ftype = 4;
    accepted.fid = fid;
    accepted.fname = family ? family->at("name") : "";
    FamilyNotices::post(c.sql(), accepted);
    return familyAnswer(200, WireSigning::escapeAll("已同意该申请"));
}

Json manageMember(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid"), member = c.param("manageUid");
    if (c.param("key") != c.key("family_manage_salt", fid, uid))
        return familyAnswer(301, "key error");
    const std::string role = c.roleOf(fid, uid);
    const std::string act = c.param("act");
    // Plain members and outsiders are stopped before the target is looked up.
    if (role.empty() || role == "member")
        return familyAnswer(301);
    const std::string target = c.roleOf(fid, member);
    // Nobody can act on the leader, and so the leader cannot resign or leave by this route either.
    if (target == "leader")
        return familyAnswer(303);
    // Past this line the act may still be unknown, but just for the leader; mayManage turns down
    // unknown acts of deputies and elders.
    if (!mayManage(role, act, target))
        return familyAnswer(301);
    if (act == "agree" || act == "refuse")
        return decideApplication(c, fid, member, act == "agree");
    if (act == "deputy" || act == "elder" || act == "cancel") {
        // The leader passes mayManage without a look at the target, so naming an outsider has to
        // be caught here.
        if (target.empty())
            return familyAnswer(302, "not a member");
        // The act itself is the new role, which works because "deputy" and "elder" are the two
        // names that reach this point besides "cancel". Cancelling makes a plain member.
        c.sql().run("UPDATE family_members SET role = ? WHERE fid = ? AND uid = ?",
                    {act == "cancel" ? "member" : act, fid, member});
        // Losing an office is not recorded, so the family home shows appointments alone.
        if (act != "cancel")
            recordEvent(c, fid, member, act == "elder" ? 11 : 12);
        return familyAnswer(200, WireSigning::escapeAll(act == "cancel" ? "已解除头衔" : "任命成功"));
    }
    if (act == "kick") {
        c.sql().run("DELETE FROM family_members WHERE fid = ? AND uid = ?", {fid, member});
        // The count must be read straight after the DELETE. The leader can name someone who is not
        // in the family; no row goes then, no event is written, and the answer is the same 200.
        if (c.sql().changes() > 0)
            recordEvent(c, fid, member, 3);
        return familyAnswer(200, WireSigning::escapeAll("已将该成员踢出家族"));
    }
    return familyAnswer(302, "unknown action");
}

// A family sends at most three group messages a day; each reaches every
// other member's notice list.
Json groupMessage(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    // Here the key covers the user and the session, not the family.
    if (c.param("key") != c.key("family_group_message_salt", uid, c.param("sid")))
        return familyAnswer(401, "key error");
    auto family = c.sql().row("SELECT name FROM families WHERE fid = ?", {fid});
    if (!family)
        return familyAnswer(401);
    const std::string role = c.roleOf(fid, uid);
    // Elders manage applications but do not write to the whole family.
    if (role != "leader" && role != "deputy")
        return familyAnswer(402);
    // The day starts at midnight UTC, since SQLite's "now" is in UTC unless told otherwise; on a
    // clock eight hours ahead the count begins anew at 08:00.
    auto today = c.sql().row("SELECT COUNT(*) AS n FROM family_group_messages WHERE fid = ? AND "
                             "created >= CAST(strftime('%s', 'now', 'start of day') AS INTEGER)",
                             {fid});
    // The count is taken before the new row is written: with two messages today a third goes out,
    // and with three the next is refused.
    if (StateSql::toInteger(today->at("n")) >= 3)
        return familyAnswer(403, "今天的家族群发消息已达三条");
    // This row is what the daily limit counts, apart from the notices sent below.
    c.sql().run("INSERT INTO family_group_messages (fid, uid, message, created) VALUES (?, ?, ?, ?)",
                {fid, uid, c.param("message"), std::to_string(FamilyCall::now())});
    // The receiver is left open; postToMembers fills it in for each member in turn.
    FamilyNotice message;
    message.from = uid;
    message.ftype = 10;
    message.fid = fid;
    message.fname = family->at("name");
    message.text = c.param("message");
    FamilyNotices::postToMembers(c.sql(), message);
    return familyAnswer(200, Json::object());
}

// Offset and count of a page: pages count from 1, and 0 asks for the first.
std::pair<std::string, std::string> pageOf(const FamilyCall& c, const char* sizeKey = "pagesize") {
    const int64_t size = std::max<int64_t>(1, c.integer(sizeKey, 20));
    const int64_t page = std::max<int64_t>(1, c.integer("page", 1));
    // Page 2 of 20 gives the offset "20" and the count "20". The offset comes first in the pair,
    // while "LIMIT ? OFFSET ?" takes the count first, so queries bind them the other way round.
    return {std::to_string((page - 1) * size), std::to_string(size)};
}

Json userEntry(FamilyCall& c, const std::string& uid) {
    return {{"name", WireSigning::escapeAll(c.nameOf(uid))}, {"pic", WireSigning::escapeAll(c.userPicture(uid))}};
}

// A post's pictures lie on the picture host under the post's id and the
// name each had in the picture pack.
constexpr const char* kPostPicturePath = "/familypost/";

// A text post of the family home, in the service's encoded form.
Json postItem(FamilyCall& c, const StateSql::Row& post) {
    // Pictures come in the order of their insertion. familyPost inserts them from a map sorted by
    // name, so that is the order by name.
    Json pictures = Json::array();
    for (const auto& picture :
         c.sql().rows("SELECT name FROM family_post_pictures WHERE post = ? ORDER BY rowid", {post.at("id")}))
        pictures.push_back(WireSigning::escapeAll(c.service().baseUrl("image") + kPostPicturePath +
                                                  post.at("id") + "/" + picture.at("name")));
    auto comments = c.sql().row("SELECT COUNT(*) AS n FROM family_comments WHERE post = ?", {post.at("id")});
    // The whole row of family_posts is needed here, which is why the callers select every column.
    // Type 5 marks a text post.
    return {{"id", StateSql::toInteger(post.at("id"))},
            {"uid", StateSql::toInteger(post.at("uid"))},
            {"type", 5},
            {"tm", StateSql::toInteger(post.at("created"))},
            {"istop", StateSql::toInteger(post.at("top"))},
            {"commentcnt", StateSql::toInteger(comments->at("n"))},
            {"content", {{"txt", WireSigning::escapeAll(post.at("msg"))}, {"pic", pictures}}}};
}

// A work shared with the family, as a post of the family home.
Json workItem(FamilyCall& c, const StateSql::Row& work) {
    // A shared work is no post: its id is 0, and it has no pin and no comments of its own. Type 1
    // tells the client to read the work fields in "content".
    return {{"id", 0},
            {"uid", StateSql::toInteger(work.at("uid"))},
            {"type", 1},
            {"tm", StateSql::toInteger(work.at("tm"))},
            {"istop", 0},
            {"commentcnt", 0},
            {"ismv", 0},
            {"content",
             {{"wid", StateSql::toInteger(work.at("wid"))},
              {"wname", WireSigning::escapeAll(work.at("title"))},
              {"wpic", WireSigning::escapeAll(CommunityStore::pictureAddress(c.service(), work.at("pic")))},
              {"wintro", WireSigning::escapeAll(work.at("intro"))}}}};
}

// The plain JOIN leaves out a shared work whose row in community_works is gone.
const char* const kFamilyWorks =
    "SELECT fw.wid, fw.uid, fw.tm, w.title, w.pic, w.intro FROM family_works fw "
    "JOIN community_works w ON w.id = fw.wid WHERE fw.fid = ? ORDER BY fw.tm DESC";

// Posts, shared works and membership events of one family, pinned posts first, then newest first.
Json familyHome(FamilyCall& c) {
    const std::string fid = c.param("fid");
    auto family = c.sql().row("SELECT name FROM families WHERE fid = ?", {fid});
    if (!family)
        return familyAnswer(601, "家族不存在");
    // The filter has its own numbers: 0 for all, 1 posts, 2 works, 3 events. They differ from the
    // "type" inside the entries, which is 5, 1 and 4 for the same three.
    const int64_t type = c.integer("type");
    std::vector<Json> items;
    if (type == 0 || type == 1)
        for (const auto& post : c.sql().rows("SELECT * FROM family_posts WHERE fid = ?", {fid}))
            items.push_back(postItem(c, post));
    if (type == 0 || type == 2)
        for (const auto& work : c.sql().rows(kFamilyWorks, {fid}))
            items.push_back(workItem(c, work));
    if (type == 0 || type == 3)
        for (const auto& event : c.sql().rows("SELECT * FROM family_events WHERE fid = ?", {fid}))
            items.push_back({{"id", 0},
                             {"uid", StateSql::toInteger(event.at("uid"))},
                             {"type", 4},
                             {"tm", StateSql::toInteger(event.at("tm"))},
                             {"istop", 0},
                             {"commentcnt", 0},
                             {"content", {{"actstatus", StateSql::toInteger(event.at("status"))}}}});
    // The pair puts the pin before the time: a pinned post of time 100 stands above an unpinned
    // one of time 900. Entries equal in both keep the order they were gathered in, posts before
    // works before events.
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        return std::pair(a.value("istop", 0), a.value("tm", 0)) >
               std::pair(b.value("istop", 0), b.value("tm", 0));
    });
    // The page is cut in memory because the entries come from three tables and can be ordered just
    // after they are merged.
    auto [offset, size] = pageOf(c);
    Json list = Json::array(), users = Json::object();
    // An offset past the end skips the loop and gives an empty list.
    for (size_t i = StateSql::toInteger(offset); i < items.size() && list.size() < size_t(std::stoll(size));
         ++i) {
        // Authors are keyed by uid, so someone with several entries on the page appears once in
        // "userlist".
        const std::string author = std::to_string(items[i]["uid"].get<int64_t>());
        users[author] = userEntry(c, author);
        list.push_back(items[i]);
    }
    Json result = familyAnswer(200);
    result["actlist"] = list;
    result["fminfo"] = {{"id", StateSql::toInteger(fid)},
                        {"name", WireSigning::escapeAll(family->at("name"))},
                        {"pic", c.pictureAddress(fid)}};
    result["userlist"] = users;
    return result;
}

// The works of every active family, newest first, with the caller's own family.
Json feed(FamilyCall& c) {
    auto [offset, size] = pageOf(c);
    Json list = Json::array();
    for (const auto& row :
         c.sql().rows("SELECT fw.fid, f.name, fw.wid, fw.uid, fw.tm, w.title, w.pic FROM family_works fw "
                      "JOIN families f ON f.fid = fw.fid AND f.state = 'active' JOIN community_works w ON "
                      "w.id = fw.wid "
                      "ORDER BY fw.tm DESC LIMIT ? OFFSET ?",
                      {size, offset}))
        list.push_back({{"fid", StateSql::toInteger(row.at("fid"))},
                        {"fname", WireSigning::escapeAll(row.at("name"))},
                        {"fpic", c.pictureAddress(row.at("fid"))},
                        {"type", 1},
                        {"tm", StateSql::toInteger(row.at("tm"))},
                        {"wid", StateSql::toInteger(row.at("wid"))},
                        {"wname", WireSigning::escapeAll(row.at("title"))},
                        {"wpic", WireSigning::escapeAll(row.at("pic"))},
                        {"ismv", false},
                        {"uname", c.nameOf(row.at("uid"))},
                        {"upic", WireSigning::escapeAll(c.userPicture(row.at("uid")))}});
    Json result = familyAnswer(200);
    result["list"] = list;
    // The caller's own family, or the one it applies to ("status" 1 or 0).
    const std::string uid = c.param("uid");
    // Without a uid there is nobody to look up, and "myfamily" is left out of the answer.
    std::string mine = uid.empty() ? "" : c.familyOf(uid);
    // Taken before the next step may fill mine with a family the caller has merely applied to;
    // "status" depends on this.
    const bool member = !mine.empty();
    if (mine.empty() && !uid.empty())
        if (auto applied = c.sql().row("SELECT fid FROM family_applications WHERE uid = ?", {uid}))
            mine = applied->at("fid");
    if (!mine.empty()) {
        const Json entry = c.familyEntry(mine);
        // The name comes unescaped from familyEntry and is escaped here; that "pic" is already a
        // whole address.
        result["myfamily"] = {{"id", entry["fid"]},
                              {"pic", entry["fpic"]},
                              {"name", WireSigning::escapeAll(entry["fname"].get<std::string>())},
                              {"level", entry["flevel"]},
                              {"status", member ? 1 : 0}};
    }
    return result;
}

Json onePost(FamilyCall& c) {
    auto post = c.sql().row("SELECT * FROM family_posts WHERE id = ?", {c.param("id")});
    if (!post)
        return familyAnswer(401, "该动态不存在");
    // The post's fields lie at the top of this answer, not under "msg", so the entry itself is
    // turned into the answer.
    Json result = postItem(c, *post);
    // The id is dropped because the caller asked by it; status, author and role are added in its
    // stead.
    result.erase("id");
    result["status"] = 200;
    result["uname"] = WireSigning::escapeAll(c.nameOf(post->at("uid")));
    result["pic"] = WireSigning::escapeAll(c.userPicture(post->at("uid")));
    // The role of the one who asks, which decides what the comments screen lets them do.
    result["fmrole"] = FamilyCall::roleNumber(c.roleOf(post->at("fid"), c.param("uid")));
    result["fid"] = StateSql::toInteger(post->at("fid"));
    return result;
}

Json postEvent(FamilyCall& c) {
    const std::string act = c.param("act");
    if (act == "all")
        return feed(c);
    if (act == "family")
        return familyHome(c);
    if (act == "getone")
        return onePost(c);
    // The three acts that read have returned by now. An unknown one ends here, before the lookup,
    // so the code below can rely on three names.
    if (act != "delete" && act != "marktop" && act != "canceltop")
        return familyAnswer(500, "unknown act");
    auto post = c.sql().row("SELECT fid, uid FROM family_posts WHERE id = ?", {c.param("id")});
    if (!post)
        return familyAnswer(401);
    const std::string role = c.roleOf(post->at("fid"), c.param("uid"));
    const bool owner = post->at("uid") == c.param("uid");
    const bool moderator = role == "leader" || role == "deputy";
    // Authors may delete their own posts, but pinning is for the leader and the deputies; an
    // author who is a plain member cannot pin. Elders count as plain members here.
    if (act == "delete" ? !(owner || moderator) : !moderator)
        return familyAnswer(402);
    // At most three posts of a family stay pinned.
    auto pinned =
        c.sql().row("SELECT COUNT(*) AS n FROM family_posts WHERE fid = ? AND top = 1", {post->at("fid")});
    // The count includes the post itself, so marking one of three pinned posts again also answers
    // 403. Unpinning and deleting are not held back by the limit.
    if (act == "marktop" && StateSql::toInteger(pinned->at("n")) >= 3)
        return familyAnswer(403, "置顶已满");
    if (act == "delete")
        c.sql().run("DELETE FROM family_posts WHERE id = ?", {c.param("id")});
    else
        c.sql().run("UPDATE family_posts SET top = ? WHERE id = ?",
                    {act == "marktop" ? "1" : "0", c.param("id")});
    return familyAnswer(200, Json::object());
}

// The one answered hears of a reply, else the post's author of a comment;
// nobody hears of their own words.
void tellOfComment(FamilyCall& c, const std::string& fid, const std::string& answered) {
    // The post is read again and used without a test: comment has just found it, within the same
    // hold on the database.
    auto post = c.sql().row("SELECT uid FROM family_posts WHERE id = ?", {c.param("aid")});
    auto family = c.sql().row("SELECT name FROM families WHERE fid = ?", {fid});
    FamilyNotice notice;
    notice.from = c.param("uid");
    // A reply goes to the author of the answered comment as kind 9, a plain comment to the author
    // of the post as kind 8. The post's author is not told of replies to others.
    notice.to = answered.empty() ? post->at("uid") : answered;
    notice.ftype = answered.empty() ? 8 : 9;
    notice.fid = fid;
    notice.fname = family ? family->at("name") : "";
    notice.post = c.param("aid");
    // Someone who comments on their own post, or answers themselves, gets no notice.
    if (notice.to != notice.from)
        FamilyNotices::post(c.sql(), notice);
}

Json comment(FamilyCall& c) {
    const std::string act = c.param("act");
    if (act == "add") {
        auto post = c.sql().row("SELECT fid FROM family_posts WHERE id = ?", {c.param("aid")});
        if (!post)
            return familyAnswer(401);
        // Reading the comments is open to outsiders, writing one needs a role in the post's
        // family.
        if (c.roleOf(post->at("fid"), c.param("uid")).empty())
            return familyAnswer(402);
        // A reply names the comment it answers; its author is the one answered.
        std::string answered;
        // The answered comment must lie under the same post. When it does not, answered stays
        // empty and the notice goes out as for a plain comment, while the tid is stored as sent.
        if (!c.param("tid").empty())
            if (auto target = c.sql().row("SELECT uid FROM family_comments WHERE id = ? AND post = ?",
                                          {c.param("tid"), c.param("aid")}))
                answered = target->at("uid");
        c.sql().run("INSERT INTO family_comments (post, uid, content, tid, created) VALUES (?, ?, ?, ?, ?)",
                    {c.param("aid"), c.param("uid"), c.param("content"), c.param("tid"),
                     std::to_string(FamilyCall::now())});
        // Must be read before tellOfComment, whose notices are inserts of their own and would
        // change the last id.
        const int64_t id = c.sql().lastId();
        tellOfComment(c, post->at("fid"), answered);
        Json result = familyAnswer(200, Json::object());
        // The new comment whole, as the comment list gives it.
        result["comment"] = {{"id", id},
                             {"uid", StateSql::toInteger(c.param("uid"))},
                             {"name", WireSigning::escapeAll(c.nameOf(c.param("uid")))},
                             {"pic", c.userPicture(c.param("uid"))},
                             {"content", WireSigning::escapeAll(c.param("content"))},
                             {"tm", FamilyCall::now()},
                             {"touid", answered.empty() ? 0 : StateSql::toInteger(answered)},
                             {"toname", answered.empty() ? "" : WireSigning::escapeAll(c.nameOf(answered))}};
        return result;
    }
    if (act == "delete") {
        // The join brings the family along, which the comment row lacks and the role below needs.
        auto found =
            c.sql().row("SELECT c.uid, p.fid FROM family_comments c JOIN family_posts p ON p.id = c.post "
                        "WHERE c.id = ?",
                        {c.param("id")});
        if (!found)
            return familyAnswer(401);
        const std::string role = c.roleOf(found->at("fid"), c.param("uid"));
        // A comment can be deleted by its author, the leader or a deputy; the author of the post
        // has no special right over it.
        if (found->at("uid") != c.param("uid") && role != "leader" && role != "deputy")
            return familyAnswer(402);
        c.sql().run("DELETE FROM family_comments WHERE id = ?", {c.param("id")});
        return familyAnswer(200, Json::object());
    }
    // An act that is neither "add" nor "delete" lists the comments of "aid". The query compares
    // ids as text because tid is stored as text, and where no comment matches it falls back to the
    // tid itself as the user answered.
    Json list = Json::array();
    // A reply keeps the id of the comment it answers; the one answered is that comment's author.
    for (const auto& row :
         c.sql().rows("SELECT c.*, COALESCE(t.uid, c.tid) AS answered FROM family_comments c LEFT JOIN "
                      "family_comments t "
                      "ON t.post = c.post AND CAST(t.id AS TEXT) = c.tid WHERE c.post = ? ORDER BY c.id",
                      {c.param("aid")}))
        list.push_back({{"id", StateSql::toInteger(row.at("id"))},
                        {"uid", StateSql::toInteger(row.at("uid"))},
                        {"name", WireSigning::escapeAll(c.nameOf(row.at("uid")))},
                        {"pic", c.userPicture(row.at("uid"))},
                        {"touid", StateSql::toInteger(row.at("answered"))},
                        {"toname", WireSigning::escapeAll(c.nameOf(row.at("answered")))},
                        {"content", WireSigning::escapeAll(row.at("content"))},
                        {"tm", StateSql::toInteger(row.at("created"))}});
    Json result = familyAnswer(200, Json::object());
    result["list"] = list;
    return result;
}

// The ".jpg" entries of a zip, by name; nothing when it is no zip.
std::optional<std::map<std::string, std::string>> jpgEntries(const std::string& zip,
                                                             const std::string& folder) {
    // The archive is opened by path, so the bytes go through a file first. Its name carries a hash
    // of the content, and the file is removed on both ways out.
    const std::string path = folder + "/upload-" + std::to_string(std::hash<std::string>()(zip)) + ".zip";
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before it is opened again below.
    std::ofstream(path, std::ios::binary) << zip;
    unzFile archive = unzOpen64(path.c_str());
    if (!archive) {
        std::filesystem::remove(path);
        return std::nullopt;
    }
    std::map<std::string, std::string> entries;
    for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
        char name[512] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string entry = name;
        // The length is tested first, as a name shorter than four characters has no place to
        // compare from. The ending is compared by case, so ".JPG" is passed over, as is an entry
        // that does not open.
        if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".jpg") != 0 ||
            unzOpenCurrentFile(archive) != UNZ_OK)
            continue;
        // The size comes from the archive itself, so the buffer is limited to 16 MiB; a larger
        // picture is cut off there.
        std::string bytes(static_cast<size_t>(std::min<uint64_t>(info.uncompressed_size, 16u << 20)), '\0');
        int read = unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(archive);
        // A negative result is a read error and drops that entry alone. Of two entries with the
        // same name the later one stays.
        if (read >= 0)
            entries[entry] = bytes.substr(0, static_cast<size_t>(read));
    }
    unzClose(archive);
    std::filesystem::remove(path);
    return entries;
}

Json familyPost(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    if (c.roleOf(fid, uid).empty())
        return familyAnswer(402, "不是家族成员");
    std::map<std::string, std::string> pictures;
    // Without "haspic" the body is ignored and the post has text alone.
    if (c.param("haspic") == "1") {
        // The client states the length of the pack, and a difference points to a broken upload. A
        // missing "size" becomes -1, which no length equals.
        if (c.integer("size", -1) != static_cast<int64_t>(c.request().body.size()))
            return familyAnswer(403, "图片包大小不符");
        auto entries = jpgEntries(c.request().body, std::filesystem::temp_directory_path().string());
        // No archive and an archive without pictures get the same 404. Both are found before the
        // first insert, so a bad pack leaves no post behind.
        if (!entries || entries->empty())
            return familyAnswer(404, "图片包无法读取");
        pictures = *entries;
    }
    c.sql().run("INSERT INTO family_posts (fid, uid, msg, created) VALUES (?, ?, ?, ?)",
                {fid, uid, c.param("msg"), std::to_string(FamilyCall::now())});
    // The pictures are tied to the post by this id, read before their own inserts change it.
    const std::string post = std::to_string(c.sql().lastId());
    for (const auto& [name, bytes] : pictures)
        c.sql().run("INSERT INTO family_post_pictures (post, name, bytes) VALUES (?, ?, ?)",
                    {post, name, bytes});
    return familyAnswer(200, Json{{"id", StateSql::toInteger(post)}});
}

Json recommendWork(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid"), wid = c.param("wid");
    const std::string role = c.roleOf(fid, uid);
    if (role.empty())
        return familyAnswer(601);
    // Elders may recommend too; just plain members are turned away.
    if (role == "member")
        return familyAnswer(602);
    // The author is read from the work and stored below, so the family's list names the one who
    // made it, not the one who recommended it.
    auto work = c.sql().row("SELECT uid FROM community_works WHERE id = ? AND deleted = 0", {wid});
    if (!work)
        return familyAnswer(606);
    // A work is recommended once; one not yet among the family's works joins them.
    if (c.sql().row("SELECT 1 FROM family_recommended WHERE fid = ? AND wid = ?", {fid, wid}))
        return familyAnswer(604);
    // A work already shared keeps its first time and so its place in the lists; OR IGNORE leaves
    // that row alone.
    c.sql().run("INSERT OR IGNORE INTO family_works (fid, wid, uid, tm) VALUES (?, ?, ?, ?)",
                {fid, wid, work->at("uid"), std::to_string(FamilyCall::now())});
    c.sql().run("INSERT INTO family_recommended (fid, wid) VALUES (?, ?)", {fid, wid});
    return familyAnswer(200, Json::object());
}

Json familyWorks(FamilyCall& c) {
    auto [offset, size] = pageOf(c);
    Json list = Json::array();
    // Each figure is counted by a subquery, because joining four tables would multiply their rows.
    // The LEFT JOIN keeps works that nobody recommended and gives them "status" 0.
    for (const auto& row : c.sql().rows(
             "SELECT fw.wid, w.uid, w.title, w.pic, w.intro, fw.tm, r.wid IS NOT NULL AS recommended, "
             "(SELECT COUNT(*) FROM plays WHERE wid = fw.wid) AS plays, "
             "(SELECT COUNT(*) FROM gifts WHERE wid = fw.wid) AS gifts, "
             "(SELECT COUNT(*) FROM comments WHERE wid = fw.wid) AS comments, "
             "(SELECT COUNT(*) FROM shares WHERE wid = fw.wid) AS shares "
             "FROM family_works fw JOIN community_works w ON w.id = fw.wid LEFT JOIN family_recommended r ON "
             "r.fid = fw.fid AND r.wid = fw.wid WHERE fw.fid = ? ORDER BY fw.tm DESC LIMIT ? OFFSET ?",
             {c.param("fid"), size, offset}))
        list.push_back({{"id", StateSql::toInteger(row.at("wid"))},
                        {"uid", StateSql::toInteger(row.at("uid"))},
                        {"title", WireSigning::escapeAll(row.at("title"))},
                        {"userName", WireSigning::escapeAll(c.nameOf(row.at("uid")))},
                        {"userPic", WireSigning::escapeAll(c.userPicture(row.at("uid")))},
                        {"workPic", WireSigning::escapeAll(
                                        CommunityStore::pictureAddress(c.service(), row.at("pic")))},
                        {"intro", WireSigning::escapeAll(row.at("intro"))},
                        {"tm", StateSql::toInteger(row.at("tm"))},
                        {"status", StateSql::toInteger(row.at("recommended"))},
                        {"play", StateSql::toInteger(row.at("plays"))},
                        {"gift", StateSql::toInteger(row.at("gifts"))},
                        {"comment", StateSql::toInteger(row.at("comments"))},
                        {"trans", StateSql::toInteger(row.at("shares"))}});
    Json result = familyAnswer(200);
    result["workList"] = list;
    return result;
}

// Dividends on the pay host: the family is the one the caller leads.
Json dividend(StateSql& sql, const std::smatch& m) {
    // The parts of the path are the giver, the session (checked by payRoute), the receiver, the
    // coins and the shells, in this order.
    const std::string uid = m[1], receiver = m[3];
    auto led = sql.row("SELECT fid FROM family_members WHERE uid = ? AND role = 'leader'", {uid});
    if (!led)
        return familyAnswer(105, "不是家族长");
    const std::string fid = led->at("fid");
    if (!sql.row("SELECT 1 FROM family_members WHERE fid = ? AND uid = ?", {fid, receiver}))
        return familyAnswer(107, "对方不是家族成员");
    // The address may hold negative numbers. They are refused here, since taking a negative amount
    // from the pool would fill it at the receiver's cost.
    const int64_t qc = StateSql::toInteger(m[4], -1), shell = StateSql::toInteger(m[5], -1);
    if (qc < 0 || shell < 0)
        return familyAnswer(206);
    // The family was found through its leader, and both amounts must be covered: with 500 coins
    // and 100 shells in the pool, 200 coins and 150 shells are refused together.
    auto pool = sql.row("SELECT pool_coins, pool_shells FROM families WHERE fid = ?", {fid});
    if (qc > StateSql::toInteger(pool->at("pool_coins")) ||
        shell > StateSql::toInteger(pool->at("pool_shells")))
        return familyAnswer(208);
    // Pool, record, wallet and notice are committed as one, so the sums agree between family and
    // receiver.
    sql.run("BEGIN");
    sql.run("UPDATE families SET pool_coins = pool_coins - ?, pool_shells = pool_shells - ? WHERE fid = ?",
            {std::to_string(qc), std::to_string(shell), fid});
    sql.run(
        "INSERT INTO family_dividends (fid, giver, receiver, qc, shell, created) VALUES (?, ?, ?, ?, ?, ?)",
        {fid, uid, receiver, std::to_string(qc), std::to_string(shell), std::to_string(FamilyCall::now())});
    // The receiver's own balance gains what the pool lost, and a notice tells of it.
    sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {receiver});
    // The row is certain to be there after the insert above, which does nothing for a user who has
    // a wallet; without it the update would match no row.
    sql.run("UPDATE wallets SET coins = coins + ?, shells = shells + ? WHERE uid = ?",
            {std::to_string(qc), std::to_string(shell), receiver});
    auto family = sql.row("SELECT name FROM families WHERE fid = ?", {fid});
    // Kind 11 carries the coins and shells, so the list can show the sums without a text.
    FamilyNotice notice;
    notice.to = receiver;
    notice.from = uid;
    notice.ftype = 11;
    notice.fid = fid;
    notice.fname = family ? family->at("name") : "";
    notice.fqc = qc;
    notice.fbk = shell;
    // Written inside the transaction; post opens none of its own, which SQLite would refuse here.
    FamilyNotices::post(sql, notice);
    sql.run("COMMIT");
    return familyAnswer(200, Json::object());
}

Json remaining(StateSql& sql, const std::smatch& m) {
    // The third part is the family here, where dividend has the receiver.
    const std::string uid = m[1], fid = m[3];
    // The caller must lead the very family asked about, so others do not learn what its pool
    // holds.
    if (!sql.row("SELECT 1 FROM family_members WHERE fid = ? AND uid = ? AND role = 'leader'", {fid, uid}))
        return familyAnswer(106, "不是家族长");
    auto pool = sql.row("SELECT pool_coins, pool_shells FROM families WHERE fid = ?", {fid});
    return familyAnswer(200, Json{{"cuse", StateSql::toInteger(pool->at("pool_coins"))},
                                  {"cubk", StateSql::toInteger(pool->at("pool_shells"))}});
}

// The family's stored picture, as it was sent on create or update.
void servePicture(DevService& service, const httplib::Request& request, httplib::Response& response) {
    // Filled under the lock and sent after it, so the database is not held while the response is
    // built.
    std::string picture;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        if (auto row =
                sql.row("SELECT picture FROM families WHERE fid = ?", {request.get_param_value("fid")}))
            picture = row->at("picture");
    });
    // Covers an unknown family, one without a stored picture, and bytes of another format.
    if (!looksLikePicture(picture)) {
        response.status = 404;
        return;
    }
    // The test above lets two formats through, so what is not PNG is JPEG.
    response.set_content(picture, picture.starts_with("\x89PNG") ? "image/png" : "image/jpeg");
}

// A post's picture by its name, or by the name of its thumbnail, which the
// client makes with "_s" before the extension: the stand-in keeps one size.
void servePostPicture(DevService& service, const httplib::Request& request, httplib::Response& response) {
    // "/familypost/12/a_s.jpg" leaves "12/a_s.jpg": the post is "12" and the name "a_s.jpg".
    const std::string rest = request.path.substr(std::string_view(kPostPicturePath).size());
    const size_t slash = rest.find('/');
    // An address without a second slash gives an empty name and ends as a 404.
    std::string name = slash == std::string::npos ? "" : rest.substr(slash + 1);
    // In "a_s.jpg" the dot is at 3 and the two characters before it are "_s", so the name becomes
    // "a.jpg". The test on 2 keeps the start of the comparison from falling below 0.
    if (const size_t dot = name.rfind('.');
        dot != std::string::npos && dot >= 2 && name.compare(dot - 2, 2, "_s") == 0)
        name.erase(dot - 2, 2);
    std::string picture;
    service.state().withDatabase([&](sqlite3* db) {
        if (auto row = StateSql(db).row("SELECT bytes FROM family_post_pictures WHERE post = ? AND name = ?",
                                        {rest.substr(0, slash), name}))
            picture = row->at("bytes");
    });
    // A missing row and an empty picture end alike.
    if (picture.empty()) {
        response.status = 404;
        return;
    }
    response.set_content(picture, picture.starts_with("\x89PNG") ? "image/png" : "image/jpeg");
}

void payRoute(DevService& service, const httplib::Request& request, httplib::Response& response) {
    // Matches for example "fh-20001-s1-20002-100-5.htm": 100 coins and 5 shells from 20001 to
    // 20002 in session s1. The hyphen separates the parts, so the ids and the session cannot
    // contain one. Both patterns are static and compiled once.
    static const std::regex give(R"(.*/fmacont/fh-([^-]+)-([^-]+)-([^-]+)-(-?\d+)-(-?\d+)\.htm)");
    static const std::regex pool(R"(.*/fmacont/canuse-([^-]+)-([^-]+)-([^-]+)\.htm)");
    std::smatch m;
    const bool giving = std::regex_match(request.path, m, give);
    // Tried just when the first pattern failed, because a second match would overwrite the parts
    // in m.
    const bool asking = !giving && std::regex_match(request.path, m, pool);
    // Stands when neither pattern fits; the number is in the JSON body, and the HTTP status is not
    // set here.
    Json result = familyAnswer(404, "no such address");
    // The session is in the path, so it is checked here, before the state is locked.
    if ((giving || asking) && !service.state().hasLiveSession(m[1], m[2]))
        result = familyAnswer(1002);
    else if (giving || asking)
        service.state().withDatabase([&](sqlite3* db) {
            // The parts in m point into the path of the request, which stays alive for the whole
            // call.
            StateSql sql(db);
            result = giving ? dividend(sql, m) : remaining(sql, m);
        });
    response.set_content(result.dump(), "application/json");
}

} // namespace

void FamilyRoutes::seed(sqlite3* db) {
    // Runs the whole script in order and stops at the first statement that fails. It inserts into
    // users without creating that table, so the table must exist before. IF NOT EXISTS and OR
    // IGNORE let the script run on a file that has been seeded already.
    sqlite3_exec(db, kFamilySchema, nullptr, nullptr, nullptr);
    // State files kept from before the dates were recorded gain them; on a
    // newer file each statement fails harmlessly.
    for (const char* table : {"families", "family_posts", "family_comments", "family_dividends"})
        sqlite3_exec(
            db,
            ("ALTER TABLE " + std::string(table) + " ADD COLUMN created INTEGER NOT NULL DEFAULT 0").c_str(),
            nullptr, nullptr, nullptr);
    // The same addition for the time that the daily limit of group messages counts by.
    sqlite3_exec(db, "ALTER TABLE family_group_messages ADD COLUMN created INTEGER NOT NULL DEFAULT 0",
                 nullptr, nullptr, nullptr);
    // The sums of a dividend notice came as two columns, each added by its own statement, so one
    // that exists does not hold back the other.
    for (const char* column : {"fqc", "fbk"})
        sqlite3_exec(
            db,
            ("ALTER TABLE family_notices ADD COLUMN " + std::string(column) + " INTEGER NOT NULL DEFAULT 0")
                .c_str(),
            nullptr, nullptr, nullptr);
    // Comes after the schema, which creates the table. Activity rows have no key that OR IGNORE
    // could compare, so the statement itself tests that the table is empty; otherwise each run
    // would add to wealth and heat.
    sqlite3_exec(db, kActivitySeed, nullptr, nullptr, nullptr);
}

bool FamilyRoutes::approveFamily(DevService& service, int64_t fid) {
    // The notice goes into the community's notice list, made on its first use.
    CommunityStore(service.state()).count("SELECT 1");
    bool changed = false;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        sql.run("BEGIN");
        // The test on the state lets an approval take effect once: a second call changes no row,
        // sends no notice and returns false.
        sql.run("UPDATE families SET state = 'active' WHERE fid = ? AND state = 'review'",
                {std::to_string(fid)});
        // Read before the next statement, as the count belongs to the last change.
        changed = sql.changes() > 0;
        auto family = sql.row("SELECT f.name, m.uid FROM families f JOIN family_members m ON m.fid = f.fid "
                              "AND m.role = 'leader' WHERE f.fid = ?",
                              {std::to_string(fid)});
        // The notice goes to the leader, who founded the family. The sender stays empty, which
        // stands for the service itself.
        if (changed && family) {
            FamilyNotice created;
            created.to = family->at("uid");
            created.ftype = 2;
            created.fid = std::to_string(fid);
            created.fname = family->at("name");
            FamilyNotices::post(sql, created);
        }
        // Also reached when nothing changed, so the transaction is closed on both ways.
        sql.run("COMMIT");
    });
    return changed;
}

void FamilyRoutes::install(DevService& service) {
    // The paths get their common prefix and the two API roles from FamilyCall::install.
    FamilyCall::install(service, {
                                     {"/CreateFamily", createFamily},
                                     {"/UpdateFmInfo", updateFamily},
                                     {"/ManageFm", manageMember},
                                     {"/FamilyGroupMessage", groupMessage},
                                     {"/FamilyActEvent", postEvent},
                                     {"/FmPostComment", comment},
                                     {"/FamilyPost", familyPost},
                                     {"/RecFamilyWork", recommendWork},
                                     {"/FamilyWork", familyWorks},
                                 });
    // The same constant builds the address in FamilyCall::pictureAddress, so the route and the
    // links sent to clients agree.
    service.addRoute({"image", FamilyCall::kPicturePath,
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          servePicture(service, request, response);
                      }});
    // This path ends in a slash and is followed by the post and the name; servePostPicture cuts
    // off the same constant, so all three uses have to change together.
    service.addRoute(
        {"image", kPostPicturePath, [&service](const httplib::Request& request, httplib::Response& response) {
             servePostPicture(service, request, response);
         }});
    // The membership and board routes are installed from here, so the caller needs this one call
    // for all family routes.
    FamilyMembershipRoutes::install(service);
    FamilyBoardRoutes::install(service);
    // The pay addresses carry their values in the path, so one route takes the common beginning
    // and payRoute tells the two shapes apart.
    for (const char* role : {"pay", "pay_test"})
        service.addRoute({role, "/beltopay/fmacont/",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              payRoute(service, request, response);
                          }});
}

} // namespace devservice
