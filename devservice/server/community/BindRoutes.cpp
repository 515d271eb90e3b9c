/*
 * Answers "/UserBind" for the session's user: one handler either reads the number from that user's
 * profile row or passes on to the binding step. Binding runs its checks in a fixed order and
 * replies at the first that fails, so nothing is written until all have passed. The state it works
 * on is in the store's profiles and sms_codes tables.
 */
#include "devservice/server/community/BindRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/community/CommunityStore.h"

#include <regex>

namespace devservice {

namespace {

using Store = CommunityStore;

void bindPhone(Store& store, const httplib::Request& request, httplib::Response& response,
               const std::string& uid) {
    std::string phone = Store::param(request, "phone");
    // regex_match must cover the whole string, so only eleven digits starting with 1 pass:
    // "13900000002" does, "+8613900000002" and an empty phone do not.
    if (!std::regex_match(phone, std::regex("1[0-9]{10}")))
        return Store::refuse(response, BindRoutes::kBadPhone, "bad phone");
    // tm is the primary key of sms_codes, so at most one row comes back, and a tm sent to another
    // number finds none. julianday counts days, so the difference times 86400 is the code's age in
    // seconds: 0.005 days is 432.
    auto sent = store.query(
        "SELECT code, (julianday('now') - sent) * 86400 FROM sms_codes WHERE mobile = ? AND tm = ?",
        {phone, Store::param(request, "tm")});
    if (sent.empty())
        return Store::refuse(response, BindRoutes::kWrongTm, "no code sent under this tm");
    // The code is compared before its age, so a wrong code that is also too old answers
    // kWrongCode. An age of exactly 600 seconds still passes the next check.
    if (sent[0][0] != Store::param(request, "code"))
        return Store::refuse(response, BindRoutes::kWrongCode, "wrong code");
    if (std::stod(sent[0][1]) > BindRoutes::kCodeLifeSeconds)
        return Store::refuse(response, BindRoutes::kCodeExpired, "code expired");
    // Leaving out the caller's own row lets an account bind the number it already holds again.
    if (store.count("SELECT COUNT(*) FROM profiles WHERE phone = ? AND uid <> ?", {phone, uid}) > 0)
        return Store::refuse(response, BindRoutes::kBoundElsewhere, "bound to another account");
    store.execute("UPDATE profiles SET phone = ? WHERE uid = ?", {phone, uid});
    // Deletes every code sent to this number, not just the one under tm, so none can be used for a
    // second binding. A refusal returns earlier and leaves the rows as they were.
    store.execute("DELETE FROM sms_codes WHERE mobile = ?", {phone});
    Store::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void userBind(Store& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // A missing type, or one other than "set", falls through to the read below and changes
    // nothing.
    if (Store::param(request, "type") == "set")
        return bindPhone(store, request, response, *uid);
    Store::reply(response, {{"status", 0},
                            {"phone", store.scalar("SELECT phone FROM profiles WHERE uid = ?", {*uid})}});
}

} // namespace

void BindRoutes::install(DevService& service) {
    Store::apiRoute(service, "/UserBind", userBind);
}

} // namespace devservice
