#include "devservice/server/FamilyRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/WireSigning.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace devservice {

namespace {

using Json = nlohmann::json;
using Row = StateSql::Row;

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS families (fid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, badge TEXT NOT NULL UNIQUE,
    intro TEXT NOT NULL DEFAULT '', state TEXT NOT NULL DEFAULT 'active', pool_coins INTEGER NOT NULL DEFAULT 0,
    pool_shells INTEGER NOT NULL DEFAULT 0, picture BLOB);
CREATE TABLE IF NOT EXISTS family_members (fid INTEGER NOT NULL, uid TEXT NOT NULL, role TEXT NOT NULL,
    PRIMARY KEY (fid, uid));
CREATE TABLE IF NOT EXISTS family_applications (fid INTEGER NOT NULL, uid TEXT NOT NULL, PRIMARY KEY (fid, uid));
CREATE TABLE IF NOT EXISTS family_posts (id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER NOT NULL,
    uid TEXT NOT NULL, msg TEXT NOT NULL DEFAULT '', top INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS family_post_pictures (post INTEGER NOT NULL, name TEXT NOT NULL, bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS family_comments (id INTEGER PRIMARY KEY AUTOINCREMENT, post INTEGER NOT NULL,
    uid TEXT NOT NULL, content TEXT NOT NULL, tid TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS family_group_messages (fid INTEGER NOT NULL, uid TEXT NOT NULL, message TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS family_dividends (id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER NOT NULL,
    giver TEXT NOT NULL, receiver TEXT NOT NULL, qc INTEGER NOT NULL, shell INTEGER NOT NULL);
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('20001', 'Orin'), ('20002', 'Mira'), ('20003', 'Tao');
INSERT OR IGNORE INTO families (fid, name, badge, intro, pool_coins, pool_shells)
    VALUES (1, '星河', '星', '一起唱', 500, 100), (2, '晨光', '晨', '', 0, 0);
INSERT OR IGNORE INTO family_members VALUES (1, '20001', 'leader'), (1, '20002', 'deputy'),
    (1, '10001', 'member'), (1, '20003', 'member'), (2, '20003', 'leader');
INSERT OR IGNORE INTO family_posts (id, fid, uid, msg) VALUES (1, 1, '10001', '大家好'), (2, 1, '20001', '欢迎');
INSERT OR IGNORE INTO family_comments (id, post, uid, content) VALUES (1, 1, '20002', '你好');
)";

Json answer(int status, Json msg = "") {
    return {{"status", status}, {"msg", std::move(msg)}};
}

std::string key(const DevService& service, const char* salt, const std::string& first, const std::string& second) {
    return WireSigning::md5UpperHex(service.effectiveProfile().constant(salt) + first + second);
}

std::string roleOf(StateSql& sql, const std::string& fid, const std::string& uid) {
    auto row = sql.row("SELECT role FROM family_members WHERE fid = ? AND uid = ?", {fid, uid});
    return row ? row->at("role") : "";
}

std::optional<std::string> familyOfLeader(StateSql& sql, const std::string& uid) {
    auto row = sql.row("SELECT fid FROM family_members WHERE uid = ? AND role = 'leader'", {uid});
    return row ? std::optional<std::string>(row->at("fid")) : std::nullopt;
}

// The bytes of the Base64 "file" field, whose lines end in CR LF; "" when it is no Base64.
std::string pictureField(const httplib::Request& request) {
    if (!request.has_file("file"))
        return {};
    std::string text;
    for (char ch : request.get_file_value("file").content)
        if (ch != '\r' && ch != '\n')
            text += ch;
    if (text.empty() || text.size() % 4 != 0)
        return {};
    std::string bytes(text.size() / 4 * 3, '\0');
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return {};
    size_t padding = text.size() - text.find_last_not_of('=') - 1;
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

bool looksLikePicture(const std::string& bytes) {
    return bytes.rfind("\x89PNG", 0) == 0 || bytes.rfind("\xFF\xD8\xFF", 0) == 0;
}

// One request on the state connection, with its query values.
struct Call {
    DevService& service;
    const httplib::Request& request;
    StateSql& sql;
    std::string param(const char* name) const { return request.get_param_value(name); }
};

Json createFamily(Call& c) {
    const std::string uid = c.param("uid");
    if (c.param("act") == "check")
        return c.sql.row("SELECT 1 FROM family_members WHERE uid = ?", {uid}) ? answer(603, "已加入家族")
                                                                               : answer(200, Json::object());
    if (c.sql.row("SELECT 1 FROM family_applications WHERE uid = ?", {uid}))
        return answer(602);
    if (c.sql.row("SELECT 1 FROM family_members WHERE uid = ?", {uid}))
        return answer(603);
    const std::string picture = pictureField(c.request);
    if (!looksLikePicture(picture))
        return answer(604, "家族图片无法识别");
    if (c.sql.row("SELECT 1 FROM families WHERE name = ?", {c.param("name")}))
        return answer(605);
    if (c.sql.row("SELECT 1 FROM families WHERE badge = ?", {c.param("badge")}))
        return answer(606);
    c.sql.run("BEGIN");
    c.sql.run("INSERT INTO families (name, badge, intro, state, picture) VALUES (?, ?, ?, 'review', ?)",
              {c.param("name"), c.param("badge"), c.param("intro"), picture});
    const std::string fid = std::to_string(c.sql.lastId());
    c.sql.run("INSERT INTO family_members (fid, uid, role) VALUES (?, ?, 'leader')", {fid, uid});
    c.sql.run("COMMIT");
    return answer(200, Json{{"fid", StateSql::toInteger(fid)}});
}

Json updateFamily(Call& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    if (c.param("key") != key(c.service, "family_update_salt", fid, uid))
        return answer(601, "key error");
    auto family = c.sql.row("SELECT * FROM families WHERE fid = ?", {fid});
    if (!family)
        return answer(602);
    if (family->at("state") == "review")
        return answer(601);
    if (roleOf(c.sql, fid, uid) != "leader")
        return answer(606);
    if (c.sql.row("SELECT 1 FROM families WHERE name = ? AND fid <> ?", {c.param("name"), fid}))
        return answer(605);
    const std::string picture = pictureField(c.request);
    c.sql.run("UPDATE families SET name = ?, intro = ?, picture = CASE WHEN ? = '' THEN picture ELSE ? END "
              "WHERE fid = ?",
              {c.param("name"), c.param("intro"), picture, picture, fid});
    return answer(200, Json::object());
}

Json manageMember(Call& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid"), member = c.param("manageUid");
    if (c.param("key") != key(c.service, "family_manage_salt", fid, uid))
        return answer(301, "key error");
    const std::string role = roleOf(c.sql, fid, uid);
    const std::string act = c.param("act");
    const bool leader = role == "leader";
    if (!leader && !(role == "deputy" && (act == "agree" || act == "refuse" || act == "kick")))
        return answer(301);
    if (roleOf(c.sql, fid, member) == "leader")
        return answer(303);
    if (act == "agree") {
        if (!roleOf(c.sql, fid, member).empty())
            return answer(703);
        c.sql.run("DELETE FROM family_applications WHERE fid = ? AND uid = ?", {fid, member});
        c.sql.run("INSERT INTO family_members (fid, uid, role) VALUES (?, ?, 'member')", {fid, member});
    } else if (act == "refuse") {
        c.sql.run("DELETE FROM family_applications WHERE fid = ? AND uid = ?", {fid, member});
    } else if (act == "deputy" || act == "elder" || act == "cancel") {
        c.sql.run("UPDATE family_members SET role = ? WHERE fid = ? AND uid = ?",
                  {act == "cancel" ? "member" : act, fid, member});
    } else if (act == "kick") {
        c.sql.run("DELETE FROM family_members WHERE fid = ? AND uid = ?", {fid, member});
    } else {
        return answer(302, "unknown action");
    }
    return answer(200, Json::object());
}

Json groupMessage(Call& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    if (c.param("key") != key(c.service, "family_group_message_salt", uid, c.param("sid")))
        return answer(401, "key error");
    const std::string role = roleOf(c.sql, fid, uid);
    if (role != "leader" && role != "deputy")
        return answer(402);
    c.sql.run("INSERT INTO family_group_messages (fid, uid, message) VALUES (?, ?, ?)", {fid, uid, c.param("message")});
    return answer(200, Json::object());
}

Json postEvent(Call& c) {
    const std::string act = c.param("act");
    if (act != "delete" && act != "marktop" && act != "canceltop")
        return answer(200, Json{{"list", Json::array()}});
    auto post = c.sql.row("SELECT * FROM family_posts WHERE id = ?", {c.param("id")});
    if (!post)
        return answer(401);
    const std::string role = roleOf(c.sql, post->at("fid"), c.param("uid"));
    const bool owner = post->at("uid") == c.param("uid");
    const bool moderator = role == "leader" || role == "deputy";
    if (act == "delete" ? !(owner || moderator) : !moderator)
        return answer(402);
    if (act == "delete")
        c.sql.run("DELETE FROM family_posts WHERE id = ?", {c.param("id")});
    else
        c.sql.run("UPDATE family_posts SET top = ? WHERE id = ?", {act == "marktop" ? "1" : "0", c.param("id")});
    return answer(200, Json::object());
}

Json comment(Call& c) {
    const std::string act = c.param("act");
    if (act == "add") {
        auto post = c.sql.row("SELECT fid FROM family_posts WHERE id = ?", {c.param("aid")});
        if (!post)
            return answer(401);
        if (roleOf(c.sql, post->at("fid"), c.param("uid")).empty())
            return answer(402);
        c.sql.run("INSERT INTO family_comments (post, uid, content, tid) VALUES (?, ?, ?, ?)",
                  {c.param("aid"), c.param("uid"), c.param("content"), c.param("tid")});
        return answer(200, Json::object());
    }
    if (act == "delete") {
        auto found = c.sql.row("SELECT c.uid, p.fid FROM family_comments c JOIN family_posts p ON p.id = c.post "
                               "WHERE c.id = ?",
                               {c.param("id")});
        if (!found)
            return answer(401);
        const std::string role = roleOf(c.sql, found->at("fid"), c.param("uid"));
        if (found->at("uid") != c.param("uid") && role != "leader" && role != "deputy")
            return answer(402);
        c.sql.run("DELETE FROM family_comments WHERE id = ?", {c.param("id")});
        return answer(200, Json::object());
    }
    Json list = Json::array();
    for (const auto& row : c.sql.rows("SELECT * FROM family_comments WHERE post = ? ORDER BY id", {c.param("aid")}))
        list.push_back({{"id", StateSql::toInteger(row.at("id"))}, {"uid", row.at("uid")}, {"content", row.at("content")}});
    Json result = answer(200, Json::object());
    result["list"] = list;
    return result;
}

// The ".jpg" entries of a zip, by name; nothing when it is no zip.
std::optional<std::map<std::string, std::string>> jpgEntries(const std::string& zip, const std::string& folder) {
    const std::string path = folder + "/upload-" + std::to_string(std::hash<std::string>()(zip)) + ".zip";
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
        if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".jpg") != 0 || unzOpenCurrentFile(archive) != UNZ_OK)
            continue;
        std::string bytes(static_cast<size_t>(std::min<uint64_t>(info.uncompressed_size, 16u << 20)), '\0');
        int read = unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(archive);
        if (read >= 0)
            entries[entry] = bytes.substr(0, static_cast<size_t>(read));
    }
    unzClose(archive);
    std::filesystem::remove(path);
    return entries;
}

Json familyPost(Call& c, const std::string& folder) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    if (roleOf(c.sql, fid, uid).empty())
        return answer(402, "不是家族成员");
    std::map<std::string, std::string> pictures;
    if (c.param("haspic") == "1") {
        if (StateSql::toInteger(c.param("size"), -1) != static_cast<int64_t>(c.request.body.size()))
            return answer(403, "图片包大小不符");
        auto entries = jpgEntries(c.request.body, folder);
        if (!entries || entries->empty())
            return answer(404, "图片包无法读取");
        pictures = *entries;
    }
    c.sql.run("INSERT INTO family_posts (fid, uid, msg) VALUES (?, ?, ?)", {fid, uid, c.param("msg")});
    const std::string post = std::to_string(c.sql.lastId());
    for (const auto& [name, bytes] : pictures)
        c.sql.run("INSERT INTO family_post_pictures (post, name, bytes) VALUES (?, ?, ?)", {post, name, bytes});
    return answer(200, Json{{"id", StateSql::toInteger(post)}});
}

Json recommendWork(Call& c) {
    const std::string role = roleOf(c.sql, c.param("fid"), c.param("uid"));
    if (role.empty())
        return answer(601);
    if (StateSql::toInteger(c.param("wid")) <= 0)
        return answer(602);
    return answer(200, Json::object());
}

// Dividends on the pay host: the family is the one the caller leads.
Json dividend(StateSql& sql, const std::smatch& m) {
    const std::string uid = m[1], receiver = m[3];
    auto fid = familyOfLeader(sql, uid);
    if (!fid)
        return answer(105, "不是家族长");
    if (roleOf(sql, *fid, receiver).empty())
        return answer(107, "对方不是家族成员");
    const int64_t qc = StateSql::toInteger(m[4], -1), shell = StateSql::toInteger(m[5], -1);
    if (qc < 0 || shell < 0)
        return answer(206);
    auto pool = sql.row("SELECT pool_coins, pool_shells FROM families WHERE fid = ?", {*fid});
    if (qc > StateSql::toInteger(pool->at("pool_coins")) || shell > StateSql::toInteger(pool->at("pool_shells")))
        return answer(208);
    sql.run("BEGIN");
    sql.run("UPDATE families SET pool_coins = pool_coins - ?, pool_shells = pool_shells - ? WHERE fid = ?",
            {std::to_string(qc), std::to_string(shell), *fid});
    sql.run("INSERT INTO family_dividends (fid, giver, receiver, qc, shell) VALUES (?, ?, ?, ?, ?)",
            {*fid, uid, receiver, std::to_string(qc), std::to_string(shell)});
    sql.run("COMMIT");
    return answer(200, Json::object());
}

Json remaining(StateSql& sql, const std::smatch& m) {
    const std::string uid = m[1], fid = m[3];
    if (roleOf(sql, fid, uid) != "leader")
        return answer(106, "不是家族长");
    auto pool = sql.row("SELECT pool_coins, pool_shells FROM families WHERE fid = ?", {fid});
    return answer(200, Json{{"cuse", StateSql::toInteger(pool->at("pool_coins"))},
                            {"cubk", StateSql::toInteger(pool->at("pool_shells"))}});
}

using Handler = Json (*)(Call&);

void serve(DevService& service, Handler handler, const httplib::Request& request, httplib::Response& response) {
    Json result;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        Call call{service, request, sql};
        result = handler(call);
    });
    response.set_content(result.dump(), "application/json");
}

} // namespace

void FamilyRoutes::seed(sqlite3* db) {
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
}

bool FamilyRoutes::approveFamily(DevService& service, int64_t fid) {
    bool changed = false;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        sql.run("UPDATE families SET state = 'active' WHERE fid = ? AND state = 'review'", {std::to_string(fid)});
        changed = sql.changes() > 0;
    });
    return changed;
}

void FamilyRoutes::install(DevService& service) {
    const std::map<std::string, Handler> routes = {
        {"/CreateFamily", createFamily}, {"/UpdateFmInfo", updateFamily},     {"/ManageFm", manageMember},
        {"/FamilyGroupMessage", groupMessage}, {"/FamilyActEvent", postEvent}, {"/FmPostComment", comment},
        {"/RecFamilyWork", recommendWork},
    };
    for (const char* role : {"api", "api_test"}) {
        for (const auto& [path, handler] : routes)
            service.addRoute({role, "/nvl/mobile" + path,
                              [&service, handler = handler](const httplib::Request& request,
                                                            httplib::Response& response) {
                                  serve(service, handler, request, response);
                              }});
        service.addRoute({role, "/nvl/mobile/FamilyPost",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              const std::string folder = std::filesystem::temp_directory_path().string();
                              Json result;
                              service.state().withDatabase([&](sqlite3* db) {
                                  StateSql sql(db);
                                  Call call{service, request, sql};
                                  result = familyPost(call, folder);
                              });
                              response.set_content(result.dump(), "application/json");
                          }});
    }
    for (const char* role : {"pay", "pay_test"})
        service.addRoute({role, "/beltopay/fmacont/",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              static const std::regex give(R"(.*/fmacont/fh-([^-]+)-([^-]+)-([^-]+)-(-?\d+)-(-?\d+)\.htm)");
                              static const std::regex pool(R"(.*/fmacont/canuse-([^-]+)-([^-]+)-([^-]+)\.htm)");
                              std::smatch m;
                              const bool giving = std::regex_match(request.path, m, give);
                              const bool asking = !giving && std::regex_match(request.path, m, pool);
                              Json result = answer(404, "no such address");
                              // The session is in the path, so it is checked here, before the state is locked.
                              if ((giving || asking) && !service.state().hasLiveSession(m[1], m[2]))
                                  result = answer(1002);
                              else if (giving || asking)
                                  service.state().withDatabase([&](sqlite3* db) {
                                      StateSql sql(db);
                                      result = giving ? dividend(sql, m) : remaining(sql, m);
                                  });
                              response.set_content(result.dump(), "application/json");
                          }});
}

} // namespace devservice
