/*
 * Checks the addresses of the square builder twice, first as a guest and then logged in. Some
 * builders take the uid and sid as arguments, while the location ones pick them up from the login
 * state at the moment of the call. The guest list must therefore be built and compared before
 * logIn runs.
 */
#include "CommunityUrlFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLSquareUrlUtilTest = CommunityUrlFixture;

TEST_F(VLSquareUrlUtilTest, guestAndLoggedInForms) {
    auto& util = VLUrlUtilFactory::defaultSquareUrlUtil();
    // The friends list treats a uid without a sid as a guest, and the guest form puts timeline
    // before gender while the logged-in form has them the other way round. Pages below 1 are
    // raised to 1, so 0 and -3 both ask for page 1 while 4 stays. The two-argument location call
    // reports a position with act=locate, and unlike the list calls it keeps uid and sid as empty
    // parameters for a guest.
    expectAll({
        {util.buildGetIndexWorksURLString(), api() + "/IndexWorks"},
        {util.buildGetIndexWorksXKRec(), api() + "/IndexWorksXk"},
        {util.buildGetIndexWorksFm(), api() + "/IndexWorksFm"},
        {util.buildGetIndexWorksHot(), api() + "/IndexWorksHot"},
        {util.buildGetIndexWorksNewWithPage(1, 100), api() + "/IndexWorksNew?page=1&pagesize=100"},
        {util.buildGetIndexWorksOfNew(), api() + "/IndexWorksOfNew"},
        {util.buildGetSquareWorkListWithRegionID(11, 5),
         api() + "/IndexWorksOfNewByRegion?regionid=11&type=5"},
        {util.buildGetFriendsDynamicURLString("", "", 2),
         api() + "/ActEvent?act=list&timeline=20141231&gender=2"},
        {util.buildGetFriendsDynamicURLString("7", "", 2),
         api() + "/ActEvent?act=list&timeline=20141231&gender=2"},
        {util.buildGetFriendsDynamicURLString("7", "s", 2),
         api() + "/ActEvent?uid=7&sid=s&act=list&gender=2&timeline=20141231"},
        {util.buildDeleteDynamicURLString("7", "s", "3"), api() + "/ActEvent?uid=7&sid=s&act=del&id=3"},
        {util.buildDeleteDynamicURLString("7", "s", ""), ""},
        {util.buildGetUserLbsURLStringWithLatitude(31.5, 121.25, 0, 1),
         api() + "/UserLbs?lat=31.500000&lon=121.250000&act=list&page=1"},
        {util.buildGetWorkLbsURLStringWithLatitude(31.5, 121.25, -3, 2),
         api() + "/WorkLbs?lat=31.500000&lon=121.250000&act=list&page=1"},
        {util.buildGetWorkLbsURLStringWithLatitude(31.5, 121.25, 4, 2),
         api() + "/WorkLbs?lat=31.500000&lon=121.250000&act=list&page=4"},
        {util.buildGetUserLbsURLStringWithLatitude(1, 2),
         api() + "/UserLbs?uid=&sid=&lat=1.000000&lon=2.000000&act=locate"},
        {util.buildGetSuperStarListURLString(), pay() + "/ranking/superstar/1/100.htm"},
    });
    // The same arguments now give addresses with uid and sid in front of the position, while the
    // superstar list stays as it was.
    logIn("7", "s");
    expectAll({
        {util.buildGetUserLbsURLStringWithLatitude(31.5, 121.25, 0, 1),
         api() + "/UserLbs?uid=7&sid=s&lat=31.500000&lon=121.250000&act=list&page=1"},
        {util.buildGetWorkLbsURLStringWithLatitude(31.5, 121.25, 2, 1),
         api() + "/WorkLbs?uid=7&sid=s&lat=31.500000&lon=121.250000&act=list&page=2"},
        {util.buildGetUserLbsURLStringWithLatitude(1, 2),
         api() + "/UserLbs?uid=7&sid=s&lat=1.000000&lon=2.000000&act=locate"},
        {util.buildGetSuperStarListURLString(), pay() + "/ranking/superstar/1/100.htm"},
    });
}

} // namespace
