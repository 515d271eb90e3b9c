/*
 * Feeds malformed JSON to the model parsers and checks what each makes of it. A table of probes
 * pairs each parser with a small dictionary, one integer field and one text field, and the first
 * three tests walk that table, so an entry added there is covered by all three. The tests that
 * override a key work on a copy of the probe's dictionary, because the table is built once and
 * shared. The last test covers percent-decoded fields of a feed item by themselves.
 */
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/SongInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLSuperStarInfo.h"
#include "base/model/VLWorkNearbyInfo.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// One parser seen through one integer field and one text field.
struct Probe {
    const char* label;
    // Must be enough for the parser to yield a record. With a null record the integer reader gives
    // 0, so the wrong values would seem to pass; only the "42abc" check would then fail.
    json base;
    // The key in the JSON, which may differ from the member it fills: "play" fills playCnt and
    // "RANK_NAME" fills richLevel.
    const char* integerKey;
    std::function<int64_t(const json&)> readInteger;
    const char* textKey;
    // An empty optional means no text and differs from an empty string; the tests expect the first
    // for containers and the second for null.
    std::function<std::optional<std::string>(const json&)> readText;
};

// Turns a parser and a pointer to member into a reader for one field. Record is deduced from both
// arguments and must agree, so a member inherited from a base class would not compile here.
template <class Record, class Field>
std::function<Field(const json&)> field(std::shared_ptr<Record> (*make)(const json&), Field Record::*member) {
    // Captures two plain pointers by value, so the reader can outlive this call.
    return [make, member](const json& dic) {
        auto record = make(dic);
        // A parser that refuses its input counts the same as one that returns a record with
        // defaults: 0 for an integer, an empty optional for text.
        return record ? (*record).*member : Field{};
    };
}

const std::vector<Probe>& probes() {
    // The inner double braces matter: nlohmann reads a list of pairs that start with a string as
    // an object, so {{"name", "n"}} becomes {"name": "n"}. One class may appear several times,
    // since each of its parsers reads its own keys.
    static const std::vector<Probe> all = {
        {"song",
         {{"name", "n"}},
         "duration",
         field(SongInfo::songInfoWithDic, &SongInfo::duration),
         "name",
         field(SongInfo::songInfoWithDic, &SongInfo::name)},
        {"search song",
         {{"SONGNAME", "n"}},
         "DURATION",
         field(SongInfo::songInfoForSearchWithDic, &SongInfo::duration),
         "ARTIST",
         field(SongInfo::songInfoForSearchWithDic, &SongInfo::artist)},
        {"work",
         {{"status", 200}},
         "playCnt",
         field(OpusInfo::opusInfoWithDictionary, &OpusInfo::playCnt),
         "title",
         field(OpusInfo::opusInfoWithDictionary, &OpusInfo::title)},
        {"family work",
         {{"id", 1}},
         "play",
         field(OpusInfo::opusInfoInFamilyHomeWithDictionary, &OpusInfo::playCnt),
         "title",
         field(OpusInfo::opusInfoInFamilyHomeWithDictionary, &OpusInfo::title)},
        {"list work",
         {{"wid", 1}},
         "tjz",
         field(OpusBaseInfo::initWithDic, &OpusBaseInfo::tjz),
         "wn",
         field(OpusBaseInfo::initWithDic, &OpusBaseInfo::title)},
        {"home work",
         {{"id", 1}},
         "id",
         field(OpusBaseInfo::initWithOpusDic, &OpusBaseInfo::wid),
         "title",
         field(OpusBaseInfo::initWithOpusDic, &OpusBaseInfo::title)},
        {"nearby work",
         {{"wid", 1}},
         "play",
         field(VLWorkNearbyInfo::initWithDict, &VLWorkNearbyInfo::play),
         "wname",
         field(VLWorkNearbyInfo::initWithDict, &VLWorkNearbyInfo::wname)},
        {"nearby user",
         {{"uid", 1}},
         "distance",
         field(VLPeopleNearbyInfo::initWithDict, &VLPeopleNearbyInfo::distance),
         "nick",
         field(VLPeopleNearbyInfo::initWithDict, &VLPeopleNearbyInfo::nick)},
        {"super star",
         {{"uid", 1}},
         "fans",
         field(VLSuperStarInfo::initWithDict, &VLSuperStarInfo::fansCount),
         "FM_BADGE",
         field(VLSuperStarInfo::initWithDict, &VLSuperStarInfo::fmBadge)},
        {"feed item",
         {{"id", 1}},
         "tm",
         field(FriendsDynamicInfo::parseInfoWithDict, &FriendsDynamicInfo::tm),
         "intro",
         field(FriendsDynamicInfo::parseInfoWithDict, &FriendsDynamicInfo::intro)},
        {"fans user",
         {{"uid", 1}},
         "RANK_NAME",
         field(UserInfo::parseWithFansDictionary, &UserInfo::richLevel),
         "USER_NAME",
         field(UserInfo::parseWithFansDictionary, &UserInfo::nickName)},
        {"index user",
         {{"id", 1}},
         "fanscot",
         field(UserInfo::parseWithUserDictionary, &UserInfo::fans),
         "signature",
         field(UserInfo::parseWithUserDictionary, &UserInfo::signature)},
        {"search user",
         {{"uid", 1}},
         "fans",
         field(UserInfo::parseWithSearchDictionary, &UserInfo::fans),
         "address",
         field(UserInfo::parseWithSearchDictionary, &UserInfo::address)},
        {"member",
         {{"uid", 1}},
         "pm",
         field(UserInfo::parseWithFamilyMemeberDictionary, &UserInfo::richRank),
         "USER_NAME",
         field(UserInfo::parseWithFamilyMemeberDictionary, &UserInfo::name)},
        {"rank entry",
         {{"id", 1}},
         "num",
         field(ListInfo::rankListInfoWithDic, &ListInfo::num),
         "desc",
         field(ListInfo::rankListInfoWithDic, &ListInfo::detail)},
        {"hot singer",
         {{"id", 1}},
         "song_num",
         field(ListInfo::singerTypeListInfoWithDic, &ListInfo::digest),
         "hot",
         field(ListInfo::singerTypeListInfoWithDic, &ListInfo::detail)},
        {"wealth row",
         {{"SORT", 1}},
         "USER_ID",
         field(ListInfo::wealthListInfoWithDic, &ListInfo::digest),
         "RANK_NAME",
         field(ListInfo::wealthListInfoWithDic, &ListInfo::detail)},
        {"match",
         {{"text", "t"}},
         "status",
         field(ListInfo::gameListInfoWithDic, &ListInfo::digest),
         "link",
         field(ListInfo::gameListInfoWithDic, &ListInfo::detail)},
        {"family rank",
         {{"uid", 1}},
         "phtotal",
         field(VLMoreRankInfo::moreRankInfoWithDic, &VLMoreRankInfo::phtotal),
         "uname",
         field(VLMoreRankInfo::moreRankInfoWithDic, &VLMoreRankInfo::uname)},
    };
    return all;
}

} // namespace

TEST(WrongKinds, integerFieldsReadZeroForValuesThatAreNoNumber) {
    const json wrong[] = {nullptr, json::object({{"a", 1}}), json::array({1, 2}), "abc", ""};
    for (const auto& probe : probes()) {
        for (const json& value : wrong) {
            // A failed expectation doesn't end the loop, so the trace has to tell which parser and
            // which value failed.
            SCOPED_TRACE(std::string(probe.label) + " " + value.dump());
            json dic = probe.base;
            dic[probe.integerKey] = value;
            EXPECT_EQ(probe.readInteger(dic), 0);
        }
        json numeric = probe.base;
        // Leading digits count and the rest is dropped. A result of 42 also proves that the key
        // reaches the field, so the zeros above come from the values.
        numeric[probe.integerKey] = "42abc";
        EXPECT_EQ(probe.readInteger(numeric), 42) << probe.label;
    }
}

TEST(WrongKinds, textFieldsTakeNumbersAsDecimalTextAndNothingFromContainers) {
    for (const auto& probe : probes()) {
        SCOPED_TRACE(probe.label);
        // One copy serves the whole sequence, as each assignment replaces the value before it.
        json dic = probe.base;
        dic[probe.textKey] = 35;
        EXPECT_EQ(probe.readText(dic), "35");
        dic[probe.textKey] = -7;
        EXPECT_EQ(probe.readText(dic), "-7");
        dic[probe.textKey] = json::object({{"a", 1}});
        // A container must not arrive as its dumped JSON text.
        EXPECT_FALSE(probe.readText(dic));
        dic[probe.textKey] = json::array({"a"});
        EXPECT_FALSE(probe.readText(dic));
        dic[probe.textKey] = nullptr;
        // Null gives a present but empty text; an empty optional would compare unequal to "".
        EXPECT_EQ(probe.readText(dic), "");
    }
}

TEST(WrongKinds, nonObjectsWhereADictionaryIsExpectedReadAsEmpty) {
    const json notObjects[] = {nullptr, "text", 12, json::array({{{"id", 1}}}), true};
    for (const json& value : notObjects) {
        SCOPED_TRACE(value.dump());
        for (const auto& probe : probes()) {
            // The value itself takes the dictionary's place here, without the probe's base.
            EXPECT_EQ(probe.readInteger(value), 0) << probe.label;
            EXPECT_FALSE(probe.readText(value)) << probe.label;
        }
        // The item stays a proper dictionary with an id, so the record must exist and only the
        // fields drawn from its nested parts fall back to defaults.
        json item = {{"id", 1}, {"work", value}, {"user", value}, {"other", value}};
        auto feed = FriendsDynamicInfo::parseInfoWithDict(item);
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->wid, 0);
        EXPECT_FALSE(feed->name);
        EXPECT_EQ(feed->uid, 0);
        EXPECT_FALSE(feed->nick);
        EXPECT_EQ(feed->ouid, 0);

        // An unusable entry is skipped without ending the list: the valid one behind it still
        // gives "p".
        json work = {{"status", 200}, {"piclist", json::array({value, {{"path", "p"}}})}};
        EXPECT_EQ(OpusInfo::opusInfoWithDictionary(work)->piclist, std::vector<std::string>{"p"});
        // The array among the values is a real list, but its entry has no "path", so it adds
        // nothing either.
        work["piclist"] = value;
        EXPECT_TRUE(OpusInfo::opusInfoWithDictionary(work)->piclist.empty());
    }
}

TEST(WrongKinds, brokenEscapesGiveNoTextInDecodedFields) {
    // "%zz" has no hex digits. "%E4%B8" has, but E4 opens a three-byte UTF-8 sequence and only two
    // bytes follow. "%21" is a proper "!".
    json item = {{"id", 1}, {"intro", "%zz"}, {"comment", "%E4%B8"}, {"work", {{"name", "ok%21"}}}};
    auto feed = FriendsDynamicInfo::parseInfoWithDict(item);
    EXPECT_FALSE(feed->intro);
    EXPECT_FALSE(feed->comment);
    // The broken fields leave their neighbours alone.
    EXPECT_EQ(feed->name, "ok!");
}
