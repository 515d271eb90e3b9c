/*
 * Feeds replies of the message service into the chat manager and checks what comes out: the event
 * log, the stored messages, the session list in memory and the stored session table. Some messages
 * travel through the HTTP model and the test service; others are JSON handed straight to
 * handleRecvReply, which needs no request and leaves nothing to wait for. Apart from the
 * neighbours test, each test logs a user in first, because messages and sessions are kept per
 * user. The two table-driven tests rebuild the fixture for each case, so a case starts without the
 * sessions and events of the one before.
 */
#include "MessagingFixture.h"

#include "app/neighbours/VLNeighbours.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/UIApplication.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLMessageManagerFactory.h"

#include <functional>

namespace {

using audio_test::Frames;
using audio_test::readWav;

class VLChatManagerTest : public MessagingFixture {
public:
    // Leaves the sender logged in, so a test that wants to read as the recipient has to log in
    // again afterwards. A failed ASSERT returns from this helper only; the calling test carries
    // on.
    void sendAs(const std::string& from, const std::string& nick, const std::string& to,
                const std::string& text) {
        // The send call names only the recipient and the text, so the sender is whoever is logged
        // in.
        logIn(from, nick);
        auto sent = runJson([&](auto success, auto failure) {
            VLHTTPFactory::defaultChatModel().sendMessageToUser(to, text, success, failure);
        });
        ASSERT_TRUE(sent.succeeded) << text;
    }

    // One fetch through the request model, handled as the manager handles it.
    void fetchAndHandle() {
        auto reply = runJson([](auto success, auto failure) {
            VLHTTPFactory::defaultChatModel().recvMessage(success, failure);
        });
        ASSERT_TRUE(reply.succeeded);
        // A reply without a value becomes a JSON null, so the handler runs in either case.
        m_chat->handleRecvReply(reply.value.value_or(nlohmann::json()));
    }

    // Entries are matched by prefix because the id and the counts follow the word. A log of
    // "count" and "recv 5 unread 1 stored 1" gives 1.
    size_t recvEvents() const {
        return std::count_if(m_events.begin(), m_events.end(),
                             [](const auto& e) { return e.starts_with("recv"); });
    }
};

// A text a person may type that the service's form encoding would mangle if
// it were decoded twice: "+", a "%" without hex digits, CJK and a face code.
const std::string kTricky = "1+1=2 100% 中[微笑]";

TEST_F(VLChatManagerTest, receivedMessagesAreStoredCountedAnnouncedAndChimedOnce) {
    auto device = useSpeaker();
    sendAs(kBo, "Bo", kCai, "hi Cai");
    sendAs(kBo, "Bo", kCai, "duet tonight?");
    sendAs(kBo, "Bo", kCai, kTricky);
    logInAs(kCai, "Cai");
    // Drops what the logins may have logged, since the whole log is compared with an exact list
    // below.
    m_events.clear();

    m_chat->fetchRecvChatMessage();
    // The fetch is answered later, so the loop runs until the third announcement; stopping earlier
    // would leave the counts checked below short of 3.
    ASSERT_TRUE(runUntil([&] { return recvEvents() == 3; }));

    // Each message is counted before it is announced, stored before it is
    // announced; the newest (the first of the reply) is handled last.
    auto rows = stored(kBo);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> ids;
    // The rows come newest first, so walking them backwards gives the order of handling, oldest
    // first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        ids.push_back(it->get()->messageID.value_or(""));
    std::vector<std::string> expected;
    // Two entries for each message: i = 0 expects "count" and then the announcement with unread 1,
    // so three messages make six entries and the last one says unread 3.
    for (size_t i = 0; i < ids.size(); ++i) {
        expected.push_back("count");
        expected.push_back("recv " + ids[i] + " unread " + std::to_string(i + 1) + " stored 1");
    }
    EXPECT_EQ(m_events, expected);
    auto bo = session(kBo);
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->senderNickname, "Bo");
    EXPECT_EQ(bo->unreadCount, 3);
    EXPECT_EQ(bo->lastMessage, kTricky);
    EXPECT_EQ(m_chat->getUnreadChatMessageCount(), 3);
    EXPECT_EQ(rows.front()->content, kTricky);
    EXPECT_EQ(rows.front()->msgStatus, VLChatMessageStatusReceived);
    // A message that came from the peer carries isOutgoing true, so the flag must not be read by
    // its name.
    EXPECT_TRUE(rows.front()->isOutgoing);

    // The stored session has to match the one in memory, because a later login shows what was
    // stored.
    auto table = storedSessions();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]->unreadCount, 3);
    EXPECT_EQ(table[0]->lastMessage, kTricky);

    // The chime once, then silence.
    const auto chimePath = platform::Sandbox::bundleResources() + "/" + VLChatManager::kArrivalSound;
    Frames chime = readWav(chimePath);
    ASSERT_FALSE(chime.empty());
    // The device is stepped far enough for the recording to reach nearly twice the chime's length:
    // a chime of 10000 samples needs at least 17952. The part behind the chime is where a second
    // or third chime would show.
    ASSERT_TRUE(device->step(static_cast<int64_t>(chime.size())));
    platform::AudioOutputEngine::shared().resetForTesting();
    Frames heard = readWav(speakerPath());
    ASSERT_GE(heard.size(), 2 * chime.size() - 2048);
    // This form of std::equal does not look at the length of heard. The length check above covers
    // it for a chime of 2048 samples or more.
    EXPECT_TRUE(std::equal(chime.begin(), chime.end(), heard.begin()));
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(chime.size()), heard.end(),
                            [](int16_t s) { return s == 0; }));

    // The service hands each message over once: a second fetch changes nothing.
    m_events.clear();
    // The waiting helper is used here instead of fetchRecvChatMessage: it returns after the reply
    // was handled, so the absence of events can be checked at once.
    fetchAndHandle();
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(stored(kBo).size(), 3u);
    EXPECT_EQ(session(kBo)->unreadCount, 3);

    // Left and come back: the text stands as it was typed, as the stored
    // message and as the session's last message.
    logInAs(kLyra, "Lyra");
    EXPECT_FALSE(session(kBo));
    logInAs(kCai, "Cai");
    ASSERT_TRUE(session(kBo));
    EXPECT_EQ(session(kBo)->lastMessage, kTricky);
    EXPECT_EQ(m_chat->getMessage(kBo, 0).front()->content, kTricky);
}

// A peer in the user list gets a session, in memory and in the table, even when no message comes
// with it; nothing is counted, announced or played.
TEST_F(VLChatManagerTest, aReplyWithoutMessagesAddsNewPeersOnly) {
    auto device = useSpeaker();
    logInAs(kCai, "Cai");
    // The nickname arrives percent-encoded and is decoded before it is kept, so "D%20ee" becomes
    // "D ee". The avatar is treated alike.
    m_chat->handleRecvReply({{"userlist", {user("10004", "D%20ee", "http%3A%2F%2Fp%2Fd.jpg")}},
                             {"msglist", nlohmann::json::array()}});
    EXPECT_TRUE(m_events.empty());
    ASSERT_TRUE(session("10004"));
    EXPECT_EQ(session("10004")->senderNickname, "D ee");
    EXPECT_EQ(session("10004")->senderAvatarUrl, "http://p/d.jpg");
    EXPECT_EQ(session("10004")->unreadCount, 0);
    EXPECT_EQ(storedSessions().size(), 1u);
    ASSERT_TRUE(device->step(4096));
    platform::AudioOutputEngine::shared().resetForTesting();
    Frames heard = readWav(speakerPath());
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; }));
}

// Each case is a function that gets the fixture as an argument, so the lambdas capture nothing and
// can sit in a plain array.
TEST_F(VLChatManagerTest, sessionListCases) {
    using Check = std::function<void(VLChatManagerTest&)>;
    struct Case {
        const char* name;
        Check run;
    } cases[] = {
        {"a known peer keeps its nickname and avatar",
         [](VLChatManagerTest& t) {
             t.m_chat->handleRecvReply({{"userlist", {user(kBo, "Bo", "a.jpg")}}});
             // The second entry for the same id adds no session and overwrites nothing: "Bo" and
             // "a.jpg" from the first one stay.
             t.m_chat->handleRecvReply({{"userlist", {user(kBo, "Robert", "b.jpg")}}});
             EXPECT_EQ(t.session(kBo)->senderNickname, "Bo");
             EXPECT_EQ(t.session(kBo)->senderAvatarUrl, "a.jpg");
             EXPECT_EQ(t.m_sessions->sessionArray()->size(), 1u);
         }},
        {"a count of 0 resets and is stored at once, 2 on 3 gives 5",
         [](VLChatManagerTest& t) {
             t.m_chat->handleRecvReply({{"userlist", {user(kBo, "Bo")}}});
             t.m_sessions->setUnreadCount(kBo, 3);
             // A count other than 0 is added to the present one, 3 + 2 = 5, while 0 replaces it.
             // After this call the table still holds 3, so memory can be ahead of storage; the
             // reset to 0 shows in both at once.
             t.m_sessions->setUnreadCount(kBo, 2);
             EXPECT_EQ(t.session(kBo)->unreadCount, 5);
             EXPECT_EQ(t.storedSessions()[0]->unreadCount, 3);
             t.m_sessions->setUnreadCount(kBo, 0);
             EXPECT_EQ(t.session(kBo)->unreadCount, 0);
             EXPECT_EQ(t.storedSessions()[0]->unreadCount, 0);
             // Also without a session the list is stored and the change posted.
             t.m_events.clear();
             t.m_sessions->setUnreadCount("777", 4);
             EXPECT_EQ(t.m_events, std::vector<std::string>{"count"});
             EXPECT_EQ(t.m_chat->getUnreadChatMessageCount(), 0);
         }},
        {"an empty list counts 0 and has no last session",
         [](VLChatManagerTest& t) {
             EXPECT_EQ(t.m_chat->getUnreadChatMessageCount(), 0);
             EXPECT_FALSE(t.m_chat->getLastSession());
         }},
        {"another user's login shows that user's sessions only",
         [](VLChatManagerTest& t) {
             // The message carries the uid as the number 10002, while the session is looked up by
             // the text kBo. Both users get a stored message here because a session without one
             // does not outlive a rebuild, as the next case shows.
             t.m_chat->handleRecvReply(
                 {{"userlist", {user(kBo, "Bo")}}, {"msglist", {message(1, 10002, "hi", 1000)}}});
             t.logInAs("10004", "Dee");
             t.m_chat->handleRecvReply(
                 {{"userlist", {user("10005", "Eli")}}, {"msglist", {message(2, 10005, "yo", 1000)}}});
             EXPECT_EQ(t.sessionIds(), std::vector<std::string>{"10005"});
             t.logInAs(kCai, "Cai");
             EXPECT_EQ(t.sessionIds(), std::vector<std::string>{kBo});
         }},
        {"a session whose peer has no stored message is dropped at the rebuild",
         [](VLChatManagerTest& t) {
             // Both peers are listed, but only Bo has a message. Eli's session therefore lives in
             // memory until initSessionArray builds the list again.
             t.m_chat->handleRecvReply({{"userlist", {user(kBo, "Bo"), user("10005", "Eli")}},
                                        {"msglist", {message(1, 10002, "hi", 1000)}}});
             EXPECT_EQ(t.sessionIds(), (std::vector<std::string>{kBo, "10005"}));
             t.m_sessions->initSessionArray();
             EXPECT_EQ(t.sessionIds(), std::vector<std::string>{kBo});
         }},
        {"a new session stays at the end until the next rebuild",
         [](VLChatManagerTest& t) {
             t.m_chat->handleRecvReply(
                 {{"userlist", {user(kBo, "Bo"), user("10004", "Dee")}},
                  {"msglist", {message(1, 10002, "old", 1000), message(2, 10004, "mid", 2000)}}});
             // The rebuild sorts by time, newest first, so "mid" at 2000 comes before "old" at
             // 1000.
             t.m_sessions->initSessionArray();
             EXPECT_EQ(t.sessionIds(), (std::vector<std::string>{"10004", kBo}));
             t.m_chat->handleRecvReply(
                 {{"userlist", {user("10005", "Eli")}}, {"msglist", {message(3, 10005, "new", 3000)}}});
             EXPECT_EQ(t.sessionIds(), (std::vector<std::string>{"10004", kBo, "10005"}));
             // Asking for the last session also reorders the list: Eli's message at 3000 moves
             // from the end to the front. The check of the old order has to come before this call.
             EXPECT_EQ(t.m_chat->getLastSession()->sessionID, "10005");
             EXPECT_EQ(t.sessionIds(), (std::vector<std::string>{"10005", "10004", kBo}));
         }},
        {"going to the background writes the whole list",
         [](VLChatManagerTest& t) {
             auto s = std::make_shared<SessionInfo>();
             s->sessionID = "10006";
             s->senderNickname = "Fay";
             s->unreadCount = 7;
             s->lastDate = 5;
             // Adding a session by hand changes memory only, so the table is empty until the
             // notification arrives.
             t.m_sessions->addSession(s);
             EXPECT_TRUE(t.storedSessions().empty());
             NSNotificationCenter::defaultCenter().postNotificationName(
                 UIApplicationDidEnterBackgroundNotification);
             auto table = t.storedSessions();
             ASSERT_EQ(table.size(), 1u);
             EXPECT_EQ(table[0]->sessionID, "10006");
             EXPECT_EQ(table[0]->senderNickname, "Fay");
             EXPECT_EQ(table[0]->unreadCount, 7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls TearDown and SetUp once for a whole test, so the loop does it for each
        // case. The last SetUp is matched by the framework's own TearDown. The login has to follow
        // SetUp, and the log is cleared after it.
        TearDown();
        SetUp();
        logInAs(kCai, "Cai");
        m_events.clear();
        c.run(*this);
    }
}

TEST_F(VLChatManagerTest, repliesOfAnyShapeKeepWhatWasStoredAndNeverCrash) {
    // boMessages includes the message stored beforehand, so 1 means that nothing was added for Bo.
    // It is separate from received: the reply with ids of the wrong kinds is announced once, yet
    // Bo's count stays at 1. A key of digits makes a session even if its value is unusable, as
    // 10004 does; "12a" makes none.
    struct Case {
        const char* name;
        nlohmann::json reply;
        std::vector<std::string> sessions; // after the reply
        size_t boMessages;                 // stored from Bo afterwards
        size_t received;                   // announced
    } cases[] = {
        {"a reply that is no dictionary", nlohmann::json::array({1, 2}), {kBo}, 1, 0},
        {"userlist a text", {{"userlist", "10004"}, {"msglist", "x"}}, {kBo}, 1, 0},
        {"a userlist entry with two keys",
         {{"userlist", {{{"10004", {{"nick", "a"}}}, {"10005", {{"nick", "b"}}}}}}},
         {kBo},
         1,
         0},
        {"a userlist key not made of digits",
         {{"userlist", {user("abc", "x"), user("12a", "y")}}},
         {kBo},
         1,
         0},
        {"a userlist value that is no dictionary",
         {{"userlist", {{{"10004", "Dee"}}}}},
         {kBo, "10004"},
         1,
         0},
        {"msglist elements that are no dictionaries",
         {{"msglist", {1, "x", nullptr, nlohmann::json::array()}}},
         {kBo},
         1,
         0},
        {"tm missing", {{"msglist", {{{"id", 7}, {"uid", 10002}, {"content", "a"}}}}}, {kBo}, 2, 1},
        {"tm a text",
         {{"msglist", {{{"id", 8}, {"uid", "10002"}, {"content", "b"}, {"tm", "soon"}}}}},
         {kBo},
         2,
         1},
        {"content with a broken escape", {{"msglist", {message(9, 10002, "%E4%B8", 3000)}}}, {kBo}, 2, 1},
        {"ids of the wrong kinds",
         {{"msglist", {{{"id", "x"}, {"uid", {1}}, {"content", 5}, {"tm", 1}}}}},
         {kBo},
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        logInAs(kCai, "Cai");
        // Gives each case something to lose: one session and one message. It comes before the log
        // is cleared, so received counts only the odd reply.
        m_chat->handleRecvReply(
            {{"userlist", {user(kBo, "Bo")}}, {"msglist", {message(1, 10002, "kept", 1000)}}});
        m_events.clear();
        m_chat->handleRecvReply(c.reply);
        EXPECT_EQ(sessionIds(), c.sessions);
        EXPECT_EQ(stored(kBo).size(), c.boMessages);
        EXPECT_EQ(recvEvents(), c.received);
        auto rows = stored(kBo);
        EXPECT_TRUE(
            std::any_of(rows.begin(), rows.end(), [](const auto& m) { return m->content == "kept"; }));
        // Builds the list again from storage, which shows that the odd reply did not cost Bo's
        // session its stored base.
        m_sessions->initSessionArray();
        ASSERT_TRUE(session(kBo));
    }
    // A broken escape is kept as it came, and a missing time reads as 1970.
    m_chat->handleRecvReply({{"msglist", {message(9, 10002, "%E4%B8", 3000), {{"id", 10}, {"uid", 10002}}}}});
    auto rows = stored(kBo);
    // Newest first, the times are 3000, 1000 and 0, so the broken escape is in front and the
    // message without a time at the back.
    EXPECT_EQ(rows.front()->content, "%E4%B8");
    EXPECT_EQ(rows.back()->dateTime, 0);
}

TEST_F(VLChatManagerTest, theAppReachesTheSharedManagersThroughItsNeighbours) {
    MessagesNeighbours::install();
    // Comparing the pointers proves that both ways lead to the same object and not to two managers
    // with separate state; the flag below shows the same through behaviour.
    EXPECT_EQ(VLNeighbours::shared().getChatManager(), VLMessageManagerFactory::getChatManager());
    EXPECT_EQ(VLNeighbours::shared().getOtherMessageManager(),
              VLMessageManagerFactory::getOtherMessageManager());
    EXPECT_EQ(VLMessageManagerFactory::getSessionManager(), VLSessionManager::defaultManager());
    auto chat = VLMessageManagerFactory::getChatManager();
    chat->setIsCanNotification(true);
    EXPECT_TRUE(VLNeighbours::shared().getChatManager()->isCanNotification());
    chat->setIsCanNotification(false);
    // The neighbours object is shared by the whole process, so the managers are taken out again,
    // and the flag was reset, to keep later tests unaffected.
    VLNeighbours::shared().setChatManager(nullptr);
    VLNeighbours::shared().setOtherMessageManager(nullptr);
}

TEST_F(VLChatManagerTest, theMessageTableOperationsReachTheStore) {
    logInAs(kCai, "Cai");
    ChatMessageInfo mine;
    // The id is the local time as text with six decimals, here the same moment as dateTime.
    mine.messageID = "1418900000.500000";
    mine.uid = kBo;
    mine.content = "a+b 50%";
    mine.dateTime = 1418900000.5;
    mine.msgStatus = VLChatMessageStatusSending;
    EXPECT_TRUE(m_chat->addMessage(mine));
    // The id identifies the row: a second add with the same id is refused and the page below still
    // has one message.
    EXPECT_FALSE(m_chat->addMessage(mine));
    // The update finds the row by its id and sets status and time; the content, with its "+" and
    // "%", has to come through unchanged.
    EXPECT_TRUE(m_chat->updateMessageStatus(*mine.messageID, VLChatMessageStatusFailed, 1418900001));
    auto page = m_chat->getMessage(kBo, 0);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->content, "a+b 50%");
    EXPECT_EQ(page[0]->msgStatus, VLChatMessageStatusFailed);
    EXPECT_TRUE(m_chat->deleteMessage(*mine.messageID));
    EXPECT_TRUE(m_chat->getMessage(kBo, 0).empty());
}

} // namespace
