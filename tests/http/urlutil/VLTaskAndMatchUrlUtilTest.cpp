/*
 * Checks the match and task addresses, with their escaping, their empty results and the keys that
 * sign task requests. The expected keys come from the service's own signing code, so client and
 * service must agree on both the text that is digested and the form of the digest.
 */
#include "CommunityUrlFixture.h"

#include "devservice/server/WireSigning.h"
#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

using VLTaskAndMatchUrlUtilTest = CommunityUrlFixture;

// The key as the service computes it, independently of the client's digest.
std::string serviceKey(const std::string& text) {
    return devservice::WireSigning::md5UpperHex(text);
}

TEST_F(VLTaskAndMatchUrlUtilTest, matchAndTaskAddresses) {
    auto& util = VLUrlUtilFactory::defaultMatchAndTaskUrlUtil();
    const std::string t = "a&b=c#d+e 中";
    // Each reserved character, the space and the three UTF-8 bytes of the Chinese character are
    // escaped. Left raw, the & would end the value early and the # would cut off the rest of the
    // query.
    const std::string e = "a%26b%3Dc%23d%2Be%20%E4%B8%AD";
    // A status of -1 means no filter and drops the parameter. The task builders need both uid and
    // sid and return an empty string if either is empty.
    expectAll({
        {util.buildGetGameListURLString(-1), api() + "/GetGameList"},
        {util.buildGetGameListURLString(2), api() + "/GetGameList?status=2"},
        {util.buildGameIsSignUpURLStringWithUid("7", "s", "3"),
         api() + "/matchSign?uid=7&sid=s&bid=3&act=check"},
        {util.buildGameSignUpURLStringWithUid("7", "s", "3", t, t),
         api() + "/matchSign?uid=7&sid=s&act=sign&bid=3&name=" + e + "&tel=" + e},
        {util.buildGetTaskListURLString("7", "s", 1), api() + "/GetTaskList?uid=7&sid=s&pn=1&ps=50"},
        {util.buildGetTaskListURLString("", "s", 1), ""},
        {util.buildCompleteTaskURLString("7", "", 12), ""},
        {util.buildCompleteGetCoinURLString("", "s", 12), ""},
    });
}

TEST_F(VLTaskAndMatchUrlUtilTest, taskKeysAreTheMd5OfUidSaltSidAndTask) {
    auto& util = VLUrlUtilFactory::defaultMatchAndTaskUrlUtil();
    const std::string completeSalt = ServiceProfile::current()->constant("task_complete_salt");
    const std::string coinSalt = ServiceProfile::current()->constant("task_coin_salt");
    // Checks the salts' lengths first, so a profile with a cut or padded salt fails here rather
    // than as a puzzling key mismatch.
    ASSERT_EQ(completeSalt.size(), 11u);
    ASSERT_EQ(coinSalt.size(), 15u);
    expectAll({
        {util.buildCompleteTaskURLString("7", "s", 12),
         api() + "/CompleteTask?uid=7&sid=s&tid=12&key=" + serviceKey("7" + completeSalt + "s12")},
        {util.buildCompleteGetCoinURLString("7", "s", 12),
         api() + "/CompleteGetCoin?uid=7&sid=s&tid=12&key=" + serviceKey("7" + coinSalt + "s12")},
    });
    // The 36 characters after the api base reach up to the = before the digest, past tid=12 or
    // tid=13. The remainders can thus differ only in the key, which shows that the task id is part
    // of it.
    EXPECT_NE(util.buildCompleteTaskURLString("7", "s", 13).substr(api().size() + 36),
              util.buildCompleteTaskURLString("7", "s", 12).substr(api().size() + 36));
}

} // namespace
