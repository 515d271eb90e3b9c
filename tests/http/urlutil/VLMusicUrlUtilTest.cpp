/*
 * Checks the two kinds of address the music builder makes. Song-server addresses carry an
 * enciphered query, so the test deciphers it with the development profile and compares the plain
 * text; the others are compared as they stand. Hosts are read from the current service profile,
 * which keeps the expectations independent of a particular host. The version, the bundle data and
 * the login are process-wide state, so they are set before each test and cleared after it.
 */
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/account/LoginManager.h"
#include "devservice/server/DevProfile.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/SongQuery.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

namespace {

class VLMusicUrlUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The version has to be in the bundle dictionary before Init runs on the next line.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        LoginManager::defaultManager().resetForTesting();
    }

    VLMusicUrlUtil& util() { return VLUrlUtilFactory::defaultMusicUrlUtil(); }
    std::string api() { return ServiceProfile::current()->baseUrl("api") + "/nvl/mobile"; }
    std::string space() {
        return ServiceProfile::current()->baseUrl("space") + "/vl/lyrano/s.list?hasmkvlrc=1";
    }

    // The plain query the song server reads out of an address, without the
    // identification the song-server builder appends to every query.
    std::string songQuery(const std::string& url) {
        // Problems are returned as text, not asserted, so the caller's comparison fails and prints
        // the offending address.
        std::string prefix = ServiceProfile::current()->baseUrl("song_server") + "/melno.s?f=zuvo&q=";
        if (url.rfind(prefix, 0) != 0)
            return "not a song-server address: " + url;
        std::string error;
        auto profile = devservice::DevProfile::load(devservice::LocalStandIn::bundledProfilePath(), &error);
        auto plain = devservice::SongQuery::decipher(url.substr(prefix.size()), *profile);
        // The tail must match in this exact order of user, prod and source. Once it is cut off, a
        // query such as type=catalog&id=17 is left, free of values that vary by device.
        std::string tail = std::string("&user=") + GetDeviceUUIDString() +
                           "&prod=" + GetClientVersionString() + "&source=" + GetSourceString();
        if (!plain || !plain->ends_with(tail))
            return "undecipherable: " + url;
        return plain->substr(0, plain->size() - tail.size());
    }
};

TEST_F(VLMusicUrlUtilTest, songServerQueriesDecipherToTheirPlainForms) {
    struct Case {
        std::string url, query;
    };
    // The two song list builders must give the same query for the same arguments. Page numbers
    // pass through unchanged, search words are percent-encoded ("a&b" becomes a%26b), and the flag
    // of the accompaniment call turns into ktype 1 for true and 2 for false.
    const Case cases[] = {
        {util().buildRankListURLString("17"), "type=catalog&id=17"},
        {util().buildGetBangSongListURLString(12, 0, 20), "type=subcatalog&id=12&digest=0&pn=0&rn=20&sig=0"},
        {util().buildGetCategorySongListURLString(12, 0, 20),
         "type=subcatalog&id=12&digest=0&pn=0&rn=20&sig=0"},
        {util().buildGetCategoryListURLString(), "type=catalog&id=4"},
        {util().buildGetSingerListURLString(3), "type=subcatalog&id=3&digest=1"},
        {util().buildGetArtistSongListURLString(901, 2, 20), "type=artist_music&id=901&pn=2&rn=20"},
        {util().buildGetSearchTipListURLString("月 亮"),
         "type=tips&word=%E6%9C%88%20%E4%BA%AE&encoding=utf8"},
        {util().buildGetSearchSongListURLString("a&b", 1, 20), "filt=0&type=music&all=a%26b&pn=1&rn=20"},
        {util().buildSongAccompanimentURLString(1001, true),
         "type=convert_url&network=&format=mp3&mode=&rid=1001&ktype=1"},
        {util().buildSongAccompanimentURLString(1001, false),
         "type=convert_url&network=&format=mp3&mode=&rid=1001&ktype=2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(songQuery(c.url), c.query);
}

TEST_F(VLMusicUrlUtilTest, plainAddressesFollowTheirForms) {
    auto& login = LoginManager::defaultManager().loginDataInfo();
    // The location builder takes no identity, so its uid=77 and sid=s1 come from this login.
    login.uid = "77";
    login.sid = "s1";
    struct Case {
        std::string built, expected;
    };
    // Several rules meet here. Focus pages count from 1 but are sent from 0: pages 0 and 1 both
    // give pn=0, and 2 gives pn=1. The recommended music page is sent as it is. An empty letter
    // leaves out prefix, and the category stays unencoded. Coordinates are dropped when both are
    // nearly zero, as with -0.00009 and 0.00009, but 0.0002 with 0 sends both, written with six
    // decimals.
    const Case cases[] = {
        {util().buildRankListURLString(), api() + "/GetBillBoardList"},
        {util().buildRankListURLString(""), ""},
        {util().buildGetHotArtistListURLString(0), ""},
        {util().buildGetHotArtistListURLString(12),
         space() + "&stype=artistlist&category=QUANBU_ARTIST&order=hot&pn=0&rn=12&r=20140801"},
        {util().buildGetHotArtistPicURLStringWithComponment(""), ""},
        {util().buildGetHotArtistPicURLStringWithComponment("a.jpg"),
         VLMusicUrlUtil::hotArtistPictureFolder() + "a.jpg"},
        {util().buildLanguageClassifyURLString("粤语", "", 20, 0),
         space() + "&stype=songlist&category=粤语&r=20140730&order=hot&rn=20&pn=0"},
        {util().buildLanguageClassifyURLString("en", "B", 20, 3),
         space() + "&stype=songlist&category=en&r=20140730&prefix=B&order=hot&rn=20&pn=3"},
        {util().buildGetFocusURLString(true, 0, 20), api() + "/GetFocus?pn=0&ps=20&itemKey=zuk.homepage_pic"},
        {util().buildGetFocusURLString(false, 1, 20), api() + "/GetFocus?pn=0&ps=20&itemKey=zuk.ktvpic"},
        {util().buildGetFocusURLString(false, 2, 20), api() + "/GetFocus?pn=1&ps=20&itemKey=zuk.ktvpic"},
        {util().buildGetRecMusicURLString(0, 20), api() + "/GetRecMusic?pn=0&ps=20"},
        {util().buildGetOpusWithSongID(1001), api() + "/TopWork?rid=1001"},
        {util().buildUploadOpusLocation(0.00005, 0, "w1"), api() + "/WorkLbs?uid=77&sid=s1&act=locate&id=w1"},
        {util().buildUploadOpusLocation(-0.00009, 0.00009, "w1"),
         api() + "/WorkLbs?uid=77&sid=s1&act=locate&id=w1"},
        {util().buildUploadOpusLocation(0.0002, 0, "w1"),
         api() + "/WorkLbs?uid=77&sid=s1&act=locate&lat=0.000200&lon=0.000000&id=w1"},
        {util().buildUploadOpusLocation(31.2304, 121.4737, "w1"),
         api() + "/WorkLbs?uid=77&sid=s1&act=locate&lat=31.230400&lon=121.473700&id=w1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

} // namespace
