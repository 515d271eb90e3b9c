/*
 * Lists the gifts, takes them from one user's wallet to another's and draws a picture for each
 * gift id. A request to give is split by serveUserGift into a Giving, passes the session and count
 * checks in give, and then giveInside tests gift, place, daily limit and wallet in that order
 * before coins move. The gifts table is the shared record: giveInside writes it and reads it back
 * for the daily limit, and received sums it for the lists. The seed must have made catalogue and
 * wallets before a route is used.
 */
#include "devservice/server/GiftRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/community/CommunityStore.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include <charconv>
#include <chrono>
#include <optional>
#include <regex>

namespace devservice {

namespace {

using Json = nlohmann::json;

// CREATE IF NOT EXISTS and INSERT OR IGNORE let this text run again on a filled state file: spent
// coins stay spent, and a price changed here does not reach a file that already holds that row.
// The columns from qc to fan_bk are for a single gift, and daily_limit 0 means no limit.
const char* const kGiftSchema = R"(
CREATE TABLE IF NOT EXISTS gift_catalogue (userin INTEGER NOT NULL, id INTEGER NOT NULL, name TEXT NOT NULL,
    qc INTEGER NOT NULL, wealth INTEGER NOT NULL, points INTEGER NOT NULL, fan_qc INTEGER NOT NULL,
    fan_bk INTEGER NOT NULL, daily_limit INTEGER NOT NULL, PRIMARY KEY (userin, id));
CREATE TABLE IF NOT EXISTS wallets (uid TEXT PRIMARY KEY, coins INTEGER NOT NULL DEFAULT 0,
    shells INTEGER NOT NULL DEFAULT 0, wealth INTEGER NOT NULL DEFAULT 0, points INTEGER NOT NULL DEFAULT 0);
-- Setting 1 offers gifts for a work, setting 2 in a live room; an id names the same gift in both, at its
-- own price in each. The flowers are free, a few a day.
INSERT OR IGNORE INTO gift_catalogue VALUES
    (1, 1, '花花', 0, 0, 1, 0, 0, 5), (1, 2, '掌声', 2, 2, 2, 1, 0, 0), (1, 3, '荧光棒', 5, 5, 5, 2, 1, 0),
    (1, 7, '麦克风', 20, 20, 20, 8, 4, 0), (1, 8, '玫瑰', 10, 10, 10, 4, 2, 0),
    (1, 9, '跑车', 1000, 1000, 800, 400, 200, 0), (1, 10, '钻戒', 520, 520, 520, 200, 100, 0),
    (1, 11, '蛋糕', 50, 50, 50, 20, 10, 0), (1, 12, '皇冠', 300, 300, 300, 120, 60, 0),
    (2, 1, '花花', 0, 0, 1, 0, 0, 5), (2, 2, '掌声', 1, 1, 1, 0, 0, 0), (2, 3, '荧光棒', 3, 3, 3, 1, 0, 0),
    (2, 7, '麦克风', 10, 10, 10, 4, 2, 0), (2, 8, '玫瑰', 8, 8, 8, 3, 1, 0),
    (2, 9, '跑车', 1000, 1000, 800, 400, 200, 0), (2, 10, '钻戒', 500, 500, 500, 200, 100, 0),
    (2, 11, '蛋糕', 30, 30, 30, 12, 6, 0), (2, 13, '烟花', 100, 100, 100, 40, 20, 0);
INSERT OR IGNORE INTO wallets (uid, coins, shells) VALUES ('10001', 100, 50), ('20001', 5000, 0),
    ('20002', 0, 0), ('20003', 30, 10);
)";

// A gift from this price on counts as a luxury.
constexpr int64_t kLuxuryCoins = 500;

enum GiftStatus {
    kDone = 200,
    kUnknownGift = 204,
    kUnknownWork = 205,
    kTooPoor = 206,
    kBadCount = 209,
    kFreeUsedUp = 210,
    kExpired = 1002
};

Json reply(int status, Json msg) {
    return {{"status", status}, {"msg", std::move(msg)}};
}

// Seconds since 1970 at the start of today (UTC), where a daily limit begins.
int64_t startOfToday() {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return now - now % 86400;
}

int64_t giftClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Json catalogue(StateSql& sql, const std::string& userin) {
    Json gifts = Json::array();
    for (const auto& gift : sql.rows("SELECT * FROM gift_catalogue WHERE userin = ? ORDER BY id", {userin}))
        gifts.push_back({{"ID", StateSql::toInteger(gift.at("id"))},
                         {"GIFT_NAME", gift.at("name")},
                         {"QC_VALUE", StateSql::toInteger(gift.at("qc"))},
                         {"WEALTH_VALUE", StateSql::toInteger(gift.at("wealth"))},
                         {"POPULAR_POINT", StateSql::toInteger(gift.at("points"))},
                         {"FAN_QC", StateSql::toInteger(gift.at("fan_qc"))},
                         {"FAN_BK", StateSql::toInteger(gift.at("fan_bk"))},
                         {"LIMIT", StateSql::toInteger(gift.at("daily_limit"))},
                         {"DAYS", 1},
                         // Every gift is listed in the catalogue's order; the dearest are the luxury ones.
                         {"SORT", 1},
                         {"IS_LUXURYBI", StateSql::toInteger(gift.at("qc")) >= kLuxuryCoins ? 1 : 0}});
    return reply(kDone, gifts);
}

// Giving: giver, session, receiver, the work or room, the gift and the count
// as the address has it (a count that no 64-bit number holds stays text).
struct Giving {
    std::string giver, sid, receiver, place, gift, count;
    bool inRoom = false;
};

// The count, or nothing when it is beyond 64 bits.
std::optional<int64_t> parseCount(const std::string& text) {
    // Both checks are needed: from_chars reports a number out of range through its error code, but
    // for a text like 12x it succeeds and merely stops early, which the comparison of end with the
    // text's end catches.
    int64_t value = 0;
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool placeKnown(StateSql& sql, const Giving& g) {
    if (g.inRoom)
        return sql.row("SELECT 1 FROM live_rooms WHERE rid = ?", {g.place}).has_value();
    return sql.row("SELECT 1 FROM community_works WHERE id = ? AND deleted = 0", {g.place}).has_value() ||
           sql.row("SELECT 1 FROM works WHERE wid = ?", {g.place}).has_value();
}

// What the gift costs the giver and brings the receiver, per gift and in all;
// a product beyond 64 bits is more than any wallet holds.
struct Price {
    int64_t cost = 0, coins = 0, shells = 0, wealth = 0, points = 0;
};

// Multiplies the five catalogue columns by the count, and one overflow voids the whole price.
// Three gifts of id 10 on a work cost 520 * 3 = 1560 coins and bring the receiver 600 coins, 300
// shells, 1560 wealth and 1560 points.
std::optional<Price> priceOf(const StateSql::Row& gift, int64_t num) {
    Price total;
    const std::pair<const char*, int64_t*> parts[] = {{"qc", &total.cost},
                                                      {"fan_qc", &total.coins},
                                                      {"fan_bk", &total.shells},
                                                      {"wealth", &total.wealth},
                                                      {"points", &total.points}};
    for (const auto& [column, out] : parts)
        if (__builtin_mul_overflow(StateSql::toInteger(gift.at(column)), num, out))
            return std::nullopt;
    return total;
}

// The owner of a work learns of a gift from the notices: who gave which gift to which work.
void noticeToReceiver(StateSql& sql, const Giving& g, int64_t giftRow) {
    sql.run("INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES (?, 3, ?, ?, '', ?)",
            {g.receiver, g.giver, g.place, std::to_string(giftClockSeconds())});
    sql.run("INSERT INTO gift_notices (notice, gift) VALUES (?, ?)",
            {std::to_string(sql.lastId()), std::to_string(giftRow)});
}

Json giveInside(StateSql& sql, const Giving& g, int64_t num) {
    auto gift =
        sql.row("SELECT * FROM gift_catalogue WHERE userin = ? AND id = ?", {g.inRoom ? "2" : "1", g.gift});
    if (!gift)
        return reply(kUnknownGift, "礼物不存在");
    if (!placeKnown(sql, g))
        return reply(kUnknownWork, g.inRoom ? "房间不存在" : "作品不存在");
    int64_t limit = StateSql::toInteger(gift->at("daily_limit"));
    // Gifts with limit 0 skip this test. The sum takes no account of the setting, so flowers given
    // to works and in rooms share one allowance: after 3 today, 2 more make 5 and pass, while 3
    // more make 6 and are refused.
    if (limit > 0) {
        auto given = sql.row("SELECT IFNULL(SUM(num), 0) AS n FROM gifts WHERE from_uid = ? AND gid = ? "
                             "AND created >= ?",
                             {g.giver, g.gift, std::to_string(startOfToday())});
        if (StateSql::toInteger(given->at("n")) + num > limit)
            return reply(kFreeUsedUp, "今天的免费礼物已经送完了");
    }
    auto price = priceOf(*gift, num);
    // The UPDATE statements below match nothing for a user without a wallet row, so a first gift
    // would credit nobody. OR IGNORE leaves an existing balance as it is.
    sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {g.giver});
    sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {g.receiver});
    auto wallet = sql.row("SELECT coins FROM wallets WHERE uid = ?", {g.giver});
    // The empty price has to be tested first, because price->cost may be read only when the
    // multiplication succeeded. A balance equal to the cost is enough, and a free gift with cost 0
    // passes with an empty wallet.
    if (!price || StateSql::toInteger(wallet->at("coins")) < price->cost)
        return reply(kTooPoor, "余额不足");
    sql.run("BEGIN");
    sql.run("UPDATE wallets SET coins = coins - ? WHERE uid = ?", {std::to_string(price->cost), g.giver});
    sql.run(
        "UPDATE wallets SET coins = coins + ?, shells = shells + ?, wealth = wealth + ?, points = points + ? "
        "WHERE uid = ?",
        {std::to_string(price->coins), std::to_string(price->shells), std::to_string(price->wealth),
         std::to_string(price->points), g.receiver});
    // One of wid and rid is the id of the place and the other is 0, so a query by a work's id does
    // not pick up room gifts.
    sql.run("INSERT INTO gifts (wid, rid, from_uid, to_uid, cost, created, gid, num) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {g.inRoom ? "0" : g.place, g.inRoom ? g.place : "0", g.giver, g.receiver,
             std::to_string(price->cost), std::to_string(giftClockSeconds()), g.gift, std::to_string(num)});
    // lastId here is the row just put into gifts, and it is taken as the argument before
    // noticeToReceiver inserts rows of its own. A room gift or a gift to oneself makes no notice.
    if (!g.inRoom && g.giver != g.receiver)
        noticeToReceiver(sql, g, sql.lastId());
    sql.run("COMMIT");
    return reply(kDone, "赠送成功");
}

Json give(DevService& service, const Giving& g) {
    if (!service.state().hasLiveSession(g.giver, g.sid))
        return reply(kExpired, "登录已过期");
    auto num = parseCount(g.count);
    // The route lets through just digits with an optional minus, so a count that fails to parse is
    // too large in one direction: a leading minus gives 209 and a huge positive number 206.
    if (!num)
        return reply(g.count.starts_with('-') ? kBadCount : kTooPoor, "余额不足");
    if (*num < 1)
        return reply(kBadCount, "赠送数量不对");
    // The records live with the community's tables, which are made on their first use.
    CommunityStore(service.state()).count("SELECT 1");
    Json result;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        result = giveInside(sql, g, *num);
    });
    // A gift given in a room is told to the room over its chat.
    if (g.inRoom && result.value("status", 0) == kDone)
        service.chatPeer().announce(StateSql::toInteger(g.place), {{"cmd", "notifygift"},
                                                                   {"fid", g.giver},
                                                                   {"tid", g.receiver},
                                                                   {"gid", g.gift},
                                                                   {"cnt", std::to_string(*num)}});
    return result;
}

// What a user received (on one work, or anywhere), summed per gift.
Json received(DevService& service, const std::string& receiver, const std::string& wid) {
    CommunityStore store(service.state());
    Json list = Json::array();
    const std::string pictures = service.baseUrl("image") + "/star/belto/gift/";
    // An empty wid switches the work filter off, which is how the list for a whole user is made.
    // The name comes from a subselect with LIMIT 1 because an id can have a row in both settings,
    // and a plain join would count such gifts twice in the sum.
    for (const auto& row : store.query(
             "SELECT g.gid, (SELECT name FROM gift_catalogue c WHERE c.id = g.gid LIMIT 1), SUM(g.num) "
             "FROM gifts g WHERE g.to_uid = ? AND (? = '' OR g.wid = ?) GROUP BY g.gid ORDER BY g.gid",
             {receiver, wid, wid}))
        list.push_back({{"gid", StateSql::toInteger(row[0])},
                        {"gname", row[1]},
                        {"n", StateSql::toInteger(row[2])},
                        {"gimg", pictures + row[0] + ".png"}});
    return reply(kDone, list);
}

void serveUserGift(DevService& service, const httplib::Request& request, httplib::Response& response) {
    // No part but the count may contain a hyphen, so the split has one reading.
    // giving-10001-s1-20001-7-3-2 means giver 10001, session s1, receiver 20001, work 7, gift 3
    // and count 2; an ending of --5 gives the count -5.
    static const std::regex giving(
        R"(.*/usergift/(giving|givinginroom)-([^-]+)-([^-]+)-([^-]+)-([^-]+)-([^-]+)-(-?\d+)\.htm)");
    static const std::regex userGifts(R"(.*/usergift/ug-([^-]+)\.htm)");
    static const std::regex workGifts(R"(.*/usergift/wg-([^-]+)-([^-]+)\.htm)");
    std::smatch m;
    Json result;
    if (std::regex_match(request.path, m, giving))
        result = give(service, {m[2], m[3], m[4], m[5], m[6], m[7], m[1] == "givinginroom"});
    else if (std::regex_match(request.path, m, userGifts))
        result = received(service, m[1], "");
    else if (std::regex_match(request.path, m, workGifts))
        result = received(service, m[1], m[2]);
    else
        result = reply(404, "no such gift address");
    response.set_content(result.dump(), "application/json");
}

// A PNG chunk is the data length, a four-letter type, the data and a CRC, with numbers in
// big-endian order. The length leaves the type out while the CRC covers it, which is why body
// joins the two.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((v >> shift) & 0xff);
    };
    be32(static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    be32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

std::string GiftRoutes::giftPicture(int64_t giftId) {
    constexpr int kSide = 32;
    // The casts keep the lowest byte of each product: gift 7 has 371 and 679, which become 115 and
    // 167, with blue fixed at 200.
    const unsigned char colour[3] = {static_cast<unsigned char>(giftId * 53),
                                     static_cast<unsigned char>(giftId * 97),
                                     static_cast<unsigned char>(200)};
    std::string raw;
    for (int y = 0; y < kSide; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < kSide; ++x)
            raw.append(reinterpret_cast<const char*>(colour), 3);
    }
    // raw holds 32 rows of 1 + 96 bytes, 3104 in all. compressBound gives the largest size the
    // result can take, compress puts the real one into size, and the resize cuts off the unused
    // rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    // Width and height take four bytes each, then come 8 bits per channel, colour type 2 (RGB) and
    // zeros for the compression, filter and interlace methods. The list form keeps the zero bytes
    // that a C string would end at.
    std::string header = {0, 0, 0, kSide, 0, 0, 0, kSide, 8, 2, 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

void GiftRoutes::seed(sqlite3* db) {
    sqlite3_exec(db, kGiftSchema, nullptr, nullptr, nullptr);
}

void GiftRoutes::install(DevService& service) {
    for (const char* role : {"pay", "pay_test"}) {
        service.addRoute({role, "/beltopay/gift/list.htm",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              Json result;
                              service.state().withDatabase([&](sqlite3* db) {
                                  StateSql sql(db);
                                  result = catalogue(sql, request.get_param_value("userin"));
                              });
                              response.set_content(result.dump(), "application/json");
                          }});
        service.addRoute({role, "/beltopay/usergift/",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              serveUserGift(service, request, response);
                          }});
    }
    service.addRoute(
        {"image", "/star/belto/gift/", [](const httplib::Request& request, httplib::Response& response) {
             static const std::regex picture(R"(.*/star/belto/gift/(\d+)\.png)");
             std::smatch m;
             // An address whose id is not plain digits gets a real HTTP 404 here. The id is not
             // looked up in the catalogue, so a picture is also drawn for a gift that is not
             // listed there.
             if (!std::regex_match(request.path, m, picture)) {
                 response.status = 404;
                 return;
             }
             response.set_content(giftPicture(StateSql::toInteger(m[1])), "image/png");
         }});
}

} // namespace devservice
