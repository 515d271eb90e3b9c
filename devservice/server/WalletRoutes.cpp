#include "devservice/server/WalletRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <regex>

namespace devservice {

namespace {

using Json = nlohmann::json;

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS purchases (cid TEXT PRIMARY KEY, uid TEXT NOT NULL, pmid INTEGER NOT NULL,
    coins INTEGER NOT NULL, yuan INTEGER NOT NULL, paid INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS receipts (transaction_id TEXT PRIMARY KEY, cid TEXT NOT NULL);
)";

const char* const kFields[] = {"userId",   "sessionId", "userName", "src",      "service",      "payType",
                               "cash",     "customerid", "type",    "quantity", "receipt-data", "transaction_id"};

Json answer(int status, Json msg = "") {
    return {{"status", status}, {"msg", std::move(msg)}};
}

std::string newCustomerId() {
    unsigned char bytes[8] = {};
    RAND_bytes(bytes, sizeof bytes);
    std::string id = "C";
    char two[3];
    for (unsigned char byte : bytes) {
        std::snprintf(two, sizeof two, "%02X", byte);
        id += two;
    }
    return id;
}

// The bytes of a Base64 text broken into lines; nothing when it is no Base64.
std::optional<std::string> decodeLines(const std::string& lines) {
    std::string text;
    for (char ch : lines)
        if (ch != '\r' && ch != '\n')
            text += ch;
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    bytes.resize(static_cast<size_t>(written) - (text.size() - text.find_last_not_of('=') - 1));
    return bytes;
}

Json customerId(StateSql& sql, const httplib::Request& request) {
    const int64_t pmid = StateSql::toInteger(request.get_param_value("pmid"));
    if (pmid != 112 && pmid != 102 && pmid != 104 && pmid != 105)
        return answer(201, "不支持的支付方式");
    const int64_t coins = StateSql::toInteger(request.get_param_value("qcnubs"), -1);
    const int64_t yuan = StateSql::toInteger(request.get_param_value("rmbnubs"), -1);
    if (coins <= 0 || yuan <= 0)
        return answer(202, "金额不正确");
    const std::string cid = newCustomerId();
    sql.run("INSERT INTO purchases (cid, uid, pmid, coins, yuan) VALUES (?, ?, ?, ?, ?)",
            {cid, request.get_param_value("userid"), std::to_string(pmid), std::to_string(coins),
             std::to_string(yuan)});
    return answer(200, cid);
}

Json wallet(StateSql& sql, const std::smatch& m) {
    const std::string command = m[1], uid = m[2];
    sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {uid});
    auto row = sql.row("SELECT coins, shells FROM wallets WHERE uid = ?", {uid});
    const int64_t coins = StateSql::toInteger(row->at("coins")), shells = StateSql::toInteger(row->at("shells"));
    if (command == "canuseqc")
        return answer(200, coins);
    if (command == "canuseqcbk")
        return answer(200, Json{{"cuse", coins}, {"cubk", shells}});
    const int64_t asked = StateSql::toInteger(m[4], -1);
    if (asked < 0)
        return answer(201, "兑换数量不正确");
    if (asked > shells)
        return answer(204, "贝壳不足");
    sql.run("UPDATE wallets SET shells = shells - ?, coins = coins + ? WHERE uid = ?",
            {std::to_string(asked), std::to_string(asked), uid});
    return answer(200, Json{{"cuse", coins + asked}, {"cubk", shells - asked}});
}

Json refusal(int status, const std::string& desc) {
    return {{"status", status}, {"desc", desc}};
}

// The store's verification: the twelve fields, the receipt as the store's
// JSON, once per transaction, for a purchase of this user.
Json verify(DevService& service, const httplib::Request& request) {
    for (const char* field : kFields)
        if (!request.has_param(field))
            return refusal(21002, std::string("缺少参数 ") + field);
    auto param = [&](const char* name) { return request.get_param_value(name); };
    if (!service.state().hasLiveSession(param("userId"), param("sessionId")))
        return refusal(21003, "登录已过期");
    auto receiptText = decodeLines(param("receipt-data"));
    Json receipt = receiptText ? Json::parse(*receiptText, nullptr, false) : Json();
    if (!receipt.is_object() || receipt.value("transaction_id", "") != param("transaction_id"))
        return refusal(21004, "凭证无效");
    Json result;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        auto purchase = sql.row("SELECT * FROM purchases WHERE cid = ? AND uid = ?", {param("customerid"), param("userId")});
        if (!purchase) {
            result = refusal(21005, "订单不存在");
            return;
        }
        if (sql.row("SELECT 1 FROM receipts WHERE transaction_id = ?", {param("transaction_id")})) {
            result = refusal(21006, "凭证已使用");
            return;
        }
        sql.run("BEGIN");
        sql.run("INSERT INTO receipts (transaction_id, cid) VALUES (?, ?)", {param("transaction_id"), param("customerid")});
        sql.run("UPDATE purchases SET paid = 1 WHERE cid = ?", {param("customerid")});
        sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {param("userId")});
        sql.run("UPDATE wallets SET coins = coins + ? WHERE uid = ?", {purchase->at("coins"), param("userId")});
        sql.run("COMMIT");
        result = {{"status", 0}};
    });
    return result;
}

} // namespace

void WalletRoutes::seed(sqlite3* db) {
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
}

void WalletRoutes::install(DevService& service) {
    for (const char* role : {"pay", "pay_test"}) {
        service.addRoute({role, "/beltopay/pay/getcid.htm",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              Json result = answer(1002, "登录已过期");
                              if (service.state().hasLiveSession(request.get_param_value("userid"),
                                                                 request.get_param_value("sid")))
                                  service.state().withDatabase([&](sqlite3* db) {
                                      StateSql sql(db);
                                      result = customerId(sql, request);
                                  });
                              response.set_content(result.dump(), "application/json");
                          }});
        service.addRoute({role, "/beltopay/acont/",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              static const std::regex address(
                                  R"(.*/acont/(canuseqc|canuseqcbk|cgeqcbybk)-([^-]+)-([^-.]+)(?:-(-?\d+))?\.htm)");
                              std::smatch m;
                              Json result = answer(404, "no such address");
                              if (std::regex_match(request.path, m, address)) {
                                  if (!service.state().hasLiveSession(m[2], m[3]))
                                      result = answer(1002, "登录已过期");
                                  else
                                      service.state().withDatabase([&](sqlite3* db) {
                                          StateSql sql(db);
                                          result = wallet(sql, m);
                                      });
                              }
                              response.set_content(result.dump(), "application/json");
                          }});
    }
    for (const char* path : {"/pay/belto/mobile", "/pay_TEST2/belto/mobile"})
        service.addRoute({"receipt", path, [&service](const httplib::Request& request, httplib::Response& response) {
                              response.set_content(verify(service, request).dump(), "application/json");
                          }});
}

} // namespace devservice
