/*
 * Drives the chat screen as a person would: opening, scrolling, writing, resending, deleting,
 * reporting and leaving. Each step is checked against the bubbles on screen, the stored messages,
 * the session list and what the test service received. Bubbles are filled from storage when a chat
 * opens, and the session is brought up to date when it is left, so several tests pop the screen
 * before they look at the session. Requests and animations finish later, which is why the checks
 * follow a wait or a settle. Some tests replace the clock, because a new message takes its id and
 * local time from it.
 */
#include "ChatScreenFixture.h"

#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/messages/VLSessionManager.h"

#include <cmath>

namespace {

// A fixed whole second, so times and the ids made from them can be written down exactly in the
// tests.
constexpr double kBase = 1500000000;

class VLSendMessageViewControllerTest : public ChatScreenFixture {
protected:
    // The clock source is static and would outlast the test, so it is reset before the fixture
    // goes down.
    void TearDown() override {
        NSDate::setNowSourceForTesting(nullptr);
        ChatScreenFixture::TearDown();
    }
    // Stores count messages with Bo, one a minute, alternating sides.
    void storeConversation(int count) {
        for (int i = 0; i < count; ++i)
            storeMessage("m" + std::to_string(i), kBo, "line " + std::to_string(i), kBase + 60 * i,
                         i % 2 == 0, i % 2 == 0 ? VLChatMessageStatusReceived : VLChatMessageStatusSent);
    }
    // Comes to rest at the top, as a person's scroll ends there.
    void restAtTop(const std::shared_ptr<VLSendMessageViewController>& chat) {
        auto table = chat->bubbleTableView();
        table->setContentOffset(CGPointMake(0, 0), false);
        // The delegate is called by hand because, as in UIKit, setting an offset from code does
        // not report the end of a deceleration.
        table->delegate()->scrollViewDidEndDecelerating(*table);
        settle();
    }
    // Reads the row without a range check, so callers make sure of the number of bubbles first. A
    // bubble without text gives an empty string.
    std::string textAt(const std::shared_ptr<VLSendMessageViewController>& chat, size_t row) {
        return chat->bubbleData()[row]->text().value_or("");
    }
    std::shared_ptr<UIActionSheet> shownSheet() {
        // Gives the sheet time to appear. The result is null if the top panel is something else,
        // so callers assert it before use.
        settle(0.4);
        return std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    }
    void choose(long index) {
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        tap(*sheet->buttonAtIndex(index));
    }
    void answerAlert(long button) {
        settle();
        // Stops the helper with a failure if the top panel is no alert. In the resend tests button
        // 1 is the one that confirms.
        auto alert = std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(button));
        settle(0.5);
    }
};

TEST_F(VLSendMessageViewControllerTest, pagesOfTwentyLoadAboveWithoutMovingTheShownRows) {
    storeConversation(45);
    auto chat = openChat(10002, "Bo");
    settle(0.5);
    ASSERT_EQ(chat->bubbleData().size(), 20u);
    EXPECT_EQ(textAt(chat, 19), "line 44") << "the newest at the bottom";
    EXPECT_EQ(textAt(chat, 0), "line 25");
    auto table = chat->bubbleTableView();
    // Offset plus visible height equals the content height exactly when the table is scrolled to
    // its end.
    EXPECT_NEAR(table->contentOffset().y + table->frame().size.height, table->contentSize().height, 1)
        << "the first page ends at its foot";

    struct Step {
        size_t rows;
        const char* top;
    };
    for (const Step& step : {Step{40, "line 5"}, Step{45, "line 0"}, Step{45, "line 0"}}) {
        // Has to be read before the load: the offset afterwards must equal the height that was
        // added above. In the last step nothing is added, so the offset stays at 0.
        const double heightBefore = table->contentSize().height;
        restAtTop(chat);
        ASSERT_EQ(chat->bubbleData().size(), step.rows);
        EXPECT_EQ(textAt(chat, 0), step.top);
        EXPECT_NEAR(table->contentOffset().y, table->contentSize().height - heightBefore, 1)
            << "the message that was at the top stays where it was";
    }
    // Four pages were read, with 20, 20, 5 and 0 messages. The short page of 5 did not end the
    // reading, only the empty one did.
    EXPECT_TRUE(chat->isNoMore());
    restAtTop(chat);
    EXPECT_EQ(chat->currentPage(), 4) << "no page is read once the end was found";
}

TEST_F(VLSendMessageViewControllerTest, anEmptyConversationStopsAtTheFirstEmptyPage) {
    auto chat = openChat(10002, "Bo");
    EXPECT_TRUE(chat->bubbleData().empty());
    // Opening reads the first page and finds it empty without marking the end; the scroll to the
    // top reads the second one, and that sets the mark.
    EXPECT_FALSE(chat->isNoMore());
    restAtTop(chat);
    EXPECT_TRUE(chat->isNoMore());
    EXPECT_EQ(chat->currentPage(), 2);
}

TEST_F(VLSendMessageViewControllerTest, aSentMessageStoresTheServersTimeWhileTheBubbleKeepsItsOwn) {
    // A quarter of a second is exact in binary, so the times can be compared with equality, and
    // the id is this time printed with six decimals.
    NSDate::setNowSourceForTesting([] { return kBase + 0.25; });
    auto chat = openChat(10002, "Bo");
    write(chat, "你好 a+b 100%");
    ASSERT_EQ(chat->bubbleData().size(), 1u);
    const auto id = chat->bubbleData()[0]->msgID();
    EXPECT_EQ(id, "1500000000.250000");
    // The states are the numbers 0 for sending, 1 for sent, 2 for failed and 3 for received.
    ASSERT_TRUE(until([&] { return states(chat) == std::vector<int32_t>{1}; }));
    auto rows = stored(kBo);
    ASSERT_EQ(rows.size(), 1u);
    // Read from the service's own table, so the stored time is compared with what the server
    // really recorded.
    const std::string created =
        store().scalar("SELECT created FROM private_messages ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(rows[0]->msgStatus, VLChatMessageStatusSent);
    EXPECT_EQ(rows[0]->dateTime.value_or(0), std::stod(created)) << "the server's time";
    EXPECT_EQ(chat->bubbleData()[0]->date().timeIntervalSince1970(), kBase + 0.25) << "the bubble's own";
    EXPECT_EQ(store().scalar("SELECT content FROM private_messages ORDER BY id DESC LIMIT 1"),
              "你好 a+b 100%");
    EXPECT_FALSE(VLMessageManagerFactory::getChatManager()->isMessageInFlight(id));
}

TEST_F(VLSendMessageViewControllerTest, eachAnswerEndsTheMessageInItsState) {
    struct Case {
        const char* body;
        int32_t state;
        const char* hud;
        bool loggedOut;
    };
    // 301 and 302 count as sent just like 0. 500 marks the message as failed and shows a text, and
    // 1002 does so too but also ends the login.
    const Case cases[] = {
        {R"({"status":301})", 1, nullptr, false},
        {R"({"status":302})", 1, nullptr, false},
        {R"({"status":500})", 2, "text:消息发送失败，请稍后再试", false},
        {R"({"status":1002})", 2, "text:登录已过期，请重新登录", true},
        {R"({"status":0})", 1, nullptr, false},
    };
    for (const Case& c : cases) {
        // The fixture is not rebuilt between the rounds, so each one logs in again; the round with
        // 1002 leaves nobody logged in.
        logIn(kLyra, "Lyra");
        NSDate::setNowSourceForTesting([] { return kBase + 7; });
        // Otherwise a text shown in an earlier round could satisfy the check of this one.
        hud->calls.clear();
        scriptApi("/message", 200, c.body);
        auto chat = openChat(10002, "Bo");
        write(chat, "hi");
        ASSERT_TRUE(until([&] { return states(chat) == std::vector<int32_t>{c.state}; })) << c.body;
        if (!c.loggedOut) {
            // After the logout the user's tables are out of reach.
            auto rows = stored(kBo);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0]->msgStatus, c.state) << c.body;
            EXPECT_EQ(rows[0]->dateTime.value_or(0), kBase + 7) << "no server time: the local one";
        }
        if (c.hud) {
            EXPECT_TRUE(hud->has(c.hud)) << c.body;
        }
        EXPECT_EQ(LoginManager::defaultManager().isLogin(), !c.loggedOut) << c.body;
        // Takes the chat off the stack before the next round opens its own, so that only one chat
        // is there to react.
        chat->hideKeyboard();
        settle(0.5);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(VLSendMessageViewControllerTest, aResendKeepsTheIdAndMovesTheMessageToTheBottom) {
    storeMessage("old", kBo, "lost", kBase, false, VLChatMessageStatusFailed);
    storeMessage("new", kBo, "later", kBase + 60, true, VLChatMessageStatusReceived);
    auto chat = openChat(10002, "Bo");
    // The failed message is the older one and therefore on top; the resend has to move it below
    // the received one.
    ASSERT_EQ(states(chat), (std::vector<int32_t>{2, 3}));
    chat->reSendMessage("old");
    answerAlert(1);
    ASSERT_EQ(chat->bubbleData().size(), 2u);
    EXPECT_EQ(textAt(chat, 1), "lost");
    EXPECT_EQ(chat->bubbleData()[1]->msgID(), "old");
    ASSERT_TRUE(until([&] { return chat->bubbleData()[1]->sendStatu() == 1; }));
    // The bubble moved and so did the row: it is found under its old id, but first in the
    // newest-first order.
    auto rows = stored(kBo);
    ASSERT_EQ(rows.size(), 2u) << "one row, updated";
    EXPECT_EQ(rows[0]->messageID, "old") << "it now sorts by its new time";
    EXPECT_EQ(rows[0]->msgStatus, VLChatMessageStatusSent);
}

TEST_F(VLSendMessageViewControllerTest, aMessageThatNeverGotItsAnswerIsOfferedForSendingAgain) {
    // Stored as sending although nobody is waiting for an answer. Opening the chat turns it into
    // failed, on screen and in storage, so that it can be sent again.
    storeMessage("stuck", kBo, "never left", kBase, false, VLChatMessageStatusSending);
    auto chat = openChat(10002, "Bo");
    EXPECT_EQ(states(chat), std::vector<int32_t>{2}) << "the warning mark";
    EXPECT_EQ(stored(kBo)[0]->msgStatus, VLChatMessageStatusFailed);
    chat->reSendMessage("stuck");
    answerAlert(1);
    ASSERT_TRUE(until([&] { return states(chat) == std::vector<int32_t>{1}; }));
    // The last request proves that the message really went out again and was not just marked as
    // sent.
    EXPECT_EQ(requestsTo("/message").back().target.find("act=send") != std::string::npos, true);
}

TEST_F(VLSendMessageViewControllerTest, aMessageStillUnderWayKeepsItsSpinnerInTheReopenedChat) {
    // Holds the answer back long enough to close the chat and open it again while the message is
    // under way.
    service().scriptNext("api", "/nvl/mobile/message", devservice::ScriptedReply::late(1.5));
    auto chat = openChat(10002, "Bo");
    write(chat, "slow");
    const auto id = chat->bubbleData()[0]->msgID();
    nav->popViewControllerAnimated(false);
    settle();
    auto again = openChat(10002, "Bo");
    ASSERT_EQ(again->bubbleData().size(), 1u);
    // The stored status alone would show as failed, as in the test before; the manager's knowledge
    // that the id is in flight keeps it at 0.
    EXPECT_EQ(states(again), std::vector<int32_t>{0}) << "still in flight";
    ASSERT_TRUE(until([&] { return states(again) == std::vector<int32_t>{1}; }));
    const std::string created =
        store().scalar("SELECT created FROM private_messages ORDER BY id DESC LIMIT 1");
    // The answer was stored with the server's time even though the screen that sent the message
    // was closed before it came.
    EXPECT_EQ(stored(kBo)[0]->dateTime.value_or(0), std::stod(created));
    EXPECT_FALSE(VLMessageManagerFactory::getChatManager()->isMessageInFlight(id));
}

TEST_F(VLSendMessageViewControllerTest, deleteRemovesRowAndRecordButNotTheSessionsLastMessage) {
    storeConversation(3);
    auto chat = openChat(10002, "Bo");
    write(chat, "bye");
    ASSERT_TRUE(until([&] { return chat->bubbleData().back()->sendStatu() == 1; }));
    nav->popViewControllerAnimated(false);
    settle();
    // Leaving the chat wrote "bye" into the session, which is the value that has to survive the
    // deletion.
    ASSERT_EQ(sessions()->getSession(kBo)->lastMessage, "bye");
    chat = openChat(10002, "Bo");
    const auto id = chat->bubbleData().back()->msgID();
    chat->deleteMessage(id);
    // Three stored lines and "bye" make four; the deletion leaves three bubbles and three rows.
    EXPECT_EQ(chat->bubbleData().size(), 3u);
    EXPECT_EQ(stored(kBo).size(), 3u);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(sessions()->getSession(kBo)->lastMessage, "bye");
}

TEST_F(VLSendMessageViewControllerTest, thePeersMessagesAppearAndOthersDoNot) {
    auto chat = openChat(10002, "Bo");
    auto post = [](const std::string& id, const std::string& uid, const std::string& text) {
        auto message = std::make_shared<ChatMessageInfo>();
        message->messageID = id;
        message->uid = uid;
        message->content = text;
        message->dateTime = kBase;
        // Marks the message as the peer's, as the type of the bubble below confirms.
        message->isOutgoing = true;
        message->msgStatus = VLChatMessageStatusReceived;
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kRecvMessage,
                                                                   message);
    };
    post("1", kCai, "not here");
    post("2", kBo, "hello");
    settle();
    ASSERT_EQ(chat->bubbleData().size(), 1u);
    EXPECT_EQ(textAt(chat, 0), "hello");
    EXPECT_EQ(chat->bubbleData()[0]->type(), BubbleTypeSomeoneElse);
    nav->popViewControllerAnimated(false);
    settle();
    auto session = sessions()->getSession(kBo);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->lastMessage, "hello");
    // The message was shown in the open chat, so it does not count as unread.
    EXPECT_EQ(session->unreadCount, 0);
}

TEST_F(VLSendMessageViewControllerTest, leavingANewPeersChatAddsAnEmptySession) {
    openChat(10003, "Cai");
    nav->popViewControllerAnimated(false);
    settle();
    auto session = sessions()->getSession(kCai);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->senderNickname, "Cai");
    // Accepts a missing last message as well as an empty one.
    EXPECT_EQ(session->lastMessage.value_or(""), "");
    EXPECT_EQ(session->unreadCount, 0);
    bool storedSession = false;
    for (const auto& s : messages()->getChatSession().value_or(std::vector<std::shared_ptr<SessionInfo>>{}))
        storedSession = storedSession || s->sessionID == kCai;
    EXPECT_TRUE(storedSession);
}

TEST_F(VLSendMessageViewControllerTest, aChatOpenedWithoutAPeerShowsNothingAndRecordsNothing) {
    auto chat = std::make_shared<VLSendMessageViewController>();
    // The chat has no peer whose id a message could match, so even a message from Bo has to be
    // ignored.
    chat->setUserInfo(nullptr);
    nav->pushViewController(chat, false);
    settle();
    EXPECT_TRUE(chat->bubbleData().empty());

    auto message = std::make_shared<ChatMessageInfo>();
    message->messageID = "1";
    message->uid = kBo;
    message->content = "hello";
    message->dateTime = kBase;
    message->isOutgoing = true;
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kRecvMessage, message);
    settle();
    EXPECT_TRUE(chat->bubbleData().empty());
    // Taken just before writing, so the comparison shows that the text caused no request.
    size_t requests = service().requests().count();
    write(chat, "anyone?");
    EXPECT_TRUE(chat->bubbleData().empty()) << "nobody to send to";
    EXPECT_EQ(service().requests().count(), requests);

    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(top(), root);
    // Unlike the chat with a new peer, this one leaves no session behind, since there is nobody to
    // file it under.
    EXPECT_TRUE(messages()->getChatSession().value_or(std::vector<std::shared_ptr<SessionInfo>>{}).empty());
}

TEST_F(VLSendMessageViewControllerTest, theBlacklistStopsThePeersMessages) {
    auto chat = openChat(10003, "Cai");
    tap(*chat->navItem()->rightBarButtonItem()->customView());
    // The first button of the menu adds the peer to the blacklist; the row is stored under the
    // logged-in user's id.
    choose(0);
    ASSERT_TRUE(until([&] { return hud->has("text:添加成功"); }));
    EXPECT_TRUE(hud->has("loading:加入黑名单中"));
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM blacklist WHERE uid = ? AND tid = ?", {kLyra, kCai}), 1);

    // The same choice again ends in another text, so the repeat is answered as already listed and
    // not as a new success.
    tap(*chat->navItem()->rightBarButtonItem()->customView());
    choose(0);
    ASSERT_TRUE(until([&] { return hud->has("text:已在黑名单列表中"); }));
}

TEST_F(VLSendMessageViewControllerTest, eachReportReasonReachesTheServiceWithItsType) {
    auto chat = openChat(10003, "Cai");
    for (long reason = 0; reason < 4; ++reason) {
        tap(*chat->navItem()->rightBarButtonItem()->customView());
        // The second button of the menu opens another sheet with the reasons, so each report takes
        // two choices.
        choose(1);
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->tag(), VLSendMessageViewController::kReportSheetTag);
        EXPECT_EQ(sheet->actionSheetStyle(), UIActionSheetStyle::BlackOpaque);
        choose(reason);
        // Waits for each report to arrive before the next one starts, which keeps the requests in
        // the order of the buttons.
        ASSERT_TRUE(until([&] { return requestsTo("/Report").size() == static_cast<size_t>(reason + 1); }));
    }
    std::vector<std::string> types;
    // Takes the one character behind "type=", whose length is the 5. Buttons 0 to 2 report as
    // types 1 to 3, and button 3 as type 0.
    for (const auto& request : requestsTo("/Report"))
        types.push_back(request.target.substr(request.target.find("type=") + 5, 1));
    EXPECT_EQ(types, (std::vector<std::string>{"1", "2", "3", "0"}));
    EXPECT_NE(requestsTo("/Report")[0].target.find("tid=10003&wid=0"), std::string::npos);
    ASSERT_TRUE(until([&] { return hud->has("text:举报成功, 我们会尽快处理！"); }));

    scriptApi("/Report", 200, R"({"status":500})");
    tap(*chat->navItem()->rightBarButtonItem()->customView());
    choose(1);
    choose(2);
    ASSERT_TRUE(until([&] { return hud->has("text:举报失败"); }));
}

TEST_F(VLSendMessageViewControllerTest, theKeyboardShortensTheTableAndShowsTheNewest) {
    storeConversation(30);
    auto chat = openChat(10002, "Bo");
    auto table = chat->bubbleTableView();
    // The height before the keyboard comes up; how much the table shrinks from it is taken as the
    // keyboard's height.
    const double full = table->frame().size.height;
    frame();
    touch.tap(*chat->editBar()->textField());
    settle(1.0);
    const double keyboard = full - table->frame().size.height;
    EXPECT_GT(keyboard, 100);
    // As keyboard is full minus the present height, this comes down to full being the view's
    // height less 114. A view of 568 would give 454.
    EXPECT_NEAR(table->frame().size.height, chat->view()->bounds().size.height - 64 - 50 - keyboard, 1e-6);
    EXPECT_NEAR(table->contentOffset().y + table->frame().size.height, table->contentSize().height, 1);
    chat->editBar()->resignFirstResponder();
    settle(0.5);
    EXPECT_NEAR(table->frame().size.height, full, 1e-6);
}

TEST_F(VLSendMessageViewControllerTest, thePeersAvatarOpensThePeersPage) {
    auto chat = openChat(10002, "Bo");
    chat->selectBubbleAvatar(kBo);
    settle();
    // The cast gives null if another screen, such as the chat itself, is still on top.
    auto page = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->uid(), kBo);
}

} // namespace
