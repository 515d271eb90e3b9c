#include "FamilyRowsFixture.h"

#include "base/model/VLFamilyInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"
#include "ui/family/VLFamilyHomeViewController.h"

namespace {

class FamilyHomeScreenTest : public FamilyRowsFixture {
protected:
    bool usesStandIn() const override { return true; }

    // The home of a family as a badge opens it, once its record has come.
    std::shared_ptr<VLFamilyHomeViewController> openHome(int64_t fid) {
        auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
            VLNeighbours::shared().makeFamilyHomeViewController(fid));
        EXPECT_TRUE(home);
        nav->pushViewController(home, false);
        EXPECT_TRUE(until([&] { return home->familyInfo() != nullptr; }));
        settle();
        home->tableView()->layoutIfNeeded();
        return home;
    }
    static std::shared_ptr<VLFamilyHomeHeaderViewCell> card(VLFamilyHomeViewController& home) {
        return std::dynamic_pointer_cast<VLFamilyHomeHeaderViewCell>(
            home.tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    }
};

TEST_F(FamilyHomeScreenTest, theViewersOfficeGivesTheRightsAndTheLeaderAloneTheEditButton) {
    const struct {
        const char* uid;
        bool leader, admin, recommend;
    } cases[] = {
        {"20001", true, true, true},    // the leader
        {"20002", false, true, true},   // the deputy
        {"10001", false, false, false}, // a member
        {"20004", false, false, false}, // the leader of another family
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto home = openHome(kStarRiver);
        const std::string who = c.uid;
        EXPECT_EQ(home->isLeaderInThisFamily(), c.leader) << who;
        EXPECT_EQ(home->isAdminInThisFamily(), c.admin) << who;
        EXPECT_EQ(home->canRecHomeOpus(), c.recommend) << who;
        EXPECT_EQ(home->canGroupSending(), c.recommend) << who;
        EXPECT_EQ(home->canReadDividendRecord(), c.leader) << who;
        EXPECT_EQ(home->canReadDividendRemaining(), c.leader) << who;
        auto row = card(*home);
        ASSERT_TRUE(row) << who;
        EXPECT_EQ(row->familyNameLabel()->text(), "星河") << who;
        EXPECT_EQ(row->familyEditBtn()->isHidden(), !c.leader) << who;
        EXPECT_EQ(home->tableView()->rectForRowAtIndexPath(NSIndexPath{0, 0}).size.height, 180) << who;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(FamilyHomeScreenTest, aFailedLoadKeepsThePlaceholderCard) {
    scriptApi("/GetFamilyInfo", 500, "oops");
    auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
        VLNeighbours::shared().makeFamilyHomeViewController(kStarRiver));
    nav->pushViewController(home, false);
    ASSERT_TRUE(until([&] { return !requestsTo("/GetFamilyInfo").empty(); }));
    settle(0.5);
    home->tableView()->layoutIfNeeded();
    EXPECT_FALSE(home->familyInfo());
    auto row = card(*home);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->familyNameLabel()->text(), "家族名称");
    EXPECT_TRUE(row->familyEditBtn()->isHidden());
}

} // namespace
