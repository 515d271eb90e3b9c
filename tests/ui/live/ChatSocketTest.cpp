/*
 * Plays a room screen against a scripted chat peer: first the lines and elements that pass over
 * the chat, then what the room does when the chat or its heartbeats fail. The socket tests compare
 * the lines the peer received with the enter reply, and hand the screen reply bytes cut at awkward
 * places. The session tests refuse, hold or close the chat and script failed heartbeats. Peer
 * settings, shown alerts and the message list outlast a single case, so the loops either restore
 * them or count from where they stood.
 */
#include "ChatRoomFixture.h"

#include "platform/net/HttpClient.h"

namespace {

using devservice::ChatPeer;
using Json = nlohmann::json;

class ChatSocketTest : public ChatRoomFixture {};

TEST_F(ChatSocketTest, linesCarryTheEnterValuesAndTextsEscapedAsTheChatExpects) {
    // The nickname gets its space before the room is entered, because the login line goes out on
    // entry: 'Ly ra' must travel as Ly%20ra.
    stateRun("UPDATE users SET nickname = 'Ly ra' WHERE uid = '10001'");
    enterAndJoin();
    const auto& chatroom = screen->enterRoomInfo()["chatroom"];
    const std::string tm = std::to_string(chatroom["tm"].get<int64_t>());
    EXPECT_EQ(lastLine("id=1&"),
              "id=1&sig=" + std::to_string(chatroom["channel"]["login"]["sig"].get<int64_t>()) + "&t=" + tm +
                  "&channel=0&type=0&content=login:10001:Ly%20ra");
    EXPECT_EQ(lastLine("id=2&"),
              "id=2&sig=" + std::to_string(chatroom["channel"]["join"]["sig"].get<int64_t>()) + "&t=" + tm +
                  "&channel=100&type=0&content=join:10001");

    auto orin = member("20001");
    struct Case {
        int64_t kind;
        std::string line;
        std::string received;
    };
    // The text is escaped twice on the way out: "a b%" becomes a%20b%25, and escaping those
    // percent signs again gives a%2520b%2525. One layer is gone when the other member receives it.
    // Kind 3 is addressed to 0 and kinds 4 and 5 to 20001; kind 5 also changes the type and
    // channel.
    const Case cases[] = {
        {3, "id=3333&sig=0&t=" + tm + "&type=1&channel=100&content=0:a%2520b%2525", "#|a%20b%25"},
        {4, "id=3333&sig=0&t=" + tm + "&type=1&channel=100&content=20001:a%2520b%2525",
         "20001_Orin|a%20b%25"},
        {5, "id=3333&sig=0&t=" + tm + "&type=2&channel=5&content=20001:a%2520b%2525", "a%20b%25"},
    };
    // Kind 5 arrives without a bar, so the find below gives npos, and npos + 1 wraps to 0: the
    // whole text is decoded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        screen->doSendMsgCmd("a b%", "20001", "20001", c.kind);
        ASSERT_TRUE(orin->waitFor([&](const Json& e) { return e.value("msg", "") == c.received; }));
        EXPECT_EQ(lastLine("id=3333"), c.line);
        // What the other member shows is the text typed.
        EXPECT_EQ(stringDecode(c.received.substr(c.received.find('|') + 1)), "a b%");
    }
}

TEST_F(ChatSocketTest, elementsAreCutOutWhereverTheBytesSplit) {
    enterAndJoin();
    const std::string song = chatLine("20001", "#|歌声");
    // Keeps only the first byte of 歌 (E6 of E6 AD 8C), so the next read begins inside a character.
    // Decoding each read by itself would spoil the text.
    const std::string cut = song.substr(0, song.find("歌") + 1);
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"two and a half elements in one read",
         {chatLine("20001", "#|one") + chatLine("20001", "#|two") + "<resp t=\"1\" f=\"2\" c=\"100\">#|thr",
          "ee</resp>"},
         {"one", "two", "three"}},
        {"an element over two reads", {"<resp t=\"1\" f=\"2\" c=\"100\">#|sp", "lit</resp>"}, {"split"}},
        {"a UTF-8 sequence split between reads", {cut, song.substr(cut.size())}, {"歌声"}},
        {"line ends and junk between elements",
         {"\r\n" + chatLine("20001", "#|a") + "\r\njunk \xE6\r\n" + chatLine("20001", "#|b") + "\r\n"},
         {"a", "b"}},
        {"a stray end first", {"</resp>" + chatLine("20001", "#|after")}, {"after"}},
        {"an element that does not parse",
         {"<resp t=\"1\"><x></resp>" + chatLine("20001", "#|next")},
         {"next"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The room stays open through the cases and its list keeps growing, so positions are
        // relative: with 3 lines already there, a single new text must be at index 3.
        const size_t before = screen->publicMsgList().size();
        deliver(c.pieces);
        ASSERT_TRUE(publicLines(before + c.texts.size()));
        // The wait above ends once enough lines are there. The pause gives a surplus line, such as
        // junk taken for a message, time to appear before the exact count.
        settle(0.2);
        ASSERT_EQ(screen->publicMsgList().size(), before + c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(screen->publicMsgList()[before + i]->chatContent(), c.texts[i]);
    }
}

TEST_F(ChatSocketTest, aSessionDispatchesTheSameKindsInTheSameOrderHoweverItIsWritten) {
    std::vector<std::vector<int64_t>> sessions;
    for (auto writing : {ChatPeer::Writing::Whole, ChatPeer::Writing::Bytes, ChatPeer::Writing::Pieces}) {
        chat().setWriting(writing);
        enterAndJoin();
        auto orin = member("20001");
        auto tao = member("20003");
        orin->say("你好 world");
        tao->command(ScriptedMember::urls().buildOpMicWithUID("20003", tao->sid(), "100", "7", "歌", 0, 1));
        orin->say("#second");
        tao->command(ScriptedMember::urls().buildExitRoomUrlWithUID("20003", tao->sid(), "100"));
        ASSERT_TRUE(runUntil([&] { return publicKinds().size() >= 9; }, 20));
        settle();
        sessions.push_back(publicKinds());
        // tao has left already. orin must leave too, or the next session would not see two members
        // enter and its kinds would differ for that reason alone.
        orin->command(ScriptedMember::urls().buildExitRoomUrlWithUID("20001", orin->sid(), "100"));
        screen->destroy();
        nav->popToRootViewControllerAnimated(false);
        screen.reset();
    }
    // Notice, own enter, two enters, a line, the queue, a line, a leave, the queue emptied.
    EXPECT_EQ(sessions[0], (std::vector<int64_t>{24, 1, 1, 1, 3, 15, 3, 2, 16}));
    EXPECT_EQ(sessions[1], sessions[0]);
    EXPECT_EQ(sessions[2], sessions[0]);
}

} // namespace

namespace {

class ChatSessionTest : public ChatRoomFixture {
protected:
    static constexpr const char* kLossText = "网络不稳定，请退出房间后再试！";
    // Heartbeats only: the room sends other commands on the same route meanwhile.
    void failNextCommands(int count) {
        // The HTTP status is 200, so the failure lies in the body's status. One scripted reply is
        // queued per failure, and the heartbeat after them gets the service's normal answer.
        for (int i = 0; i < count; ++i) {
            devservice::ScriptedReply gone(200, R"({"status":6,"statusdesc":"gone"})");
            gone.command = "heartbeat";
            service().scriptNext("live_room", "/zvsinger.s", gone);
        }
    }
    bool lossShown() { return shownAlert() && shownAlert()->message() == kLossText; }
    // One heartbeat period on the virtual clock, the heartbeats it sends (a
    // failed one is sent again at once, over the network), and their replies.
    void beat(size_t sent) {
        const size_t before = commandsSeen("heartbeat");
        advance(15);
        EXPECT_TRUE(runUntil([&] { return commandsSeen("heartbeat") >= before + sent; }))
            << commandsSeen("heartbeat") - before << " sent";
        // A request the service has seen may still be unanswered in the app. Its reply has to
        // arrive before the caller looks for an alert or starts the next beat.
        EXPECT_TRUE(runUntil([] { return platform::HttpClient::shared().operations().empty(); }));
        settle(0.5);
    }
};

TEST_F(ChatSessionTest, aRefusedConnectionLoginOrJoinIsAFailedEnter) {
    struct Case {
        const char* what;
        std::function<void(devservice::ChatPeer&)> setUp;
        const char* shown;
    };
    const Case cases[] = {
        {"connection refused", [](auto& peer) { peer.refuseConnections(true); }, kLossText},
        {"login refused", [](auto& peer) { peer.setReply(1, devservice::ChatPeer::Reply::Refuse); },
         "数据获取失败"},
        {"join refused", [](auto& peer) { peer.setReply(2, devservice::ChatPeer::Reply::Refuse); },
         "数据获取失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same text, so an entry left by the refused login would satisfy the
        // wait of the refused join at once.
        VLAlertView::resetForTesting();
        platform::AlertStack::shared().reset();
        c.setUp(chat());
        enter("100");
        ASSERT_TRUE(runUntil([&] {
            for (const auto& shown : VLAlertView::shownForTesting())
                if (shown.text == c.shown)
                    return true;
            return lossShown();
        }));
        if (lossShown())
            tapAlertButton(0);
        ASSERT_TRUE(runUntil([&] { return screen->isDestroyed(); }));
        advance(1.0);
        ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));
        expectReleased();
        // The peer is shared by the cases; a refusal left on would make the next one fail at the
        // wrong step.
        chat().refuseConnections(false);
        chat().setReply(1, devservice::ChatPeer::Reply::Answer);
        chat().setReply(2, devservice::ChatPeer::Reply::Answer);
    }
}

TEST_F(ChatSessionTest, aHeldLoginLeavesTheRoomEnteringWithoutALoss) {
    chat().setReply(1, devservice::ChatPeer::Reply::Hold);
    enter("100");
    settle(0.5);
    EXPECT_FALSE(screen->isDestroyed());
    EXPECT_FALSE(joined(100, "10001"));
    EXPECT_TRUE(screen->memberList().empty());
    EXPECT_FALSE(shownAlert());
}

TEST_F(ChatSessionTest, theThirdHeartbeatFailureInARowPostsTheLossOnce) {
    enterAndJoin();
    // Two failed tries and one answered make three heartbeats in a single period. Doing this twice
    // gives four failures in all but never three in a row, so no alert may show.
    failNextCommands(2);
    beat(3);
    EXPECT_EQ(commandsSeen("heartbeat"), 3u);
    EXPECT_FALSE(shownAlert()) << "a success after two failures restores the retries";
    failNextCommands(2);
    beat(3);
    EXPECT_FALSE(shownAlert());
    // Now all three tries fail. The total must be exactly 3 + 3 + 3 = 9: a tenth would be a retry
    // after the loss was decided.
    failNextCommands(3);
    beat(3);
    EXPECT_EQ(commandsSeen("heartbeat"), 9u);
    ASSERT_TRUE(runUntil([&] { return lossShown(); }));
    EXPECT_EQ(platform::AlertStack::shared().count(), 1u);

    // Every room session has its own retries: the next room survives one failure.
    tapAlertButton(0);
    advance(1.0);
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));
    enterAndJoin();
    // One failure and one successful retry make two heartbeats. A failure count carried over from
    // the previous room would raise the loss here.
    failNextCommands(1);
    beat(2);
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(screen->isDestroyed());
}

TEST_F(ChatSessionTest, aClosedChatIsANetworkLossButLeavingClosesItQuietly) {
    enterAndJoin();
    chat().closeUser(100, "10001");
    ASSERT_TRUE(runUntil([&] { return lossShown(); }));
    tapAlertButton(0);
    advance(1.0);
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));

    enterAndJoin();
    screen->backBtnClick(*screen->topBar());
    tapAlertButton(1);
    ASSERT_TRUE(runUntil([&] { return !joined(100, "10001"); }));
    settle();
    EXPECT_FALSE(shownAlert());
}

} // namespace
