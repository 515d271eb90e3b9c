/*
 * Checks the addresses of the user builder against their full text, across three hosts: the api,
 * the login host and the account zone. One test covers parameter order and empty input, one the
 * escaping of typed text, and one that test mode leaves the password address alone.
 */
#include "CommunityUrlFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLUserUrlUtilTest = CommunityUrlFixture;

TEST_F(VLUserUrlUtilTest, addressesKeepTheirKeyOrderAndHosts) {
    auto& util = VLUrlUtilFactory::defaultUserUrlUtil();
    const std::string login = util.getBeltoLoginURL();
    const std::string zone = ServiceProfile::current()->baseUrl("account_zone");
    // The order of the arguments is not the order of the parameters: several builders take the sid
    // first but write the uid first, and the address comes after the birthday. An empty search
    // text or an empty uid for the index gives no address, yet an empty follow list still gives
    // one with a bare attuids=. Ids are joined with plain commas. The spelling constellaion is
    // part of the expected address and must match to the letter.
    expectAll({
        {util.buildGetSearchUserURLString("lyra"), api() + "/SearchUserInfo?key=lyra"},
        {util.buildGetSearchUserURLString(""), ""},
        {util.buildHotSearchUserURLString(), api() + "/GetRecUserList"},
        {util.buildBatchFollowURLString("7", "s", {"3", "5", "8"}),
         api() + "/PayAttentionMore?userid=7&sid=s&attuids=3,5,8"},
        {util.buildBatchFollowURLString("7", "s", {}), api() + "/PayAttentionMore?userid=7&sid=s&attuids="},
        {util.buildChangePwdZukURLString("s", "7", "old", "new"),
         zone + "/mlog/ChangePwdZuk?sid=s&uid=7&oldpwd=old&newpwd=new"},
        {util.buildUpdateUserInfoURLString("s", "7", "Ann", 1, "Here", 19900101, "Hi", 4),
         api() +
             "/UpdateUserInfo?uid=7&sid=s&nickName=Ann&gender=1&birthday=19900101&address=Here&signature=Hi"
             "&constellaion=4"},
        {util.buildUpdateHeadPicVlURLString("s", "7"), api() + "/UpdateHeadPicVl?uid=7&sid=s&Comp=1"},
        {util.buildUploadUserPicURLString("7", "s"), api() + "/uploaduserpic?userid=7&sid=s"},
        {util.buildGetUserPicListURLString("9"), api() + "/userpic?uid=9&model=s"},
        {util.buildDeleteUserPicURLString("7", "s", "1,2"), api() + "/deleteuserpic?userid=7&sid=s&ids=1,2"},
        {util.buildGetUserIndexInfo("9"), api() + "/userindexinfo?uid=9"},
        {util.buildGetUserIndexInfo(""), ""},
        {util.buildCheckUserBindPhoneURLString("7", "s"), api() + "/UserBind?type=get&uid=7&sid=s"},
        {util.buildGetUserBindPhoneURLString("7", "s", "13800000000", "1234", "99"),
         api() + "/UserBind?type=set&uid=7&sid=s&phone=13800000000&code=1234&tm=99"},
        {util.buildSendBindSmsURLString("13800000000"), login + "/bind_send_sms.jsp?mobile=13800000000"},
        {util.buildUpdateRegionOfUserURLString("7", "s", 11),
         api() + "/UpdateUserInfoOFRegion?uid=7&sid=s&regionid=11"},
    });
}

TEST_F(VLUserUrlUtilTest, typedTextsAreEscapedWhole) {
    auto& util = VLUrlUtilFactory::defaultUserUrlUtil();
    const std::string t = "a&b=c#d+e 中";
    const std::string e = "a%26b%3Dc%23d%2Be%20%E4%B8%AD";
    const std::string zone = ServiceProfile::current()->baseUrl("account_zone");
    // Names, passwords and signatures may hold any character, and a raw & or = in one would be
    // read as another parameter. Phone, code and tm go through the same escaping.
    expectAll({
        {util.buildGetSearchUserURLString(t), api() + "/SearchUserInfo?key=" + e},
        {util.buildChangePwdZukURLString("s", "7", t, t),
         zone + "/mlog/ChangePwdZuk?sid=s&uid=7&oldpwd=" + e + "&newpwd=" + e},
        {util.buildUpdateUserInfoURLString("s", "7", t, 0, t, 0, t, 0),
         api() + "/UpdateUserInfo?uid=7&sid=s&nickName=" + e + "&gender=0&birthday=0&address=" + e +
             "&signature=" + e + "&constellaion=0"},
        {util.buildGetUserBindPhoneURLString("7", "s", t, t, t),
         api() + "/UserBind?type=set&uid=7&sid=s&phone=" + e + "&code=" + e + "&tm=" + e},
    });
}

TEST_F(VLUserUrlUtilTest, passwordChangeStaysOnTheAccountZoneInTestMode) {
    auto& util = VLUrlUtilFactory::defaultUserUrlUtil();
    std::string before = util.buildChangePwdZukURLString("s", "7", "a", "b");
    // The switch is static and outlives this test, so it is turned off again at the end. The check
    // in between is an EXPECT, which goes on after a mismatch; an ASSERT would return and leave
    // test mode on.
    VLBaseUrlUtil::setInTestMode(true);
    EXPECT_EQ(util.buildChangePwdZukURLString("s", "7", "a", "b"), before);
    VLBaseUrlUtil::setInTestMode(false);
}

} // namespace
