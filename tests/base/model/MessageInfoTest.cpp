/*
 * Checks how chat messages, conversations and notices are read from dictionaries. Ids become
 * decimal text whatever kind they were sent as, texts are URL-decoded, and times are kept to the
 * fraction in messages but cut to whole seconds in notices. A conversation takes the current time
 * as its last date, so its test replaces the clock. In notices one key may fill several fields.
 */
#include "base/model/MessageInfo.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/SessionInfo.h"
#include "platform/foundation/NSDate.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(ChatMessageInfo, receivedMessageHasDecimalIdsPast32Bits) {
    // 3000000000 is above the largest signed 32-bit value, 2147483647. 4294967301 is 2^32 + 5, so
    // cutting it to 32 bits would give the same "5" as the second case.
    const struct {
        json id;
        const char* text;
    } cases[] = {{15, "15"},
                 {5, "5"},
                 {3000000000LL, "3000000000"},
                 {"3000000001", "3000000001"},
                 {4294967301LL, "4294967301"},
                 {nullptr, "0"}};
    for (const auto& c : cases) {
        json dic = {{"uid", 1001}};
        // The null case leaves the key out entirely; the id must then read "0" and not be absent.
        if (!c.id.is_null())
            dic["id"] = c.id;
        auto message = ChatMessageInfo::initWithDictionary(dic);
        EXPECT_EQ(message->messageID, c.text);
        EXPECT_EQ(message->uid, "1001");
    }
}

TEST(ChatMessageInfo, receivedMessageDecodesItsTextAndKeepsAFractionalTime) {
    auto message = ChatMessageInfo::initWithDictionary(
        {{"id", 1}, {"uid", 2}, {"content", "a+b%20c%41%25"}, {"tm", "1400000000.25"}});
    // The plus and %20 both become spaces, %41 becomes A and %25 becomes a percent sign.
    EXPECT_EQ(message->content, "a b cA%");
    // A quarter second is exact in binary, so the fraction is lost only if the parser drops it.
    EXPECT_DOUBLE_EQ(*message->dateTime, 1400000000.25);
    EXPECT_EQ(message->msgStatus, VLChatMessageStatusReceived);
    EXPECT_EQ(message->msgType, 0);
    EXPECT_TRUE(message->isOutgoing);
}

TEST(SessionInfo, conversationIsTheElementsOnlyEntry) {
    // Fixes the current time, which the parser uses for lastDate, so the value can be compared
    // exactly.
    NSDate::setNowSourceForTesting([] { return 1700000000.0; });
    auto session = SessionInfo::initWithDictionary({{"1001", {{"nick", "n%21"}, {"pic", "p+q"}}}});
    // Removed right after parsing and before the first assertion, which could leave the test early
    // with the fixed clock still in place.
    NSDate::setNowSourceForTesting({});
    ASSERT_TRUE(session);
    // The id is the key of the entry itself, not a value inside it.
    EXPECT_EQ(session->sessionID, "1001");
    EXPECT_EQ(session->senderNickname, "n!");
    EXPECT_EQ(session->senderAvatarUrl, "p q");
    EXPECT_EQ(session->unreadCount, 0);
    EXPECT_EQ(session->lastMessage, "");
    EXPECT_DOUBLE_EQ(*session->lastDate, 1700000000.0);

    // A conversation needs an object with exactly one entry: none, two, or another kind of value
    // gives no session.
    const json notOne[] = {
        json::object(), {{"1", json::object()}, {"2", json::object()}}, json::array({1}), "x", nullptr};
    for (const json& element : notOne)
        EXPECT_FALSE(SessionInfo::initWithDictionary(element)) << element.dump();
    // The entry's value may be of the wrong kind: the session is still made from its key, only
    // without a nickname.
    auto bare = SessionInfo::initWithDictionary({{"5", "text"}});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->senderNickname);
}

TEST(MessageInfo, noticeSharesKeysAmongItsFields) {
    auto notice = MessageInfo::initWithDictionary({{"type", 2},
                                                   {"num", 3},
                                                   {"uid", 3000000000LL},
                                                   {"tm", 1400000000.75},
                                                   {"avatar", "a%21"},
                                                   {"nick", "n+x"},
                                                   {"url", "u%21"},
                                                   {"content", "c"},
                                                   {"sourceId", 4},
                                                   {"wname", "w"},
                                                   {"gname", "g"},
                                                   {"fqc", 5},
                                                   {"fbk", 6},
                                                   {"level", 7},
                                                   {"fid", 8},
                                                   {"fname", "f%21"},
                                                   {"reason", "r"},
                                                   {"transtype", 2},
                                                   {"mtype", 100}});
    // The one "type" of 2 fills three fields, and "num" fills both gnum and fnum, so a change to
    // either key affects all of them.
    EXPECT_EQ(notice->commentType, 2);
    EXPECT_EQ(notice->gradeType, 2);
    EXPECT_EQ(notice->ftype, 2);
    EXPECT_EQ(notice->gnum, 3);
    EXPECT_EQ(notice->fnum, 3);
    EXPECT_EQ(notice->uid, "3000000000");
    EXPECT_EQ(notice->tm, 1400000000);
    // The date follows the already cut time, so 1400000000.75 gives 1400000000.0 here, unlike the
    // chat message, which keeps its fraction.
    EXPECT_DOUBLE_EQ(*notice->date, 1400000000.0);
    EXPECT_EQ(notice->avatarUrl, "a!");
    EXPECT_EQ(notice->nickname, "n x");
    EXPECT_EQ(notice->url, "u!");
    EXPECT_EQ(notice->fname, "f!");
    EXPECT_EQ(notice->ftranstype, 2);
    EXPECT_EQ(notice->mtype, 100);
    // Neither "type" 2 nor "mtype" 100 reaches this field.
    EXPECT_EQ(notice->messageType, 0);
    EXPECT_FALSE(notice->isRead);
}

// A missing "wid" and a "wid" of 0 both let "id" take over: with id 77 either gives "77", while
// wid 55 wins over it. With neither key the text is "0".
TEST(MessageInfo, workFallsBackToIdOnlyWhenWidIsZero) {
    const struct {
        json dic;
        const char* wid;
    } cases[] = {{{{"id", 77}}, "77"},
                 {{{"wid", 0}, {"id", 77}}, "77"},
                 {{{"wid", 55}, {"id", 77}}, "55"},
                 {json::object(), "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageInfo::initWithDictionary(c.dic)->wid, c.wid) << c.dic.dump();
}
