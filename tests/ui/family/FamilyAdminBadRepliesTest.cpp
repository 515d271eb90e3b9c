#include "FamilyAdminFixture.h"

#include "platform/ui/InputEvent.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/family/VLDividendView.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/family/VLFamilyHomeManageApplyCell.h"
#include "ui/family/VLFamilyHomeManageApplyViewController.h"

namespace {

// Every action of the administration meets the three ways a reply goes
// wrong: a reply without data, a connection cut before the reply, and a reply
// that is no JSON. Each time the notice goes away, nothing changes on the
// screen or at the stand-in, and the screen still works.
class FamilyAdminBadRepliesTest : public FamilyAdminFixture {
protected:
    // The name goes into the assertion messages, to tell which round of a loop failed.
    struct Failure {
        const char* name;
        devservice::ScriptedReply reply;
    };
    // Two of the three come with HTTP status 200, so a screen that looked only at the transport
    // would take them for success.
    static std::vector<Failure> failures() {
        return {{"no data", devservice::ScriptedReply(200, R"({"status":1003})")},
                {"cut off", devservice::ScriptedReply::dropped(0, "")},
                {"junk", devservice::ScriptedReply(200, "<html>busy</html>", "text/html")}};
    }
    // The path is built from the current login, so call this after logIn and before the tap. The
    // ending for "fh" is fixed to member 10001 and an amount of 5; a test that picks another
    // member or types another amount would not meet the scripted reply.
    void scriptPay(const std::string& file, const devservice::ScriptedReply& reply) {
        const auto& info = LoginManager::defaultManager().loginDataInfo();
        service().scriptNext("pay",
                             "/beltopay/fmacont/" + file + "-" + info.uid.value_or("") + "-" +
                                 info.sid.value_or("") + "-" + (file == "canuse" ? "1" : "10001-5-0") +
                                 ".htm",
                             reply);
    }
    // Matches any part of the path, because the pay paths carry the uid and session id after the
    // name. The log also holds earlier rounds, so callers compare with a count taken before the
    // tap instead of with zero.
    size_t requestsWith(const std::string& part) {
        size_t found = 0;
        for (auto& request : service().requests().all())
            if (request.path.find(part) != std::string::npos)
                ++found;
        return found;
    }
    // Waits for one more request than before, then for the screen to take the answer.
    void waitFor(const std::string& part, size_t before, const char* failure) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(until([&] { return requestsWith(part) > before; })) << failure;
        EXPECT_TRUE(until([&] { return hud->loadingGone(); })) << part << ", " << failure;
        settle(0.5);
        // An alert left standing would be in the way of the next round's taps, so it is answered
        // if there is one.
        if (shownAlert())
            answerAlert(0);
    }
    void chooseInSheet(const std::string& title) {
        settle(0.5);
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        // Picks the button by its title, so the tests do not depend on the order of the sheet. A
        // missing title fails the test instead of choosing something else.
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title)
                return answerSheet(i);
        FAIL() << title;
    }
};

TEST_F(FamilyAdminBadRepliesTest, joiningAndLeavingKeepTheBar) {
    for (const auto& f : failures()) {
        // Each round needs two users, so the login is renewed before each home is opened and the
        // old home is popped first.
        logIn(kOutsider);
        auto home = openHome();
        service().scriptNext("api", "/nvl/mobile/ApplyAddFm", f.reply);
        const size_t applied = requestsWith("/ApplyAddFm");
        tap(*home->rightButton());
        waitFor("/ApplyAddFm", applied, f.name);
        EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "申请加入") << f.name;
        EXPECT_EQ(home->familyInfo()->relationStatus, 0) << f.name;
        nav->popToRootViewControllerAnimated(false);
        settle();

        logIn(kMember);
        home = openHome();
        service().scriptNext("api", "/nvl/mobile/OutFm", f.reply);
        const size_t left = requestsWith("/OutFm");
        tap(*home->rightButton());
        // Leaving asks for confirmation first, and the request goes out only after button 1;
        // joining above sends its request straight from the tap.
        answerAlert(1);
        waitFor("/OutFm", left, f.name);
        EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "退出家族") << f.name;
        EXPECT_EQ(home->familyInfo()->relationStatus, 2) << f.name;
        EXPECT_EQ(roleAtStandIn(kMember), "member");
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // Covers all three rounds at once: a single application stored for 10002 would make this 1.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_applications WHERE uid = '10002'"), 0);
}

TEST_F(FamilyAdminBadRepliesTest, anActThatGoesWrongChangesNothing) {
    logIn(kLeader);
    auto home = openHome();
    showMembers(*home);
    for (const auto& f : failures()) {
        service().scriptNext("api", "/nvl/mobile/ManageFm", f.reply);
        const size_t acts = requestsWith("/ManageFm");
        // Noted before the act, because a reload of the members after a failed act would add a
        // request here.
        const size_t lists = requestsWith("/FMUserInfo");
        tap(*memberRow(*home, kMember)->manageBtn());
        chooseInSheet("踢出家族");
        waitFor("/ManageFm", acts, f.name);
        EXPECT_EQ(requestsWith("/FMUserInfo"), lists) << "the list stays, " << f.name;
        // The four are the leader, the deputy and the two members, so the one to be removed is
        // still listed.
        EXPECT_EQ(home->members().items.size(), 4u);
    }
    EXPECT_EQ(roleAtStandIn(kMember), "member");
}

TEST_F(FamilyAdminBadRepliesTest, aDividendThatGoesWrongLowersNothing) {
    logIn(kLeader);
    auto home = openHome();
    showMembers(*home);
    for (const auto& f : failures()) {
        // First half: the amount available cannot be fetched. No panel may open, and the remaining
        // amount has to stay at -1, the value that makes the next tap ask again.
        scriptPay("canuse", f.reply);
        const size_t asked = requestsWith("/fmacont/canuse-");
        tap(*memberRow(*home, kMember)->manageBtn());
        chooseInSheet("分红");
        waitFor("/fmacont/canuse-", asked, f.name);
        EXPECT_FALSE(home->dividendView()) << f.name;
        EXPECT_EQ(home->dividendRemainQc(), -1) << "fetched again next time, " << f.name;
    }
    tap(*memberRow(*home, kMember)->manageBtn());
    chooseInSheet("分红");
    ASSERT_TRUE(until([&] { return home->dividendView() != nullptr; }));
    settle(0.5);
    auto panel = home->dividendView();
    tap(*panel->qcNumField());
    // Has to be the 5 that scriptPay writes into the "fh" path.
    touch.type("5");
    panel->endEditing(true);
    settle(0.5);
    for (const auto& f : failures()) {
        scriptPay("fh", f.reply);
        const size_t given = requestsWith("/fmacont/fh-");
        // The same panel is confirmed in all three rounds, which works only because it stays open
        // after a failure.
        tap(*panel->confirmButton());
        waitFor("/fmacont/fh-", given, f.name);
        EXPECT_TRUE(panel->superview()) << "the panel stays open, " << f.name;
        // Had the 5 been taken off on sending, this would read 495.
        EXPECT_EQ(home->dividendRemainQc(), 500) << "nothing lowered, " << f.name;
    }
    EXPECT_EQ(scalar("SELECT pool_coins FROM families WHERE fid = 1"), 500);
}

TEST_F(FamilyAdminBadRepliesTest, aDecisionOrAGroupMessageThatGoesWrongKeepsTheScreen) {
    for (const auto& f : failures()) {
        logIn(kLeader);
        auto page = std::make_shared<VLFamilyHomeManageApplyViewController>();
        page->setFamilyId(kStarRiver);
        nav->pushViewController(page, false);
        ASSERT_TRUE(until([&] { return page->dataArr().size() == 1; }));
        settle();
        page->tableView()->layoutIfNeeded();
        service().scriptNext("api", "/nvl/mobile/ManageFm", f.reply);
        const size_t decided = requestsWith("/ManageFm");
        auto cell = std::dynamic_pointer_cast<VLFamilyHomeManageApplyCell>(
            page->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
        ASSERT_TRUE(cell);
        tap(*cell->manageBtn());
        chooseInSheet("同意");
        waitFor("/ManageFm", decided, f.name);
        EXPECT_EQ(page->dataArr().size(), 1u) << f.name;
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1) << f.name;

        // The composer is pushed on top of the applications page, and the pop to the root at the
        // end of the round removes both.
        auto composer = std::make_shared<VLFamilyGroupSendingViewController>(kStarRiver);
        nav->pushViewController(composer, false);
        settle();
        tap(*composer->textView());
        touch.type("hi");
        composer->view()->endEditing(true);
        settle(0.5);
        service().scriptNext("api", "/nvl/mobile/FamilyGroupMessage", f.reply);
        const size_t sent = requestsWith("/FamilyGroupMessage");
        tap(*composer->sendButton());
        answerAlert(1);
        waitFor("/FamilyGroupMessage", sent, f.name);
        // Staying on the composer with the text kept lets the user send again without retyping.
        EXPECT_EQ(top(), composer) << f.name;
        EXPECT_EQ(composer->textView()->text(), "hi") << f.name;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_applications WHERE fid = 1"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_group_messages"), 0);
}

} // namespace
