/*
 * Follows a group message from the composer, through the service's checks and its database, to the
 * notice that the other members read. The helpers log a sender in, put text into the composer and
 * press send; the tests then answer the confirmation, where 1 sends and 0 cancels. Results are
 * read in three places: the screen, the requests made and the rows stored. Because requests and
 * rows arrive later, tests wait for them with until before they look at what is left on screen.
 * The last test builds its notices by hand and checks the reading page alone.
 */
#include "FamilyAdminFixture.h"

#include "base/VLColorConfig.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyGroupMessageViewController.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/square/PersonHomePageViewController.h"

namespace {

class FamilyGroupMessageTest : public FamilyAdminFixture {
protected:
    // The family's home is opened before the composer is pushed, so that a composer that closes
    // has a screen to uncover. The tests rely on this when they compare top() with the composer.
    std::shared_ptr<VLFamilyGroupSendingViewController> openComposer(const char* sender = kLeader) {
        logIn(sender);
        auto home = openHome();
        auto composer = std::make_shared<VLFamilyGroupSendingViewController>(kStarRiver);
        nav->pushViewController(composer, false);
        settle();
        return composer;
    }
    // Pastes a text into the composer, as a long text arrives.
    void paste(VLFamilyGroupSendingViewController& composer, const std::string& text) {
        // The tap gives the text view the focus and clears its hint; the shortcut then goes to
        // whatever has the focus.
        tap(*composer.textView());
        UIPasteboard::generalPasteboard().setString(text);
        touch.pressKey('v', platform::Modifier::Ctrl);
        settle();
    }
    // Ends editing and gives the keyboard half a second to leave before the button is tapped. It
    // does not wait afterwards: the caller deals with the alert or the refusal.
    void send(VLFamilyGroupSendingViewController& composer) {
        composer.view()->endEditing(true);
        settle(0.5);
        tap(*composer.sendButton());
    }
    // Counts the stored messages of family 1 whatever their age or sender, so seeded rows are
    // included.
    int64_t groupMessages() { return scalar("SELECT COUNT(*) FROM family_group_messages WHERE fid = 1"); }
};

// The limit is checked on sending, not on typing: 501 characters stay in the field with a red
// counter, and the press is refused before the confirmation appears. Taking one away gives exactly
// 500, which is allowed.
TEST_F(FamilyGroupMessageTest, fiveHundredUnitsPassAndOneMoreIsRefusedWithTheCounterRed) {
    auto composer = openComposer();
    EXPECT_EQ(composer->textView()->text(), VLFamilyGroupSendingViewController::kHint);
    EXPECT_EQ(composer->textTipLabel()->text(), "0/500");

    paste(*composer, std::string(500, 'a') + "b");
    EXPECT_EQ(composer->textView()->text().size(), 501u) << "the hint went and typing is not stopped";
    EXPECT_EQ(composer->textTipLabel()->text(), "501/500");
    EXPECT_EQ(composer->textTipLabel()->textColor(), UIColor::redColor());
    send(*composer);
    EXPECT_TRUE(hud->has("text:文本长度超出限制"));
    EXPECT_FALSE(shownAlert());

    tap(*composer->textView());
    // The caret is moved to the end first, so that Backspace removes the last character wherever
    // the tap put it.
    touch.pressKey(platform::Key::End);
    touch.pressKey(platform::Key::Backspace);
    settle();
    EXPECT_EQ(composer->textTipLabel()->text(), "500/500");
    EXPECT_EQ(composer->textTipLabel()->textColor(), VLColorConfig::colorWithFont());
    send(*composer);
    EXPECT_EQ(alertMessage(), "确认向所有家族成员发送此消息？发送后将无法撤回。");
    answerAlert(1);
    // The stored row is awaited first and the success message second; the half second after them
    // leaves time for the composer to close.
    ASSERT_TRUE(until([&] { return groupMessages() == 1; }));
    ASSERT_TRUE(until([&] { return hud->has("text:消息发送成功"); }));
    settle(0.5);
    EXPECT_NE(top(), composer) << "the composer closes";
    EXPECT_EQ(scalar("SELECT LENGTH(message) FROM family_group_messages"), 500);
}

// Sent straight from the keyboard: the composer takes it along as it
// closes, so it does not lie over the family's home.
TEST_F(FamilyGroupMessageTest, aMessageSentWhileTypingTakesTheKeyboardAlong) {
    auto composer = openComposer();
    tap(*composer->textView());
    touch.type("今晚见");
    settle();
    // Makes sure there is a keyboard to take along; without it the last check would pass for no
    // reason.
    ASSERT_TRUE(UIResponder::currentFirstResponder());
    // Tapped directly because send() would end editing first and so remove the very case tested
    // here.
    tap(*composer->sendButton());
    answerAlert(1);
    ASSERT_TRUE(until([&] { return hud->has("text:消息发送成功"); }));
    settle(0.5);
    EXPECT_NE(top(), composer);
    EXPECT_FALSE(UIResponder::currentFirstResponder()) << "no keyboard stays over the family's home";
}

TEST_F(FamilyGroupMessageTest, theReturnKeyClosesTheKeyboardAndNothingIsSentUntouchedOrCancelled) {
    auto composer = openComposer();
    // The field still holds the hint at this point, and the hint must count as empty text.
    send(*composer);
    EXPECT_TRUE(hud->has("text:输入不能为空"));

    tap(*composer->textView());
    EXPECT_EQ(composer->textView()->text(), "") << "editing clears the hint";
    touch.type("今晚合唱");
    // Return must act as a closing key and leave no line break in the text, as the next check
    // shows.
    touch.pressKey(platform::Key::Return);
    settle();
    EXPECT_EQ(composer->textView()->text(), "今晚合唱");
    EXPECT_FALSE(composer->textView()->isFirstResponder());
    // The counter counts characters, not bytes: these four take twelve bytes in UTF-8.
    EXPECT_EQ(composer->textTipLabel()->text(), "4/500");

    send(*composer);
    answerAlert(0);
    EXPECT_EQ(composer->textView()->text(), "今晚合唱");
    EXPECT_EQ(top(), composer);
    EXPECT_TRUE(requestsTo("/FamilyGroupMessage").empty());
}

// The composer lets both senders through to the confirmation, and the refusal comes from the
// service. After either refusal the composer stays open, the loading HUD is gone and nothing is
// stored; the plain member's text is also checked to be still there.
TEST_F(FamilyGroupMessageTest, theServiceRefusesAPlainMemberAndAFourthMessageOfTheDay) {
    auto composer = openComposer(kMember);
    paste(*composer, "hello");
    send(*composer);
    answerAlert(1);
    ASSERT_TRUE(until([&] { return requestsTo("/FamilyGroupMessage").size() == 1; }));
    EXPECT_TRUE(told("无权限发送群消息"));
    settle(0.5);
    // The refusal may or may not have come as an alert; one that is open has to be closed before
    // the test goes on.
    if (shownAlert())
        answerAlert(0);
    EXPECT_TRUE(hud->loadingGone());
    EXPECT_EQ(top(), composer);
    EXPECT_EQ(composer->textView()->text(), "hello");
    EXPECT_EQ(groupMessages(), 0);

    // Three rows are from now and one is two days old. The three of today come from two senders,
    // so the limit belongs to the family and not to a person. The four seeded rows are also why
    // the count must still be 4 after the refusal.
    seed("INSERT INTO family_group_messages (fid, uid, message, created) VALUES (1, '20001', 'a', "
         "strftime('%s', "
         "'now')), (1, '20002', 'b', strftime('%s', 'now')), (1, '20001', 'c', strftime('%s', 'now')), (1, "
         "'20001', "
         "'old', strftime('%s', 'now') - 2 * 86400)");
    nav->popToRootViewControllerAnimated(false);
    composer = openComposer(kDeputy);
    paste(*composer, "第四条");
    send(*composer);
    answerAlert(1);
    // Requests are counted over the whole test, so the deputy's is the second.
    ASSERT_TRUE(until([&] { return requestsTo("/FamilyGroupMessage").size() == 2; }));
    EXPECT_TRUE(told("今天的家族群发消息已达三条"));
    settle(0.5);
    EXPECT_EQ(groupMessages(), 4);
    EXPECT_EQ(top(), composer);
    EXPECT_TRUE(hud->loadingGone());
}

// One message from the deputy must reach the leader, the member and the elder, but neither the
// deputy nor an outsider. A second one, from the leader, is then opened as a page to check that it
// names its own sender.
TEST_F(FamilyGroupMessageTest, membersReceiveTheNoticeAndItsPageOpensTheSender) {
    auto composer = openComposer(kDeputy);
    paste(*composer, "周六聚会");
    send(*composer);
    answerAlert(1);
    ASSERT_TRUE(until([&] { return groupMessages() == 1; }));

    for (const char* member : {kLeader, kMember, kElder}) {
        std::shared_ptr<MessageInfo> notice;
        // The newest group message: a member may hold older ones from the leader.
        for (const auto& n : familyNoticesOf(member))
            if (n->ftype == VLFamilyNoticeKindGroupMessage && !notice)
                notice = n;
        ASSERT_TRUE(notice) << member;
        EXPECT_EQ(notice->content.value_or(""), "周六聚会");
        EXPECT_EQ(notice->nickname.value_or(""), "Mira");
        EXPECT_EQ(notice->uid.value_or(""), kDeputy);
    }
    EXPECT_TRUE(familyNoticesOf(kDeputy).empty()) << "the sender gets none";
    EXPECT_TRUE(familyNoticesOf(kOutsider).empty());

    auto again = openComposer(kLeader);
    paste(*again, "第二条");
    send(*again);
    answerAlert(1);
    ASSERT_TRUE(until([&] { return groupMessages() == 2; }));
    std::shared_ptr<MessageInfo> notice;
    for (const auto& n : familyNoticesOf(kMember))
        notice = n;
    ASSERT_TRUE(notice);
    // The page comes from the shared factory, as for a tapped notice; the cast checks that a group
    // message gets this kind of page.
    auto page = std::dynamic_pointer_cast<VLFamilyGroupMessageViewController>(
        VLNeighbours::shared().makeFamilyGroupMessageViewController(notice));
    ASSERT_TRUE(page);
    nav->pushViewController(page, false);
    settle();
    EXPECT_EQ(page->userNameLabel()->text(), "Orin");
    EXPECT_EQ(page->messageLabel()->text(), "第二条");
    tap(*page->headImageView());
    auto home = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->curUID(), kLeader);
}

// Compares a one-line notice with a long one, then opens the sender's page by the name and again
// by the picture.
TEST_F(FamilyGroupMessageTest, theBubbleGrowsWithTheTextAndTheSenderOpensTheirHomePage) {
    logIn(kMember);
    auto notice = std::make_shared<MessageInfo>();
    notice->ftype = VLFamilyNoticeKindGroupMessage;
    notice->uid = kDeputy;
    notice->nickname = "Mira";
    notice->content = "一行";
    auto one = std::dynamic_pointer_cast<VLFamilyGroupMessageViewController>(
        VLNeighbours::shared().makeFamilyGroupMessageViewController(notice));
    ASSERT_TRUE(one);
    nav->pushViewController(one, false);
    settle();
    // A copy is changed, not the shared record, so the first page keeps its single line.
    auto many = std::make_shared<MessageInfo>(*notice);
    many->content =
        std::string(
            "第一行很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长") +
        "很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长";
    auto two = std::make_shared<VLFamilyGroupMessageViewController>(many);
    nav->pushViewController(two, false);
    settle();
    // The bubble starts at 60 and keeps 10 above and below the text, and the scroll content ends
    // with it. A text 40 high would run from 70 to 110, with the bubble and the content ending at
    // 120.
    for (const auto& page : {one, two}) {
        const CGRect bubble = page->bubbleView()->frame();
        const CGRect text = page->messageLabel()->frame();
        EXPECT_EQ(bubble.origin.y, 60);
        EXPECT_EQ(text.origin.y - bubble.origin.y, 10);
        EXPECT_EQ(CGRectGetMaxY(bubble) - CGRectGetMaxY(text), 10);
        EXPECT_EQ(page->scrollView()->contentSize().height, CGRectGetMaxY(bubble));
    }
    EXPECT_GT(two->messageLabel()->frame().size.height, 2 * one->messageLabel()->frame().size.height);
    EXPECT_EQ(two->userNameLabel()->text(), "Mira");

    tap(*two->userNameLabel());
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curUID(), kDeputy);
    EXPECT_EQ(page->curNickName(), "Mira");
    nav->popViewControllerAnimated(false);
    settle();
    tap(*two->headImageView());
    EXPECT_TRUE(std::dynamic_pointer_cast<PersonHomePageViewController>(top()));
}

} // namespace
