/*
 * Checks the addresses built for live rooms: the order of their arguments, their escaping and
 * their token. A token is a digest over a time mark, the call's arguments, the device id and a
 * constant, and the mark joins the seconds since 2001 with a counter that rises with every token.
 * The clock is fixed for the tests, but the counter belongs to the process and carries on from one
 * test to the next, so only differences between counts are compared, except in a process of its
 * own.
 */
#include "base/ServiceProfile.h"
#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/category/NSStringExtended.h"
#include "http/urlutil/VLLiveRoomUrlUtil.h"
#include "platform/foundation/NSDate.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A wall-clock time with a fraction, and its whole seconds after 2001-01-01 UTC.
constexpr double kNow = 1797156000.75;
// 2001-01-01 UTC is 978307200 in Unix time, and 1797156000.75 less that is 818848800.75, whose
// fraction is dropped. Both constants must be changed together.
constexpr const char* kSeconds = "818848800";

class VLLiveRoomUrlUtilTest : public ::testing::Test {
protected:
    void SetUp() override { NSDate::setNowSourceForTesting([] { return kNow; }); }
    // The clock source and the test mode are shared by the process, so both are put back for later
    // tests.
    void TearDown() override {
        NSDate::setNowSourceForTesting({});
        VLBaseUrlUtil::setInTestMode(false);
    }

    // "&token=<digest>&tm=<tm>" split off an address.
    static std::pair<std::string, std::string> tokenOf(const std::string& url) {
        // Takes everything after "&tm=" as the mark, so that field must be the last one. The
        // offsets 7 and 4 are the lengths of "&token=" and "&tm=". If either is absent, both
        // strings come back empty.
        auto token = url.find("&token=");
        auto tm = url.find("&tm=", token);
        if (token == std::string::npos || tm == std::string::npos)
            return {};
        return {url.substr(token + 7, tm - token - 7), url.substr(tm + 4)};
    }

    const VLLiveRoomUrlUtil& util = VLLiveRoomUrlUtil::defaultManager();
};

TEST_F(VLLiveRoomUrlUtilTest, referenceSecondsCountFrom2001) {
    EXPECT_EQ(std::to_string(VLLiveRoomUrlUtil::referenceSeconds()), kSeconds);
}

// Exits 0 when the first token made in this process carries counter 1.
void exitWithFirstTokenCheck() {
    // Sets the clock itself and always ends the process, so it may run only inside EXPECT_EXIT.
    // The expected mark is the seconds followed directly by the counter, "8188488001".
    NSDate::setNowSourceForTesting([] { return kNow; });
    const std::string url = VLLiveRoomUrlUtil::defaultManager().buildEnterRoomUrlWithUID("1", "s", "9");
    const std::string tm = url.substr(url.find("&tm=") + 4);
    std::exit(tm == std::string(kSeconds) + "1" ? 0 : 1);
}

TEST_F(VLLiveRoomUrlUtilTest, firstTokenOfARunUsesCounterOne) {
    // A fresh process, so that no earlier token raised the counter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program again for this statement. A plain fork would
    // inherit the counter as earlier tests had left it.
    EXPECT_EXIT(exitWithFirstTokenCheck(), ::testing::ExitedWithCode(0), "");
}

TEST_F(VLLiveRoomUrlUtilTest, tokensOfOneSecondDifferAndTheServerCanRecomputeThem) {
    const std::string device = VLKeyChainItemWrapper::deviceUUID();
    const std::string constant = ServiceProfile::current()->constant("live_room_constant");
    ASSERT_EQ(constant.size(), 25u);
    // Both calls have the same arguments and the same second, so only the counter can make their
    // digests differ.
    auto first = tokenOf(util.buildEnterRoomUrlWithUID("1001", "sess", "77"));
    auto second = tokenOf(util.buildEnterRoomUrlWithUID("1001", "sess", "77"));
    ASSERT_EQ(first.second.rfind(kSeconds, 0), 0u);
    ASSERT_EQ(second.second.rfind(kSeconds, 0), 0u);
    // The mark has no separator, so the counter is what remains after the length of the known
    // seconds.
    const long long firstCount = std::stoll(first.second.substr(std::string(kSeconds).size()));
    const long long secondCount = std::stoll(second.second.substr(std::string(kSeconds).size()));
    EXPECT_EQ(secondCount, firstCount + 1);
    EXPECT_NE(first.first, second.first);
    for (const auto& [digest, tm] : {first, second})
        EXPECT_EQ(digest, md5HexDigest(tm + "1001" + device + "sess" + "77" + constant));
}

TEST_F(VLLiveRoomUrlUtilTest, commandsCarryTheirArgumentsInTheirOrder) {
    const std::string base = util.getPreHostUrl();
    EXPECT_EQ(base, VLBaseUrlUtil::getLiveRoomHostURL() + "/zvsinger.s?src=lyrano_ip&ver=" +
                        NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("") +
                        "&mac=" + VLKeyChainItemWrapper::deviceUUID());
    // Cuts off the token, which changes with each call and could not be written into a fixed
    // expectation. An address without one comes through whole.
    auto unsigned_ = [](const std::string& url) { return url.substr(0, url.find("&token=")); };
    struct Case {
        std::string built, expected;
    };
    // Some arguments do not appear as passed. Page -1 and size -5 become 0 and 20, and an empty
    // user and session are left out. A time of 3 is sent as 180 when room details are changed, but
    // 30 stays 30 when the time is synchronised. The flag false gives optype 2 for managers and
    // muting, but 1 for favourites. The 123 in the mic list call is not sent at all.
    const Case cases[] = {
        {util.buildGetRecommondRoomListUrl(), base + "&cmd=getrcmroomlist"},
        {util.buildSearchRoomUrlWithUID("u", "s", "k", -1, -5), base + "&cmd=searchroom&uid=u&sid=s&smsg=k&pn=0&sn=20"},
        {util.buildGetTopRoomListUrlWithUID("", ""), base + "&cmd=gettoproomlist"},
        {util.buildGetTopRoomListUrlWithUID("u", "s"), base + "&cmd=gettoproomlist&uid=u&sid=s"},
        {unsigned_(util.buildChangeRoomInfoUrlWithUID("u", "s", "9", "n", "m", "l", 3)),
         base + "&cmd=updateroominfo&rid=9&uid=u&sid=s&name=n&logo=l&msg=m&mictime=180"},
        {unsigned_(util.buildChangeRoomManagerUrlWithUID("u", "s", "9", "t", true)),
         base + "&cmd=oproomuserrole&uid=u&sid=s&rid=9&tid=t&optype=1&role=40"},
        {unsigned_(util.buildChangeRoomManagerUrlWithUID("u", "s", "9", "t", false)),
         base + "&cmd=oproomuserrole&uid=u&sid=s&rid=9&tid=t&optype=2&role=40"},
        {unsigned_(util.buildMuteUrlWithUID("u", "s", "9", "t", false)),
         base + "&cmd=oproomuserchat&uid=u&sid=s&rid=9&tid=t&optype=2"},
        {unsigned_(util.buildGetOpFavRoomUrlWithUID("u", "s", "9", false)),
         base + "&cmd=opfavroom&uid=u&sid=s&optype=1&rid=9"},
        {unsigned_(util.buildUpdateMicListWithUID("u", "s", "t", "9", 4, 123, 2)),
         base + "&cmd=updatemiclist&uid=u&sid=s&rid=9&tid=t&optype=2&idx=4"},
        {unsigned_(util.buildOpMicWithUID("u", "s", "9", "55", "a b", 4, 1)),
         base + "&cmd=opmic&uid=u&sid=s&rid=9&songid=55&songname=a%20b&optype=1&idx=4"},
        {unsigned_(util.buildKickOutOfMicUrlWithUID("u", "s", "9", "t", 1)),
         base + "&cmd=kickmic&uid=u&sid=s&tid=t&rid=9"},
        {unsigned_(util.buildGetLiveSigWithUID("u", "s", "9", "t", 1)),
         base + "&cmd=getlivesig&uid=u&sid=s&rid=9&tid=t&optype=2"},
        {unsigned_(util.buildSyncMicTimeWithUID("u", "s", "9", 30, 1)),
         base + "&cmd=syncmictime&uid=u&sid=s&rid=9&mictime=30"},
        {util.buildGetAnonyUserInfoUrl(), base + "&cmd=getanonyuser"},
        {util.buildGetUploadPicWithUID("u", "s"),
         VLBaseUrlUtil::getServiceHostURL() + "/UploadPic?uid=u&sid=s&key=" +
             md5HexDigest(ServiceProfile::current()->constant("picture_key_prefix") + "us")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST_F(VLLiveRoomUrlUtilTest, freeTextsArriveAsOneValueAndTestModeMovesTheHost) {
    // Contains the characters that would end or split a value in an address, or turn into a space,
    // together with a Chinese one.
    const std::string text = "a&b=c#d+e 中";
    const std::string escaped = stringEncode(text);
    auto url = util.buildChangeRoomInfoUrlWithUID("u", "s", "9", text, text, text, 1);
    // Including the neighbouring field names proves that nothing of the text spilled over into
    // another field.
    EXPECT_NE(url.find("&name=" + escaped + "&logo=" + escaped + "&msg=" + escaped + "&mictime=60"),
              std::string::npos);
    EXPECT_NE(util.buildSearchRoomUrlWithUID("u", "s", text, 0, 20).find("&smsg=" + escaped + "&"),
              std::string::npos);
    EXPECT_NE(util.buildCreateRoomUrlWithUID("u", "s", text, "l").find("&name=" + escaped + "&logo=l"),
              std::string::npos);
    // The same util object must follow the switch at once, so the host is looked up for each
    // address and not remembered.
    VLBaseUrlUtil::setInTestMode(true);
    EXPECT_EQ(util.getPreHostUrl().rfind(ServiceProfile::current()->baseUrl("live_room_test"), 0), 0u);
}

} // namespace
