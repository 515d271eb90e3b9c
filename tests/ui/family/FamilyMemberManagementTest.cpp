#include "FamilyAdminFixture.h"

#include "platform/ui/UIButton.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"
#include "ui/square/PersonHomePageViewController.h"

#include <algorithm>
#include <set>

namespace {

// Adds helpers that read and answer the manage sheet by title, since a button's index changes with
// the viewer and the member.
class FamilyMemberManagementTest : public FamilyAdminFixture {
protected:
    // The sheet's buttons but the cancel one, in order.
    std::vector<std::string> sheetTitles() {
        // Gives a sheet time to appear. An empty result means that none did, which the tests also
        // use as proof that a pair has no sheet.
        settle(0.5);
        std::vector<std::string> titles;
        auto sheet = shownSheet();
        if (!sheet)
            return titles;
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (i != sheet->cancelButtonIndex())
                titles.push_back(sheet->buttonTitleAtIndex(i));
        return titles;
    }
    // Taps the sheet's button of a title.
    void answerSheet(const std::string& title) {
        settle(0.5);
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title) {
                // The qualified name is needed: the overload taking a title hides the inherited
                // one that takes an index.
                FamilyRowsFixture::answerSheet(i);
                return;
            }
        FAIL() << "no button " << title;
    }
    // The login comes first because the buttons in the rows depend on the viewer's office at the
    // time the home is opened.
    std::shared_ptr<VLFamilyHomeViewController> membersOf(const char* viewer) {
        logIn(viewer);
        auto home = openHome();
        showMembers(*home);
        return home;
    }
};

// Checks the table of titles on its own, then through real rows. The roles are 1 for the leader, 2
// for the deputy, 3 for an elder and 10 for a plain member. An office manages only those below it,
// except that the leader also has a sheet on the leader's own row.
TEST_F(FamilyMemberManagementTest, theSheetFollowsTheRoleTableAndEveryOtherPairHasNone) {
    using Titles = std::vector<std::string>;
    const struct {
        int64_t viewer, member;
        Titles titles;
    } listed[] = {
        {1, 1, {"家族长移交", "分红"}},
        {1, 2, {"解除副族长头衔", "踢出家族", "分红"}},
        {1, 3, {"解除长老头衔", "踢出家族", "分红"}},
        {1, 10, {"任命副族长", "任命长老", "踢出家族", "分红"}},
        {2, 3, {"解除长老头衔", "踢出家族"}},
        {2, 10, {"任命长老", "踢出家族"}},
        {3, 10, {"踢出家族"}},
    };
    const int64_t roles[] = {0, 1, 2, 3, 10};
    // Five roles give 25 pairs. Seven are listed, and the other 18 keep an empty expectation, so a
    // right granted by mistake fails as surely as a missing one.
    for (int64_t viewer : roles)
        for (int64_t member : roles) {
            Titles expected;
            for (const auto& entry : listed)
                if (entry.viewer == viewer && entry.member == member)
                    expected = entry.titles;
            EXPECT_EQ(VLFamilyHomeViewController::manageSheetTitles(viewer, member, true), expected)
                << viewer << " on " << member;
            // The member row offers "管理" exactly where the sheet has buttons.
            EXPECT_EQ(VLFamilyHomeMemberTableViewCell::canManage(viewer, member), !expected.empty())
                << viewer << " on " << member;
        }

    // Through the rows as each office sees them.
    makeElder();
    const struct {
        const char* viewer;
        const char* member;
        Titles titles;
    } rows[] = {
        {kLeader, kLeader, {"家族长移交", "分红"}},
        {kLeader, kDeputy, {"解除副族长头衔", "踢出家族", "分红"}},
        {kLeader, kElder, {"解除长老头衔", "踢出家族", "分红"}},
        {kLeader, kMember, {"任命副族长", "任命长老", "踢出家族", "分红"}},
        {kDeputy, kElder, {"解除长老头衔", "踢出家族"}},
        {kDeputy, kMember, {"任命长老", "踢出家族"}},
        {kElder, kMember, {"踢出家族"}},
    };
    // Each pair gets a fresh login and a fresh home. The sheet is cancelled before the pop so that
    // it cannot be taken for the next pair's sheet.
    for (const auto& r : rows) {
        auto home = membersOf(r.viewer);
        auto row = memberRow(*home, r.member);
        ASSERT_TRUE(row) << r.viewer << " on " << r.member;
        ASSERT_FALSE(row->manageBtn()->isHidden()) << r.viewer << " on " << r.member;
        tap(*row->manageBtn());
        EXPECT_EQ(sheetTitles(), r.titles) << r.viewer << " on " << r.member;
        EXPECT_EQ(shownSheet()->title(), "成员管理");
        EXPECT_EQ(shownSheet()->tag(), VLFamilyHomeViewController::kManageSheetTag);
        EXPECT_EQ(std::to_string(home->userInfo()->uid), r.member);
        FamilyRowsFixture::answerSheet(shownSheet()->cancelButtonIndex());
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(requestsTo("/ManageFm").empty()) << "cancelling sends nothing";

    // An elder handed a deputy's row anyway gets no sheet, but the member is remembered.
    auto home = membersOf(kElder);
    auto deputy = memberRow(*home, kDeputy);
    // Called directly because an elder's view of the deputy's row has no button to tap:
    // canManage(3, 2) is false.
    home->familyHomeMemberCellClickManageUser(*deputy, deputy->userInfo(), 2);
    EXPECT_TRUE(sheetTitles().empty());
    EXPECT_EQ(home->userInfo(), deputy->userInfo());
}

// The leader's own sheet has two forms. Without a pending hand-over its first entry opens the
// form; with one, that entry only reports the state.
TEST_F(FamilyMemberManagementTest, aPendingHandOverShowsItsInertEntryAndTheOtherOpensTheForm) {
    auto home = membersOf(kLeader);
    tap(*memberRow(*home, kLeader)->manageBtn());
    answerSheet("家族长移交");
    auto form = std::dynamic_pointer_cast<VLFamilyHomeLeaderHandOverViewController>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->fid(), "1");
    nav->popToRootViewControllerAnimated(false);
    settle();

    seed("INSERT INTO family_transfers VALUES (1, '20001', '10001', '王', '13800138000', '1', 'r')");
    // The home is opened anew after the seeding, because the pending hand-over is read from the
    // family record.
    home = membersOf(kLeader);
    // The flag is false while a hand-over is pending, so true means that one may be started.
    EXPECT_FALSE(home->familyInfo()->transfer);
    tap(*memberRow(*home, kLeader)->manageBtn());
    EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"正在移交中...", "分红"}));
    answerSheet("正在移交中...");
    // The home is still on top and neither request was sent, so tapping the entry has no effect
    // beyond closing the sheet.
    EXPECT_EQ(top(), home);
    EXPECT_TRUE(requestsTo("/ManageFm").empty());
    EXPECT_TRUE(requestsTo("/FmTransfer").empty());
}

// The four acts form a chain on one member and must keep their order: member to elder, back to
// member, then deputy, and member again. Each button exists only because of the role the act
// before it left behind.
TEST_F(FamilyMemberManagementTest, appointDismissAndKickChangeTheRolesAtTheStandIn) {
    const struct {
        const char* viewer;
        const char* member;
        const char* button;
        const char* roleAfter;
        const char* message;
    } acts[] = {
        {kLeader, kMember, "任命长老", "elder", "任命成功"},
        {kDeputy, kMember, "解除长老头衔", "member", "已解除头衔"},
        {kLeader, kMember, "任命副族长", "deputy", "任命成功"},
        {kLeader, kMember, "解除副族长头衔", "member", "已解除头衔"},
    };
    for (const auto& a : acts) {
        auto home = membersOf(a.viewer);
        tap(*memberRow(*home, a.member)->manageBtn());
        answerSheet(a.button);
        ASSERT_TRUE(until([&] { return roleAtStandIn(a.member) == a.roleAfter; })) << a.button;
        EXPECT_EQ(alertMessage(), a.message) << a.button;
        answerAlert(0);
        EXPECT_TRUE(hud->has("modal:正在处理..."));
        EXPECT_TRUE(hud->loadingGone()) << a.button;
        // The act reloads the list. Waiting for that keeps a late answer from reaching into the
        // next case.
        ASSERT_TRUE(until([&] { return home->members().status == VLFamilyHomeViewController::Loaded; }));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // One request for each act, counted over the whole loop.
    EXPECT_EQ(requestsTo("/ManageFm").size(), 4u);
}

TEST_F(FamilyMemberManagementTest, aKickReloadsTheRecordAndTheSegmentAndShowsTheServicesWords) {
    auto home = membersOf(kLeader);
    ASSERT_EQ(home->familyInfo()->membercnt, 4);
    // Both counts are taken just before the act, so the comparison below covers only what the kick
    // itself caused.
    const size_t records = requestsTo("/GetFamilyInfo").size();
    const size_t lists = requestsTo("/FMUserInfo").size();
    tap(*memberRow(*home, kMember)->manageBtn());
    answerSheet("踢出家族");
    // A removed member has no stored role, which reads as an empty string.
    ASSERT_TRUE(until([&] { return roleAtStandIn(kMember).empty(); }));
    EXPECT_EQ(alertMessage(), "已将该成员踢出家族");
    // The record and the list come from separate requests in no fixed order, so the wait needs
    // both to have fallen from 4 to 3.
    ASSERT_TRUE(
        until([&] { return home->familyInfo()->membercnt == 3 && home->members().items.size() == 3; }));
    EXPECT_EQ(requestsTo("/GetFamilyInfo").size(), records + 1);
    EXPECT_EQ(requestsTo("/FMUserInfo").size(), lists + 1);
    EXPECT_NE(requestsTo("/FMUserInfo").back().query().find("page=1"), std::string::npos);
}

// The login is dropped after the sheet has opened, so the check has to happen when the act is sent
// and not only when the row is drawn.
TEST_F(FamilyMemberManagementTest, loggedOutAnActIsNotSentAndTheTimeOutIsPosted) {
    int timedOut = 0;
    // Registered before anything else, so that no notice posted during the test is missed.
    count("vlNotificationLoginOutTime", timedOut);
    auto home = membersOf(kLeader);
    tap(*memberRow(*home, kMember)->manageBtn());
    LoginManager::defaultManager().resetForTesting();
    answerSheet("踢出家族");
    EXPECT_EQ(timedOut, 1);
    EXPECT_TRUE(requestsTo("/ManageFm").empty());
    EXPECT_EQ(roleAtStandIn(kMember), "member");
}

TEST_F(FamilyMemberManagementTest, aMembersPictureOpensTheMembersHomePage) {
    auto home = membersOf(kMember);
    tap(*memberRow(*home, kDeputy)->headImageView());
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curUID(), kDeputy);
    // The three are the root, the family home and the person's page, so going back leads to the
    // home again.
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "pushed over the home";
}

// Each member comes as the stand-in keeps it: a picture on its picture host, the levels every other
// screen shows, a place among the members and the time the member joined.
TEST_F(FamilyMemberManagementTest, everyMemberComesWithPictureLevelsPlaceAndJoiningTime) {
    auto home = membersOf(kMember);
    const auto& members = home->members().items;
    ASSERT_FALSE(members.empty());
    std::set<int64_t> places;
    for (const auto& member : members) {
        // Names the member in any failure inside the loop.
        SCOPED_TRACE(member->uid);
        EXPECT_TRUE(member->pic.value_or("").starts_with(service().baseUrl("image") + "/"))
            << member->pic.value_or("");
        // The two bounds pin the unit: a present-day time in seconds is about 1.7 thousand
        // million, while the same time in milliseconds would be above the upper bound.
        EXPECT_GT(member->regtm, 1'000'000'000) << "seconds since 1970";
        EXPECT_LT(member->regtm, 100'000'000'000);
        places.insert(member->richRank);
    }
    // The set drops duplicates, so equal sizes mean that no two members share a place. Its first
    // element is the smallest, and places start at 1.
    EXPECT_EQ(places.size(), members.size()) << "one place a member";
    EXPECT_EQ(*places.begin(), 1);
    // The leader's levels are the live rooms' record of the leader, as its audience row shows them.
    auto leader = std::find_if(members.begin(), members.end(), [](const auto& m) { return m->familyrole == 1; });
    ASSERT_NE(leader, members.end());
    EXPECT_EQ((*leader)->richLevel, 5);
    EXPECT_EQ((*leader)->hotLevel, 5);
}

// Refreshes the list while the sheet is open. The act must still reach the member who was tapped,
// though the record in the list has been replaced by then.
TEST_F(FamilyMemberManagementTest, theChosenMemberOutlivesAReloadOfTheListUnderItsSheet) {
    auto home = membersOf(kLeader);
    tap(*memberRow(*home, kMember)->manageBtn());
    auto chosen = home->userInfo();
    home->refreshData();
    ASSERT_TRUE(until([&] { return home->members().status == VLFamilyHomeViewController::Loaded; }));
    ASSERT_NE(home->members().items[2], chosen) << "the list holds new records";
    answerSheet("任命长老");
    ASSERT_TRUE(until([&] { return roleAtStandIn(kMember) == "elder"; }));
}

} // namespace
