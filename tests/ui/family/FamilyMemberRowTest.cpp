#include "FamilyRowsFixture.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/UserInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"

namespace {

// Keeps what the cell reports in two lists, so a test can check the number of calls as well as
// their arguments.
class MemberTaps : public VLFamilyHomeMemberTableViewCellDelegate {
public:
    void familyHomeMemberCellClickManageUser(VLFamilyHomeMemberTableViewCell&,
                                             const std::shared_ptr<UserInfo>& user, int64_t role) override {
        manages.push_back({user->uid, role});
    }
    void familyHomeMemberCellClickUserHead(VLFamilyHomeMemberTableViewCell&,
                                           const std::shared_ptr<UserInfo>& user) override {
        heads.push_back(user->uid);
    }
    std::vector<std::pair<int64_t, int64_t>> manages;
    std::vector<int64_t> heads;
};

class FamilyMemberRowTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<VLFamilyHomeMemberTableViewCell> row() {
        auto cell = std::make_shared<VLFamilyHomeMemberTableViewCell>(UITableViewCellStyle::Default,
                                                                      "familyHomeTableViewCellId");
        return show(cell, VLFamilyHomeMemberTableViewCell::kHeight);
    }
    // The name is built from the uid, so member(7, 3) is called "成员7" and a test can tell from the
    // text which record the row shows.
    static std::shared_ptr<UserInfo> member(int64_t uid, int64_t role) {
        auto user = std::make_shared<UserInfo>();
        user->uid = uid;
        user->name = "成员" + std::to_string(uid);
        user->familyrole = role;
        return user;
    }
};

TEST_F(FamilyMemberRowTest, manageShowsWhereTheViewersOfficeOutranksTheMember) {
    // Rows: viewer 1 leader, 2 deputy, 3 elder, 10 member, 0 no role; columns:
    // member 1, 2, 3, 10, and a record with no role.
    const int64_t memberRoles[] = {1, 2, 3, 10, 0};
    const struct {
        int32_t viewer;
        bool shown[5];
    } cases[] = {
        {1, {true, true, true, true, false}},     {2, {false, false, true, true, false}},
        {3, {false, false, false, true, false}},  {10, {false, false, false, false, false}},
        {0, {false, false, false, false, false}},
    };
    // One cell serves all 25 combinations, so an update that failed to undo the hidden state of
    // the one before would show up here.
    auto cell = row();
    for (const auto& c : cases)
        for (size_t i = 0; i < 5; ++i) {
            cell->updateCellWithMember(member(7, memberRoles[i]), c.viewer);
            EXPECT_EQ(!cell->manageBtn()->isHidden(), c.shown[i])
                << "viewer " << c.viewer << " over member " << memberRoles[i];
            // The title and the enabled state are checked for hidden buttons too: the viewer's
            // rights change visibility and nothing else.
            EXPECT_EQ(cell->manageBtn()->currentTitle(), "管理");
            EXPECT_TRUE(cell->manageBtn()->isEnabled());
        }
}

TEST_F(FamilyMemberRowTest, theRoleMarkFollowsTheName) {
    const struct {
        int64_t role;
        const char* mark;
    } cases[] = {{1, "family_roster_owner"},
                 {2, "family_roster_secendowner"},
                 {3, "family_roster_admin"},
                 {10, nullptr},
                 {0, nullptr}};
    // The cell is reused on purpose: the role 10 record follows one with a mark, so the old image
    // has to be cleared.
    auto cell = row();
    for (const auto& c : cases) {
        cell->updateCellWithMember(member(7, c.role), 1);
        cell->layoutIfNeeded();
        const auto& mark = cell->imageLabel()->imgView()->image();
        if (c.mark)
            EXPECT_EQ(mark, imageFromCacheWithName(c.mark)) << c.role;
        else
            EXPECT_FALSE(mark) << "an ordinary member's row has no mark";
    }
}

TEST_F(FamilyMemberRowTest, aRecordOfAnotherKindLeavesTheRowAsItWas) {
    auto cell = row();
    cell->updateCellWithMember(member(7, 3), 1);
    // Both rejected updates pass viewer role 10, which would hide the manage button if it were
    // applied. The button staying visible therefore shows that the role was ignored together with
    // the record.
    cell->updateCellWithMember(std::string("成员"), 10);
    cell->updateCellWithMember(std::shared_ptr<UserInfo>(), 10);
    EXPECT_EQ(cell->imageLabel()->titleLabel()->text(), "成员7");
    EXPECT_FALSE(cell->manageBtn()->isHidden());
    EXPECT_EQ(cell->userInfo()->uid, 7);
}

TEST_F(FamilyMemberRowTest, theLayoutLeavesTheNameRoomUpToTheButton) {
    useScreenWidth(320);
    auto cell = row();
    // On a 320 point screen the button ends at 245 + 60 = 305, 15 points before the edge. The name
    // label ends at 62 + 178 = 240, which leaves a gap of 5 before the button.
    EXPECT_TRUE(CGRectEqualToRect(cell->manageBtn()->frame(), CGRectMake(245, 15, 60, 30)));
    EXPECT_TRUE(CGRectEqualToRect(cell->imageLabel()->frame(), CGRectMake(62, 10, 178, 20)));
    EXPECT_TRUE(CGRectEqualToRect(cell->hotLevelImageView()->frame(), CGRectMake(62, 30, 70, 20)));
    EXPECT_TRUE(CGRectEqualToRect(cell->richLevelImageView()->frame(), CGRectMake(122, 30, 70, 20)));
    EXPECT_TRUE(CGRectEqualToRect(cell->richLevelNameLable()->frame(), CGRectMake(172, 30, 70, 20)));
}

class FamilyMemberRowFromServiceTest : public FamilyMemberRowTest {
protected:
    bool usesStandIn() const override { return true; }
};

TEST_F(FamilyMemberRowFromServiceTest, theSeededMembersFillRowsAndReportTheirTaps) {
    auto members = fetchMembers(kStarRiver);
    ASSERT_GE(members.size(), 4u);
    std::shared_ptr<UserInfo> deputy;
    for (const auto& m : members)
        if (m->familyrole == 2)
            deputy = m;
    ASSERT_TRUE(deputy) << "the seed has a deputy";

    auto cell = row();
    auto taps = std::make_shared<MemberTaps>();
    cell->setDelegate(taps);
    // The viewer is the leader (1) and the member a deputy (2), a pair for which the manage button
    // is shown and can be tapped.
    cell->updateCellWithMember(deputy, 1);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->imageLabel()->titleLabel()->text(), deputy->name.value_or(""));
    EXPECT_EQ(cell->richLevelNameLable()->text(),
              VLGlobalFunc::richLevelNameWithRichLevel(static_cast<long>(deputy->richLevel)).value_or(""));
    EXPECT_TRUE(cell->hotLevelImageView()->imgView()->image()) << "the popularity badge cut from the sprite";
    EXPECT_TRUE(CGSizeEqualToSize(cell->hotLevelImageView()->imgView()->frame().size, CGSizeMake(18, 18)));

    tap(*cell->manageBtn());
    tap(*cell->headImageView());
    tap(*cell->imageLabel());
    ASSERT_EQ(taps->manages.size(), 1u);
    // The reported role is the member's own 2, not the viewer's 1.
    EXPECT_EQ(taps->manages[0], std::make_pair(deputy->uid, int64_t{2}));
    // The picture and the name label both count as the user's head, so two taps give the same uid
    // twice.
    EXPECT_EQ(taps->heads, (std::vector<int64_t>{deputy->uid, deputy->uid}));

    // A holder that implements nothing makes the taps do nothing.
    cell->setDelegate(std::make_shared<VLFamilyHomeMemberTableViewCellDelegate>());
    tap(*cell->manageBtn());
    EXPECT_EQ(taps->manages.size(), 1u);
}

} // namespace
