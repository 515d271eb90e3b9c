/*
 * Feeds an open room with chat traffic and checks what becomes of it in the room's state: its
 * public and private lines, audience, queue, player and name. Traffic comes as system messages
 * from announce(), as commands or lines of a ScriptedMember, or as raw elements through deliver().
 * Handling is asynchronous, so tests wait for a visible effect before comparing. Where nothing
 * should happen, they call settle() or send a later message whose effect shows that the earlier
 * one has been dealt with. Lines are recognised by their numeric type.
 */
#include "ChatRoomFixture.h"

#include "devservice/server/LiveRoomRoutes.h"
#include "ui/live/VLLiveRoomTopControlBar.h"

namespace {

using devservice::ChatPeer;
using devservice::LiveRoomRoutes;
using Json = nlohmann::json;

class RoomMessagesTest : public ChatRoomFixture {
protected:
    // Needs at least one line, since back() on an empty list is undefined. The room's own notice,
    // added on entering, normally provides it.
    std::shared_ptr<VLChatMsgInfo> lastPublic() { return screen->publicMsgList().back(); }
    // Takes the number of lines already there and asks for one more: newPublicLine(2) asks for
    // three.
    bool newPublicLine(size_t before) { return publicLines(before + 1); }
    // Keeps the order of the audience, so that positions can be compared.
    std::vector<std::string> memberUids() {
        std::vector<std::string> uids;
        for (const auto& member : screen->memberList())
            uids.emplace_back(member->uid());
        return uids;
    }
};

TEST_F(RoomMessagesTest, entersAndLeavesKeepTheAudienceAndTheChat) {
    enterAndJoin();
    // 24 is the room's notice and 1 an arrival, here the user's own. These two lines are the base
    // for the counts that follow.
    ASSERT_EQ(publicKinds(), (std::vector<int64_t>{24, 1}));
    EXPECT_EQ(lastPublic()->uid(), "10001");

    auto orin = member("20001");
    ASSERT_TRUE(newPublicLine(2));
    EXPECT_EQ(lastPublic()->type(), 1);
    EXPECT_EQ(lastPublic()->nickName(), "Orin");
    EXPECT_TRUE(screen->findUserInfoWithUID("20001"));

    // A guest is counted in the audience but announced nowhere.
    announce({{"cmd", "notifyenter"}, {"id", "600000005"}, {"nickname", "guest"}});
    // The guest being in the member list proves that the message was handled, so the unchanged
    // count below is not just a matter of timing.
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("600000005") != nullptr; }));
    EXPECT_EQ(screen->publicMsgList().size(), 3u);

    orin->command(ScriptedMember::urls().buildExitRoomUrlWithUID("20001", orin->sid(), "100"));
    ASSERT_TRUE(newPublicLine(3));
    EXPECT_EQ(lastPublic()->type(), 2);
    EXPECT_EQ(lastPublic()->nickName(), "Orin");
    EXPECT_FALSE(screen->findUserInfoWithUID("20001"));
    // Once gone, a leave is still named from the chat lines; a stranger is unknown.
    announce({{"cmd", "notifyexit"}, {"id", "20001"}});
    announce({{"cmd", "notifyexit"}, {"id", "777"}});
    // Three lines from before, Orin's leave and these two make six; the two stand at indexes 4 and
    // 5.
    ASSERT_TRUE(publicLines(6));
    EXPECT_EQ(screen->publicMsgList()[4]->nickName(), "Orin");
    EXPECT_EQ(screen->publicMsgList()[5]->nickName(), "未知");
}

TEST_F(RoomMessagesTest, chatLinesTakeTheSenderFromTheAudience) {
    enterAndJoin();
    auto orin = member("20001");
    ASSERT_TRUE(orin->say("hello all"));
    ASSERT_TRUE(runUntil([&] { return lastPublic()->type() == 3; }));
    // Lines keep their text escaped; it is decoded only for display.
    EXPECT_EQ(lastPublic()->chatContent(), "hello%20all");
    EXPECT_EQ(lastPublic()->fUid(), "20001");

    // The text is encoded twice because one layer is taken off on the way: "just you" leaves as
    // "just%2520you" and is stored as "just%20you".
    orin->send("id=3333&sig=0&t=0&type=2&channel=5&content=10001:" + stringEncode(stringEncode("just you")));
    ASSERT_TRUE(runUntil([&] { return !screen->privateMsgList().empty(); }));
    const auto& line = screen->privateMsgList().back();
    EXPECT_EQ(line->type(), 5);
    EXPECT_EQ(line->chatContent(), "just%20you");
    // In a private line fUid is the sender and uid the receiver.
    EXPECT_EQ(line->fUid(), "20001");
    EXPECT_EQ(line->uid(), "10001");
}

TEST_F(RoomMessagesTest, moderationReachesTheAudienceAndThisUser) {
    enterAndJoin("101");
    auto owner = member("20001", "101");
    auto tao = member("20003", "101");
    // The audience must hold 20003 before the checks below follow the pointer that
    // findUserInfoWithUID() returns, which is null for an unknown uid.
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("20003") != nullptr; }));
    const auto& urls = ScriptedMember::urls();

    owner->command(urls.buildMuteUrlWithUID("20001", owner->sid(), "101", "10001", true));
    ASSERT_TRUE(runUntil([&] { return screen->isMuted(); }));
    EXPECT_EQ(lastPublic()->type(), 7);
    owner->command(urls.buildMuteUrlWithUID("20001", owner->sid(), "101", "10001", false));
    ASSERT_TRUE(runUntil([&] { return !screen->isMuted(); }));

    // A new admin moves up the audience, before the ordinary members.
    owner->command(urls.buildChangeRoomManagerUrlWithUID("20001", owner->sid(), "101", "20003", true));
    ASSERT_TRUE(runUntil([&] { return lastPublic()->type() == 9; }));
    // An admin has role 40, and the role falls back to 0 when the right is withdrawn.
    EXPECT_EQ(screen->findUserInfoWithUID("20003")->role(), 40);
    auto uids = memberUids();
    // Compares positions in the list. If 20003 were missing, find() would give end(), which is not
    // before anything, and the check would fail.
    EXPECT_LT(std::find(uids.begin(), uids.end(), "20003"), std::find(uids.begin(), uids.end(), "10001"));
    owner->command(urls.buildChangeRoomManagerUrlWithUID("20001", owner->sid(), "101", "20003", false));
    ASSERT_TRUE(runUntil([&] { return lastPublic()->type() == 10; }));
    EXPECT_EQ(screen->findUserInfoWithUID("20003")->role(), 0);

    // Kicking this user out ends the room.
    owner->command(urls.buildKickOutOfRoomUrlWithUID("20001", owner->sid(), "101", "10001"));
    // Kicking out comes last because it destroys the room. The lines can still be read afterwards,
    // and the last one, of type 6, tells of the kick.
    ASSERT_TRUE(runUntil([&] { return screen->isDestroyed(); }));
    EXPECT_EQ(lastPublic()->type(), 6);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "您已经被管理员踢出房间");
}

TEST_F(RoomMessagesTest, theSingerLeavingShutsThePlayerAndEmptiesTheSlideShow) {
    // The turn starts before the user enters, so the room opens with a singer, a player and
    // pictures. The assertions below make sure there is something to shut down.
    startTurn("20001", {"http://p/1.jpg"});
    enterAndJoin();
    auto orin = member("20001");
    ASSERT_TRUE(screen->rtmpPlayer());
    ASSERT_FALSE(screen->headerPictures().empty());
    // Orin must be in the audience for the leaving line to carry a name.
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("20001") != nullptr; }));
    const size_t before = screen->publicMsgList().size();
    LiveRoomRoutes::endTurnOf(service(), 100, "20001");
    ASSERT_TRUE(runUntil([&] { return !screen->rtmpPlayer(); }));
    EXPECT_TRUE(screen->headerPictures().empty());
    EXPECT_EQ(screen->onMicTime(), 0);
    EXPECT_TRUE(screen->timeImageLabel()->isHidden());
    // Guards the indexing that follows. The index before is the first line added since the turn
    // ended; further lines may come after it.
    ASSERT_GT(screen->publicMsgList().size(), before);
    EXPECT_EQ(screen->publicMsgList()[before]->type(), 13);
    EXPECT_EQ(screen->publicMsgList()[before]->nickName(), "Orin");
}

TEST_F(RoomMessagesTest, publishAndNewSingerNoticesActOnlyForKnownSingers) {
    enterAndJoin();
    auto orin = member("20001");
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("20001") != nullptr; }));
    const size_t lines = screen->publicMsgList().size();

    // A new singer: a notice, and the listening signature asked for.
    announce({{"cmd", "notifymicon"},
              {"uid", "20001"},
              {"url", "rtmp://127.0.0.1:1/live/room100"},
              {"tm", "1"},
              {"pic0", "http%3A%2F%2Fp%2F2.jpg"}});
    ASSERT_TRUE(publicLines(lines + 1));
    EXPECT_EQ(lastPublic()->type(), 20);
    EXPECT_EQ(lastPublic()->nickName(), "Orin");
    // The signature request goes out separately from the line, so it needs a wait of its own.
    ASSERT_TRUE(runUntil([&] { return commandsSeen("getlivesig") == 1; }));

    // Publishing for somebody not in the room starts nothing.
    chat().tell(100, "10001", {{"cmd", "notifymicon"}, {"uid", "99999"}, {"url", "rtmp://x/live/room100"}});
    ASSERT_TRUE(runUntil([&] { return screen->isInPublishState(); }));
    // The state alone has changed so far; settle() gives a wrong line or lyric view the time to
    // show up.
    settle();
    EXPECT_EQ(screen->publicMsgList().size(), lines + 1);
    EXPECT_FALSE(screen->lyricView());

    // While this user publishes, another singer's notice changes nothing.
    announce({{"cmd", "notifymicon"}, {"uid", "20001"}, {"url", "rtmp://127.0.0.1:1/live/room100"}});
    // The count of signature requests must stay at 1, the one from before publishing began.
    settle();
    EXPECT_EQ(screen->publicMsgList().size(), lines + 1);
    EXPECT_EQ(commandsSeen("getlivesig"), 1u);
}

TEST_F(RoomMessagesTest, roomInfoGiftsAndTimeUpdateTheRoom) {
    enterAndJoin();
    auto orin = member("20001");
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("20001") != nullptr; }));
    const size_t lines = screen->publicMsgList().size();
    struct Case {
        const char* what;
        std::string msg;
        size_t added;
    };
    // Notices are compared after decoding. formEscape() turns "a+b 100%" into "a%2Bb+100%25", with
    // a plus for the space, while the third case writes the space as %20; both mean the same text,
    // so only the first adds a line. An empty notice adds none.
    const Case cases[] = {{"the same notice", LiveRoomRoutes::formEscape("欢迎"), 0},
                          {"a new notice", LiveRoomRoutes::formEscape("a+b 100%"), 1},
                          {"it again, escaped the other way", "a%2Bb%20100%25", 0},
                          {"an empty notice", "", 0}};
    size_t expected = lines;
    int64_t seconds = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        announce({{"cmd", "notifyroominfo"}, {"msg", c.msg}, {"name", "New%20name"}, {"time_on_mic", "120"}});
        // Serves as a marker: messages are handled in order, so once onMicTime() shows this case's
        // value, from 71 to 74, the room info sent before it has been handled too. A different
        // value each time keeps an old one from ending the wait early.
        announce({{"cmd", "notifylastmic"}, {"lastmic", std::to_string(++seconds)}});
        ASSERT_TRUE(runUntil([&] { return screen->onMicTime() == seconds; }));
        expected += c.added;
        EXPECT_EQ(screen->publicMsgList().size(), expected);
    }
    EXPECT_EQ(screen->roomBaseInfo()->rname.value_or(""), "New name");
    // The message gives seconds and the room holds minutes: 120 becomes 2.
    EXPECT_EQ(screen->roomBaseInfo()->limittm, 2);

    announce({{"cmd", "notifygift"}, {"fid", "20001"}, {"tid", "10001"}, {"gid", "3"}, {"cnt", "2"}});
    announce({{"cmd", "notifytotalgift"}, {"uid", "20001"}, {"totalbi", "50"}});
    ASSERT_TRUE(publicLines(expected + 2));
    // The gift takes the first free index and the total the one after it, in the order they were
    // announced.
    const auto& gift = screen->publicMsgList()[expected];
    EXPECT_EQ(gift->type(), 22);
    EXPECT_EQ(gift->fnickName(), "Orin");
    EXPECT_EQ(gift->gcnt(), 2);
    const auto& total = screen->publicMsgList()[expected + 1];
    EXPECT_EQ(total->type(), 23);
    EXPECT_EQ(total->fnickName(), "Orin");
    EXPECT_EQ(total->totalbi(), 50);
}

// The service escapes the new name once; the room holds it decoded and the
// top bar shows it as the owner wrote it.
TEST_F(RoomMessagesTest, aRenamedRoomShowsItsNameAsWritten) {
    enterAndJoin();
    int64_t seconds = 70;
    // These names show a decoding too many or too few: "%2B" is sent as "%252B", and decoding it
    // twice would give "+" instead of the name.
    for (const std::string name : {"a+b", "%2B", "100% 满", "夜曲 2"}) {
        SCOPED_TRACE(name);
        announce({{"cmd", "notifyroominfo"}, {"name", LiveRoomRoutes::formEscape(name)}});
        // A later message marks when the rename has been handled.
        announce({{"cmd", "notifylastmic"}, {"lastmic", std::to_string(++seconds)}});
        ASSERT_TRUE(runUntil([&] { return screen->onMicTime() == seconds; }));
        EXPECT_EQ(screen->roomBaseInfo()->rname, name);
        EXPECT_EQ(screen->topBar()->roomNameLabel()->text(), name);
    }
}

// Entering again with the reply the room has starts its chat afresh: nothing
// the last session brought stays, not even half an element.
TEST_F(RoomMessagesTest, enteringAgainWithTheSameReplyForgetsWhatTheChatBrought) {
    enterAndJoin();
    // Kept from before the rename, because entering again must bring back the name in the reply
    // and not the one announced later.
    const std::string name = screen->roomBaseInfo()->rname.value_or("");
    auto orin = member("20001");
    ASSERT_TRUE(orin->say("hello"));
    orin->send("id=3333&sig=0&t=0&type=2&channel=5&content=10001:" + stringEncode(stringEncode("psst")));
    orin->command(ScriptedMember::urls().buildOpMicWithUID("20001", orin->sid(), "100", "7", "歌", 0, 1));
    announce({{"cmd", "notifyroominfo"}, {"name", "New%20name"}, {"msg", "new%20notice"}});
    announce({{"cmd", "notifylastmic"}, {"lastmic", "71"}});
    // One effect from each kind of traffic is awaited, so that there really is something to
    // forget.
    ASSERT_TRUE(runUntil([&] {
        return !screen->privateMsgList().empty() && !screen->micInfoList().empty() &&
               screen->onMicTime() == 71;
    }));
    // An element without its closing tag, left waiting in the reader. settle() lets it be read
    // before the room is entered again.
    deliver({"<resp t=\"1\" f=\"20001\" c=\"100\">#|half"});
    settle();

    screen->reenterWithSameReply();
    // Checked without waiting: the old content has to go at once, leaving just the notice that
    // comes with the reply.
    EXPECT_EQ(publicKinds(), (std::vector<int64_t>{24}));
    EXPECT_TRUE(screen->privateMsgList().empty());
    EXPECT_TRUE(screen->memberList().empty());
    EXPECT_TRUE(screen->micInfoList().empty());
    EXPECT_EQ(screen->onMicTime(), 0);
    EXPECT_EQ(screen->roomBaseInfo()->rname, name);
    EXPECT_EQ(screen->topBar()->roomNameLabel()->text(), name);

    // The chat joins again, and the rest of the old element makes no line.
    ASSERT_TRUE(runUntil([&] {
        return publicKinds() == std::vector<int64_t>{24, 1} && !screen->memberList().empty();
    }));
    // Had the first half been kept, this tail would complete it into a line "half more" ahead of
    // the new one.
    deliver({" more</resp>" + chatLine("20001", "#|again")});
    ASSERT_TRUE(publicLines(3));
    // publicLines(3) can be met too early to notice a fourth line, so time is given before the
    // exact count.
    settle();
    ASSERT_EQ(screen->publicMsgList().size(), 3u);
    EXPECT_EQ(lastPublic()->chatContent(), "again");
}

TEST_F(RoomMessagesTest, anUnknownKindIsLoggedWithItsElement) {
    // Switched on before entering, so that it is in force when the unknown message arrives.
    VLLog::setShouldWriteLog(true);
    enterAndJoin();
    const size_t lines = screen->publicMsgList().size();
    const std::string element = ChatPeer::systemElement(100, false, {{"cmd", "notifysomethingnew"}});
    // The ordinary line follows in the same delivery. Its arrival shows that the unknown element
    // was passed over without holding up the next, and that the log can now be read.
    deliver({element, chatLine("20001", "#|after")});
    ASSERT_TRUE(publicLines(lines + 1));
    EXPECT_EQ(lastPublic()->chatContent(), "after");
    const std::string log = logText();
    EXPECT_NE(log.find("begin begin"), std::string::npos);
    EXPECT_NE(log.find("notifysomethingnew"), std::string::npos);
}

} // namespace
