/*
 * Answers the requests about who belongs to a family: its home figures, member and applicant
 * lists, applying, leaving and handing over. The handlers are plain functions that take a
 * FamilyCall, test their conditions in a fixed order and turn the first one that fails into a
 * status number, so moving a test changes what the client is told. A user's state lives in two
 * tables, family_applications while waiting and family_members once accepted, and the handlers
 * consult both. Joins and departures are also written to family_events, from which the member list
 * takes its joining dates.
 */
#include "devservice/server/FamilyMembershipRoutes.h"

#include "devservice/server/FamilyCall.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"

namespace devservice {

namespace {

using Json = nlohmann::json;

Json membershipAnswer(int status, Json msg = "") {
    return FamilyCall::answer(status, std::move(msg));
}

std::optional<StateSql::Row> familyRow(FamilyCall& c, const std::string& fid) {
    return c.sql().row("SELECT fid, name, badge, intro, state, created FROM families WHERE fid = ?", {fid});
}

// Looks at one family; apply also needs to know of an application to another one and asks the
// table itself for that.
bool applied(FamilyCall& c, const std::string& fid, const std::string& uid) {
    return c.sql().row("SELECT 1 FROM family_applications WHERE fid = ? AND uid = ?", {fid, uid}).has_value();
}

Json familyInfo(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    auto family = familyRow(c, fid);
    if (!family)
        return membershipAnswer(601, "家族不存在");
    const Json entry = c.familyEntry(fid);
    const std::string role = c.roleOf(fid, uid);
    // Every office decides applications, so every office sees how many wait.
    const bool manages = role == "leader" || role == "deputy" || role == "elder";
    // COUNT without GROUP BY gives a row even when nobody waits, so the result is read below
    // without a test.
    auto applications = c.sql().row("SELECT COUNT(*) AS n FROM family_applications WHERE fid = ?", {fid});
    Json result = membershipAnswer(200);
    // The name, badge and level title are escaped here because they come unescaped; the intro was
    // already escaped by familyEntry and is passed on as it is.
    result["fminfo"] = {{"id", entry["fid"]},
                        {"name", WireSigning::escapeAll(family->at("name"))},
                        {"pic", entry["fpic"]},
                        {"badge", WireSigning::escapeAll(family->at("badge"))},
                        {"level", entry["flevel"]},
                        {"levelnick", WireSigning::escapeAll(entry["levelnick"].get<std::string>())},
                        {"tm", entry["createTm"]},
                        {"intro", entry["intro"]},
                        {"workcnt", entry["fworks"]},
                        {"membercnt", entry["fmembers"]},
                        {"wealthcnt", entry["fwealthcount"]}};
    // The status is 2 for a member, 1 for an applicant and 0 for anyone else; applications are
    // looked up just when there is no role. Callers without an office get 0 as the count of
    // waiting applications, whatever the real number is.
    result["relation"] = {{"relationstatus", role.empty() ? (applied(c, fid, uid) ? 1 : 0) : 2},
                          {"relationrole", FamilyCall::roleNumber(role)},
                          {"applycnt", manages ? StateSql::toInteger(applications->at("n")) : 0}};
    // No hand-over while one waits for the service.
    result["transfer"] = !c.sql().row("SELECT 1 FROM family_transfers WHERE fid = ?", {fid});
    return result;
}

// A member's entry of the member list: levels as every screen shows them, the place by the wealth the
// member brought the family, and when the member joined (the family's founding for its first members).
Json memberEntry(FamilyCall& c, const std::string& fid, const StateSql::Row& row) {
    const std::string uid = row.at("uid");
    // The latest joining event counts, so someone who left and came back shows the second date.
    // MAX over no rows is NULL, which lets COALESCE go on to the founding time and then to 0.
    auto figures = c.sql().row(("SELECT " + CommunityStore::richLevelSql("?1") + " AS rich, " +
                                CommunityStore::hotLevelSql("?1") +
                                " AS hot, COALESCE((SELECT MAX(e.tm) FROM family_events e WHERE e.fid = ?2 "
                                "AND e.uid = ?1 AND e.status = 1), (SELECT created FROM families WHERE fid = ?2), "
                                "0) AS joined")
                                   .c_str(),
                               {uid, fid});
    return {{"uid", StateSql::toInteger(uid)},
            {"USER_NAME", WireSigning::escapeAll(c.nameOf(uid))},
            {"HEAD_PIC_PATH", c.userPicture(uid)},
            {"fid", StateSql::toInteger(fid)},
            {"frole", FamilyCall::roleNumber(row.at("role"))},
            {"RANK_NAME", figures ? StateSql::toInteger(figures->at("rich")) : 0},
            {"HOT_NAME", figures ? StateSql::toInteger(figures->at("hot")) : 0},
            {"pm", StateSql::toInteger(row.at("place"))},
            {"tm", figures ? StateSql::toInteger(figures->at("joined")) : 0}};
}

Json members(FamilyCall& c) {
    const std::string fid = c.param("fid");
    // Values below 1 are raised to 1, so the offset cannot be negative. Page 3 of 20 starts at
    // offset 40.
    const int64_t size = std::max<int64_t>(1, c.integer("pagesize", 20));
    const int64_t page = std::max<int64_t>(1, c.integer("page", 1));
    // Places are computed over the whole family before the page is cut, while the list is ordered
    // by office, so places need not ascend. With 900 for the leader, 200 for the deputy and 300
    // for a member the list shows places 1, 3 and 2. Equal wealth is settled by comparing uid as
    // text, where "10" comes before "9".
    Json list = Json::array();
    // The place counts the members who brought more wealth, the earlier id first among equals.
    for (const auto& row : c.sql().rows(
             "WITH w AS (SELECT m.uid, m.role, (SELECT COALESCE(SUM(a.wealth), 0) FROM family_activity a "
             "WHERE a.fid = m.fid AND a.uid = m.uid) AS wealth FROM family_members m WHERE m.fid = ?1) "
             "SELECT uid, role, (SELECT COUNT(*) FROM w o WHERE o.wealth > w.wealth OR (o.wealth = w.wealth "
             "AND o.uid < w.uid)) + 1 AS place FROM w ORDER BY CASE role WHEN 'leader' THEN 1 WHEN 'deputy' "
             "THEN 2 WHEN 'elder' THEN 3 ELSE 4 END, uid LIMIT ?2 OFFSET ?3",
             {fid, std::to_string(size), std::to_string((page - 1) * size)}))
        list.push_back(memberEntry(c, fid, row));
    Json msg = {{"list", list}};
    // The caller's own role goes beside the list; for an outsider the field is absent instead of
    // 0.
    if (const std::string role = c.roleOf(fid, c.param("uid")); !role.empty())
        msg["frole"] = FamilyCall::roleNumber(role);
    return membershipAnswer(200, msg);
}

// The user's family, or the one applied to: three entries, or none at all.
Json relation(FamilyCall& c) {
    const std::string uid = c.param("uid");
    // Membership is asked first, so it wins over an application; "sta" is 1 for a member and 0 for
    // an applicant.
    if (const std::string fid = c.familyOf(uid); !fid.empty())
        return membershipAnswer(200, {{"uid", StateSql::toInteger(uid)}, {"fid", StateSql::toInteger(fid)}, {"sta", 1}});
    if (auto row = c.sql().row("SELECT fid FROM family_applications WHERE uid = ?", {uid}))
        return membershipAnswer(200,
                      {{"uid", StateSql::toInteger(uid)}, {"fid", StateSql::toInteger(row->at("fid"))}, {"sta", 0}});
    return membershipAnswer(200, Json::object());
}

// Refusals in the order the service tells them apart: the family itself,
// the caller's own family under review, then membership before applications.
Json apply(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    auto family = familyRow(c, fid);
    if (!family)
        return membershipAnswer(601, "家族不存在");
    const std::string own = c.familyOf(uid);
    const bool ownInReview = !own.empty() && c.roleOf(own, uid) == "leader" &&
                             c.sql().row("SELECT 1 FROM families WHERE fid = ? AND state = 'review'", {own});
    // 702 means the caller asked for their own family while it is under review, 703 that they
    // asked for another one.
    if (ownInReview)
        return membershipAnswer(own == fid ? 702 : 703);
    if (family->at("state") != "active")
        return membershipAnswer(602);
    // This must come before the next test, which would answer 606 for the caller's own family as
    // well.
    if (own == fid)
        return membershipAnswer(608);
    if (!own.empty())
        return membershipAnswer(606);
    // An application to this same family is told apart first; the query below matches one to any
    // family.
    if (applied(c, fid, uid))
        return membershipAnswer(607);
    if (c.sql().row("SELECT 1 FROM family_applications WHERE uid = ?", {uid}))
        return membershipAnswer(605);
    c.sql().run("INSERT INTO family_applications (fid, uid) VALUES (?, ?)", {fid, uid});
    return membershipAnswer(200, Json::object());
}

// Withdraws an application or leaves the family; the leader cannot leave.
Json leave(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    if (c.param("key") != c.key("family_leave_salt", fid, uid))
        return membershipAnswer(500, "key error");
    if (!familyRow(c, fid))
        return membershipAnswer(601, "家族不存在");
    // A waiting application is withdrawn and ends the request here, so no departure event is
    // written for someone who never joined.
    if (applied(c, fid, uid)) {
        c.sql().run("DELETE FROM family_applications WHERE fid = ? AND uid = ?", {fid, uid});
        return membershipAnswer(200, Json::object());
    }
    const std::string role = c.roleOf(fid, uid);
    // Outsiders and the leader get the same 605.
    if (role.empty() || role == "leader")
        return membershipAnswer(605);
    c.sql().run("DELETE FROM family_members WHERE fid = ? AND uid = ?", {fid, uid});
    // Status 2 marks a member who left by themselves; a removal by an office is recorded as 3.
    c.sql().run("INSERT INTO family_events (fid, uid, status, tm) VALUES (?, ?, 2, ?)",
                {fid, uid, std::to_string(FamilyCall::now())});
    return membershipAnswer(200, Json::object());
}

Json applicants(FamilyCall& c) {
    const std::string fid = c.param("fid"), role = c.roleOf(fid, c.param("uid"));
    if (role != "leader" && role != "deputy" && role != "elder")
        return membershipAnswer(301, "无权限");
    Json list = Json::array();
    // The level fragments take the column a.uid as their user, so one query gives the levels of
    // all applicants; names and pictures are read per row.
    const std::string sql = "SELECT a.uid, " + CommunityStore::richLevelSql("a.uid") + " AS rich, " +
                            CommunityStore::hotLevelSql("a.uid") +
                            " AS hot FROM family_applications a WHERE a.fid = ? ORDER BY a.uid";
    for (const auto& row : c.sql().rows(sql.c_str(), {fid}))
        list.push_back({{"uid", StateSql::toInteger(row.at("uid"))},
                        {"pic", c.userPicture(row.at("uid"))},
                        {"nickName", WireSigning::escapeAll(c.nameOf(row.at("uid")))},
                        {"rickLevel", StateSql::toInteger(row.at("rich"))},
                        {"hotLevel", StateSql::toInteger(row.at("hot"))}});
    Json result = membershipAnswer(200);
    // The list stands beside "msg" in the answer, not inside it.
    result["ulist"] = list;
    return result;
}

// The leader asks the service to hand the family over; it waits for review.
Json transfer(FamilyCall& c) {
    const std::string fid = c.param("fid"), uid = c.param("uid"), to = c.param("toUid");
    // The second value of this key is the session, not the user as in leave.
    if (c.param("key") != c.key("family_transfer_salt", fid, c.param("sid")))
        return membershipAnswer(500, "key error");
    if (!familyRow(c, fid))
        return membershipAnswer(207);
    // size counts bytes, not characters: 64 bytes hold 21 Chinese characters of three bytes in
    // UTF-8.
    if (c.param("name").size() > 64 || c.param("phone").size() > 20)
        return membershipAnswer(202);
    if (c.roleOf(fid, uid) != "leader")
        return membershipAnswer(203);
    // The table's primary key is the family, so it can hold a single waiting hand-over.
    if (c.sql().row("SELECT 1 FROM family_transfers WHERE fid = ?", {fid}))
        return membershipAnswer(204);
    const std::string role = c.roleOf(fid, to);
    // The caller was found to be the leader above, so naming oneself as the receiver ends here.
    if (role == "leader")
        return membershipAnswer(206);
    if (role.empty())
        return membershipAnswer(205);
    // No columns are named, so the values must follow the table's order. Roles stay untouched: the
    // row is just the request.
    c.sql().run("INSERT INTO family_transfers VALUES (?, ?, ?, ?, ?, ?, ?)",
                {fid, uid, to, c.param("name"), c.param("phone"), c.param("qq"), c.param("reason")});
    return membershipAnswer(200, Json::object());
}

Json achievement(FamilyCall& c) {
    const Json entry = c.familyEntry(c.param("fid"));
    if (entry.empty())
        return membershipAnswer(601, "家族不存在");
    const int level = entry["flevel"];
    // The top level has no next one and names itself, with nothing left to gain.
    const int next = std::min(level + 1, 8);
    const int64_t wealth = entry["fwealthcount"];
    // Wealth 1400 is level 2, whose next floor is 3000: 1600 are left, out of the 2000 between the
    // floors 1000 and 3000. At level 8 the floor is set to the wealth itself, so the rest is 0.
    const int64_t nextFloor = level == 8 ? wealth : FamilyCall::levelFloor(next);
    return membershipAnswer(200, {{"level", level},
                        {"nick", FamilyCall::levelName(level)},
                        {"nextnick", FamilyCall::levelName(next)},
                        {"leave", nextFloor - wealth},
                        {"totalleave", level == 8 ? 0 : nextFloor - FamilyCall::levelFloor(level)}});
}

// 601 when a family holds the name or badge already.
Json checkNameOrBadge(FamilyCall& c) {
    const std::string type = c.param("type");
    if (type != "name" && type != "badge")
        return membershipAnswer(500, "unknown type");
    // A column name cannot be bound as a value, so the type picks one of two fixed statements.
    // Families under review are matched too and hold their name and badge already.
    const bool taken =
        c.sql()
            .row(type == "name" ? "SELECT 1 FROM families WHERE name = ?" : "SELECT 1 FROM families WHERE badge = ?",
                 {c.param("value")})
            .has_value();
    return taken ? membershipAnswer(601, "已被占用") : membershipAnswer(200, Json::object());
}

Json affiche(FamilyCall& c) {
    auto row = c.sql().row("SELECT content FROM family_affiches WHERE id = ?", {c.param("id")});
    if (!row)
        return membershipAnswer(202, "没有公告");
    return membershipAnswer(200, {{"content", row->at("content")}});
}

} // namespace

void FamilyMembershipRoutes::install(DevService& service) {
    FamilyCall::install(service, {
                                     {"/GetFamilyInfo", familyInfo},
                                     {"/FMUserInfo", members},
                                     {"/FMAndUserRelevance", relation},
                                     {"/ApplyAddFm", apply},
                                     {"/OutFm", leave},
                                     {"/GetFamilyApply", applicants},
                                     {"/FmTransfer", transfer},
                                     {"/FMAchievement", achievement},
                                     {"/CheckFmNameBadge", checkNameOrBadge},
                                     {"/Affiche", affiche},
                                 });
}

} // namespace devservice
