/*
 * Checks, without any network, how VLRtmpRoomInfo builds its listen and publish addresses and how
 * its three parse methods fill it from JSON. parseEnterLiveDict reads the nested enter reply and
 * adds its pictures to those already there, parseDict reads a flat notice and replaces them, and
 * parseLiveSigDict leaves singer and pictures alone. The second test runs all three on one object,
 * so each expectation there depends on the calls before it.
 */
#include "ui/live/VLRtmpRoomInfo.h"

#include "base/ServiceProfile.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

VLRtmpRoomInfo describedSinger() {
    VLRtmpRoomInfo info;
    info.url = "U";
    info.tm = 100;
    info.uid = "42";
    info.md5 = "M";
    return info;
}

TEST(VLRtmpRoomInfoTest, listeningAndPublishingAddressesCarryTheSignedQueryForThisUser) {
    auto info = describedSinger();
    // The query's uid is the argument, 7, while the info's own uid, 42, goes out as roomid.
    EXPECT_EQ(info.verStrPublish(false, "7"), "opstr=listen&tm=100&uid=7&roomid=42&Md5=M");
    EXPECT_EQ(info.md5UrlIsPublish(false, "7"), "U?opstr=listen&tm=100&uid=7&roomid=42&Md5=M");
    const std::string page = VLRtmpRoomInfo::pageUrl();
    EXPECT_EQ(page, ServiceProfile::current()->baseUrl("share") + "/liveroom");
    // The parts after the spaces are not query fields: librtmp reads them as options that follow
    // the address.
    EXPECT_EQ(info.md5UrlIsPublish(true, "7"),
              "U?opstr=publish&tm=100&uid=7&roomid=42&Md5=M live=1 swfUrl=" + page + " pageUrl=" + page);
}

TEST(VLRtmpRoomInfoTest, theEnterReplyAppendsPicturesWhileTheTurnNoticeStartsFromNone) {
    // The uid is a number here and is expected back as text. pic1 is left out to show that a gap
    // in the numbering does not end the search for pictures.
    const json micinfo = {{"user", {{"uid", 42}, {"nickname", "n"}}},
                          {"live", {{"url", "rtmp://h/live/room1"}, {"tm", 100}, {"md5", "M"}}},
                          {"pic0", "http%3A%2F%2Fp%2Fa+b.jpg"},
                          {"pic2", "http%3A%2F%2Fp%2Fc.jpg"}};
    VLRtmpRoomInfo info;
    info.parseEnterLiveDict(micinfo);
    // The same reply is parsed a second time on purpose: its two pictures are appended again and
    // make four, while the other fields just keep their values.
    info.parseEnterLiveDict(micinfo);
    EXPECT_EQ(info.uid, "42");
    EXPECT_EQ(info.url, "rtmp://h/live/room1");
    // True although the reply has no op field.
    EXPECT_TRUE(info.isPublish);
    EXPECT_EQ(info.tm, 100);
    EXPECT_EQ(info.md5, "M");
    EXPECT_EQ(info.picList, (std::vector<std::string>{"http://p/a b.jpg", "http://p/c.jpg",
                                                      "http://p/a b.jpg", "http://p/c.jpg"}));

    // tm comes as text this time and must still give the number 200.
    info.parseDict({{"uid", "9000000001"},
                    {"url", "rtmp://h/live/room2"},
                    {"op", "publish"},
                    {"tm", "200"},
                    {"md5", "N"},
                    {"pic1", ""},
                    {"pic3", "http%3A%2F%2Fp%2Fd.jpg"},
                    {"pic4", "%E4%BD%A0"}});
    EXPECT_EQ(info.uid, "9000000001");
    EXPECT_TRUE(info.isPublish);
    EXPECT_EQ(info.tm, 200);
    // The four earlier pictures are gone and the empty pic1 adds none, which leaves pic3 and pic4.
    EXPECT_EQ(info.picList, (std::vector<std::string>{"http://p/d.jpg", "你"}));

    info.parseLiveSigDict({{"url", "rtmp://h/live/room3"}, {"op", "listen"}, {"tm", 300}, {"md5", "O"}});
    EXPECT_EQ(info.uid, "9000000001") << "the signature reply keeps the singer";
    EXPECT_EQ(info.url, "rtmp://h/live/room3");
    EXPECT_FALSE(info.isPublish);
    EXPECT_EQ(info.picList.size(), 2u) << "and the pictures";
}

TEST(VLRtmpRoomInfoTest, enterRepliesOfEveryShapeLeaveWhatTheyDoNotDescribe) {
    struct Case {
        const char* what;
        json micinfo;
        std::string uid, url;
        size_t pictures;
    };
    // The last three columns are the state expected from a start of uid "5", url "old" and no
    // pictures. A numeric url is taken as the text "12", and an escape that gives invalid UTF-8
    // adds no picture.
    const Case cases[] = {
        {"nobody sings", json::object(), "5", "old", 0},
        {"not an object", json::array({1, 2}), "5", "old", 0},
        {"a text", "micinfo", "5", "old", 0},
        {"without user", {{"live", {{"url", "rtmp://a"}}}}, "5", "rtmp://a", 0},
        {"without live", {{"user", {{"uid", 8}}}, {"pic0", "x"}}, "8", "old", 1},
        {"user of the wrong type", {{"user", "8"}, {"live", json::object()}}, "5", "old", 0},
        {"live of the wrong type", {{"user", {{"uid", "8"}}}, {"live", 3}}, "8", "old", 0},
        {"fields of the wrong type",
         {{"live", {{"url", 12}, {"tm", "x"}, {"md5", json::array()}}}, {"pic0", 3}, {"pic1", nullptr}},
         "5",
         "12",
         1},
        {"pictures that are not UTF-8", {{"pic0", "%FF%FE"}, {"pic1", "ok"}}, "5", "old", 1},
    };
    for (const auto& c : cases) {
        VLRtmpRoomInfo info;
        // Starting from set values shows a field that was wrongly cleared as well as one that was
        // wrongly filled.
        info.uid = "5";
        info.url = "old";
        info.parseEnterLiveDict(c.micinfo);
        EXPECT_EQ(info.uid, c.uid) << c.what;
        EXPECT_EQ(info.url, c.url) << c.what;
        EXPECT_EQ(info.picList.size(), c.pictures) << c.what;
    }
}

} // namespace
