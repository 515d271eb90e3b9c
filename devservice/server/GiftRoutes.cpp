#include "devservice/server/GiftRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include <chrono>
#include <regex>

namespace devservice {

namespace {

using Json = nlohmann::json;

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS gift_catalogue (id INTEGER PRIMARY KEY, name TEXT NOT NULL, qc INTEGER NOT NULL,
    wealth INTEGER NOT NULL, points INTEGER NOT NULL, userin INTEGER NOT NULL, daily_limit INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wallets (uid TEXT PRIMARY KEY, coins INTEGER NOT NULL DEFAULT 0,
    shells INTEGER NOT NULL DEFAULT 0, wealth INTEGER NOT NULL DEFAULT 0, points INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS gift_records (id INTEGER PRIMARY KEY AUTOINCREMENT, giver TEXT NOT NULL,
    receiver TEXT NOT NULL, wid TEXT NOT NULL DEFAULT '', rid TEXT NOT NULL DEFAULT '', gift INTEGER NOT NULL,
    num INTEGER NOT NULL, day TEXT NOT NULL);
INSERT OR IGNORE INTO gift_catalogue VALUES (1, '花花', 0, 0, 1, 0, 5), (7, '麦克风', 10, 10, 10, 0, 0),
    (9, '跑车', 1000, 1000, 800, 0, 0), (21, '掌声', 2, 2, 2, 1, 0), (22, '荧光棒', 20, 20, 20, 1, 0);
INSERT OR IGNORE INTO wallets (uid, coins, shells) VALUES ('10001', 100, 50), ('20001', 5000, 0),
    ('20002', 0, 0), ('20003', 30, 10);
)";

enum Status {
    kDone = 200,
    kUnknownGift = 204,
    kUnknownWork = 205,
    kTooPoor = 206,
    kFreeUsedUp = 210,
    kExpired = 1002
};

Json reply(int status, Json msg) {
    return {{"status", status}, {"msg", std::move(msg)}};
}

std::string today() {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&now));
    return day;
}

Json catalogue(StateSql& sql, const std::string& userin) {
    Json gifts = Json::array();
    for (const auto& gift : sql.rows("SELECT * FROM gift_catalogue WHERE userin = ? ORDER BY id", {userin}))
        gifts.push_back({{"ID", StateSql::toInteger(gift.at("id"))},
                         {"GIFT_NAME", gift.at("name")},
                         {"QC_VALUE", StateSql::toInteger(gift.at("qc"))},
                         {"WEALTH_VALUE", StateSql::toInteger(gift.at("wealth"))},
                         {"POPULAR_POINT", StateSql::toInteger(gift.at("points"))},
                         {"LIMIT", StateSql::toInteger(gift.at("daily_limit"))},
                         {"DAYS", 1}});
    return reply(kDone, gifts);
}

// Giving: giver, session, receiver, the work or room, the gift and the count.
struct Giving {
    std::string giver, sid, receiver, place, gift;
    int64_t num = 0;
    bool inRoom = false;
};

Json give(DevService& service, const Giving& g) {
    if (!service.state().hasLiveSession(g.giver, g.sid))
        return reply(kExpired, "登录已过期");
    Json result;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        auto gift = sql.row("SELECT * FROM gift_catalogue WHERE id = ?", {g.gift});
        if (!gift) {
            result = reply(kUnknownGift, "礼物不存在");
            return;
        }
        bool placeKnown = g.inRoom ? sql.row("SELECT 1 FROM live_rooms WHERE rid = ?", {g.place}).has_value()
                                   : sql.row("SELECT 1 FROM works WHERE wid = ?", {g.place}).has_value();
        if (!placeKnown) {
            result = reply(kUnknownWork, g.inRoom ? "房间不存在" : "作品不存在");
            return;
        }
        int64_t limit = StateSql::toInteger(gift->at("daily_limit"));
        if (limit > 0) {
            auto given =
                sql.row("SELECT IFNULL(SUM(num), 0) AS n FROM gift_records WHERE giver = ? AND gift = ? "
                        "AND day = ?",
                        {g.giver, g.gift, today()});
            if (StateSql::toInteger(given->at("n")) + g.num > limit) {
                result = reply(kFreeUsedUp, "今天的免费礼物已经送完了");
                return;
            }
        }
        const int64_t cost = StateSql::toInteger(gift->at("qc")) * g.num;
        sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {g.giver});
        sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {g.receiver});
        auto wallet = sql.row("SELECT coins FROM wallets WHERE uid = ?", {g.giver});
        if (StateSql::toInteger(wallet->at("coins")) < cost) {
            result = reply(kTooPoor, "余额不足");
            return;
        }
        sql.run("BEGIN");
        sql.run("UPDATE wallets SET coins = coins - ? WHERE uid = ?", {std::to_string(cost), g.giver});
        sql.run("UPDATE wallets SET wealth = wealth + ?, points = points + ? WHERE uid = ?",
                {std::to_string(StateSql::toInteger(gift->at("wealth")) * g.num),
                 std::to_string(StateSql::toInteger(gift->at("points")) * g.num), g.receiver});
        sql.run("INSERT INTO gift_records (giver, receiver, wid, rid, gift, num, day) VALUES (?, ?, ?, ?, ?, "
                "?, ?)",
                {g.giver, g.receiver, g.inRoom ? "" : g.place, g.inRoom ? g.place : "", g.gift,
                 std::to_string(g.num), today()});
        sql.run("COMMIT");
        result = reply(kDone, "赠送成功");
    });
    // A gift given in a room is told to the room over its chat.
    if (g.inRoom && result.value("status", 0) == kDone)
        service.chatPeer().announce(StateSql::toInteger(g.place), {{"cmd", "notifygift"},
                                                                   {"fid", g.giver},
                                                                   {"tid", g.receiver},
                                                                   {"gid", g.gift},
                                                                   {"cnt", std::to_string(g.num)}});
    return result;
}

Json received(DevService& service, const std::string& receiver, const std::string& wid) {
    Json list = Json::array();
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        for (const auto& row :
             sql.rows("SELECT r.giver, r.gift, SUM(r.num) AS num, c.name FROM gift_records r "
                      "JOIN gift_catalogue c ON c.id = r.gift WHERE r.receiver = ? "
                      "AND (? = '' OR r.wid = ?) GROUP BY r.giver, r.gift ORDER BY r.gift",
                      {receiver, wid, wid}))
            list.push_back({{"uid", row.at("giver")},
                            {"ID", StateSql::toInteger(row.at("gift"))},
                            {"GIFT_NAME", row.at("name")},
                            {"num", StateSql::toInteger(row.at("num"))}});
    });
    return reply(kDone, list);
}

void serveUserGift(DevService& service, const httplib::Request& request, httplib::Response& response) {
    static const std::regex giving(
        R"(.*/usergift/(giving|givinginroom)-([^-]+)-([^-]+)-([^-]+)-([^-]+)-([^-]+)-(-?\d+)\.htm)");
    static const std::regex userGifts(R"(.*/usergift/ug-([^-]+)\.htm)");
    static const std::regex workGifts(R"(.*/usergift/wg-([^-]+)-([^-]+)\.htm)");
    std::smatch m;
    Json result;
    if (std::regex_match(request.path, m, giving))
        result =
            give(service, {m[2], m[3], m[4], m[5], m[6], StateSql::toInteger(m[7]), m[1] == "givinginroom"});
    else if (std::regex_match(request.path, m, userGifts))
        result = received(service, m[1], "");
    else if (std::regex_match(request.path, m, workGifts))
        result = received(service, m[1], m[2]);
    else
        result = reply(404, "no such gift address");
    response.set_content(result.dump(), "application/json");
}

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
    const unsigned char colour[3] = {static_cast<unsigned char>(giftId * 53),
                                     static_cast<unsigned char>(giftId * 97),
                                     static_cast<unsigned char>(200)};
    std::string raw;
    for (int y = 0; y < kSide; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < kSide; ++x)
            raw.append(reinterpret_cast<const char*>(colour), 3);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string header = {0, 0, 0, kSide, 0, 0, 0, kSide, 8, 2, 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

void GiftRoutes::seed(sqlite3* db) {
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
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
             if (!std::regex_match(request.path, m, picture)) {
                 response.status = 404;
                 return;
             }
             response.set_content(giftPicture(StateSql::toInteger(m[1])), "image/png");
         }});
}

} // namespace devservice
