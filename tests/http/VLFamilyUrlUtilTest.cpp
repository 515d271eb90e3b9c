/*
 * Compares the addresses that VLFamilyUrlUtil builds with texts written out in full, so the order,
 * presence and escaping of parameters all count. The expected hosts come from VLBaseUrlUtil and
 * the salts from the current ServiceProfile, so the literals cover only paths and queries. Keys
 * are recomputed here with OpenSSL instead of with the code under test. Test mode is state shared
 * through VLBaseUrlUtil, so the test that switches it on has to switch it off again before another
 * one runs.
 */
#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"
#include "http/urlutil/VLFamilyUrlUtil.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>

namespace {

// MD5 through OpenSSL, as upper-case hex: the server side's view of a key.
std::string opensslMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EVP_Digest reports the digest length through size: 16 bytes for MD5, which the loop turns
    // into 32 characters.
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    // Room for two hex digits and the terminating zero that snprintf writes.
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        // The zero padding matters: byte 0x0A must become "0A", since a bare "A" would shorten the
        // key.
        std::snprintf(two, sizeof two, "%02X", digest[i]);
        hex += two;
    }
    return hex;
}

// Reads the salt from the same profile that is current while the test runs, so a change of profile
// needs no change in the expected keys.
std::string salt(const char* name) {
    return ServiceProfile::current()->constant(name);
}

// GoogleTest builds a new fixture for each test, so api and pay are copied before the test body
// starts. They keep their values when a body switches test mode later, which the last test uses to
// compare the host before and after.
class VLFamilyUrlUtilTest : public ::testing::Test {
protected:
    const VLFamilyUrlUtil& util = VLFamilyUrlUtil::defaultManager();
    const std::string api = VLBaseUrlUtil::getServiceHostURL();
    const std::string pay = VLBaseUrlUtil::getBeltoPayHostURL();
};

TEST_F(VLFamilyUrlUtilTest, addressesWriteTheirOptionalPiecesByTheRules) {
    // Both texts are stored when the table is initialised, so the builders of all rows run before
    // the first comparison.
    struct Case {
        std::string built, expected;
    };
    // Rows come in pairs that differ in one argument and show when a piece is written. Defaults
    // differ by builder: page 0 becomes 1 in RankingFMHotOfTotal, stays 0 in FMUserInfo, where -1
    // drops it, and is left out of FamilyActEvent. An empty optional text is skipped, but for
    // act=getone an empty id still writes "id=" and only nullopt omits it. The rank builder's
    // result is dereferenced, so its rows may use only kinds that yield an address.
    const Case cases[] = {
        {*util.buildGetFamilyRankUrlStringWithFid(0, 1), api + "/RankingFMHotOfWeek"},
        {*util.buildGetFamilyRankUrlStringWithFid(7, 0), api + "/RankingFMHotOfLastOneDay?mfid=7"},
        {*util.buildGetFamilyRankUrlStringWithFid(7, 2), api + "/RankingFMNewOfHour?mfid=7"},
        {util.buildGetFamilyHotOfTotalStringWithFid(0, 0, 0), api + "/RankingFMHotOfTotal?page=1&pagesize=1"},
        {util.buildGetFamilyHotOfTotalStringWithFid(3, 2, 20), api + "/RankingFMHotOfTotal?page=2&pagesize=20&mfid=3"},
        {util.buildGetFamilyDividendRecordWith("5", "u", "s", 0, 0), api + "/FMFh?uid=u&sid=s&fid=5&page=1&pageSize=20"},
        {util.buildGetFamilyMemeberUlrStringWithFamilyId(5, "u", "s", 0), api + "/FMUserInfo?fid=5&uid=u&sid=s&page=0&pagesize=20"},
        {util.buildGetFamilyMemeberUlrStringWithFamilyId(5, "", "", -1), api + "/FMUserInfo?fid=5&pagesize=20"},
        {util.buildGetFamilyDynamicUrlStringWithUid("u", "", 0, 0), api + "/FamilyActEvent?act=all&uid=u&pagesize=20"},
        {util.buildGetFamilyDynamicUrlStringWithUid("u", "s", 99, 2), api + "/FamilyActEvent?act=all&uid=u&sid=s&tm=99&page=2&pagesize=20"},
        {util.buildGetFamilyHomeDynamicUrlStringWithUid("u", "s", 5, 0, 2), api + "/FamilyActEvent?act=family&uid=u&sid=s&fid=5&type=2&pagesize=20"},
        {util.buildGetFamilyWorkListUrlStringWithFid(5, 0), api + "/FamilyWork?fid=5&pagesize=20"},
        {util.buildGetFamilyInfoUrlStringWithUid("u", "s", 0), api + "/GetFamilyInfo&uid=u&sid=s"},
        {util.buildGetFamilyInfoUrlStringWithUid("u", "s", 8), api + "/GetFamilyInfo?fid=8&uid=u&sid=s"},
        {util.buildGetOneFamilyHomeDynamicUrlStringWithUid("u", "s", std::string()), api + "/FamilyActEvent?act=getone&uid=u&sid=s&id="},
        {util.buildGetOneFamilyHomeDynamicUrlStringWithUid("u", "s", std::nullopt), api + "/FamilyActEvent?act=getone&uid=u&sid=s"},
        {util.buildDeleteFamilyHomeDynamicUrlStringWithUid("u", "s", 0), api + "/FamilyActEvent?act=delete&uid=u&sid=s"},
        {util.buildMarkTopFamilyHomeDynamicUrlStringWithUid("u", "s", 4), api + "/FamilyActEvent?act=marktop&uid=u&sid=s&id=4"},
        {util.buildPostFamilyDynamicUrlStringWithUid("u", "s", 5, "", false, 10), api + "/FamilyPost?fid=5&uid=u&sid=s&haspic=0"},
        {util.buildPostFamilyDynamicUrlStringWithUid("u", "s", 5, "hi", true, 2048), api + "/FamilyPost?fid=5&uid=u&sid=s&msg=hi&haspic=1&size=2048"},
        {util.buildPostFamilyDynamicCommentUrlStringWithUid("", "", 3, "", ""), api + "/FmPostComment?act=add&aid=3"},
        {util.buildDeleteFamilyDynamicCommentUrlStringWithUid("u", "s", 3), api + "/FmPostComment?act=delete&id=3&uid=u&sid=s"},
        {util.buildGetCreateFamilyUrlStringWithUid("u", "s", "a&b", "c=d", "", "", "", ""), api + "/CreateFamily?uid=u&sid=s&name=a%26b&badge=c%3Dd"},
        {util.buildGetCreateFamilyUrlStringWithUid("u", "s", "n", "b", "", "Lee", "", "9"), api + "/CreateFamily?uid=u&sid=s&name=n&badge=b&username=Lee&qq=9"},
        {util.buildGetFamilyDividendRemainingUrlStringWith("5", "u", "s"), pay + "/fmacont/canuse-u-s-5.htm"},
        {util.buildGetFamilyDividendUrlStringWith("5", "u", "s", "9", "100", "0"), pay + "/fmacont/fh-u-s-9-100-0.htm"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every row that differs.
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);
    // The rank kinds that give an address are 0, 1 and 2. A kind on either side of that range,
    // such as 3 or -1, gives an empty result, with or without a family id.
    EXPECT_FALSE(util.buildGetFamilyRankUrlStringWithFid(7, 3));
    EXPECT_FALSE(util.buildGetFamilyRankUrlStringWithFid(0, -1));
    // The first argument leaves no trace in this address, so families "1" and "2" get the same
    // text.
    EXPECT_EQ(util.buildGetFamilyDividendUrlStringWith("1", "u", "s", "9", "1", "2"),
              util.buildGetFamilyDividendUrlStringWith("2", "u", "s", "9", "1", "2"));
}

TEST_F(VLFamilyUrlUtilTest, keysAreTheMd5OfSaltAndValuesBeforeEscaping) {
    const std::string tail = "&key=";
    // The hash takes salt, family id, then user id ("42" before "11"), although the address writes
    // uid first. The name is escaped to x%20y and, like intro, stays outside the hash.
    EXPECT_EQ(util.buildGetUpdateFamilyUrlStringWithUid("11", "s", "42", "x y", "i"),
              api + "/UpdateFmInfo?uid=11&sid=s&fid=42&name=x%20y&key=" +
                  opensslMd5(salt("family_update_salt") + "42" + "11") + "&intro=i");
    // Neither the managed user 7 nor the act enters the key, so "kick" could be replaced by
    // another act with the key unchanged.
    EXPECT_EQ(util.buildGetManageFamilyUrlStringWithAct("kick", "11", "s", 42, 7),
              api + "/ManageFm?uid=11&sid=s&fid=42&manageUid=7&key=" +
                  opensslMd5(salt("family_manage_salt") + "42" + "11") + "&act=kick");
    // One key serves both builders below: they call the same OutFm path with the same values and
    // differ only in parameter order, uid first or fid first.
    const std::string leave = opensslMd5(salt("family_leave_salt") + "42" + "11");
    EXPECT_EQ(util.buildGetOutFmUrlStringWithUid("11", "s", "42"), api + "/OutFm?uid=11&sid=s&fid=42&key=" + leave);
    EXPECT_EQ(util.buildCancelApplyFamilyUrlStringWithUid("11", "s", 42),
              api + "/OutFm?fid=42&uid=11&sid=s&key=" + leave);
    // This key ends with the session "s", not with the user id "11" as the keys above do.
    EXPECT_EQ(util.buildGetFamilyLeaderTransferUrlStringWith("42", "11", "s", "9", "A&B", "1+2", "3", "r#1"),
              api + "/FmTransfer?fid=42&uid=11&sid=s&toUid=9&name=A%26B&phone=1%2B2&qq=3&reason=r%231&key=" +
                  opensslMd5(salt("family_transfer_salt") + "42" + "s"));
    // Here the key is made of user id and session, and the family id is left out of it.
    EXPECT_EQ(util.buildGetFamilyGroupSendingUrlStringWith("42", "11", "s", "hi all"),
              api + "/FamilyGroupMessage?fid=42&uid=11&sid=s&key=" +
                  opensslMd5(salt("family_group_message_salt") + "11" + "s") + "&message=hi%20all");
    // With an empty salt both sides would hash the same shorter text and the comparisons above
    // would still pass, so presence is checked separately.
    for (const char* name : {"family_update_salt", "family_manage_salt", "family_leave_salt",
                             "family_transfer_salt", "family_group_message_salt"})
        EXPECT_FALSE(salt(name).empty()) << name;
}

TEST_F(VLFamilyUrlUtilTest, freeTextsArriveAsOneValue) {
    // Holds the characters that would end or split a query value (& = #), a plus and a space,
    // which query decoders may confuse, and one character outside ASCII.
    const std::string text = "a&b=c#d+e 中";
    const std::string escaped = stringEncode(text);
    EXPECT_EQ(util.buildGetSearchFamilyUrlStringWithKeyWord(text), api + "/SearchFm?value=" + escaped);
    EXPECT_EQ(util.buildGetCheckFamilyNameBadgeUrlStringWithBadgeName(text, "1"),
              api + "/CheckFmNameBadge?value=" + escaped + "&type=1");
    // The text is passed twice because content and tid are escaped separately.
    EXPECT_EQ(util.buildPostFamilyDynamicCommentUrlStringWithUid("u", "s", 3, text, text),
              api + "/FmPostComment?act=add&aid=3&uid=u&sid=s&content=" + escaped + "&tid=" + escaped);
    // Without a picture the size is not written; haspic=0 closes the address.
    EXPECT_EQ(util.buildPostFamilyDynamicUrlStringWithUid("u", "s", 5, text, false, 0),
              api + "/FamilyPost?fid=5&uid=u&sid=s&msg=" + escaped + "&haspic=0");
    // The expected addresses use stringEncode themselves, so this round trip is what shows that
    // the escaping loses nothing.
    EXPECT_EQ(stringDecode(escaped), text);
}

TEST_F(VLFamilyUrlUtilTest, testModeMovesTheAddressesToTheTestHosts) {
    // The checks that follow are EXPECT, not ASSERT, so a mismatch still reaches the line that
    // switches test mode off.
    VLBaseUrlUtil::setInTestMode(true);
    EXPECT_EQ(util.buildGetFamilyRankUrlString(), VLBaseUrlUtil::getServiceHostURL() + "/RankingFMOfIndex");
    // Guards the check above: if the host did not change, that comparison would hold without
    // proving a move.
    EXPECT_NE(VLBaseUrlUtil::getServiceHostURL(), api);
    EXPECT_EQ(util.buildGetFamilyDividendRemainingUrlStringWith("5", "u", "s"),
              VLBaseUrlUtil::getBeltoPayHostURL() + "/fmacont/canuse-u-s-5.htm");
    VLBaseUrlUtil::setInTestMode(false);
}

} // namespace
