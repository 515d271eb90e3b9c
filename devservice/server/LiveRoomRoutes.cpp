/*
 * Runs the singing rooms: a command is looked up in a table, its token checked where required, and
 * its handler works on a Command holding parameters and database. Rooms, presence, queue, pending
 * call and current turn are SQLite tables shared by the handlers, and changes go to the room
 * through the chat peer. A song passes from queue entry to call to turn, and the turn's end calls
 * the next singer. Functions taking a Sql run inside an open withDatabase block, while startTurn,
 * endTurnOf and the upload and relay handlers open their own. The seed has to run before the
 * routes.
 */
#include "devservice/server/LiveRoomRoutes.h"

#include "devservice/chat/ChatPeer.h"
#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/WireText.h"
#include "devservice/server/community/CommunityStore.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace devservice {

namespace {

using Json = nlohmann::json;
using Row = StateSql::Row;
using Sql = StateSql;

// The primary keys carry rules the code leans on: rid alone in live_turns and live_calls allows
// one singer and one pending call per room, while live_mics has its own id, so a user may queue
// several songs. live_entries keeps just the latest chat values per room and user, and the code
// here adds to live_history without deleting from it.
const char* const kLiveRoomSchema = R"(
CREATE TABLE IF NOT EXISTS live_rooms (rid INTEGER PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL,
    msg TEXT NOT NULL DEFAULT '', logo TEXT NOT NULL DEFAULT '', mictime INTEGER NOT NULL DEFAULT 300,
    recommended INTEGER NOT NULL DEFAULT 0, top INTEGER NOT NULL DEFAULT 0, synced INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS live_admins (rid INTEGER NOT NULL, uid TEXT NOT NULL, PRIMARY KEY (rid, uid));
CREATE TABLE IF NOT EXISTS live_favs (uid TEXT NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY (uid, rid));
CREATE TABLE IF NOT EXISTS live_presence (rid INTEGER NOT NULL, uid TEXT NOT NULL, last REAL NOT NULL,
    PRIMARY KEY (rid, uid));
CREATE TABLE IF NOT EXISTS live_mics (id INTEGER PRIMARY KEY AUTOINCREMENT, rid INTEGER NOT NULL,
    uid TEXT NOT NULL, songid TEXT NOT NULL, songname TEXT NOT NULL, onmic INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS live_mutes (rid INTEGER NOT NULL, uid TEXT NOT NULL, PRIMARY KEY (rid, uid));
CREATE TABLE IF NOT EXISTS live_pictures (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL,
    bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS live_turns (rid INTEGER PRIMARY KEY, uid TEXT NOT NULL, songid TEXT NOT NULL,
    songname TEXT NOT NULL, photo TEXT NOT NULL, pictures TEXT NOT NULL, started INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS live_calls (rid INTEGER PRIMARY KEY, uid TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS live_levels (uid TEXT PRIMARY KEY, richlevel INTEGER NOT NULL,
    hotlevel INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS live_entries (rid INTEGER NOT NULL, uid TEXT NOT NULL, chatid TEXT NOT NULL,
    tm INTEGER NOT NULL, login_sig TEXT NOT NULL, chatname TEXT NOT NULL, join_sig TEXT NOT NULL,
    PRIMARY KEY (rid, uid));
CREATE TABLE IF NOT EXISTS live_history (id INTEGER PRIMARY KEY AUTOINCREMENT, rid INTEGER NOT NULL,
    uid TEXT NOT NULL, event TEXT NOT NULL, detail TEXT NOT NULL DEFAULT '', at REAL NOT NULL);
)";

// Queue entries moved to the front get a lower position; a state file of an older stand-in gains the column.
const char* const kQueuePosition = "ALTER TABLE live_mics ADD COLUMN pos INTEGER NOT NULL DEFAULT 0";
// How many may be in a room at once; a state file of an older stand-in gains the column.
const char* const kRoomCapacity = "ALTER TABLE live_rooms ADD COLUMN capacity INTEGER NOT NULL DEFAULT 100";

// The popular grid joins the recommended and the top rooms, and the service
// never lists one room in both: 101 is recommended only (a state of an older
// stand-in had it among the top rooms too, and the grid showed it twice).
const char* const kSeed = R"(
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('20001', 'Orin'), ('20002', 'Mira'), ('20003', 'Tao');
INSERT OR IGNORE INTO live_rooms (rid, owner, name, msg, mictime, recommended, top)
    VALUES (100, '10001', 'Lyra的歌房', '欢迎', 300, 1, 0), (101, '20001', '夜曲', '一起唱', 240, 1, 0),
           (102, '20003', '清晨', '', 300, 0, 1);
UPDATE live_rooms SET top = 0 WHERE rid = 101;
-- Every seeded room has its picture on the picture host; a created room keeps the address it was given.
UPDATE live_rooms SET logo = '/pic/r' || rid || '.jpg' WHERE logo = '' AND rid IN (100, 101, 102);
INSERT OR IGNORE INTO live_admins (rid, uid) VALUES (101, '20002');
INSERT OR IGNORE INTO live_favs (uid, rid) VALUES ('10001', 101);
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('20011', 'Ivo'), ('20012', 'Nell'), ('20013', 'Kai');
INSERT OR IGNORE INTO live_levels (uid, richlevel, hotlevel)
    VALUES ('10001', 6, 3), ('20001', 5, 5), ('20011', 4, 4), ('20012', 5, 0), ('20013', 0, 5);
)";

// Enough rooms named after one text to page through a search: every fifth
// name holds a "+", a "%" or Chinese, which travel escaped.
void seedSearchRooms(sqlite3* db) {
    // The kinds repeat every five rooms: i = 0 makes room 200 named 星光 1 with owner 30000, i = 2
    // makes 星光 3% (the doubled sign prints one), and i = 45 ends with room 245. The names share
    // the text 星光, so a search for it finds these 46.
    const char* const kinds[] = {"星光 %d", "星光+%d", "星光 %d%%", "星光小屋%d", "Star 星光 %d"};
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO live_rooms (rid, owner, name) VALUES (?, ?, ?)", -1,
                       &insert, nullptr);
    for (int i = 0; i < 46; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, kinds[i % 5], i + 1);
        sqlite3_bind_int(insert, 1, 200 + i);
        // SQLITE_TRANSIENT makes SQLite copy the text at once; the string from to_string is gone
        // after this statement, and name is overwritten in the next round.
        sqlite3_bind_text(insert, 2, std::to_string(30000 + i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// A command named here reaches its handler only after tokenHolds. The table of handlers does not
// know of this set, so a new command that needs the check has to be entered in both.
const std::set<std::string> kSignedCommands = {
    "updateroominfo", "oproomuserrole", "opfavroom",     "enterroom",   "exitroom",  "getroomuser",
    "getmiclist",     "updatemiclist",  "updatemicinfo", "opmic",       "heartbeat", "kickroom",
    "kickmic",        "oproomuserchat", "getlivesig",    "syncmictime", "getmictime"};

enum LiveRoomStatus {
    kOk = 1,
    kBadParameter = 2,
    kNoRight = 3,
    kNoRoom = 4,
    kBadToken = 5,
    kRefused = 6,
    kRoomFull = 7
};

// Wall-clock time with its fraction. Presence compares such values across requests, and they
// outlive a restart in the state file, which a steady clock would not allow.
double roomClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// What happened in the rooms, kept after the rows it was about have gone.
void noteIn(Sql& sql, const std::string& rid, const std::string& uid, const std::string& event,
            const std::string& detail = {}) {
    sql.run("INSERT INTO live_history (rid, uid, event, detail, at) VALUES (?, ?, ?, ?, ?)",
            {rid, uid, event, detail, std::to_string(roomClockSeconds())});
}

int64_t toInteger(const std::string& text, int64_t fallback = 0) {
    return StateSql::toInteger(text, fallback);
}

std::string wholeSeconds() {
    return std::to_string(static_cast<int64_t>(roomClockSeconds()));
}

// The chat signatures are numbers of up to 63 bits.
std::string randomSignature() {
    uint64_t value = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value);
    // Dropping the lowest bit leaves 63 bits, so the number fits a signed 64-bit integer and
    // survives the trip through toInteger in chatRoom. Setting bit 0 afterwards keeps the result
    // from being zero.
    return std::to_string((value >> 1) | 1);
}

// "host:port" of the profile's chat server.
std::pair<std::string, int64_t> chatAddress(const DevProfile& profile) {
    std::string address = profile.constant("live_chat_address");
    // The last colon splits, so an address with colons in the host part still gives the port:
    // host:9000 becomes host and 9000. Without a colon the whole text is the host and the port is
    // 0.
    auto colon = address.rfind(':');
    if (colon == std::string::npos)
        return {address, 0};
    return {address.substr(0, colon), toInteger(address.substr(colon + 1))};
}

// The turn's pictures as "pic0" to "pic4" of a reply, each escaped once; a singer with fewer has the
// rest empty.
void addPictures(Json& target, const std::string& storedList) {
    // The parse is told not to throw, so a damaged or empty list ends as an empty array. The loop
    // then writes five keys in either case; with two pictures pic2 to pic4 are empty texts, as are
    // entries that are not strings.
    Json pictures = Json::parse(storedList, nullptr, false);
    if (!pictures.is_array())
        pictures = Json::array();
    for (size_t i = 0; i < 5; ++i)
        target["pic" + std::to_string(i)] = i < pictures.size() && pictures[i].is_string()
                                                ? LiveRoomRoutes::formEscape(pictures[i].get<std::string>())
                                                : std::string();
}

// A room's picture as the room's texts travel: a seeded room's path on the
// picture host becomes its whole address there; an uploaded one is whole already.
std::string logoOf(const DevService& service, const Row& room) {
    return LiveRoomRoutes::formEscape(CommunityStore::pictureAddress(service, room.at("logo")));
}

// One command in progress: its parameters and the reply being made.
class Command {
public:
    Command(DevService& service, const httplib::Request& request, sqlite3* db)
        : m_service(service), m_request(request), m_sql(db) {}

    // A parameter that was not sent comes back as an empty text, so handlers cannot tell a missing
    // value from an empty one.
    std::string param(const char* key) const { return m_request.get_param_value(key); }
    Sql& sql() { return m_sql; }
    DevService& service() { return m_service; }

    Json ok(Json extra = Json::object()) {
        extra["status"] = static_cast<int>(kOk);
        return extra;
    }
    Json fail(LiveRoomStatus status, const std::string& text) {
        return {{"status", static_cast<int>(status)}, {"statusdesc", LiveRoomRoutes::formEscape(text)}};
    }

    // Recomputes the token as an upper-case MD5 over tm, uid, mac, sid and rid, joined without
    // separators and followed by the profile's constant. The order of the parts has to match the
    // caller's. An absent token or tm fails whatever the digest is.
    bool tokenHolds() const {
        const std::string digest =
            WireSigning::md5UpperHex(param("tm") + param("uid") + param("mac") + param("sid") + param("rid") +
                                     m_service.effectiveProfile().constant("live_room_constant"));
        return !param("token").empty() && !param("tm").empty() && digest == param("token");
    }

    std::optional<Row> room() { return m_sql.row("SELECT * FROM live_rooms WHERE rid = ?", {param("rid")}); }

    bool isOwner(const Row& room, const std::string& uid) const { return room.at("owner") == uid; }
    bool isAdmin(const std::string& uid) {
        return m_sql.row("SELECT 1 FROM live_admins WHERE rid = ? AND uid = ?", {param("rid"), uid})
            .has_value();
    }
    // createRoom does not enter the owner in live_admins, so both tests are needed.
    bool mayModerate(const Row& room) { return isOwner(room, param("uid")) || isAdmin(param("uid")); }

    // Turns a row of live_rooms into the reply form. onlinecnt is counted from the presence rows
    // at this moment, so it follows the sweep of silent users in serveCommand. topForm switches
    // the name's key to rname, which the top list uses.
    Json roomJson(const Row& room, bool topForm = false) {
        auto online = m_sql.row("SELECT COUNT(*) AS n FROM live_presence WHERE rid = ?", {room.at("rid")});
        Json json = {{"rid", toInteger(room.at("rid"))},
                     {topForm ? "rname" : "name", LiveRoomRoutes::formEscape(room.at("name"))},
                     {"logo", logoOf(m_service, room)},
                     {"msg", LiveRoomRoutes::formEscape(room.at("msg"))},
                     {"maxcnt", toInteger(room.at("capacity"))},
                     {"onlinecnt", online ? toInteger(online->at("n")) : 0},
                     {"level", 1},
                     // No room here is closed by a password.
                     {"pwd", ""},
                     {"time_on_mic", toInteger(room.at("mictime"))}};
        return json;
    }

    Json roomList(const char* sql, std::initializer_list<std::string> values = {}, bool topForm = false) {
        Json list = Json::array();
        for (const auto& room : m_sql.rows(sql, values))
            list.push_back(roomJson(room, topForm));
        return list;
    }

private:
    DevService& m_service;
    const httplib::Request& m_request;
    Sql m_sql;
};

using Fields = ChatPeer::Fields;

// The turn's end when the singer's synced time has run out, with a little grace for the last tick.
constexpr double kTurnGraceSeconds = 3;
// A kicked user's connection is closed a moment after the room heard of it.
constexpr double kKickCloseSeconds = 0.5;

std::string ridText(int64_t rid) {
    return std::to_string(rid);
}

std::string nicknameOf(Sql& sql, const std::string& uid) {
    auto user = sql.row("SELECT nickname FROM users WHERE uid = ?", {uid});
    return user ? user->at("nickname") : std::string();
}

// Gives 80 for the owner, 40 for an administrator and 0 for others. The owner is tested first and
// so keeps 80 even when also entered as an administrator.
int roleOf(Sql& sql, int64_t rid, const std::string& uid) {
    auto room = sql.row("SELECT owner FROM live_rooms WHERE rid = ?", {ridText(rid)});
    if (room && room->at("owner") == uid)
        return 80;
    return sql.row("SELECT 1 FROM live_admins WHERE rid = ? AND uid = ?", {ridText(rid), uid}) ? 40 : 0;
}

// A user's wealth and popularity levels, as every screen of the community shows them.
std::pair<int64_t, int64_t> levelsOf(Sql& sql, const std::string& uid) {
    auto row = sql.row(("SELECT " + CommunityStore::richLevelSql("?1") + " AS rich, " +
                        CommunityStore::hotLevelSql("?1") + " AS hot")
                           .c_str(),
                       {uid});
    if (row)
        return {toInteger(row->at("rich")), toInteger(row->at("hot"))};
    // Before the community's tables are made, the rooms' own record alone.
    auto own = sql.row("SELECT richlevel, hotlevel FROM live_levels WHERE uid = ?", {uid});
    return own ? std::pair{toInteger(own->at("richlevel")), toInteger(own->at("hotlevel"))}
               : std::pair<int64_t, int64_t>{0, 0};
}

// The address of a user's picture, escaped as the room's texts travel: the
// profile's picture, or the one the image host draws for any user.
std::string photoOf(DevService& service, Sql& sql, const std::string& uid) {
    // A user without a profile row or with an empty headpic gets the drawn picture: uid 10001
    // leads to /pic/u10001s.jpg, which then goes through pictureAddress like a stored path.
    auto profile = sql.row("SELECT headpic FROM profiles WHERE uid = ?", {uid});
    const std::string path =
        profile && !profile->at("headpic").empty() ? profile->at("headpic") : "/pic/u" + uid + "s.jpg";
    return LiveRoomRoutes::formEscape(CommunityStore::pictureAddress(service, path));
}

Fields memberFieldsIn(DevService& service, Sql& sql, int64_t rid, const std::string& uid) {
    // The values are texts because they travel as chat fields. roomUsers reuses this list and
    // turns some of them back into numbers, so a renamed key has to be changed there too.
    auto [rich, hot] = levelsOf(sql, uid);
    return {{"id", uid},
            {"nickname", LiveRoomRoutes::formEscape(nicknameOf(sql, uid))},
            {"chatid", uid},
            {"hotlevel", std::to_string(hot)},
            {"richlevel", std::to_string(rich)},
            {"photo", photoOf(service, sql, uid)},
            {"role", std::to_string(roleOf(sql, rid, uid))}};
}

// The queue in the service's order: the singer first, then by position and arrival.
Json micListIn(Sql& sql, int64_t rid) {
    // idx is the place in the sorted result, counted from 0, and loc is 1 for the entry on the
    // microphone. callNext sorts by the same three columns; if the orders differed, the room would
    // see one user at the front while another is called.
    Json mics = Json::array();
    int64_t idx = 0;
    for (const auto& mic : sql.rows("SELECT m.*, IFNULL(u.nickname, '') AS nickname FROM live_mics m "
                                    "LEFT JOIN users u ON u.uid = m.uid WHERE m.rid = ? "
                                    "ORDER BY m.onmic DESC, m.pos, m.id",
                                    {ridText(rid)}))
        mics.push_back({{"uid", toInteger(mic.at("uid"))},
                        {"nickname", LiveRoomRoutes::formEscape(mic.at("nickname"))},
                        {"songid", mic.at("songid")},
                        {"songname", LiveRoomRoutes::formEscape(mic.at("songname"))},
                        {"idx", idx++},
                        {"loc", toInteger(mic.at("onmic"))}});
    return mics;
}

// The whole queue to the room after an operation of fid on tid's entry (type 1 queued, 2 removed,
// 3 moved to the front, 4 sung).
void announceMicList(DevService& service, Sql& sql, int64_t rid, int type, const std::string& fid,
                     const std::string& tid, const std::string& songname) {
    // Reads the queue anew from live_mics, so it has to be called after the change it announces.
    // The list travels as JSON text inside a single chat field.
    service.chatPeer().announce(rid, {{"cmd", "notifymiclist"},
                                      {"type", std::to_string(type)},
                                      {"fid", fid},
                                      {"fnickname", LiveRoomRoutes::formEscape(nicknameOf(sql, fid))},
                                      {"tid", tid},
                                      {"tnickname", LiveRoomRoutes::formEscape(nicknameOf(sql, tid))},
                                      {"tphoto", photoOf(service, sql, tid)},
                                      {"songname", LiveRoomRoutes::formEscape(songname)},
                                      {"miclist", micListIn(sql, rid).dump()}});
}

// With the microphone free and nobody called, the first in the queue is asked to sing.
void callNext(DevService& service, Sql& sql, int64_t rid) {
    // Does nothing while somebody sings or a call is pending, so it may follow a change to the
    // queue without asking two users at once. The pending call stays in live_calls until
    // startTurnIn or a removal deletes it.
    if (sql.row("SELECT 1 FROM live_turns WHERE rid = ?", {ridText(rid)}) ||
        sql.row("SELECT 1 FROM live_calls WHERE rid = ?", {ridText(rid)}))
        return;
    auto first = sql.row("SELECT uid FROM live_mics WHERE rid = ? ORDER BY onmic DESC, pos, id LIMIT 1",
                         {ridText(rid)});
    if (!first)
        return;
    sql.run("INSERT OR REPLACE INTO live_calls (rid, uid) VALUES (?, ?)", {ridText(rid), first->at("uid")});
    service.chatPeer().tell(rid, first->at("uid"), {{"cmd", "notifyupmicon"}});
}

void startTurnIn(DevService& service, Sql& sql, int64_t rid, const std::string& uid);

// Closes the room's current turn and hands the microphone on. With no turn it does nothing, so a
// second end has no effect. The room hears of the end, then of the shortened queue, and after that
// the next user is called.
void endTurnIn(DevService& service, Sql& sql, int64_t rid, const std::string& operatorUid) {
    auto turn = sql.row("SELECT * FROM live_turns WHERE rid = ?", {ridText(rid)});
    if (!turn)
        return;
    const std::string singer = turn->at("uid");
    // callNext refuses to act while a turn row exists, so this delete has to come before it. The
    // singer's entry goes too, but songs the singer still has waiting with onmic 0 stay in the
    // queue.
    sql.run("DELETE FROM live_turns WHERE rid = ?", {ridText(rid)});
    sql.run("DELETE FROM live_mics WHERE rid = ? AND uid = ? AND onmic = 1", {ridText(rid), singer});
    // Takes away the timer set by syncMicTime under the same name, so it does not fire into a
    // later turn.
    service.chatPeer().cancel("turn " + ridText(rid));
    auto& peer = service.chatPeer();
    peer.announce(rid, {{"cmd", "notifymicoff"}, {"fid", operatorUid}, {"tid", singer}});
    peer.announce(rid, {{"cmd", "notifytotalgift"},
                        {"uid", singer},
                        {"freecnt", "0"},
                        {"nofreecnt", "0"},
                        {"totalbi", "0"}});
    announceMicList(service, sql, rid, 4, operatorUid, singer, turn->at("songname"));
    callNext(service, sql, rid);
}

// A user who leaves the room (exit, kick, silence) leaves its microphone and the queue too.
void leaveMicrophone(DevService& service, Sql& sql, int64_t rid, const std::string& uid,
                     const std::string& operatorUid) {
    // A singer's turn ends first. endTurnIn then calls the next in the queue, which can be this
    // same user with another song; the deletes below take that entry and that call away again.
    auto turn = sql.row("SELECT uid FROM live_turns WHERE rid = ?", {ridText(rid)});
    if (turn && turn->at("uid") == uid)
        endTurnIn(service, sql, rid, operatorUid);
    const bool queued =
        sql.row("SELECT 1 FROM live_mics WHERE rid = ? AND uid = ?", {ridText(rid), uid}).has_value();
    sql.run("DELETE FROM live_mics WHERE rid = ? AND uid = ?", {ridText(rid), uid});
    // This has to be read before the delete, since it decides whether the room now lacks a called
    // user and callNext must look for another.
    const bool called =
        sql.row("SELECT 1 FROM live_calls WHERE rid = ? AND uid = ?", {ridText(rid), uid}).has_value();
    sql.run("DELETE FROM live_calls WHERE rid = ? AND uid = ?", {ridText(rid), uid});
    if (queued)
        announceMicList(service, sql, rid, 2, operatorUid, uid, "");
    if (called || queued)
        callNext(service, sql, rid);
}

using Handler = Json (*)(Command&);

Json recommended(Command& c) {
    return c.ok({{"roomlist", c.roomList("SELECT * FROM live_rooms WHERE recommended = 1 ORDER BY rid")}});
}

// A user's two levels; nothing seeded means level 0 on both scales.

Json createRoom(Command& c) {
    // The service decides who may open a room, whatever the client checked.
    auto [rich, hot] = levelsOf(c.sql(), c.param("uid"));
    // One level of 5 is enough: 5 and 0 may open a room, 4 and 4 may not.
    if (rich < 5 && hot < 5)
        return c.fail(kNoRight, "财富或人气等级到达5级才可以开通直播间");
    if (c.param("name").empty())
        return c.fail(kBadParameter, "房间名不能为空");
    if (c.sql().row("SELECT 1 FROM live_rooms WHERE owner = ?", {c.param("uid")}))
        return c.fail(kRefused, "你已经有一个房间了");
    // The new rid is one above the highest: after the seeded rooms, which end at 245, the first is
    // 246, and an empty table starts at 100. rid is the integer primary key, so lastId below
    // returns this very number.
    c.sql().run("INSERT INTO live_rooms (rid, owner, name, logo) VALUES "
                "((SELECT IFNULL(MAX(rid), 99) + 1 FROM live_rooms), ?, ?, ?)",
                {c.param("uid"), c.param("name"), c.param("logo")});
    return c.ok({{"rid", c.sql().lastId()}});
}

Json updateRoomInfo(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    if (!c.isOwner(*room, c.param("uid")))
        return c.fail(kNoRight, "只有房主可以修改房间信息");
    // All four columns are written from the request, so a client has to send the unchanged ones as
    // well; a missing text is stored empty, and 300 is the fallback for mictime.
    c.sql().run("UPDATE live_rooms SET name = ?, logo = ?, msg = ?, mictime = ? WHERE rid = ?",
                {c.param("name"), c.param("logo"), c.param("msg"),
                 std::to_string(toInteger(c.param("mictime"), 300)), c.param("rid")});
    c.service().chatPeer().announce(toInteger(c.param("rid")),
                                    {{"cmd", "notifyroominfo"},
                                     {"msg", LiveRoomRoutes::formEscape(c.param("msg"))},
                                     {"name", LiveRoomRoutes::formEscape(c.param("name"))},
                                     {"time_on_mic", std::to_string(toInteger(c.param("mictime"), 300))}});
    return c.ok();
}

Json changeRole(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    if (!c.isOwner(*room, c.param("uid")))
        return c.fail(kNoRight, "只有房主可以设置管理员");
    // An optype other than 1 takes the role away. Both statements can be repeated: adding an
    // administrator twice is ignored, and removing one who is not there changes nothing.
    if (c.param("optype") == "1")
        c.sql().run("INSERT OR IGNORE INTO live_admins (rid, uid) VALUES (?, ?)",
                    {c.param("rid"), c.param("tid")});
    else
        c.sql().run("DELETE FROM live_admins WHERE rid = ? AND uid = ?", {c.param("rid"), c.param("tid")});
    const std::string role = c.param("optype") == "1" ? "40" : "0";
    c.service().chatPeer().announce(
        toInteger(c.param("rid")),
        {{"cmd", "notifyrole"},
         {"type", role},
         {"role", role},
         {"fid", c.param("uid")},
         {"fnickname", LiveRoomRoutes::formEscape(nicknameOf(c.sql(), c.param("uid")))},
         {"tid", c.param("tid")},
         {"tnickname", LiveRoomRoutes::formEscape(nicknameOf(c.sql(), c.param("tid")))}});
    return c.ok();
}

Json roomInfo(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    Json reply = c.ok(c.roomJson(*room));
    // Administrators in the order they were made, each as the audience list gives a user.
    Json admins = Json::array();
    for (const auto& admin :
         c.sql().rows("SELECT a.uid, IFNULL(u.nickname, '') AS nickname FROM live_admins a "
                      "LEFT JOIN users u ON u.uid = a.uid WHERE a.rid = ? ORDER BY a.rowid",
                      {c.param("rid")})) {
        auto [rich, hot] = levelsOf(c.sql(), admin.at("uid"));
        admins.push_back({{"uid", toInteger(admin.at("uid"))},
                          {"nickname", LiveRoomRoutes::formEscape(admin.at("nickname"))},
                          {"photo", photoOf(c.service(), c.sql(), admin.at("uid"))},
                          {"hotlevel", hot},
                          {"richlevel", rich},
                          {"chatid", admin.at("uid")},
                          {"role", 40}});
    }
    reply["admin"] = admins;
    return reply;
}

Json searchRooms(Command& c) {
    // Pages count from 0 and have 20 rooms unless sn says otherwise. A search for 星光 in the seeded
    // rooms gives 20 on pn 0, 20 on pn 1 and 6 on pn 2, where the offset is 40. The lower bounds
    // matter because SQLite reads a negative LIMIT as no limit.
    int64_t page = std::max<int64_t>(0, toInteger(c.param("pn")));
    int64_t size = std::max<int64_t>(1, toInteger(c.param("sn"), 20));
    // instr compares literally, so a % or _ in the search text stands for itself, which LIKE would
    // read as a wildcard.
    return c.ok(
        {{"roomlist", c.roomList("SELECT * FROM live_rooms WHERE instr(name, ?) > 0 ORDER BY rid "
                                 "LIMIT ? OFFSET ?",
                                 {c.param("smsg"), std::to_string(size), std::to_string(page * size)})}});
}

Json favourites(Command& c) {
    return c.ok({{"favroomlist", c.roomList("SELECT r.* FROM live_rooms r JOIN live_favs f ON f.rid = r.rid "
                                            "WHERE f.uid = ? ORDER BY r.rid",
                                            {c.param("uid")})}});
}

Json changeFavourite(Command& c) {
    if (!c.room())
        return c.fail(kNoRoom, "房间不存在");
    // Here 2 removes and other values add, the reverse of the default in changeRole.
    if (c.param("optype") == "2")
        c.sql().run("DELETE FROM live_favs WHERE uid = ? AND rid = ?", {c.param("uid"), c.param("rid")});
    else
        c.sql().run("INSERT OR IGNORE INTO live_favs (uid, rid) VALUES (?, ?)",
                    {c.param("uid"), c.param("rid")});
    return c.ok();
}

Json topRooms(Command& c) {
    return c.ok({{"rcm", c.roomList("SELECT * FROM live_rooms WHERE recommended = 1 ORDER BY rid", {}, true)},
                 {"top", c.roomList("SELECT * FROM live_rooms WHERE top = 1 ORDER BY rid", {}, true)}});
}

// What a listener needs of the current singer, signed for the caller; {} when nobody sings.
Json micInfo(Command& c) {
    auto turn = c.sql().row("SELECT t.*, IFNULL(u.nickname, '') AS nickname FROM live_turns t "
                            "LEFT JOIN users u ON u.uid = t.uid WHERE t.rid = ?",
                            {c.param("rid")});
    if (!turn)
        return Json::object();
    const auto& profile = c.service().effectiveProfile();
    // The same tm is signed and sent, because the relay later recomputes the signature from the
    // value the client passes on; a second reading of the clock could differ by a second.
    const std::string tm = wholeSeconds();
    // The signature covers the listener's uid and, in the place of roomid, the singer's uid, so
    // its value differs from listener to listener and changes with the singer.
    Json info = {
        {"user",
         {{"uid", toInteger(turn->at("uid"))},
          {"nickname", LiveRoomRoutes::formEscape(turn->at("nickname"))},
          {"photo", LiveRoomRoutes::formEscape(turn->at("photo"))},
          {"chatid", turn->at("uid")}}},
        {"live",
         {{"url", LiveRoomRoutes::streamUrl(profile, toInteger(c.param("rid")))},
          {"tm", toInteger(tm)},
          {"md5", LiveRoomRoutes::streamSignature(profile, "listen", tm, c.param("uid"), turn->at("uid"))}}},
        {"songid", turn->at("songid")},
        {"songname", LiveRoomRoutes::formEscape(turn->at("songname"))},
        {"idx", 0}};
    addPictures(info, turn->at("pictures"));
    return info;
}

// The chat server and the values the caller logs in and joins with, kept for the chat server's check.
Json chatRoom(Command& c) {
    auto [ip, port] = chatAddress(c.service().effectiveProfile());
    const std::string tm = wholeSeconds();
    const std::string loginSig = randomSignature();
    const std::string joinSig = randomSignature();
    const std::string chatname = nicknameOf(c.sql(), c.param("uid"));
    // Replaces the values of an earlier entry, so signatures from a previous entering no longer
    // stand in the table. The reply below has to carry exactly what is stored here, with tm and
    // the signatures as numbers.
    c.sql().run("INSERT OR REPLACE INTO live_entries (rid, uid, chatid, tm, login_sig, chatname, join_sig) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {c.param("rid"), c.param("uid"), c.param("uid"), tm, loginSig, chatname, joinSig});
    return {{"ip", ip},
            {"port", port},
            {"tm", toInteger(tm)},
            {"channel",
             {{"login", {{"sig", toInteger(loginSig)}, {"chatname", chatname}}},
              {"join", {{"sig", toInteger(joinSig)}}}}}};
}

Json enterRoom(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    // Coming back (a login change enters again) takes no second place.
    auto others = c.sql().row("SELECT COUNT(*) AS n FROM live_presence WHERE rid = ? AND uid <> ?",
                              {c.param("rid"), c.param("uid")});
    // The caller's own row is left out of the count: with capacity 100, 99 others let the caller
    // in as the hundredth, and 100 others refuse.
    if (others && toInteger(others->at("n")) >= toInteger(room->at("capacity")))
        return c.fail(kRoomFull, "房间人数已满");
    // Entering also sets the time of the last sign of life, so a user has kPresenceSeconds from
    // here until the first heartbeat is due.
    c.sql().run("INSERT OR REPLACE INTO live_presence (rid, uid, last) VALUES (?, ?, ?)",
                {c.param("rid"), c.param("uid"), std::to_string(roomClockSeconds())});
    noteIn(c.sql(), c.param("rid"), c.param("uid"), "enter");
    bool fav = c.sql()
                   .row("SELECT 1 FROM live_favs WHERE uid = ? AND rid = ?", {c.param("uid"), c.param("rid")})
                   .has_value();
    return c.ok({{"roomname", LiveRoomRoutes::formEscape(room->at("name"))},
                 {"msg", LiveRoomRoutes::formEscape(room->at("msg"))},
                 {"logo", logoOf(c.service(), *room)},
                 {"time_on_mic", toInteger(room->at("mictime"))},
                 {"fav", fav ? 1 : 0},
                 {"chatid", c.param("uid")},
                 {"chatroom", chatRoom(c)},
                 {"micinfo", micInfo(c)}});
}

Json exitRoom(Command& c) {
    const int64_t rid = toInteger(c.param("rid"));
    c.sql().run("DELETE FROM live_presence WHERE rid = ? AND uid = ?", {c.param("rid"), c.param("uid")});
    noteIn(c.sql(), c.param("rid"), c.param("uid"), "exit");
    c.service().chatPeer().announce(rid, {{"cmd", "notifyexit"}, {"id", c.param("uid")}}, c.param("uid"));
    leaveMicrophone(c.service(), c.sql(), rid, c.param("uid"), c.param("uid"));
    return c.ok();
}

Json roomUsers(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    Json users = Json::array();
    for (const auto& user :
         c.sql().rows("SELECT p.uid, IFNULL(u.nickname, '') AS nickname FROM live_presence p "
                      "LEFT JOIN users u ON u.uid = p.uid WHERE p.rid = ? ORDER BY p.uid",
                      {c.param("rid")})) {
        Json entry = Json::object();
        // Takes the chat fields of each present user and adapts them: id is renamed to uid, and
        // the four values below become numbers, while chatid stays a text.
        for (const auto& [key, text] :
             memberFieldsIn(c.service(), c.sql(), toInteger(c.param("rid")), user.at("uid")))
            entry[key == "id" ? "uid" : key] = text;
        entry["uid"] = toInteger(user.at("uid"));
        entry["role"] = toInteger(entry["role"].get<std::string>());
        entry["hotlevel"] = toInteger(entry["hotlevel"].get<std::string>());
        entry["richlevel"] = toInteger(entry["richlevel"].get<std::string>());
        users.push_back(std::move(entry));
    }
    return c.ok({{"userlist", users}});
}

Json myInfo(Command& c) {
    auto own = c.sql().row("SELECT rid FROM live_rooms WHERE owner = ?", {c.param("uid")});
    auto [rich, hot] = levelsOf(c.sql(), c.param("uid"));
    return c.ok({{"user",
                  {{"uid", c.param("uid")},
                   {"rid", own ? toInteger(own->at("rid")) : 0},
                   {"richlevel", rich},
                   {"hotlevel", hot}}}});
}

Json micList(Command& c) {
    return c.ok({{"miclist", micListIn(c.sql(), toInteger(c.param("rid")))}});
}

Json opMic(Command& c) {
    if (!c.room())
        return c.fail(kNoRoom, "房间不存在");
    const int64_t rid = toInteger(c.param("rid"));
    if (c.param("optype") == "2") {
        // Deletes the caller's waiting entries of this song; the condition onmic = 0 spares a song
        // being sung, which ends through updatemicinfo instead.
        c.sql().run("DELETE FROM live_mics WHERE rid = ? AND uid = ? AND songid = ? AND onmic = 0",
                    {c.param("rid"), c.param("uid"), c.param("songid")});
        // A pending call is dropped even when the removed song was not the first, and callNext
        // then decides again; the same user is asked once more if another of their songs leads the
        // queue.
        c.sql().run("DELETE FROM live_calls WHERE rid = ? AND uid = ?", {c.param("rid"), c.param("uid")});
        announceMicList(c.service(), c.sql(), rid, 2, c.param("uid"), c.param("uid"), c.param("songname"));
        callNext(c.service(), c.sql(), rid);
        return c.ok();
    }
    if (c.param("songid").empty())
        return c.fail(kBadParameter, "没有选择歌曲");
    // The user may already have songs waiting. The new entry has pos 0 and the highest id, so it
    // sorts behind the others, whose pos is 0 or less.
    c.sql().run("INSERT INTO live_mics (rid, uid, songid, songname) VALUES (?, ?, ?, ?)",
                {c.param("rid"), c.param("uid"), c.param("songid"), c.param("songname")});
    noteIn(c.sql(), c.param("rid"), c.param("uid"), "queue", c.param("songid"));
    announceMicList(c.service(), c.sql(), rid, 1, c.param("uid"), c.param("uid"), c.param("songname"));
    callNext(c.service(), c.sql(), rid);
    return c.ok();
}

Json updateMicList(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    if (!c.mayModerate(*room))
        return c.fail(kNoRight, "没有权限");
    const int64_t rid = toInteger(c.param("rid"));
    // The first waiting entry of the user stands for the request: it is the one moved to the front
    // and the one whose song is named to the room.
    auto entry =
        c.sql().row("SELECT * FROM live_mics WHERE rid = ? AND uid = ? AND onmic = 0 ORDER BY pos, id",
                    {c.param("rid"), c.param("tid")});
    if (!entry)
        return c.fail(kRefused, "不在麦序中");
    if (c.param("optype") == "1") {
        // Moving to the front takes one less than the lowest position: with 0, 0, 0 the entry gets
        // -1, and the next one moved gets -2 and stands before it. A call already made stays with
        // the user it went to.
        c.sql().run(
            "UPDATE live_mics SET pos = (SELECT IFNULL(MIN(pos), 0) - 1 FROM live_mics WHERE rid = ?) "
            "WHERE id = ?",
            {c.param("rid"), entry->at("id")});
        announceMicList(c.service(), c.sql(), rid, 3, c.param("uid"), c.param("tid"), entry->at("songname"));
    } else {
        c.sql().run("DELETE FROM live_mics WHERE rid = ? AND uid = ? AND onmic = 0",
                    {c.param("rid"), c.param("tid")});
        c.sql().run("DELETE FROM live_calls WHERE rid = ? AND uid = ?", {c.param("rid"), c.param("tid")});
        announceMicList(c.service(), c.sql(), rid, 2, c.param("uid"), c.param("tid"), entry->at("songname"));
        callNext(c.service(), c.sql(), rid);
    }
    return c.ok();
}

// Going on the microphone (optype 1) after the call, or leaving it (2): the singer ends the turn,
// a called user gives the call up.
Json updateMicInfo(Command& c) {
    const int64_t rid = toInteger(c.param("rid"));
    const std::string uid = c.param("uid");
    auto turn = c.sql().row("SELECT uid FROM live_turns WHERE rid = ?", {c.param("rid")});
    // An optype other than 1 means leaving. A caller who neither sings nor is called gets status 1
    // and nothing changes, so the request can be repeated.
    if (c.param("optype") != "1") {
        if (turn && turn->at("uid") == uid)
            endTurnIn(c.service(), c.sql(), rid, uid);
        else if (c.sql().row("SELECT 1 FROM live_calls WHERE rid = ? AND uid = ?", {c.param("rid"), uid}))
            leaveMicrophone(c.service(), c.sql(), rid, uid, uid);
        return c.ok();
    }
    if (turn)
        return c.fail(kRefused, "麦上已经有人了");
    // startTurnIn reads the queue entry without testing it, so this test has to stay in front of
    // it.
    if (!c.sql().row("SELECT 1 FROM live_mics WHERE rid = ? AND uid = ?", {c.param("rid"), uid}))
        return c.fail(kRefused, "不在麦序中");
    startTurnIn(c.service(), c.sql(), rid, uid);
    return c.ok();
}

Json heartbeat(Command& c) {
    // A user silent for longer than kPresenceSeconds has lost the row in the sweep at the start of
    // this very request, so a late heartbeat is refused and does not bring the user back; entering
    // again does.
    if (!c.sql().row("SELECT 1 FROM live_presence WHERE rid = ? AND uid = ?",
                     {c.param("rid"), c.param("uid")}))
        return c.fail(kRefused, "你已经不在房间里了");
    c.sql().run("UPDATE live_presence SET last = ? WHERE rid = ? AND uid = ?",
                {std::to_string(roomClockSeconds()), c.param("rid"), c.param("uid")});
    return c.ok();
}

Json kickRoom(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    if (!c.mayModerate(*room) || c.isOwner(*room, c.param("tid")))
        return c.fail(kNoRight, "没有权限");
    const int64_t rid = toInteger(c.param("rid"));
    c.sql().run("DELETE FROM live_presence WHERE rid = ? AND uid = ?", {c.param("rid"), c.param("tid")});
    // The notice goes out before the connection is closed, so the kicked user's client can still
    // learn who did it; closeUser follows with a delay of half a second.
    c.service().chatPeer().announce(
        rid, {{"cmd", "notifyop"},
              {"type", "1"},
              {"fid", c.param("uid")},
              {"fnickname", LiveRoomRoutes::formEscape(nicknameOf(c.sql(), c.param("uid")))},
              {"tid", c.param("tid")},
              {"tnickname", LiveRoomRoutes::formEscape(nicknameOf(c.sql(), c.param("tid")))}});
    leaveMicrophone(c.service(), c.sql(), rid, c.param("tid"), c.param("uid"));
    c.service().chatPeer().closeUser(rid, c.param("tid"), kKickCloseSeconds);
    return c.ok();
}

Json kickMic(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    if (!c.mayModerate(*room))
        return c.fail(kNoRight, "没有权限");
    const int64_t rid = toInteger(c.param("rid"));
    auto turn = c.sql().row("SELECT uid FROM live_turns WHERE rid = ?", {c.param("rid")});
    // The target must be the one singing now. Otherwise a request sent late would end the turn of
    // the next singer.
    if (!turn || turn->at("uid") != c.param("tid"))
        return c.fail(kRefused, "不在麦上");
    endTurnIn(c.service(), c.sql(), rid, c.param("uid"));
    return c.ok();
}

Json mute(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    if (!c.mayModerate(*room) || c.isOwner(*room, c.param("tid")))
        return c.fail(kNoRight, "没有权限");
    if (c.param("optype") == "1")
        c.sql().run("INSERT OR IGNORE INTO live_mutes (rid, uid) VALUES (?, ?)",
                    {c.param("rid"), c.param("tid")});
    else
        c.sql().run("DELETE FROM live_mutes WHERE rid = ? AND uid = ?", {c.param("rid"), c.param("tid")});
    // Kicking, muting and unmuting share the notifyop command and differ in type: 1, 2 and 3.
    c.service().chatPeer().announce(
        toInteger(c.param("rid")),
        {{"cmd", "notifyop"},
         {"type", c.param("optype") == "1" ? "2" : "3"},
         {"fid", c.param("uid")},
         {"fnickname", LiveRoomRoutes::formEscape(nicknameOf(c.sql(), c.param("uid")))},
         {"tid", c.param("tid")},
         {"tnickname", LiveRoomRoutes::formEscape(nicknameOf(c.sql(), c.param("tid")))}});
    return c.ok();
}

// The current singer's stream, signed for the caller to listen to.
Json liveSignal(Command& c) {
    if (!c.room())
        return c.fail(kNoRoom, "房间不存在");
    auto turn = c.sql().row("SELECT uid FROM live_turns WHERE rid = ?", {c.param("rid")});
    if (!turn)
        return c.fail(kRefused, "现在没有人在麦上");
    const auto& profile = c.service().effectiveProfile();
    const std::string tm = wholeSeconds();
    return c.ok({{"live",
                  {{"url", LiveRoomRoutes::streamUrl(profile, toInteger(c.param("rid")))},
                   {"op", "listen"},
                   {"tm", toInteger(tm)},
                   {"md5", LiveRoomRoutes::streamSignature(profile, "listen", tm, c.param("uid"),
                                                           turn->at("uid"))}}}});
}

Json userAlbum(Command& c) {
    return c.ok({{"uid", c.param("uid")}, {"album", Json::array()}});
}

Json syncMicTime(Command& c) {
    if (!c.room())
        return c.fail(kNoRoom, "房间不存在");
    const int64_t rid = toInteger(c.param("rid"));
    const int64_t seconds = toInteger(c.param("mictime"));
    // The seconds are kept in the synced column, from which getmictime answers, so a listener who
    // arrives later gets the last value sent.
    c.sql().run("UPDATE live_rooms SET synced = ? WHERE rid = ?", {std::to_string(seconds), c.param("rid")});
    c.service().chatPeer().announce(rid, {{"cmd", "notifylastmic"}, {"lastmic", std::to_string(seconds)}});
    auto turn = c.sql().row("SELECT uid FROM live_turns WHERE rid = ?", {c.param("rid")});
    // Only the singer's own sync sets the timer. With 200 seconds sent the turn is ended after
    // 203, unless endTurnIn has cancelled the timer under the same name before.
    if (turn && turn->at("uid") == c.param("uid")) {
        DevService& service = c.service();
        const std::string singer = turn->at("uid");
        // The callback runs after this request is over, so it captures rid and singer by value,
        // keeps no part of the Command and opens the database for itself.
        service.chatPeer().schedule("turn " + ridText(rid), static_cast<double>(seconds) + kTurnGraceSeconds,
                                    [&service, rid, singer] {
                                        service.state().withDatabase([&](sqlite3* db) {
                                            Sql sql(db);
                                            // The turn may have changed hands while the timer
                                            // waited, so it is ended only if the same user is
                                            // still singing.
                                            auto now = sql.row("SELECT uid FROM live_turns WHERE rid = ?",
                                                               {ridText(rid)});
                                            if (now && now->at("uid") == singer)
                                                endTurnIn(service, sql, rid, singer);
                                        });
                                    });
    }
    return c.ok();
}

Json micTime(Command& c) {
    auto room = c.room();
    if (!room)
        return c.fail(kNoRoom, "房间不存在");
    return c.ok({{"mictime", toInteger(room->at("synced"))}});
}

const std::map<std::string, Handler> kHandlers = {
    {"getrcmroomlist", recommended},
    {"createroom", createRoom},
    {"updateroominfo", updateRoomInfo},
    {"oproomuserrole", changeRole},
    {"getroominfo", roomInfo},
    {"searchroom", searchRooms},
    {"getfavroomlist", favourites},
    {"opfavroom", changeFavourite},
    {"gettoproomlist", topRooms},
    {"enterroom", enterRoom},
    {"exitroom", exitRoom},
    {"getroomuser", roomUsers},
    {"getmyinfo", myInfo},
    {"getmiclist", micList},
    {"opmic", opMic},
    {"updatemiclist", updateMicList},
    {"updatemicinfo", updateMicInfo},
    {"heartbeat", heartbeat},
    {"kickroom", kickRoom},
    {"kickmic", kickMic},
    {"oproomuserchat", mute},
    {"getlivesig", liveSignal},
    {"ask_user_album", userAlbum},
    {"syncmictime", syncMicTime},
    {"getmictime", micTime},
};

// A new guest: a user row and a session, both usable as uid and sid from now on.
Json newGuest(DevService& service) {
    std::string uid;
    service.state().withDatabase([&](sqlite3* db) {
        Sql sql(db);
        // Guests have ids from 600000001 up, as the live rooms tell them apart; seeded users
        // beyond 32 bits are not guests.
        auto next = sql.row("SELECT IFNULL(MAX(CAST(uid AS INTEGER)), 600000000) + 1 AS uid FROM users "
                            "WHERE CAST(uid AS INTEGER) BETWEEN 600000001 AND 999999999");
        // One above the highest uid in the guest range: the first guest is 600000001 and the next
        // 600000002.
        uid = next ? next->at("uid") : "600000001";
        sql.run("INSERT INTO users (uid, nickname) VALUES (?, ?)", {uid, "游客" + uid});
    });
    std::string sid = service.state().openSession(uid);
    return {{"status", static_cast<int>(kOk)}, {"user", {{"uid", toInteger(uid)}, {"sid", sid}}}};
}

void serveCommand(DevService& service, const httplib::Request& request, httplib::Response& response) {
    const std::string cmd = request.get_param_value("cmd");
    Json reply;
    // newGuest opens the database itself, so it is answered outside the block that surrounds the
    // other commands.
    if (cmd == "getanonyuser") {
        reply = newGuest(service);
    } else {
        service.state().withDatabase([&](sqlite3* db) {
            Command command(service, request, db);
            // Users who stopped beating leave before anything is answered, their turn with them.
            const std::string stale = std::to_string(roomClockSeconds() - LiveRoomRoutes::kPresenceSeconds);
            for (const auto& gone :
                 command.sql().rows("SELECT rid, uid FROM live_presence WHERE last < ?", {stale}))
                leaveMicrophone(service, command.sql(), toInteger(gone.at("rid")), gone.at("uid"),
                                gone.at("uid"));
            // The same limit is used for the query above and this delete, so the rows removed are
            // those whose users were just taken off the microphone.
            command.sql().run("DELETE FROM live_presence WHERE last < ?", {stale});
            // An unknown command is answered before the token is looked at, and a bad token before
            // the handler runs, so a refusal at this point has changed nothing beyond the sweep
            // above.
            auto handler = kHandlers.find(cmd);
            if (handler == kHandlers.end())
                reply = command.fail(kBadParameter, "未知命令 " + cmd);
            else if (kSignedCommands.count(cmd) && !command.tokenHolds())
                reply = command.fail(kBadToken, "token校验失败");
            else
                reply = handler->second(command);
        });
    }
    response.set_content(reply.dump(), "application/json");
}

void servePictureUpload(DevService& service, const httplib::Request& request, httplib::Response& response) {
    const std::string uid = request.get_param_value("uid");
    const std::string sid = request.get_param_value("sid");
    // The key is an upper-case MD5 over a prefix from the profile, the uid and the sid. It is
    // compared before the picture is judged, so a wrong key gives 401 even when no file came.
    const std::string key =
        WireSigning::md5UpperHex(service.effectiveProfile().constant("picture_key_prefix") + uid + sid);
    Json reply;
    // The picture travels as Base64 in lines ended by CR LF; the service keeps its bytes.
    std::string text;
    if (request.has_file("file"))
        for (char ch : request.get_file_value("file").content)
            if (ch != '\r' && ch != '\n')
                text += ch;
    // Text that cannot be decoded and a missing file both end as an empty string and get 402
    // below.
    const std::string file = WireText::base64Decode(text).value_or("");
    if (request.get_param_value("key") != key) {
        reply = {{"status", 401}, {"msg", "key error"}};
    } else if (file.empty()) {
        reply = {{"status", 402}, {"msg", "no picture"}};
    } else {
        int64_t id = 0;
        service.state().withDatabase([&](sqlite3* db) {
            Sql sql(db);
            sql.run("INSERT INTO live_pictures (uid, bytes) VALUES (?, ?)", {uid, file});
            id = sql.lastId();
        });
        reply = {{"status", 200},
                 {"msg", service.baseUrl("image") + "/live/pic/" + std::to_string(id) + ".jpg"}};
    }
    response.set_content(reply.dump(), "application/json");
}

// The relay asks before a client publishes or plays a room's stream. The
// stream name says the room; its query carries the signature. Only the
// room's current singer may publish.
void serveRelayNotice(DevService& service, const httplib::Request& request, httplib::Response& response,
                      const std::string& opstr) {
    // The values may come in the query or in a form body, so both are gathered in a copy of the
    // parameters; the request itself is const.
    httplib::Params form = request.params;
    if (!request.body.empty())
        httplib::detail::parse_query_text(request.body, form);
    auto value = [&form](const char* key) {
        auto found = form.find(key);
        return found == form.end() ? std::string() : found->second;
    };
    const std::string name = value("name");
    // Reverses streamUrl: room101 gives 101. A name with another start gives -1, which is also the
    // fallback for the number, and the test on rid then refuses it.
    const int64_t rid = name.rfind("room", 0) == 0 ? toInteger(name.substr(4), -1) : -1;
    const auto& profile = service.effectiveProfile();
    // The opstr in the request has to equal the one of the route and is part of the signature as
    // well, so a signature made for listening does not pass for publishing.
    bool allowed = rid >= 0 && value("opstr") == opstr && !value("tm").empty() &&
                   value("Md5") == LiveRoomRoutes::streamSignature(profile, opstr, value("tm"), value("uid"),
                                                                   value("roomid"));
    if (allowed && opstr == "publish") {
        std::optional<Row> turn;
        service.state().withDatabase([&](sqlite3* db) {
            turn = Sql(db).row("SELECT uid FROM live_turns WHERE rid = ?", {std::to_string(rid)});
        });
        // A publishing signature is made by startTurnWith with the singer's uid also in the place
        // of roomid, so the two values must be equal here. Without a turn in the room nobody may
        // publish.
        allowed = turn && turn->at("uid") == value("uid") && value("roomid") == value("uid");
    }
    response.status = allowed ? 200 : 403;
    response.set_content(allowed ? "ok" : "refused", "text/plain");
}

} // namespace

// The last part of the address is the stream name that serveRelayNotice takes apart, so the word
// room and the number have to change in both places together.
std::string LiveRoomRoutes::streamUrl(const DevProfile& profile, int64_t rid) {
    return profile.constant("live_stream_base") + "/room" + std::to_string(rid);
}

// Joins the parts without separators in this order and adds the profile's constant.
// serveRelayNotice checks with the same function, so a change here voids signatures already handed
// out. The callers that sign pass the singer's uid as roomid.
std::string LiveRoomRoutes::streamSignature(const DevProfile& profile, const std::string& opstr,
                                            const std::string& tm, const std::string& uid,
                                            const std::string& roomid) {
    return WireSigning::md5UpperHex(opstr + tm + uid + roomid + profile.constant("live_stream_constant"));
}

namespace {

// Stores the turn and makes the descriptor for its singer, and nothing more: queue, calls and
// notices are left to the caller. REPLACE drops a turn the room still had.
Json startTurnWith(DevService& service, Sql& sql, int64_t rid, const LiveRoomRoutes::Turn& turn) {
    Json pictures = Json::array();
    for (const auto& picture : turn.pictures)
        pictures.push_back(picture);
    const std::string tm = wholeSeconds();
    sql.run("INSERT OR REPLACE INTO live_turns (rid, uid, songid, songname, photo, pictures, started) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {std::to_string(rid), turn.uid, turn.songid, turn.songname, turn.photo, pictures.dump(), tm});
    const auto& profile = service.effectiveProfile();
    Json descriptor = {{"uid", turn.uid},
                       {"url", LiveRoomRoutes::streamUrl(profile, rid)},
                       {"op", "publish"},
                       {"tm", tm},
                       {"md5", LiveRoomRoutes::streamSignature(profile, "publish", tm, turn.uid, turn.uid)}};
    addPictures(descriptor, pictures.dump());
    return descriptor;
}

// The called user goes on the microphone: the singer hears the publishing descriptor first, then the room.
void startTurnIn(DevService& service, Sql& sql, int64_t rid, const std::string& uid) {
    // The caller must have made sure that the user has an entry, since entry is used unchecked
    // below. The user's first entry by position is the song that is sung.
    auto entry = sql.row("SELECT * FROM live_mics WHERE rid = ? AND uid = ? ORDER BY pos, id LIMIT 1",
                         {ridText(rid), uid});
    // Whoever was called, the call is over once a turn begins; a row left behind would keep
    // callNext idle after this turn.
    sql.run("DELETE FROM live_calls WHERE rid = ?", {ridText(rid)});
    sql.run("UPDATE live_mics SET onmic = 1 WHERE id = ?", {entry->at("id")});
    noteIn(sql, ridText(rid), uid, "turn", entry->at("songid"));
    Json descriptor =
        startTurnWith(service, sql, rid, {uid, entry->at("songid"), entry->at("songname"), "", {}});
    Fields cdata = {{"cmd", "notifymicon"}};
    // get needs each descriptor value to be a string, which is why startTurnWith gives tm as text;
    // a number there would throw.
    for (const auto& [key, text] : descriptor.items())
        cdata.emplace_back(key, text.get<std::string>());
    service.chatPeer().tell(rid, uid, cdata);
    service.chatPeer().announce(rid, cdata);
}

} // namespace

Json LiveRoomRoutes::startTurn(DevService& service, int64_t rid, const Turn& turn) {
    Json descriptor;
    service.state().withDatabase([&](sqlite3* db) {
        Sql sql(db);
        descriptor = startTurnWith(service, sql, rid, turn);
    });
    return descriptor;
}

std::vector<std::pair<std::string, std::string>>
LiveRoomRoutes::memberFields(DevService& service, int64_t rid, const std::string& uid) {
    Fields fields;
    service.state().withDatabase([&](sqlite3* db) {
        Sql sql(db);
        fields = memberFieldsIn(service, sql, rid, uid);
    });
    return fields;
}

// Ends the turn in full, with queue, timer, notices and the call to the next singer, and does
// nothing when nobody sings.
void LiveRoomRoutes::endTurnOf(DevService& service, int64_t rid, const std::string& operatorUid) {
    service.state().withDatabase([&](sqlite3* db) {
        Sql sql(db);
        endTurnIn(service, sql, rid, operatorUid);
    });
}

// Deletes just the turn row. The queue entry, the timer and the room's clients are not touched,
// unlike in endTurnOf.
void LiveRoomRoutes::endTurn(DevService& service, int64_t rid) {
    service.state().withDatabase(
        [&](sqlite3* db) { Sql(db).run("DELETE FROM live_turns WHERE rid = ?", {std::to_string(rid)}); });
}

void LiveRoomRoutes::noteHistory(sqlite3* db, int64_t rid, const std::string& uid, const std::string& event,
                                 const std::string& detail) {
    Sql sql(db);
    noteIn(sql, std::to_string(rid), uid, event, detail);
}

std::string LiveRoomRoutes::formEscape(const std::string& text) {
    std::string escaped = WireSigning::escapeAll(text);
    std::string result;
    for (size_t i = 0; i < escaped.size(); ++i) {
        // Turns the escaped space into a plus, as form encoding writes it: a%20b becomes a+b. The
        // step of 2 and the loop's own step pass the three characters. Near the end compare looks
        // at the shorter rest and finds no match.
        if (escaped.compare(i, 3, "%20") == 0) {
            result += '+';
            i += 2;
        } else {
            result += escaped[i];
        }
    }
    return result;
}

void LiveRoomRoutes::seed(sqlite3* db) {
    // Each text gets a call of its own because sqlite3_exec stops at the first error. The two
    // ALTER statements fail with a duplicate column once a file has it, and in one text with the
    // rest they would keep the seeds from running. The users table has to exist beforehand, as
    // kSeed inserts into it.
    sqlite3_exec(db, kLiveRoomSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, kQueuePosition, nullptr, nullptr, nullptr);
    sqlite3_exec(db, kRoomCapacity, nullptr, nullptr, nullptr);
    sqlite3_exec(db, kSeed, nullptr, nullptr, nullptr);
    seedSearchRooms(db);
}

void LiveRoomRoutes::install(DevService& service) {
    for (const char* role : {"live_room", "live_room_test"})
        service.addRoute(
            {role, "/zvsinger.s", [&service](const httplib::Request& request, httplib::Response& response) {
                 serveCommand(service, request, response);
             }});
    for (const char* call : {"publish", "play"}) {
        // The relay's play call is checked against signatures made with listen, the word micInfo
        // and liveSignal sign.
        const std::string opstr = std::string(call) == "publish" ? "publish" : "listen";
        // opstr is captured by value because it ends with this round of the loop; service is
        // captured by reference, so it must outlive the routes.
        service.addRoute({"", std::string(LiveRoomRoutes::kRelayNoticePath) + "/" + call,
                          [&service, opstr](const httplib::Request& request, httplib::Response& response) {
                              serveRelayNotice(service, request, response, opstr);
                          }});
    }
    for (const char* role : {"api", "api_test"})
        service.addRoute({role, "/nvl/mobile/UploadPic",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              servePictureUpload(service, request, response);
                          }});
}

} // namespace devservice
