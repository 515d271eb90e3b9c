#include "FamilyAdminFixture.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/family/VLFamilyHomeManageApplyCell.h"
#include "ui/family/VLFamilyHomeManageApplyViewController.h"
#include "ui/square/PersonHomePageViewController.h"

namespace {

class FamilyApplicationsTest : public FamilyAdminFixture {
protected:
    std::shared_ptr<VLFamilyHomeManageApplyViewController> openApplications(const char* viewer = kLeader) {
        logIn(viewer);
        auto page = std::make_shared<VLFamilyHomeManageApplyViewController>();
        page->setFamilyId(kStarRiver);
        nav->pushViewController(page, false);
        // Both conditions are needed: the request shows that loading began, and the settled list
        // that its answer reached the page. When a test opens several pages, the older requests
        // already meet the first, and the new page's own state does the waiting.
        EXPECT_TRUE(until([&] { return !requestsTo("/GetFamilyApply").empty() && settledList(*page); }));
        settle();
        page->tableView()->layoutIfNeeded();
        return page;
    }
    // The rows or the titled error view; the error view stands untitled until first shown.
    static bool settledList(VLFamilyHomeManageApplyViewController& page) {
        return !page.dataArr().empty() || !page.errorView()->titleLabel()->text().empty();
    }
    // Lays the table out first so that the cells match the current data. The result is null when
    // no such cell is there.
    std::shared_ptr<VLFamilyHomeManageApplyCell> row(VLFamilyHomeManageApplyViewController& page,
                                                     long index) {
        page.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLFamilyHomeManageApplyCell>(
            page.tableView()->cellForRowAtIndexPath(NSIndexPath{0, index}));
    }
    int64_t applications() { return scalar("SELECT COUNT(*) FROM family_applications WHERE fid = 1"); }
    // Call it before the page is opened, so that the first load already lists three applicants.
    void addApplicants() {
        seed("INSERT INTO users (uid, nickname) VALUES ('20007', 'Yun'), ('20008', 'Zhu')");
        seed("INSERT INTO family_applications VALUES (1, '20007'), (1, '20008')");
    }
    // Keeps the order of the page, so comparisons check positions as well as content. An entry
    // without a uid counts as 0 and shows up as a mismatch.
    std::vector<int64_t> shownApplicants(VLFamilyHomeManageApplyViewController& page) {
        std::vector<int64_t> uids;
        for (const auto& application : page.dataArr())
            uids.push_back(application.value("uid", int64_t{0}));
        return uids;
    }
};

TEST_F(FamilyApplicationsTest, aMissingOrEmptyListSaysThereAreNoApplications) {
    // All three replies report success; the list is missing, empty, or a number where an array
    // belongs. Each has to end in the titled error view with no rows.
    for (const char* reply :
         {R"({"status":200})", R"({"status":200,"ulist":[]})", R"({"status":200,"ulist":7})"}) {
        scriptApi("/GetFamilyApply", 200, reply);
        auto page = openApplications();
        EXPECT_FALSE(page->errorView()->isHidden()) << reply;
        EXPECT_EQ(page->errorView()->titleLabel()->text(), "暂无申请信息") << reply;
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0) << reply;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    auto page = openApplications();
    ASSERT_EQ(page->dataArr().size(), 1u);
    auto cell = row(*page, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "Lin");
    EXPECT_EQ(cell->uid(), 20005);
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath(NSIndexPath{0, 0}).size.height, 84);
    EXPECT_EQ(page->tableView()->frame().origin.y, 64);
}

TEST_F(FamilyApplicationsTest, acceptingTheLastMakesAMemberAndTellsTheHome) {
    int increased = 0;
    count("vlNotificationFamilyMemberCountIncreased", increased);
    // Has to come before the page is opened, since the decision below is made as 20003 and not as
    // the leader.
    makeElder();
    auto page = openApplications(kElder);
    tap(*row(*page, 0)->manageBtn());
    settle(0.5);
    ASSERT_TRUE(shownSheet());
    EXPECT_EQ(shownSheet()->title(), "申请管理");
    EXPECT_EQ(shownSheet()->buttonTitleAtIndex(shownSheet()->firstOtherButtonIndex()), "同意");
    answerSheet(shownSheet()->firstOtherButtonIndex());
    ASSERT_TRUE(until([&] { return increased == 1; }));
    settle(0.5);
    // The only applicant is gone, so the page has to switch to the same empty notice that an empty
    // reply gives.
    EXPECT_TRUE(page->dataArr().empty());
    EXPECT_FALSE(page->errorView()->isHidden());
    EXPECT_EQ(page->errorView()->titleLabel()->text(), "暂无申请信息");
    EXPECT_TRUE(hud->has("modal:正在处理..."));
    EXPECT_TRUE(hud->has("text:已同意该申请"));
    EXPECT_EQ(roleAtStandIn(kApplicant), "member");

    // The applicant hears of it on the message list.
    bool told = false;
    // Kind and family have to match on the same notice; the applicant may have others, so one hit
    // is enough.
    for (const auto& notice : familyNoticesOf(kApplicant))
        told |= notice->ftype == VLFamilyNoticeKindApplicationAccepted && notice->fid == kStarRiver;
    EXPECT_TRUE(told);
}

TEST_F(FamilyApplicationsTest, refusingRemovesTheRowWithoutTellingTheHomeAndCancellingSendsNothing) {
    int increased = 0;
    count("vlNotificationFamilyMemberCountIncreased", increased);
    addApplicants();
    auto page = openApplications();
    ASSERT_EQ(shownApplicants(*page), (std::vector<int64_t>{20005, 20007, 20008}));

    tap(*row(*page, 1)->manageBtn());
    answerSheet(shownSheet()->cancelButtonIndex());
    // The tapped row is remembered when the sheet opens, and cancelling does not clear it.
    EXPECT_EQ(page->cellIndexRow(), 1);
    EXPECT_TRUE(requestsTo("/ManageFm").empty());

    tap(*row(*page, 1)->manageBtn());
    // The button after the first one refuses; the first accepts.
    answerSheet(shownSheet()->firstOtherButtonIndex() + 1);
    ASSERT_TRUE(until([&] { return page->dataArr().size() == 2; }));
    EXPECT_EQ(shownApplicants(*page), (std::vector<int64_t>{20005, 20008}));
    EXPECT_EQ(applications(), 2);
    // An empty role means that no membership row exists, so the refusal did not add the applicant
    // to the family.
    EXPECT_EQ(roleAtStandIn("20007"), "");
    // Gives a late notification time to arrive before the counter is expected to be zero.
    settle(0.5);
    EXPECT_EQ(increased, 0);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(FamilyApplicationsTest, aDecisionRemovesItsApplicantAfterAReloadMovedTheRows) {
    addApplicants();
    auto page = openApplications();
    tap(*row(*page, 2)->manageBtn()); // Zhu, 20008
    // Another applicant comes first in the next list, and the decision waits until it has come.
    seed("INSERT INTO family_applications VALUES (1, '10006')");
    // The order matters: the late reply is scripted before the sheet is answered, and the reload
    // starts after it, so the new list comes in while the decision is still pending.
    service().scriptNext("api", "/nvl/mobile/ManageFm", devservice::ScriptedReply::late(1.0));
    answerSheet(shownSheet()->firstOtherButtonIndex() + 1);
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    // The page held three entries before the reload too, so the size alone proves nothing; the
    // second list request is what shows that the reload took place.
    ASSERT_TRUE(
        until([&] { return requestsTo("/GetFamilyApply").size() == 2 && page->dataArr().size() == 3; }));
    ASSERT_TRUE(until([&] { return !requestsTo("/ManageFm").empty() && hud->has("text:已拒绝该申请"); }));
    settle(0.5);
    // Zhu was tapped at row 2, but with 10006 in front row 2 is now 20007. Removing by the
    // remembered row would drop 20007, so this result holds only if the applicant is found by uid.
    EXPECT_EQ(shownApplicants(*page), (std::vector<int64_t>{10006, 20005, 20007}));
}

TEST_F(FamilyApplicationsTest, aLoginChangeLoadsTheListAgainAndLoggedOutADecisionSendsNothing) {
    auto page = openApplications();
    // Makes the reload visible: the list grows from one entry to two.
    seed("INSERT INTO family_applications VALUES (1, '10006')");
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    ASSERT_TRUE(until([&] { return page->dataArr().size() == 2; }));
    // One request for opening the page and one for the login change; handling the notification
    // twice would make it three.
    EXPECT_EQ(requestsTo("/GetFamilyApply").size(), 2u);

    settle();
    tap(*row(*page, 0)->manageBtn());
    // The login ends while the sheet is already open, so it has to be checked when the sheet is
    // answered and not only when the button is tapped.
    LoginManager::defaultManager().resetForTesting();
    answerSheet(shownSheet()->firstOtherButtonIndex());
    EXPECT_TRUE(requestsTo("/ManageFm").empty());
    // Without a request nothing was decided, so both rows stay and the processing notice never
    // appears.
    EXPECT_EQ(page->dataArr().size(), 2u);
    EXPECT_FALSE(hud->has("modal:正在处理..."));
}

TEST_F(FamilyApplicationsTest, aTapOnTheApplicantOpensTheirHomePage) {
    auto page = openApplications();
    // The tap lands on the name and not on the manage button, which would open the sheet.
    tap(*row(*page, 0)->nameLabel());
    auto home = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(home);
    // The uid reaches the page as text, although the cell holds it as a number.
    EXPECT_EQ(home->curUID(), kApplicant);
}

} // namespace
