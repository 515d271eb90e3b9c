/*
 * Answers the family leaderboards, the family search, the ranking of members inside one family and
 * a leader's dividend record, reading the state database on each request. The family boards share
 * ranked(), which builds an entry for each active family and sorts by one figure, and listOf(),
 * which cuts out the part to send. On the heat and total boards mine() adds the asking family's
 * entry, even if it lies outside that part. Member rankings go through memberRanks() instead,
 * where SQL does the summing and sorting.
 */
#include "devservice/server/FamilyBoardRoutes.h"

#include "devservice/server/FamilyCall.h"
#include "devservice/server/WireSigning.h"

#include <algorithm>
#include <climits>

namespace devservice {

namespace {

using Json = nlohmann::json;

constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 7 * kDay;
constexpr size_t kBoardSize = 20;

// Active families ranked by one figure of their entries, highest first,
// each with its place in "fsort".
std::vector<Json> ranked(FamilyCall& c, int64_t seconds, const char* figure) {
    std::vector<Json> entries;
    for (const auto& row : c.sql().rows("SELECT fid FROM families WHERE state = 'active' ORDER BY fid"))
        entries.push_back(c.familyEntry(row.at("fid"), seconds));
    // The sort is stable and the rows come in fid order, so of families 3 and 7 with equal
    // figures, 3 stays ahead.
    std::stable_sort(entries.begin(), entries.end(),
                     [figure](const Json& a, const Json& b) { return a[figure] > b[figure]; });
    // Places start at 1 and are given before any cut, so an entry on a later page keeps its place
    // in the whole board. Equal figures still get different places.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]["fsort"] = i + 1;
    return entries;
}

// An offset past the end gives an empty array. With 45 entries, offset 40 and the default count,
// the last 5 are returned.
Json listOf(const std::vector<Json>& entries, size_t offset = 0, size_t count = kBoardSize) {
    Json list = Json::array();
    for (size_t i = offset; i < entries.size() && list.size() < count; ++i)
        list.push_back(entries[i]);
    return list;
}

// The entry of the family "mfid" names, with its place; {} when it has none.
Json mine(const FamilyCall& c, const std::vector<Json>& entries) {
    // An mfid of 0 or less matches no family.
    const int64_t fid = c.integer("mfid");
    for (const auto& entry : entries)
        if (fid > 0 && entry["fid"] == fid)
            return entry;
    return Json::object();
}

// The day passed here does not limit the board to new families: each active family is ranked by
// its createTm.
std::vector<Json> newest(FamilyCall& c) {
    return ranked(c, kDay, "createTm");
}

// "myph" is sent as an empty object when the asking family has no entry, whereas totalBoard leaves
// the key out.
Json heatBoard(FamilyCall& c, int64_t seconds) {
    auto entries = ranked(c, seconds, "fhotcost");
    return FamilyCall::answer(200, {{"ph", listOf(entries)}, {"myph", mine(c, entries)}});
}

Json dayBoard(FamilyCall& c) {
    return heatBoard(c, kDay);
}

Json weekBoard(FamilyCall& c) {
    return heatBoard(c, kWeek);
}

Json newBoard(FamilyCall& c) {
    return FamilyCall::answer(200, {{"ph", listOf(newest(c))}});
}

Json indexBoards(FamilyCall& c) {
    // Each list has its own call of ranked(), so the entries are built and sorted three times.
    return FamilyCall::answer(200, {{"daylastlist", listOf(ranked(c, kDay, "fhotcost"))},
                                    {"weeklist", listOf(ranked(c, kWeek, "fhotcost"))},
                                    {"newlist", listOf(newest(c))}});
}

Json totalBoard(FamilyCall& c) {
    auto entries = ranked(c, 0, "fwealthcount");
    // Size and page are raised to at least 1, which keeps the offset from going negative. Page 3
    // of size 10 starts at offset 20, the family in place 21.
    const int64_t size = std::max<int64_t>(1, c.integer("pagesize", 1));
    const int64_t page = std::max<int64_t>(1, c.integer("page", 1));
    Json msg = {{"ph", listOf(entries, static_cast<size_t>((page - 1) * size), static_cast<size_t>(size))}};
    if (Json own = mine(c, entries); !own.empty())
        msg["myph"] = own;
    return FamilyCall::answer(200, msg);
}

// Families whose name or badge holds the text, and three of the week's hottest.
Json search(FamilyCall& c) {
    const std::string value = c.param("value");
    Json list = Json::array();
    // SQLite's instr finds an empty text in any string, so without this test an empty search would
    // list each active family.
    if (!value.empty())
        for (const auto& row : c.sql().rows("SELECT fid FROM families WHERE state = 'active' AND "
                                            "(instr(name, ?1) > 0 OR instr(badge, ?1) > 0) ORDER BY fid",
                                            {value}))
            list.push_back(c.familyEntry(row.at("fid"), kWeek));
    Json result = FamilyCall::answer(200);
    result["list"] = list;
    result["reclist"] = listOf(ranked(c, kWeek, "fhotcost"), 0, 3);
    return result;
}

// The members of a family ranked by the points or wealth they brought in
// over `seconds` (all their history for 0), with the caller's own entry.
Json memberRanks(FamilyCall& c, const char* figure, int64_t seconds, Json* myEntry) {
    const std::string fid = c.param("fid"), uid = c.param("uid");
    // For 0 seconds the bound is the lowest 64-bit number, so no activity is too old to count.
    const std::string since = std::to_string(seconds > 0 ? FamilyCall::now() - seconds : INT64_MIN);
    // A column name cannot be a bound parameter, so figure is joined into the statement; it must
    // stay a fixed name from this code, as "points" and "wealth" are. COALESCE keeps members
    // without activity on the list with a total of 0, and equal totals are ordered by uid.
    const std::string sql = std::string("SELECT m.uid, (SELECT COALESCE(SUM(") + figure +
                            "), 0) FROM family_activity a WHERE a.fid = m.fid AND a.uid = m.uid AND a.tm >= ?2) "
                            "AS total FROM family_members m WHERE m.fid = ?1 ORDER BY total DESC, m.uid";
    Json list = Json::array();
    for (const auto& row : c.sql().rows(sql.c_str(), {fid, since})) {
        Json entry = {{"uid", StateSql::toInteger(row.at("uid"))},
                      {"uname", WireSigning::escapeAll(c.nameOf(row.at("uid")))},
                      {"upic", c.userPicture(row.at("uid"))},
                      {"sort", list.size() + 1},
                      {"phtotal", StateSql::toInteger(row.at("total"))},
                      {"hlevel", 0},
                      {"rlvel", 0}};
        // contributions() passes null because it sends no entry for the caller.
        if (myEntry && row.at("uid") == uid)
            *myEntry = entry;
        list.push_back(entry);
    }
    return list;
}

Json sevenDays(FamilyCall& c, const char* figure) {
    Json own;
    Json msg = {{"ph", memberRanks(c, figure, kWeek, &own)}};
    // own stays null when the caller is not a member of the family, and "myph" is then left out.
    if (!own.is_null())
        msg["myph"] = own;
    return FamilyCall::answer(200, msg);
}

Json sevenDayPoints(FamilyCall& c) {
    return sevenDays(c, "points");
}

Json sevenDayWealth(FamilyCall& c) {
    return sevenDays(c, "wealth");
}

Json contributions(FamilyCall& c) {
    return FamilyCall::answer(200, {{"wealthlist", memberRanks(c, "wealth", 0, nullptr)},
                                    {"pointlist", memberRanks(c, "points", 0, nullptr)}});
}

// Only the leader reads the family's dividends, newest first.
Json dividendRecord(FamilyCall& c) {
    const std::string fid = c.param("fid");
    if (c.roleOf(fid, c.param("uid")) != "leader")
        return FamilyCall::answer(203, "无权限");
    // This parameter is spelled "pageSize" and defaults to 20, while totalBoard reads "pagesize"
    // with a default of 1.
    const int64_t size = std::max<int64_t>(1, c.integer("pageSize", 20));
    const int64_t page = std::max<int64_t>(1, c.integer("page", 1));
    Json list = Json::array();
    // The highest id comes first. Page 2 of size 20 skips 20 rows and returns the next 20 at most.
    for (const auto& row : c.sql().rows("SELECT * FROM family_dividends WHERE fid = ? ORDER BY id DESC "
                                        "LIMIT ? OFFSET ?",
                                        {fid, std::to_string(size), std::to_string((page - 1) * size)}))
        list.push_back({{"id", StateSql::toInteger(row.at("id"))},
                        {"fid", StateSql::toInteger(fid)},
                        {"uid", StateSql::toInteger(row.at("giver"))},
                        {"nickname", c.nameOf(row.at("giver"))},
                        {"touid", StateSql::toInteger(row.at("receiver"))},
                        {"tonickname", c.nameOf(row.at("receiver"))},
                        {"c_time", StateSql::toInteger(row.at("created")) * 1000},
                        {"cgeqc", StateSql::toInteger(row.at("qc"))},
                        {"cgebk", StateSql::toInteger(row.at("shell"))}});
    return FamilyCall::answer(200, list);
}

} // namespace

void FamilyBoardRoutes::install(DevService& service) {
    FamilyCall::install(service, {
                                     {"/RankingFMHotOfLastOneDay", dayBoard},
                                     {"/RankingFMHotOfWeek", weekBoard},
                                     {"/RankingFMNewOfHour", newBoard},
                                     {"/RankingFMOfIndex", indexBoards},
                                     {"/RankingFMHotOfTotal", totalBoard},
                                     {"/SearchFm", search},
                                     {"/RankingFMUserPointOfWeek", sevenDayPoints},
                                     {"/RankingFMUserWealthOfWeek", sevenDayWealth},
                                     {"/RankingFMUserGXOfIndex", contributions},
                                     {"/FMFh", dividendRecord},
                                 });
}

} // namespace devservice
