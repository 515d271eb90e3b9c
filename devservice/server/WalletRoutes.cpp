/*
 * Sells coin packs and keeps the wallets' balances, all in the service's SQLite state. An order
 * begins in customerId(), which checks the pack and stores an unpaid purchase. A store order is
 * then settled by verify() against a signed receipt, a channel order by channelPaid() after
 * channelPage() has presented it. Both ways set the paid flag and raise the wallet in one
 * transaction, so the flag is what keeps an order from being credited twice. The tables from
 * seed() must exist before a handler runs; install() ties the handlers to hosts and paths.
 */
#include "devservice/server/WalletRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/WireText.h"

#include <iconv.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <regex>

namespace devservice {

namespace {

using Json = nlohmann::json;

// The key on transaction_id ties a store transaction to a single order. The paid column starts at
// 0 and is set to 1 together with the credit.
const char* const kWalletSchema = R"(
CREATE TABLE IF NOT EXISTS purchases (cid TEXT PRIMARY KEY, uid TEXT NOT NULL, pmid INTEGER NOT NULL,
    coins INTEGER NOT NULL, yuan INTEGER NOT NULL, paid INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS receipts (transaction_id TEXT PRIMARY KEY, cid TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS alipay_orders (cid TEXT PRIMARY KEY, text TEXT NOT NULL);
)";

const int64_t kPacks[] = {6, 12, 18, 30, 60, 88, 158, 188, 288};
constexpr const char* kProductPrefix = "lyrano_product_id_";
// A pack of 30 yuan is worth 2100 coins in the store and 3000 on the channel pages.
constexpr int64_t kStoreCoinsPerYuan = 70;
constexpr int64_t kChannelCoinsPerYuan = 100;

bool isPack(int64_t yuan) {
    return std::find(std::begin(kPacks), std::end(kPacks), yuan) != std::end(kPacks);
}

// The parameters verify() insists on. They are checked in this order, so the refusal names the
// first one missing; a parameter that is present but empty passes that check.
const char* const kFields[] = {"userId",  "sessionId", "userName",     "src",
                               "service", "payType",   "cash",         "customerid",
                               "type",    "quantity",  "receipt-data", "transaction_id"};

// The status is part of the JSON body, not the HTTP status. The message may be a text, a number or
// an object, as wallet() uses it. The nested braces become an object because each inner pair
// starts with a string.
Json walletAnswer(int status, Json msg = "") {
    return {{"status", status}, {"msg", std::move(msg)}};
}

// Eight random bytes become "C" and 16 upper-case hex digits, 17 characters in all. The result is
// the primary key of the purchase.
std::string newCustomerId() {
    unsigned char bytes[8] = {};
    RAND_bytes(bytes, sizeof bytes);
    std::string id = "C";
    // Room for two hex digits and the terminator that snprintf writes.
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
    // Base64 comes in groups of four characters, so any other length is refused before decoding,
    // and so is a text made of line breaks alone.
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // The decoder counts padding as zero bytes, which are cut off here. For "QQ==" it writes 3
    // bytes; the last character that is not "=" has index 1, so 4 - 1 - 1 = 2 bytes go and the
    // single byte "A" stays.
    bytes.resize(static_cast<size_t>(written) - (text.size() - text.find_last_not_of('=') - 1));
    return bytes;
}

// Opens an order and answers with its identifier. The caller has already checked the session.
// Payment method 112 is the store; 102, 104 and 105 are the channel's.
Json customerId(StateSql& sql, const httplib::Request& request) {
    const int64_t pmid = StateSql::toInteger(request.get_param_value("pmid"));
    if (pmid != 112 && pmid != 102 && pmid != 104 && pmid != 105)
        return walletAnswer(201, "不支持的支付方式");
    const int64_t coins = StateSql::toInteger(request.get_param_value("qcnubs"), -1);
    const int64_t yuan = StateSql::toInteger(request.get_param_value("rmbnubs"), -1);
    // Only the nine packs at the road's rate: 70 coins a yuan in the store, 100 on the channel pages.
    const int64_t rate = pmid == 112 ? kStoreCoinsPerYuan : kChannelCoinsPerYuan;
    // The pack is checked first, so the multiplication only sees one of the small listed amounts.
    // For 6 yuan the client must name 420 coins under method 112 and 600 under the others.
    if (!isPack(yuan) || coins != yuan * rate)
        return walletAnswer(202, "金额不正确");
    const std::string cid = newCustomerId();
    // The row starts unpaid through the column's default. The coins stored here are what
    // channelPaid() credits later, so they must have passed the check above.
    sql.run("INSERT INTO purchases (cid, uid, pmid, coins, yuan) VALUES (?, ?, ?, ?, ?)",
            {cid, request.get_param_value("userid"), std::to_string(pmid), std::to_string(coins),
             std::to_string(yuan)});
    return walletAnswer(200, cid);
}

// Takes the match made in install(): group 1 is the command, 2 the user, 3 the session already
// checked there, and 4 the optional amount. A command other than the two balance queries falls
// through to the exchange of shells.
Json wallet(StateSql& sql, const std::smatch& m) {
    const std::string command = m[1], uid = m[2];
    // Creates the wallet on first use. That is why the row read next is used without asking
    // whether it exists.
    sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {uid});
    auto row = sql.row("SELECT coins, shells FROM wallets WHERE uid = ?", {uid});
    const int64_t coins = StateSql::toInteger(row->at("coins")),
                  shells = StateSql::toInteger(row->at("shells"));
    if (command == "canuseqc")
        return walletAnswer(200, coins);
    if (command == "canuseqcbk")
        return walletAnswer(200, Json{{"cuse", coins}, {"cubk", shells}});
    // The address pattern lets a minus sign through, so negative amounts are turned away here.
    // Zero passes and changes nothing.
    const int64_t asked = StateSql::toInteger(m[4], -1);
    if (asked < 0)
        return walletAnswer(201, "兑换数量不正确");
    if (asked > shells)
        return walletAnswer(204, "贝壳不足");
    // One statement moves both balances, so shells cannot vanish without the coins appearing. The
    // exchange is one to one.
    sql.run("UPDATE wallets SET shells = shells - ?, coins = coins + ? WHERE uid = ?",
            {std::to_string(asked), std::to_string(asked), uid});
    // The new balances are worked out from the values read above instead of being read again: 100
    // coins and 50 shells with 20 asked give 120 and 30.
    return walletAnswer(200, Json{{"cuse", coins + asked}, {"cubk", shells - asked}});
}

// The verification's answers carry their text under "desc", unlike walletAnswer() with its "msg".
Json refusal(int status, const std::string& desc) {
    return {{"status", status}, {"desc", desc}};
}

// Whether the receipt is the store's: its four fields as texts, signed with the store key.
bool receiptSigned(const Json& receipt, const std::string& key) {
    // A missing field or one that is no text is refused here, because the conversions to strings
    // below would throw on it.
    for (const char* field : {"transaction_id", "product_id", "quantity", "purchase_date", "signature"})
        if (!receipt.contains(field) || !receipt[field].is_string())
            return false;
    // Without a configured key no receipt is accepted. The comparison is exact, so the signature
    // has to be in lower-case hex as receiptSignature() writes it.
    return !key.empty() &&
           receipt["signature"].get<std::string>() ==
               WalletRoutes::receiptSignature(key, receipt["transaction_id"], receipt["product_id"],
                                              receipt["quantity"], receipt["purchase_date"]);
}

// The pack a store product stands for; 0 for anything else.
int64_t packOfProduct(const std::string& productId) {
    const std::string prefix = kProductPrefix;
    if (productId.rfind(prefix, 0) != 0)
        return 0;
    const std::string rest = productId.substr(prefix.size());
    const int64_t yuan = StateSql::toInteger(rest, 0);
    // Writing the number back and comparing accepts plain decimal only: "lyrano_product_id_30"
    // gives 30, while an ending of "030" or "30x" does not come back the same and gives 0. An
    // amount that is no pack, such as 45, gives 0 too.
    return std::to_string(yuan) == rest && isPack(yuan) ? yuan : 0;
}

// The store's verification: the twelve fields, the receipt as the store
// signed it, for a store order of this user whose pack the product and the
// cash both name. The credit is the order's, never what the client sends.
// A transaction credits once; asked again for the same order it answers 0
// without crediting, so a retry after a lost answer succeeds.
Json verify(DevService& service, const httplib::Request& request) {
    for (const char* field : kFields)
        if (!request.has_param(field))
            return refusal(21002, std::string("缺少参数 ") + field);
    auto param = [&](const char* name) { return request.get_param_value(name); };
    if (!service.state().hasLiveSession(param("userId"), param("sessionId")))
        return refusal(21003, "登录已过期");
    auto receiptText = decodeLines(param("receipt-data"));
    // Parsing is told not to throw. Broken JSON yields a discarded value and broken Base64 a null
    // one, and the is_object() test below refuses both.
    Json receipt = receiptText ? Json::parse(*receiptText, nullptr, false) : Json();
    // The order of these tests matters: receiptSigned() has established that the fields exist and
    // are texts before transaction_id is compared here and product_id is read below.
    if (!receipt.is_object() ||
        !receiptSigned(receipt, service.effectiveProfile().constant("store_receipt_key")) ||
        receipt["transaction_id"] != param("transaction_id"))
        return refusal(21004, "凭证无效");
    const int64_t yuan = packOfProduct(receipt["product_id"]);
    // The cash is compared as text, so for the 30 yuan pack "30" is accepted and "30.0" is not.
    if (yuan == 0 || param("cash") != std::to_string(yuan))
        return refusal(21007, "金额不符");
    Json result;
    // A return inside the lambda leaves only the lambda, so each branch has to set the result
    // first.
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        // Asking for the user as well as the order means that an order of somebody else is
        // reported as missing.
        auto purchase = sql.row("SELECT * FROM purchases WHERE cid = ? AND uid = ?",
                                {param("customerid"), param("userId")});
        if (!purchase) {
            result = refusal(21005, "订单不存在");
            return;
        }
        // Channel orders cannot be settled with a store receipt, and a receipt for a 6 yuan pack
        // cannot settle an order for 30.
        if (StateSql::toInteger(purchase->at("pmid")) != 112 ||
            StateSql::toInteger(purchase->at("yuan")) != yuan) {
            result = refusal(21008, "订单不符");
            return;
        }
        // This has to come before the paid check. A retry finds its order already paid, and would
        // be told 21009 instead of 0 if the order of the two were swapped.
        if (auto used =
                sql.row("SELECT cid FROM receipts WHERE transaction_id = ?", {param("transaction_id")})) {
            result =
                used->at("cid") == param("customerid") ? Json{{"status", 0}} : refusal(21006, "凭证已使用");
            return;
        }
        // Reached with a transaction not seen before, so this is a second, different payment for
        // an order that is already settled.
        if (StateSql::toInteger(purchase->at("paid")) != 0) {
            result = refusal(21009, "订单已支付");
            return;
        }
        // The receipt, the paid flag and the credit belong together. If the process stops before
        // COMMIT, SQLite drops them all and the client can try again.
        sql.run("BEGIN");
        sql.run("INSERT INTO receipts (transaction_id, cid) VALUES (?, ?)",
                {param("transaction_id"), param("customerid")});
        sql.run("UPDATE purchases SET paid = 1 WHERE cid = ?", {param("customerid")});
        // The user may never have opened the wallet, and the UPDATE below would then match no row
        // and lose the credit.
        sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {param("userId")});
        // The amount comes from the pack, for example 30 * 70 = 2100, and equals the coins
        // customerId() stored for a store order of that pack.
        sql.run("UPDATE wallets SET coins = coins + ? WHERE uid = ?",
                {std::to_string(yuan * kStoreCoinsPerYuan), param("userId")});
        sql.run("COMMIT");
        result = {{"status", 0}};
    });
    return result;
}

// UTF-8 to GB18030, as the channel's order text travels; empty when iconv cannot.
std::string toGb18030(const std::string& text) {
    // iconv_open takes the target encoding first and the source second.
    iconv_t convert = iconv_open("GB18030", "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return {};
    // A GB18030 character takes at most four bytes and comes from at least one byte of UTF-8, so
    // four times the input is enough in one call.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(convert, &in, &inLeft, &to, &outLeft);
    iconv_close(convert);
    if (done == static_cast<size_t>(-1))
        return {};
    // iconv lowers outLeft as it writes, so the difference is the length used. For "元", 3 bytes in
    // and 16 reserved, 14 are left over and 2 are kept.
    out.resize(out.size() - outLeft);
    return out;
}

std::string page(const std::string& title, const std::string& body) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"margin:0; font-size:16px\">" + body + "</body></html>";
}

// The channel's payment page of one order: the card roads get a page whose
// "付款" link pays it, Alipay a POST answered with its scrambled order.
void channelPage(DevService& service, const httplib::Request& request, httplib::Response& response) {
    auto param = [&](const char* name) {
        return request.has_param(name) ? request.get_param_value(name) : "";
    };
    const int64_t payType = StateSql::toInteger(param("payType"));
    std::optional<StateSql::Row> order;
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        order = sql.row("SELECT * FROM purchases WHERE cid = ? AND uid = ?",
                        {param("customerid"), param("userId")});
    });
    // The order is tested first because the other terms read from it. Cash and coins are compared
    // as text, so the address must repeat the stored numbers exactly, "30" and not "030".
    const bool matches = order && StateSql::toInteger(order->at("pmid")) == payType &&
                         order->at("yuan") == param("cash") && order->at("coins") == param("zvb") &&
                         service.state().hasLiveSession(param("userId"), param("sessionId"));
    if (!matches) {
        response.status = 400;
        response.set_content(page("订单无效", "<p>订单无效</p>"), "text/html; charset=utf-8");
        return;
    }
    if (payType == 102 && request.method == "POST") {
        // The library keeps object keys sorted by default, so the text starts with "cash" whatever
        // the order written here.
        const Json text = {{"customerid", param("customerid")}, {"userId", param("userId")},
                           {"userName", param("userName")},     {"subject", "澜韵金币充值"},
                           {"cash", order->at("yuan")},         {"zvb", order->at("coins")}};
        const std::string plain = text.dump();
        // The database keeps the readable UTF-8 text, while the client gets only the scrambled
        // form. Asking again for the same order replaces the row.
        service.state().withDatabase([&](sqlite3* db) {
            StateSql(db).run("INSERT OR REPLACE INTO alipay_orders (cid, text) VALUES (?, ?)",
                             {param("customerid"), plain});
        });
        // The text is converted before it is scrambled, so a reader undoes Base64, then the XOR,
        // and then reads GB18030. Base64 comes last because the XOR can produce any byte, which
        // plain text could not carry.
        const std::string scrambled =
            WireText::xorWithKey(toGb18030(plain), service.effectiveProfile().constant("payment_order_key"));
        response.set_content(WireText::base64Encode(scrambled), "text/plain");
        return;
    }
    // What is left here besides the card methods is a store order, or method 102 asked for by
    // something other than POST. Both are refused although the order itself matched.
    if (payType != 104 && payType != 105) {
        response.status = 400;
        response.set_content(page("订单无效", "<p>不支持的支付方式</p>"), "text/html; charset=utf-8");
        return;
    }
    // The order's lines in a fixed band, the link under it across the page.
    const std::string body = "<div style=\"height:100px; padding:10px\"><p>订单 " + param("customerid") +
                             "</p><p>金额 " + order->at("yuan") + " 元，得 " + order->at("coins") +
                             " 金币</p></div><a href=\"/pay/belto/paid?customerid=" + param("customerid") +
                             "\" style=\"display:block; height:60px; background:#E13138; color:#FFFFFF; "
                             "text-align:center; font-size:20px\">付款</a>";
    response.set_content(page("付款", body), "text/html; charset=utf-8");
}

// The "付款" link: the order's coins are credited once.
void channelPaid(DevService& service, const httplib::Request& request, httplib::Response& response) {
    const std::string cid = request.has_param("customerid") ? request.get_param_value("customerid") : "";
    std::string outcome = "订单不存在";
    service.state().withDatabase([&](sqlite3* db) {
        StateSql sql(db);
        auto order = sql.row("SELECT * FROM purchases WHERE cid = ?", {cid});
        // Store orders are settled by a receipt in verify(), so this link treats them like unknown
        // ones and the outcome keeps its initial text.
        if (!order || StateSql::toInteger(order->at("pmid")) == 112)
            return;
        // Following the link a second time ends here, without another credit.
        if (StateSql::toInteger(order->at("paid")) != 0) {
            outcome = "订单已支付";
            return;
        }
        sql.run("BEGIN");
        sql.run("UPDATE purchases SET paid = 1 WHERE cid = ?", {cid});
        sql.run("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {order->at("uid")});
        // Both the amount and the user come from the stored order, so the request decides nothing
        // but which order is meant.
        sql.run("UPDATE wallets SET coins = coins + ? WHERE uid = ?", {order->at("coins"), order->at("uid")});
        sql.run("COMMIT");
        outcome = "付款成功";
    });
    response.set_content(page(outcome, "<p style=\"padding:10px\">" + outcome + "</p>"),
                         "text/html; charset=utf-8");
}

} // namespace

std::string WalletRoutes::receiptSignature(const std::string& key, const std::string& transactionId,
                                           const std::string& productId, const std::string& quantity,
                                           const std::string& purchaseDate) {
    // The newlines keep the borders between fields part of what is signed: "ab" and "c" give
    // another text than "a" and "bc". Whoever signs receipts must use this same order of fields.
    const std::string text = transactionId + "\n" + productId + "\n" + quantity + "\n" + purchaseDate;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    std::string hex;
    char two[3];
    // SHA-256 gives 32 bytes, so the result has 64 hex digits.
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Can be run on a database that already has the tables: IF NOT EXISTS leaves them and their rows
// alone.
void WalletRoutes::seed(sqlite3* db) {
    sqlite3_exec(db, kWalletSchema, nullptr, nullptr, nullptr);
}

void WalletRoutes::install(DevService& service) {
    for (const char* role : {"pay", "pay_test"}) {
        service.addRoute({role, "/beltopay/pay/getcid.htm",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              // The refusal is the starting value, and only a live session
                              // replaces it with the outcome of customerId().
                              Json result = walletAnswer(1002, "登录已过期");
                              if (service.state().hasLiveSession(request.get_param_value("userid"),
                                                                 request.get_param_value("sid")))
                                  service.state().withDatabase([&](sqlite3* db) {
                                      StateSql sql(db);
                                      result = customerId(sql, request);
                                  });
                              response.set_content(result.dump(), "application/json");
                          }});
        service.addRoute(
            {role, "/beltopay/acont/",
             [&service](const httplib::Request& request, httplib::Response& response) {
                 // Static, so the pattern is compiled once.
                 // "/beltopay/acont/cgeqcbybk-42-abc-20.htm" splits into the command, user 42,
                 // session "abc" and amount 20. The user and the session may hold no hyphen, or
                 // the parts could not be told apart.
                 static const std::regex address(
                     R"(.*/acont/(canuseqc|canuseqcbk|cgeqcbybk)-([^-]+)-([^-.]+)(?:-(-?\d+))?\.htm)");
                 std::smatch m;
                 Json result = walletAnswer(404, "no such address");
                 // The match holds positions in request.path rather than copies, so it may be used
                 // only while the request lives.
                 if (std::regex_match(request.path, m, address)) {
                     if (!service.state().hasLiveSession(m[2], m[3]))
                         result = walletAnswer(1002, "登录已过期");
                     else
                         service.state().withDatabase([&](sqlite3* db) {
                             StateSql sql(db);
                             result = wallet(sql, m);
                         });
                 }
                 response.set_content(result.dump(), "application/json");
             }});
    }
    service.addRoute({"pay", "/pay/belto/mobile",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          channelPage(service, request, response);
                      }});
    service.addRoute(
        {"pay", "/pay/belto/paid", [&service](const httplib::Request& request, httplib::Response& response) {
             channelPaid(service, request, response);
         }});
    for (const char* path : {"/pay/belto/mobile", "/pay_TEST2/belto/mobile"})
        service.addRoute(
            {"receipt", path, [&service](const httplib::Request& request, httplib::Response& response) {
                 response.set_content(verify(service, request).dump(), "application/json");
             }});
}

} // namespace devservice
