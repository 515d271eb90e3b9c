/*
 * Checks how works are read from three kinds of input: a single work reply, an entry on a family
 * home page, and short list entries. The work reply is accepted only with status 200 and may also
 * arrive as JSON text, where unreadable text is logged and gives nothing. The other two need no
 * status. The formats use different keys, decode text differently and do not agree on how video is
 * marked, so each has its own expectations. Tests change fresh copies of a complete sample reply.
 */
#include "base/model/OpusInfo.h"

#include "base/Tools/VLLog.h"
#include "base/model/OpusBaseInfo.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// A complete, acceptable reply, with numbers mixed as text and as JSON numbers. The picture list
// holds two usable elements and two that must be skipped: a plain text and an object without a
// path.
json workReply() {
    return {
        {"status", "200"},
        {"kid", "123"},
        {"uid", 456},
        {"title", "%E4%B8%AD+b"},
        {"intro", "i%2Bj"},
        {"tm", "1400000000"},
        {"url", "http%3A%2F%2Fm%2F1.m4a"},
        {"rid", "77"},
        {"piclist", json::array({{{"path", "p%201"}}, "not an object", {{"nopath", 1}}, {{"path", "p2"}}})},
        {"playCnt", "5"},
        {"giftCnt", 6},
        {"commCnt", "7"},
        {"transCnt", 8},
        {"uname", "u+n"},
        {"hotlevel", "3"},
        {"userpic", "up"},
        {"artist", "ar"},
        {"type", "1"},
        {"fid", "99"},
        {"fbadge", "%E5%AE%B6"}};
}

} // namespace

TEST(OpusInfo, workReplyAcceptsOnlyStatus200) {
    struct {
        const char* label;
        json status;
        bool accepted;
    } cases[] = {{"200 as text", "200", true},
                 {"200 as number", 200, true},
                 {"0", 0, false},
                 {"201", 201, false},
                 {"missing", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        json reply = workReply();
        // JSON null in the table means the key is removed, which must be refused just like a wrong
        // status.
        if (c.status.is_null())
            reply.erase("status");
        else
            reply["status"] = c.status;
        EXPECT_EQ(OpusInfo::opusInfoWithDictionary(reply) != nullptr, c.accepted);
    }
    EXPECT_FALSE(OpusInfo::opusInfoWithDictionary(json::object()));
}

TEST(OpusInfo, workReplyFillsDecodedFieldsAndSkipsOddPictures) {
    auto opus = OpusInfo::opusInfoWithDictionary(workReply());
    ASSERT_TRUE(opus);
    EXPECT_EQ(opus->kid, 123);
    EXPECT_EQ(opus->uid, 456);
    EXPECT_EQ(opus->title, "中 b");
    // The escaped plus becomes a real plus and is not turned into a space by a second pass.
    EXPECT_EQ(opus->intro, "i+j");
    EXPECT_EQ(opus->tm, 1400000000);
    EXPECT_EQ(opus->url, "http://m/1.m4a");
    EXPECT_EQ(opus->rid, 77);
    // Skipped elements leave no blanks, so the first usable picture comes first.
    EXPECT_EQ(opus->piclist, (std::vector<std::string>{"p 1", "p2"}));
    EXPECT_EQ(opus->playCnt, 5);
    EXPECT_EQ(opus->giftCnt, 6);
    EXPECT_EQ(opus->commCnt, 7);
    EXPECT_EQ(opus->transCnt, 8);
    EXPECT_EQ(opus->uname, "u n");
    EXPECT_EQ(opus->hotlevel, 3);
    EXPECT_EQ(opus->artist, "ar");
    EXPECT_EQ(opus->fid, 99);
    EXPECT_EQ(opus->fbadge, "家");
    // The reply's 200 only decides whether it is accepted; it is not copied into the work's own
    // status.
    EXPECT_EQ(opus->status, 0);
    EXPECT_EQ(opus->firstOpusCover(), "p 1");
}

TEST(OpusInfo, typeZeroIsVideoOtherTypesAudioAndNoTypeLeavesTheFlag) {
    // Zero marks video, as a number or as text. The last case has no type and ends false only
    // because a new work starts that way.
    struct {
        json type;
        bool isVideo;
    } cases[] = {{0, true}, {"0", true}, {1, false}, {"1", false}, {nullptr, false}};
    for (const auto& c : cases) {
        json reply = workReply();
        if (c.type.is_null())
            reply.erase("type");
        else
            reply["type"] = c.type;
        EXPECT_EQ(OpusInfo::opusInfoWithDictionary(reply)->isVideo, c.isVideo) << c.type;
    }
    // Parsing into an existing work shows the difference between "set to false" and "left alone":
    // without a type the flag stays true.
    OpusInfo video;
    video.isVideo = true;
    json untyped = workReply();
    untyped.erase("type");
    ASSERT_TRUE(video.parseWithDictionary(untyped));
    EXPECT_TRUE(video.isVideo);
}

TEST(OpusInfo, unreadableTextIsLoggedOnce) {
    VLLog::resetForTesting();
    VLLog::setShouldWriteLog(true);
    EXPECT_FALSE(OpusInfo::opusInfoWithJSONString("{\"status\":"));
    // Switched off before the file is read, so the setting does not carry over into other tests.
    VLLog::setShouldWriteLog(false);
    VLLog::resetForTesting();
    std::string log = db_test::readBytes(VLLog::getLogFilePath());
    EXPECT_NE(log.find("OpusInfo::parseWithJSONString"), std::string::npos) << log;
    size_t first = log.find("数据异常，无法解析");
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes one byte after the first hit, so a second copy of the message anywhere
    // later in the log fails the test.
    EXPECT_EQ(log.find("数据异常，无法解析", first + 1), std::string::npos);
}

TEST(OpusInfo, jsonTextIsParsedAndBadTextGivesNothing) {
    auto opus = OpusInfo::opusInfoWithJSONString(workReply().dump());
    ASSERT_TRUE(opus);
    EXPECT_EQ(opus->kid, 123);
    // Each text is cut short or not JSON at all; even the one with status 200 lacks its closing
    // brace and is refused.
    for (const char* text : {"", "{", "not json", "{\"status\":200", "[1,2"})
        EXPECT_FALSE(OpusInfo::opusInfoWithJSONString(text)) << text;
    // This text is valid JSON, so it is the status that turns it down.
    EXPECT_FALSE(OpusInfo::opusInfoWithJSONString("{\"status\":0}"));
}

// The sample has both pictures and a userpic; with the list removed the cover falls back to "up".
TEST(OpusInfo, coverIsTheFirstPictureElseTheOwnersPicture) {
    json reply = workReply();
    reply.erase("piclist");
    auto opus = OpusInfo::opusInfoWithDictionary(reply);
    EXPECT_TRUE(opus->piclist.empty());
    EXPECT_EQ(opus->firstOpusCover(), "up");
}

TEST(OpusInfo, familyHomeEntriesNeedNoStatusAndKeepAnEmptyPictureOut) {
    // The keys differ from the work reply: "id" becomes kid, the single "workPic" becomes a
    // one-element list, and the counts come from "play", "gift", "comment" and "trans".
    json entry = {{"uid", "1"},    {"userName", "a+b"}, {"userPic", "up%2F1"}, {"workPic", "wp"},
                  {"id", "2"},     {"title", "t"},      {"intro", "i"},        {"play", "3"},
                  {"gift", 4},     {"comment", "5"},    {"trans", 6},          {"tm", "7"},
                  {"status", "8"}, {"type", 0},         {"url", "u"}};
    auto opus = OpusInfo::opusInfoInFamilyHomeWithDictionary(entry);
    EXPECT_EQ(opus->uid, 1);
    EXPECT_EQ(opus->uname, "a b");
    EXPECT_EQ(opus->userpic, "up/1");
    EXPECT_EQ(opus->piclist, std::vector<std::string>{"wp"});
    EXPECT_EQ(opus->kid, 2);
    EXPECT_EQ(opus->playCnt, 3);
    EXPECT_EQ(opus->giftCnt, 4);
    EXPECT_EQ(opus->commCnt, 5);
    EXPECT_EQ(opus->transCnt, 6);
    EXPECT_EQ(opus->tm, 7);
    // Here status is an ordinary field that is stored, not a condition for accepting the entry.
    EXPECT_EQ(opus->status, 8);
    // Type 0 does not mark video in this format, although it does in a work reply, and the url is
    // not read either.
    EXPECT_FALSE(opus->isVideo);
    EXPECT_FALSE(opus->url);

    // An empty picture must stay out of the list; if it were added, it would become the cover in
    // place of the owner's picture.
    entry["workPic"] = "";
    auto bare = OpusInfo::opusInfoInFamilyHomeWithDictionary(entry);
    EXPECT_TRUE(bare->piclist.empty());
    EXPECT_EQ(bare->firstOpusCover(), "up/1");
    // An empty dictionary still gives a work here, whereas the work reply parser returns nothing
    // for it.
    EXPECT_TRUE(OpusInfo::opusInfoInFamilyHomeWithDictionary(json::object()));
}

TEST(OpusBaseInfo, listTimesInMillisecondsAreCutToSeconds) {
    // Only the 13-digit values are divided by 1000: 1400000000123 becomes 1400000000. Values of
    // 10, 12 and 14 digits pass unchanged, so the rule depends on the length and not on the size
    // alone.
    struct {
        json tm;
        int64_t seconds;
    } cases[] = {
        {1400000000123, 1400000000},
        {"1400000000123", 1400000000},
        {1400000000, 1400000000},
        {"1400000000", 1400000000},
        {"140000000012", 140000000012},
        {"14000000001234", 14000000001234},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        json entry = {{"wid", 1}, {"tm", c.tm}};
        EXPECT_EQ(OpusBaseInfo::initWithDic(entry)->tm, c.seconds) << c.tm;
    }
    EXPECT_EQ(OpusBaseInfo::initWithDic({{"wid", 1}})->tm, 0);
}

TEST(OpusBaseInfo, listEntriesKeepTextsAsSentAndReadVoteCntAsGifts) {
    json entry = {{"wid", "10"},  {"uid", 20},         {"wi", "w%20i"},  {"ai", "a"},   {"wn", "t+1"},
                  {"wa", "u"},    {"m", "1"},          {"badge", "b"},   {"tjz", "30"}, {"PlayCnt", "1"},
                  {"VoteCnt", 2}, {"CommentCnt", "3"}, {"TransCnt", "4"}};
    auto opus = OpusBaseInfo::opusBaseWithDic(entry);
    EXPECT_EQ(opus->wid, 10);
    EXPECT_EQ(opus->uid, 20);
    // Unlike the work reply, list entries are not decoded, so the escape and the plus stay as
    // sent.
    EXPECT_EQ(opus->workImageUrl, "w%20i");
    EXPECT_EQ(opus->title, "t+1");
    // In list entries "m" of 1 means video, the reverse of the work reply, where type 1 means
    // audio.
    EXPECT_TRUE(opus->isVideo);
    EXPECT_EQ(opus->tjz, 30);
    EXPECT_EQ(opus->playCnt, 1);
    EXPECT_EQ(opus->giftCnt, 2);
    EXPECT_EQ(opus->commCnt, 3);
    EXPECT_EQ(opus->transCnt, 4);

    auto bare = OpusBaseInfo::initWithDic({{"wid", 1}});
    EXPECT_EQ(bare->playCnt + bare->giftCnt + bare->commCnt + bare->transCnt, 0);
}

TEST(OpusBaseInfo, arraysSkipNonObjectsAndHomePageEntriesReadIdPicAndTitle) {
    // Only the first and last elements are objects; the four between them are dropped and the
    // order is kept.
    json list = json::array({{{"wid", 1}}, 5, "x", nullptr, json::array(), {{"wid", 2}}});
    auto entries = OpusBaseInfo::opusBaseArrayWithArray(list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->wid, 1);
    EXPECT_EQ(entries[1]->wid, 2);
    EXPECT_TRUE(OpusBaseInfo::opusBaseArrayWithArray(json::object()).empty());
    EXPECT_TRUE(OpusBaseInfo::opusBaseArrayWithArray(json()).empty());

    auto home = OpusBaseInfo::initWithOpusDic({{"id", "9"}, {"pic", "p"}, {"title", "t"}, {"uid", 4}});
    EXPECT_EQ(home->wid, 9);
    EXPECT_EQ(home->workImageUrl, "p");
    EXPECT_EQ(home->title, "t");
    // This constructor does not read "uid", so the 4 is ignored and the field stays zero.
    EXPECT_EQ(home->uid, 0);
}
