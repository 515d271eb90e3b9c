/*
 * Feeds chat room messages, as JSON, to the record that describes them and checks the kind and
 * fields that result. Classifying a message and building a record from it are separate steps that
 * can give different kinds, so both are checked side by side. Later tests call the constructors
 * for single commands directly, then cover the ordering weight, copying of user data and changes
 * to the stored texts.
 */
#include "base/VLChatMsgInfo.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

// The routing fields sit under "resp" and the text beside it. The default sender is an ordinary
// user, so a line with t "0" made here is not taken for a system message.
Json chatLine(const char* t, const char* c, const char* msg, const char* from = "3001") {
    return {{"resp", {{"t", t}, {"f", from}, {"n", "Ann"}, {"c", c}}}, {"msg", msg}};
}

// Has the fixed system sender and no name "n"; the command and its arguments travel in "CDATA" in
// place of a text.
Json systemLine(const char* t, const char* c, Json cdata) {
    return {{"resp", {{"t", t}, {"f", "899999991"}, {"c", c}}}, {"CDATA", std::move(cdata)}};
}

TEST(VLChatMsgInfoTest, elementsAreClassifiedAndBuiltByTheirChannelAndCommand) {
    struct Case {
        const char* what;
        Json element;
        // What parseTypeWithDict returns, which looks at the message without making a record.
        int64_t classified;
        // The type of the record from initWithDict. On channel "2" it is 5 whatever the command,
        // so notifymicon is classified as 19 and notifyupmicon as 12, yet both are built as 5.
        // Several system commands, such as gifts and roles, are classified but built as 0.
        int64_t built;
        const char* content;
        const char* uid;
        const char* nickName;
    };
    // On channel "1" the part before the first bar is the addressee: "#" means everybody (3), and
    // "123_Ann|hi" gives uid 123, name Ann and text "hi" (4). In "77|a_b|c" only the first bar
    // splits, so the underscore behind it makes no name. Without a bar the line is classified as 4
    // but built as 5. A role message is classified by "type", and when that key is missing the
    // result is 10, whatever "role" says.
    const Case cases[] = {
        {"to everybody", chatLine("1", "100", "#|hello"), 3, 3, "hello", "", ""},
        {"to one user", chatLine("1", "100", "123_Ann|hi"), 4, 4, "hi", "123", "Ann"},
        {"without a bar", chatLine("1", "100", "hello"), 4, 5, "hello", "", ""},
        {"an addressee without a name", chatLine("1", "100", "77|a_b|c"), 4, 4, "a_b|c", "77", ""},
        {"private", chatLine("2", "5", "psst"), 5, 5, "psst", "", ""},
        {"private from the system, publish now", systemLine("2", "5", {{"cmd", "notifymicon"}, {"uid", "9"}}),
         19, 5, "", "", ""},
        {"new singer", systemLine("0", "100", {{"cmd", "notifymicon"}}), 20, 0, "", "", ""},
        {"gift", systemLine("0", "100", {{"cmd", "notifygift"}}), 22, 0, "", "", ""},
        {"gift total", systemLine("0", "100", {{"cmd", "notifytotalgift"}}), 23, 0, "", "", ""},
        {"last mic time", systemLine("0", "100", {{"cmd", "notifylastmic"}, {"lastmic", "30"}}), 25, 0, "",
         "", ""},
        {"enter", systemLine("0", "100", {{"cmd", "notifyenter"}, {"id", "42"}, {"nickname", "Bo"}}), 1, 1,
         "", "42", "Bo"},
        {"exit", systemLine("0", "100", {{"cmd", "notifyexit"}, {"id", "43"}}), 2, 2, "", "43", ""},
        {"mic off", systemLine("0", "100", {{"cmd", "notifymicoff"}, {"fid", "1"}, {"tid", "44"}}), 13, 13,
         "", "44", ""},
        {"kick classified by its type, built with -1",
         systemLine("0", "100", {{"cmd", "notifyop"}, {"type", "1"}}), 6, 0, "", "", ""},
        {"mute", systemLine("0", "100", {{"cmd", "notifyop"}, {"type", "2"}}), 7, 0, "", "", ""},
        {"role without a type", systemLine("0", "100", {{"cmd", "notifyrole"}, {"role", "40"}}), 10, 0, "",
         "", ""},
        {"role 40", systemLine("0", "100", {{"cmd", "notifyrole"}, {"type", "40"}}), 9, 0, "", "", ""},
        {"role 7", systemLine("0", "100", {{"cmd", "notifyrole"}, {"type", "7"}}), 0, 0, "", "", ""},
        {"queue", systemLine("0", "100", {{"cmd", "notifymiclist"}}), 11, 11, "", "", ""},
        {"call to sing", systemLine("2", "5", {{"cmd", "notifyupmicon"}}), 12, 5, "", "", ""},
        {"room info", systemLine("0", "100", {{"cmd", "notifyroominfo"}}), 21, 21, "", "", ""},
        {"a system line from someone else", chatLine("0", "100", "x"), 0, 0, "", "", ""},
        {"channel 5", chatLine("5", "100", "x"), 0, 0, "", "", ""},
        {"no resp at all", Json::object(), 0, 0, "", "", ""},
        {"junk", Json::array({1, 2}), 0, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure below, since the checks themselves show only values.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VLChatMsgInfo::parseTypeWithDict(c.element), c.classified);
        // Must give a record for every row, even the empty object and the array, because it is
        // used below without a null check.
        auto info = VLChatMsgInfo::initWithDict(c.element);
        EXPECT_EQ(info->type(), c.built);
        EXPECT_EQ(info->chatContent(), c.content);
        EXPECT_EQ(info->uid(), c.uid);
        EXPECT_EQ(info->nickName(), c.nickName);
    }
}

TEST(VLChatMsgInfoTest, chatLinesKeepTheSenderAndChannel) {
    auto line = VLChatMsgInfo::initWithDict(chatLine("1", "100", "#|hi", "3001"));
    EXPECT_EQ(line->fchatid(), "3001");
    // The sender's own name goes to the f fields; nickName is kept for the addressee.
    EXPECT_EQ(line->fnickName(), "Ann");
    EXPECT_EQ(line->channel(), "100");
    auto enter = VLChatMsgInfo::initWithDict(systemLine("0", "100",
                                                        {{"cmd", "notifyenter"},
                                                         {"id", "42"},
                                                         {"chatid", "c42"},
                                                         {"hotlevel", "3"},
                                                         {"richlevel", "4"},
                                                         {"photo", "p%2F1"},
                                                         {"role", "40"}}));
    EXPECT_EQ(enter->chatid(), "c42");
    // Levels arrive as text and are kept as numbers.
    EXPECT_EQ(enter->hotlevel(), 3);
    EXPECT_EQ(enter->richlevel(), 4);
    // The value stays percent-encoded as it came; decoding is left to the reader of the field.
    EXPECT_EQ(enter->photo(), "p%2F1");
    EXPECT_EQ(enter->role(), 40);
    // The one who acts ("fid") goes to fUid and the one affected ("tid") to uid, as the mic off
    // row in the table above shows.
    auto off = VLChatMsgInfo::initWithDict(systemLine("0", "100", {{"cmd", "notifymicoff"}, {"fid", "1"}}));
    EXPECT_EQ(off->fUid(), "1");
}

TEST(VLChatMsgInfoTest, commandConstructorsReadTheirKeysAndKinds) {
    auto kicked = VLChatMsgInfo::initWithOpDict(
        {{"type", "1"}, {"fid", "10001"}, {"fnickname", "Ly"}, {"tid", "20003"}, {"tnickname", "Tao"}});
    // A kick keeps type 0 when built from its command, though the classifier gives 6 for it; type
    // "3" below does set a kind, 8.
    EXPECT_EQ(kicked->type(), 0);
    EXPECT_EQ(kicked->fUid(), "10001");
    EXPECT_EQ(kicked->fnickName(), "Ly");
    EXPECT_EQ(kicked->uid(), "20003");
    EXPECT_EQ(kicked->nickName(), "Tao");
    EXPECT_EQ(VLChatMsgInfo::initWithOpDict({{"type", "3"}})->type(), 8);

    // The record follows "role" even where the element's kind followed "type".
    EXPECT_EQ(VLChatMsgInfo::initWithRoleDict({{"role", "40"}})->type(), 9);
    EXPECT_EQ(VLChatMsgInfo::initWithRoleDict({{"role", "0"}})->type(), 10);
    EXPECT_EQ(VLChatMsgInfo::initWithRoleDict({{"role", "80"}})->type(), 0);

    // Indexed by the "type" sent: 1 to 4 give 15 to 18, and the 0 at either end covers the values
    // just outside that range.
    const int64_t micKinds[] = {0, 15, 16, 17, 18, 0};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(VLChatMsgInfo::initWithMicDict({{"type", std::to_string(type)}})->type(), micKinds[type]);
    auto queued = VLChatMsgInfo::initWithMicDict({{"type", "1"}, {"tphoto", "p"}, {"songname", "s%20"}});
    // Read from "tphoto", and the song name lands in chatContent, still encoded.
    EXPECT_EQ(queued->photo(), "p");
    EXPECT_EQ(queued->chatContent(), "s%20");

    auto gift = VLChatMsgInfo::initWithGiftDict({{"fid", "5"}, {"tid", "6"}, {"gid", "7"}, {"cnt", "8"}});
    // Built directly a gift has its kind 22, while initWithDict gives 0 for the same command in
    // the table above.
    EXPECT_EQ(gift->type(), 22);
    EXPECT_EQ(gift->gid(), 7);
    EXPECT_EQ(gift->gcnt(), 8);
    auto total = VLChatMsgInfo::initWithTotalGiftDict(
        {{"uid", "9"}, {"freecnt", "1"}, {"nofreecnt", "2"}, {"totalbi", "300"}});
    // The totals are filled in but the kind stays 0, although the classifier answers 23 for this
    // command.
    EXPECT_EQ(total->type(), 0);
    EXPECT_EQ(total->uid(), "9");
    EXPECT_EQ(total->gfreecnt(), 1);
    EXPECT_EQ(total->gnoFreecnt(), 2);
    EXPECT_EQ(total->totalbi(), 300);
}

TEST(VLChatMsgInfoTest, numericIdsBeyond32BitsKeepTheirDigits) {
    // 8589934593 is 2^33 + 1, so an id cut to 32 bits would read "1". The ids are JSON numbers
    // here and must come out as text.
    auto user = VLChatMsgInfo::initWithUserDict({{"uid", 8589934593LL},
                                                 {"nickname", "Big"},
                                                 {"chatid", 17},
                                                 {"role", 80},
                                                 {"richlevel", 2},
                                                 {"hotlevel", 1}});
    EXPECT_EQ(user->uid(), "8589934593");
    EXPECT_EQ(user->chatid(), "17");
    EXPECT_EQ(user->role(), 80);
    EXPECT_EQ(user->type(), 0);
    // 4294967296 is 2^32 and would be cut to 0, while 3000000000 is too large for a signed 32-bit
    // number. One is sent as a number and the other as text, and both forms must work.
    auto gift = VLChatMsgInfo::initWithGiftDict({{"fid", 4294967296LL}, {"tid", "3000000000"}});
    EXPECT_EQ(gift->fUid(), "4294967296");
    EXPECT_EQ(gift->uid(), "3000000000");
    // Missing numbers are written as 0, as the format writes them.
    EXPECT_EQ(VLChatMsgInfo::initWithOpDict(Json::object())->uid(), "0");
}

TEST(VLChatMsgInfoTest, weightsOrderRoleBeforeWealthBeforePopularity) {
    VLChatMsgInfo owner, admin, rich;
    owner.setRole(80);
    admin.setRole(40);
    admin.setRichlevel(10);
    admin.setHotlevel(5);
    rich.setRichlevel(8000);
    // The values fit role * 40000 + richlevel * 200 + hotlevel: 80 * 40000 = 3200000, and for
    // admin 1600000 + 2000 + 5 = 1602005.
    EXPECT_EQ(owner.weight(), 3200000);
    EXPECT_EQ(admin.weight(), 1602005);
    // 8000 * 200 equals the weight of a bare role 40, so role outranks wealth only while richlevel
    // stays below 8000.
    EXPECT_EQ(rich.weight(), 1600000);

    VLChatMsgInfo registered, guest;
    registered.setUid("600000000");
    // The border is exact: 600000000 is still a registered user and the next id is a guest.
    guest.setUid("600000001");
    EXPECT_FALSE(registered.isAnonyUser());
    EXPECT_TRUE(guest.isAnonyUser());
}

TEST(VLChatMsgInfoTest, copyUserInfoTakesTheUserAndLeavesTheRest) {
    VLChatMsgInfo member;
    member.setUid("7");
    member.setNickName("N");
    member.setHotlevel(1);
    member.setRichlevel(2);
    member.setPhoto("P");
    member.setChatid("C");
    member.setRole(40);
    VLChatMsgInfo notice;
    notice.setType(20);
    notice.setChatContent("keep");
    notice.copyUserInfo(&member);
    // A null source must change nothing; the values checked below are those from the call before.
    notice.copyUserInfo(nullptr);
    EXPECT_EQ(notice.uid(), "7");
    EXPECT_EQ(notice.nickName(), "N");
    EXPECT_EQ(notice.hotlevel(), 1);
    EXPECT_EQ(notice.richlevel(), 2);
    EXPECT_EQ(notice.photo(), "P");
    EXPECT_EQ(notice.chatid(), "C");
    // The member had role 40, but the role is not part of what is copied, so the notice keeps its
    // 0.
    EXPECT_EQ(notice.role(), 0);
    EXPECT_EQ(notice.type(), 20);
    EXPECT_EQ(notice.chatContent(), "keep");
}

// Every text may change at any time, longer or shorter, also to another text of the same record,
// and the other texts stay as they were.
TEST(VLChatMsgInfoTest, changingOneTextLeavesTheOthers) {
    VLChatMsgInfo info;
    info.setChatContent("a fairly long line of chat text that needs a block of its own");
    info.setChannel("8866");
    info.setNickName("%E5%A4%8F%E5%A4%9C");
    info.setUid("20001");
    info.setFphoto("http://img/1.png");
    info.setChannel("");           // shorter, at the front
    info.setNickName("Bo");        // shorter, in the middle
    info.setUid("2000100000");     // longer, in the middle
    info.setChatContent("short");  // shorter, at the back
    // The argument may refer to storage that the setter is about to move or resize, so the setter
    // must not read it after that storage has changed.
    info.setFUid(info.uid());      // from a text of its own, which moves as it is set
    info.setChatid(info.fphoto()); // from a text after it
    info.setFphoto(info.fphoto().substr(7, 3));
    EXPECT_EQ(info.channel(), "");
    EXPECT_EQ(info.fUid(), "2000100000");
    // Never set in this test, so anything here would have spilled over from a neighbouring text.
    EXPECT_EQ(info.fnickName(), "");
    EXPECT_EQ(info.fphoto(), "img");
    EXPECT_EQ(info.fchatid(), "");
    EXPECT_EQ(info.uid(), "2000100000");
    EXPECT_EQ(info.nickName(), "Bo");
    // Still the full address although fphoto was shortened after it was copied, so the two share
    // nothing.
    EXPECT_EQ(info.chatid(), "http://img/1.png");
    EXPECT_EQ(info.photo(), "");
    EXPECT_EQ(info.chatContent(), "short");

    // A copy keeps its own texts.
    VLChatMsgInfo copy = info;
    info.setUid("1");
    EXPECT_EQ(copy.uid(), "2000100000");
    EXPECT_EQ(copy.chatid(), "http://img/1.png");
}

} // namespace
