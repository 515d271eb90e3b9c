/*
 * Pins the exact text of the addresses that VLOtherUrlUtil builds: path, parameter order, escaping
 * and keys. The expected strings are put together from the hosts and constants of the current
 * ServiceProfile, so the literals here hold just the paths and parameters. The builders also read
 * process-wide state, namely the bundle dictionary, the login data and the screen, which the
 * fixture and the tests set and TearDown puts back. A last case outside the fixture checks how a
 * date becomes milliseconds.
 */
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/account/LoginManager.h"
#include "base/base64/VLBase64.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIScreen.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

namespace {

class VLOtherUrlUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dictionary goes in before Init, so the version and channel are already there when
        // the app info is set up. The version 3.3.4 comes back as ver=3.3.4 in the upload
        // addresses.
        NSBundle::setInfoDictionaryForTesting(
            nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}, {"Channel Name", "App Store"}});
        CAppInfo::Instance().Init();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        // These are singletons, so without the reset user 77 or the doubled screen scale of the
        // artist picture test would leak into later tests of the same process.
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        LoginManager::defaultManager().resetForTesting();
        UIScreen::mainScreen().resetProfile();
    }

    VLOtherUrlUtil& util() { return VLUrlUtilFactory::defaultOtherUrlUtil(); }
    std::string base(const char* role) { return ServiceProfile::current()->baseUrl(role); }
    std::string constant(const char* name) { return ServiceProfile::current()->constant(name); }
    std::string api() { return base("api") + "/nvl/mobile"; }
    std::string pay() { return base("pay") + "/beltopay"; }
};

TEST_F(VLOtherUrlUtilTest, requestAddressesCarryTheirKeys) {
    // Both red packet addresses share this key: uid 77 and sid s1 run together without a
    // separator, then the salt.
    std::string reward = md5HexDigest("77s1" + constant("reward_salt"));
    // The tid w9 stands between the sid and the salt. Type and sort travel in the query but take
    // no part in the digest.
    std::string report = md5HexDigest("77s1"
                                      "w9" +
                                      constant("report_salt"));
    // Digested from the raw id with its space, although the address carries it as c%201; digesting
    // the escaped form would give another key.
    std::string errorLog = md5HexDigest("c 1" + constant("error_log_salt"));
    struct Case {
        std::string built, expected;
    };
    // Share targets 0 to 4 each pick a source word, and an unlisted one such as 7 leaves the
    // source empty but keeps the parameter. The defeat point address adds uid and sid as a pair:
    // if either is empty, both are left out.
    const Case cases[] = {
        {util().buildLoadImageURLStringWithType(2), api() + "/GetLoadImg?type=2"},
        {util().buildRadomWork(), api() + "/getRadomWork"},
        {util().buildGetShareDocURLString(), api() + "/getBeltoCopy?type=1"},
        {util().buildCheckNewYearRewardURLString("77", "s1"),
         pay() + "/redpack/iscj-77-s1-" + reward + ".htm"},
        {util().buildGetRedEnvelopes("77", "s1"), pay() + "/redpack/cj-77-s1-" + reward + ".htm"},
        {util().buildFeedBackNewWithUID("77", "s1", "w9", 3, 1),
         api() + "/FeedBackNew?uid=77&sid=s1&tid=w9&type=3&sort=1&key=" + report},
        {util().buildFeedBackURLString(), base("feedback") + "/ur/reflect/addInfo"},
        {util().buildErrorLogFeedBackWithCId("c 1", 1500, "http://p/a?b=1", "fail"),
         pay() + "/pay/upcid.htm?cid=c%201&time=1500&posturl=http%3A%2F%2Fp%2Fa%3Fb%3D1&status=fail&key=" +
             errorLog},
        {util().buildGetShareURLString(42, 0), base("share") + "/play/42?source=WXSceneSession"},
        {util().buildGetShareURLString(42, 1), base("share") + "/play/42?source=WXSceneTimeline"},
        {util().buildGetShareURLString(42, 2), base("share") + "/play/42?source=sinaweibo"},
        {util().buildGetShareURLString(42, 3), base("share") + "/play/42?source=qqzone"},
        {util().buildGetShareURLString(42, 4), base("share") + "/play/42?source=qq"},
        {util().buildGetShareURLString(42, 7), base("share") + "/play/42?source="},
        {util().buildDefeatPointURLString(5, 88, "77", "s1"),
         base("user_percent") + "/zuk/mobile/UserPercent?rid=5&score=88&uid=77&sid=s1"},
        {util().buildDefeatPointURLString(5, 88, "77", ""),
         base("user_percent") + "/zuk/mobile/UserPercent?rid=5&score=88"},
        {util().buildDefeatPointURLString(5, 88, "", "s1"),
         base("user_percent") + "/zuk/mobile/UserPercent?rid=5&score=88"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST_F(VLOtherUrlUtilTest, uploadAddressKeepsItsOrderAndEscapesOnlyTheTexts) {
    // With no parameters at all the result is an empty string, not an address full of
    // placeholders.
    EXPECT_EQ(util().buildUploadOpusURLString({}), "");
    // The output order is fixed by the builder, which also puts in src before score and ver before
    // bid. Escaping is per value: the ampersand in A&B becomes %26, so it can't start a new
    // parameter.
    VLUploadParameters full = {
        {"type", "audio"},    {"rid", "1001"},  {"step", "2"},         {"title", "我的 歌"}, {"kid", "5566"},
        {"artist", "A&B"},    {"userid", "77"}, {"intro", "hi there"}, {"sid", "s1"},        {"size", "2048"},
        {"mediaType", "aac"}, {"score", "90"},  {"bid", "0"}};
    EXPECT_EQ(util().buildUploadOpusURLString(full),
              api() + "/UploadWork?type=audio&rid=1001&step=2&title=%E6%88%91%E7%9A%84%20%E6%AD%8C&kid=5566"
                      "&artist=A%26B&userid=77&intro=hi%20there&sid=s1&size=2048&mediaType=aac&src=belto_ios"
                      "&score=90&ver=3.3.4&bid=0");
    // A missing kid is empty; every other missing value prints as a missing object.
    EXPECT_EQ(util().buildUploadOpusURLString({{"type", "video"}}),
              api() + "/UploadWork?type=video&rid=(null)&step=(null)&title=(null)&kid=&artist=(null)"
                      "&userid=(null)&intro=(null)&sid=(null)&size=(null)&mediaType=(null)&src=belto_ios"
                      "&score=(null)&ver=3.3.4&bid=(null)");
}

TEST_F(VLOtherUrlUtilTest, configurationQueryCarriesThePlainLengthAndTheKeyedBase64) {
    struct Case {
        const char* channel;
        const char* word;
    };
    // The channel is swapped without another Init, so the expected word follows the dictionary as
    // it stands when the address is built. App Store gives appstore, and qudao-7 gives qudao
    // without its number.
    for (const auto& c : {Case{"App Store", "_appstore,"}, Case{"qudao-7", "_qudao,"}}) {
        NSBundle::setInfoDictionaryForTesting(
            nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}, {"Channel Name", c.channel}});
        std::string plain =
            std::string(GetDeviceUUIDString()) + ";" + GetClientVersionString() + c.word + GetSourceString();
        std::string url = util().buildGetConfigInfoURLString();
        // The number after m= is the byte length of the text before encoding. The prefix must
        // match before it is cut off below, since substr throws when its start lies past the end.
        std::string prefix = base("config") + "/uc/s?m=" + std::to_string(plain.size()) + ";";
        ASSERT_EQ(url.substr(0, prefix.size()), prefix) << c.channel;
        std::string encoded = url.substr(prefix.size());
        // A different size shows that the number in the address can't be the length of the encoded
        // part. Decoding with the profile's key must then give the text back byte for byte.
        EXPECT_NE(encoded.size(), plain.size());
        EXPECT_EQ(VLBase64::Base64Decode(encoded, constant("config_key")), plain);
    }
}

TEST_F(VLOtherUrlUtilTest, artistPicturesAskForTheScreenInPixels) {
    // A reference into the singleton, so the two assignments log the user in for the builder. The
    // sid shows up in the address as openudid.
    auto& login = LoginManager::defaultManager().loginDataInfo();
    login.uid = "77";
    login.sid = "s1";
    // Points times scale gives pixels: 375 x 2 = 750 and 667 x 2 = 1334, printed with six
    // decimals.
    UIScreen::mainScreen().setProfile(platform::DeviceProfile{{375, 667}, 2});
    EXPECT_EQ(util().buildArtistInfoURLString("王 菲", 1001),
              base("artist_picture") + "/pic.web?user=77&devm=" + GetMacIdString() +
                  "&openudid=s1&uuid=" + GetDeviceUUIDString() + "&prod=" + GetClientVersionString() +
                  "&corp=lyrano&source=ios&type=big_artist_pic&pictype=url&content=list"
                  "&name=%E7%8E%8B%20%E8%8F%B2&width=750.000000&height=1334.000000&rid=1001");
}

TEST(VLHTTPOtherModelTime, isWholeMillisecondsSince1970) {
    // 1.5 seconds give 1500. The second date lies 12.5 milliseconds past a whole second and gives
    // 12, so the half is not rounded up.
    EXPECT_EQ(VLHTTPOtherModel::millisecondsSince1970(NSDate::dateWithTimeIntervalSince1970(1.5)), 1500);
    EXPECT_EQ(VLHTTPOtherModel::millisecondsSince1970(NSDate::dateWithTimeIntervalSince1970(1765000000.0125)),
              1765000000012);
}

} // namespace
