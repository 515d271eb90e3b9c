/*
 * Checks the addresses for followers, followed users and fan rankings, each against its full
 * expected text. An empty user id gives an empty string for the two lists.
 */
#include "CommunityUrlFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLFansAndPayattUrlUtilTest = CommunityUrlFixture;

TEST_F(VLFansAndPayattUrlUtilTest, followAddressesAndRankingsOfAnotherUser) {
    auto& util = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    // The weekly and monthly rankings take just the viewed user, 9, and add muid=7 from this
    // login. The follow calls differ in argument order, yet both orders must end as
    // attuid=9&userid=7.
    logIn("7", "s");
    expectAll({
        {util.buildGetFansInfoListURLString("9", 1, 20), api() + "/getfans?userid=9&page=1&pagesize=20"},
        {util.buildGetFansInfoListURLString("", 1, 20), ""},
        {util.buildGetPayAttsInfoListURLString("9", 2, 20), api() + "/getatts?userid=9&page=2&pagesize=20"},
        {util.buildGetPayAttsInfoListURLString("", 2, 20), ""},
        {util.buildCheckPayattExistURLString("7", "s", "9"),
         api() + "/payattisexits?attuid=9&userid=7&sid=s"},
        {util.buildPayattURLString("9", "7", "s"), api() + "/payatt?attuid=9&userid=7&sid=s"},
        {util.buildCancelPayattURLString("9", "7", "s"), api() + "/cancelatt?attuid=9&userid=7&sid=s"},
        {util.buildGetWorkFansRankingURLString("7", 42, 0, 100),
         api() + "/rankingvipfans?userid=7&wid=42&indexstart=0&indexend=100"},
        {util.buildGetRankingFansWeekURLString("9", 0, 5),
         api() + "/rankingfansweek?muid=7&userid=9&page=0&pagesize=5"},
        {util.buildGetRankingFansMonthURLString("9", 1, 20),
         api() + "/rankingfansmonth?muid=7&userid=9&page=1&pagesize=20"},
    });
}

} // namespace
