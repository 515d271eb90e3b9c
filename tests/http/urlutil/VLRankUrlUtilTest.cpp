/*
 * Checks the ranking addresses of the rank builder, each against its full expected text. A numeric
 * period code selects a word in the path or a value in the query, and an empty uid either shortens
 * the address or empties it. The cases need no login; all input comes in as arguments.
 */
#include "CommunityUrlFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLRankUrlUtilTest = CommunityUrlFixture;

TEST_F(VLRankUrlUtilTest, periodCodesPickTheirWords) {
    auto& util = VLUrlUtilFactory::defaultRankUrlUtil();
    // Codes 1, 2 and 3 mean lastday, lastweek and lastmonth, and others such as 0 or 7 fall back
    // to total; for works, 0 falls back to datatype 99. Where the uid is a query parameter, an
    // empty one just drops it. Where it is part of the path, as in week-5.htm, nothing valid is
    // left without it and the result is an empty string.
    expectAll({
        {util.buildWealthIndexURLString(), pay() + "/ranking/wealth/index.htm?state=4"},
        {util.buildPointIndexURLString(), pay() + "/ranking/point/index.htm?state=4"},
        {util.buildWealthSecondLevelURLString("5", 1), pay() + "/ranking/wealth/lastday.htm?uid=5"},
        {util.buildWealthSecondLevelURLString("5", 2), pay() + "/ranking/wealth/lastweek.htm?uid=5"},
        {util.buildWealthSecondLevelURLString("5", 3), pay() + "/ranking/wealth/lastmonth.htm?uid=5"},
        {util.buildWealthSecondLevelURLString("5", 7), pay() + "/ranking/wealth/total.htm?uid=5"},
        {util.buildWealthSecondLevelURLString("", 7), pay() + "/ranking/wealth/total.htm"},
        {util.buildPointSecondLevelURLString("5", 2), pay() + "/ranking/point/lastweek.htm?uid=5"},
        {util.buildPointSecondLevelURLString("", 0), pay() + "/ranking/point/total.htm"},
        {util.buildWealthPointURLString("5", 2), pay() + "/ranking/wealthpoint/week-5.htm"},
        {util.buildWealthPointURLString("", 2), ""},
        {util.buildWealthPointValueURLString("5"), pay() + "/acont/wvandpoint-5.htm"},
        {util.buildWealthPointValueURLString(""), ""},
        {util.buildWealthPointValueAndRankURLString("5"), pay() + "/ranking/totalranking/5.htm"},
        {util.buildWealthPointValueAndRankURLString(""), ""},
        {util.buildWorkIndexURLString(), api() + "/RankingWorksOfIndex?state=1"},
        {util.buildWorkSecondLevelURLString(1), api() + "/RankingWorksOfLast?datatype=1"},
        {util.buildWorkSecondLevelURLString(3), api() + "/RankingWorksOfLast?datatype=3"},
        {util.buildWorkSecondLevelURLString(0), api() + "/RankingWorksOfLast?datatype=99"},
    });
}

} // namespace
