/*
 * Drives the family tab and its works list the way a user does: replies are scripted, a controller
 * is opened, real touches are sent, and the views are then read. Scripting has to come before
 * opening, because opening a screen is what sends its first request. Every wait polls a condition
 * of the controller before the checks run, so nothing is read from a half-loaded list. The tests
 * cover loading, switching between works and ranks, the rating prompt, the grid's row layout,
 * playing from a tile and a failed reload.
 */
#include "FamilyTabFixture.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "base/db/ConfigDBManager.h"
#include "platform/system/NSBundle.h"
#include "ui/family/VLFamilyRankViewController.h"
#include "ui/family/VLFamilyViewController.h"
#include "ui/family/VLFamilyWorkViewController.h"
#include "ui/works/VLHotWorkContentItem.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"

namespace {

class FamilyTabTest : public FamilyTabFixture {
protected:
    // The tab as the tab screen makes it, on the root stack with both lists loaded.
    std::shared_ptr<VLFamilyViewController> openTab() {
        auto tab = std::dynamic_pointer_cast<VLFamilyViewController>(
            VLNeighbours::shared().makeFamilyViewController());
        EXPECT_TRUE(tab);
        open(tab);
        // The works list reports a finished load while the ranks only report that no fetch is
        // running, so the two halves of the condition differ. Both must hold before a test counts
        // requests or moves a list.
        EXPECT_TRUE(
            until([&] { return tab->familyWorkVC()->hasLoaded() && !tab->familyRankVC()->isFetching(); }));
        settle();
        return tab;
    }
    // A tap on one half of the switch in the bar.
    void tapSegment(VLFamilyViewController& tab, long segment) {
        auto& control = *tab.titleSegment();
        // Converting to a null view gives window coordinates, which is the space the touch is sent
        // in.
        const CGRect rect = control.convertRectToView(control.bounds(), nullptr);
        frame();
        // Aims at the middle of one half: segment 0 lands at a quarter of the control's width,
        // segment 1 at three quarters.
        touch.tap(CGPointMake(rect.origin.x + rect.size.width * (segment + 0.5) / 2, CGRectGetMidY(rect)));
        settle(0.3);
    }
    // A works list of n works, 9001 upwards.
    void scriptWorks(int n) {
        nlohmann::json list = nlohmann::json::array();
        // Work i gets id 9001 + i, so a tile's index and the id it plays can be worked out from
        // each other: index 2 is 9003.
        for (int i = 0; i < n; ++i)
            list.push_back(
                {{"wid", 9001 + i}, {"title", "w" + std::to_string(i)}, {"username", "u"}, {"pic", ""}});
        scriptJson("/IndexWorksFm", {{"status", 0}, {"msg", {{"list", list}}}});
    }
    // The work index each tile of a shown row stands for, -1 for an empty (hidden) tile.
    static std::vector<long> tilesOf(const std::shared_ptr<UITableViewCell>& cell) {
        // The length of the result tells the kind of row: two entries for the special first row,
        // three for a common one. A null cell or one of another class matches neither cast and
        // gives an empty vector, which equals no expected row.
        std::vector<std::shared_ptr<VLHotWorkContentItem>> items;
        if (auto special = std::dynamic_pointer_cast<VLHotWorkSpecialTableViewCell>(cell))
            items = {special->leftHotWorkItem(), special->rightHotWorkItem()};
        else if (auto common = std::dynamic_pointer_cast<VLHotWorkTableViewCell>(cell))
            items = {common->leftHotWorkItem(), common->midHotWorkItem(), common->rightHotWorkItem()};
        std::vector<long> indexes;
        for (const auto& item : items)
            indexes.push_back(item->isHidden() ? -1 : static_cast<long>(item->hotWorkIndex()));
        // Hidden is asked first, so an index still held by a hidden tile never reaches the result.
        return indexes;
    }
};

TEST_F(FamilyTabTest, openingTheTabStartsBothListsWithTheWorksShown) {
    auto tab = openTab();
    EXPECT_EQ(requestsTo("/IndexWorksFm").size(), 1u);
    EXPECT_EQ(requestsTo("/RankingFMOfIndex").size(), 1u) << "the hidden ranks load at once too";
    EXPECT_EQ(tab->titleSegment()->selectedSegmentIndex(), VLFamilyViewController::kWorksSegment);
    EXPECT_FALSE(tab->familyWorkVC()->view()->isHidden());
    EXPECT_TRUE(tab->familyRankVC()->view()->isHidden());
    // The list starts 64 points down and takes the remaining 603 of the 667-point screen.
    EXPECT_EQ(tab->familyRankVC()->view()->frame(), CGRectMake(0, 64, 375, 667 - 64));
    EXPECT_TRUE(tab->familyWorkVC()->navBar()->isHidden());
    EXPECT_TRUE(tab->familyWorkVC()->enableHeaderRefresh());
    EXPECT_FALSE(tab->familyWorkVC()->enableFooterRefresh());
    EXPECT_TRUE(tab->leftMenuNavBtn());
    EXPECT_TRUE(tab->rightMenuNavBtn());
}

TEST_F(FamilyTabTest, onlyTheShownListAnswersTheStatusBar) {
    auto tab = openTab();
    auto works = tab->familyWorkVC()->tableView();
    auto ranks = tab->familyRankVC()->tableView();
    // Each case carries on from the one before. The third matters most: moving to the ranks with
    // the flag on must also switch the works off, since iOS scrolls to the top only when a single
    // scroll view on screen allows it.
    const struct {
        long segment;
        bool flag, works, ranks;
    } cases[] = {
        {0, false, false, false}, {0, true, true, false}, {1, true, false, true}, {1, false, false, false}};
    for (const auto& c : cases) {
        // The segment goes first because the flag is handed to whichever list is selected when it
        // is set.
        tab->titleSegment()->setSelectedSegmentIndex(c.segment);
        tab->setScrollToTop(c.flag);
        EXPECT_EQ(works->scrollsToTop(), c.works) << c.segment << c.flag;
        EXPECT_EQ(ranks->scrollsToTop(), c.ranks) << c.segment << c.flag;
    }
}

TEST_F(FamilyTabTest, switchingKeepsEachListsPlaceAndData) {
    scriptWorks(20);
    auto tab = openTab();
    auto works = tab->familyWorkVC()->tableView();
    // The offset is set while the list is shown, and the ranks get theirs at 120 in the same way.
    // The later taps then hide and show each list again, so a reset on either step would be seen.
    works->setContentOffset(CGPointMake(0, 300));
    tapSegment(*tab, VLFamilyViewController::kRankSegment);
    EXPECT_TRUE(tab->familyWorkVC()->view()->isHidden());
    EXPECT_FALSE(tab->familyRankVC()->view()->isHidden());
    auto ranks = tab->familyRankVC()->tableView();
    ranks->setContentOffset(CGPointMake(0, 120));
    tapSegment(*tab, VLFamilyViewController::kWorksSegment);
    tapSegment(*tab, VLFamilyViewController::kRankSegment);
    tapSegment(*tab, VLFamilyViewController::kWorksSegment);
    EXPECT_EQ(works->contentOffset().y, 300);
    EXPECT_EQ(ranks->contentOffset().y, 120);
    EXPECT_EQ(tab->familyWorkVC()->workList().size(), 20u);
    EXPECT_EQ(requestsTo("/IndexWorksFm").size(), 1u) << "a switch never reloads";
    EXPECT_EQ(requestsTo("/RankingFMOfIndex").size(), 1u);
}

TEST_F(FamilyTabTest, everySwitchAsksTheRatingPrompt) {
    // The version, the launch and the login count are all in place before the tab opens, so the
    // first check fails only on the time since launch.
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
    VLEvaluateAlerter::resetForTesting();
    VLEvaluateAlerter::appLaunch();
    logIn("20001");
    ConfigDBManager::sharedManager()->setContinuousLoginTimes(2);
    auto tab = openTab();
    EXPECT_FALSE(shownAlert()) << "too early after the launch";
    // Moves the clock on, so that the same prompt is no longer too early when the switch asks it.
    advance(200);
    tapSegment(*tab, VLFamilyViewController::kRankSegment);
    EXPECT_TRUE(shownAlert()) << "the switch asked the prompt";
    answerAlert(1);
    // The first prompt was answered under 3.3.4. Another version is set before switching back, so
    // the second alert is not held back by that answer.
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.5"}});
    tapSegment(*tab, VLFamilyViewController::kWorksSegment);
    EXPECT_TRUE(shownAlert()) << "switching back asks again";
    answerAlert(1);
    // Both settings are static and outlive the test, so they are put back here. The checks above
    // are EXPECTs, which let the test run on to this point even when one fails.
    NSBundle::setInfoDictionaryForTesting(std::nullopt);
    VLEvaluateAlerter::resetForTesting();
}

TEST_F(FamilyTabTest, theWorksGridPutsTwoWorksInTheFirstRowAndThreeInEachOther) {
    // Row 0 holds works 0 and 1, and each later row the next three. Six works give {0, 1}, {2, 3,
    // 4} and {5}, with the two spare tiles hidden; no works give no rows at all.
    const struct {
        int n;
        std::vector<std::vector<long>> rows;
    } cases[] = {
        {0, {}},
        {1, {{0, -1}}},
        {2, {{0, 1}}},
        {3, {{0, 1}, {2, -1, -1}}},
        {5, {{0, 1}, {2, 3, 4}}},
        {6, {{0, 1}, {2, 3, 4}, {5, -1, -1}}},
    };
    for (const auto& c : cases) {
        scriptWorks(c.n);
        // A new screen per case starts with nothing loaded, so the wait below cannot be met by the
        // previous case's reply.
        auto screen = std::make_shared<VLFamilyWorkViewController>();
        open(screen);
        ASSERT_TRUE(until([&] { return screen->hasLoaded(); })) << c.n;
        settle();
        auto table = screen->tableView();
        // A table hands out cells only for rows it has laid out, so the layout is forced before
        // they are asked for.
        table->layoutIfNeeded();
        // Fatal on purpose: with a wrong row count the loop below would ask for rows that are not
        // there.
        ASSERT_EQ(table->numberOfRowsInSection(0), static_cast<long>(c.rows.size())) << c.n;
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(tilesOf(table->cellForRowAtIndexPath(NSIndexPath{0, static_cast<long>(row)})),
                      c.rows[row])
                << c.n << " works, row " << row;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // Two works fill the first row and the other seven need three more, the last holding one.
    EXPECT_EQ(VLFamilyWorkViewController::rowCountForWorkCount(9), 4);
}

TEST_F(FamilyTabTest, aTileOfTheSecondRowPlaysTheWholeListFromItsWork) {
    scriptWorks(5);
    auto screen = std::make_shared<VLFamilyWorkViewController>();
    open(screen);
    ASSERT_TRUE(until([&] { return screen->hasLoaded(); }));
    settle();
    // The cast also proves the kind of row: the second row must be a common one, not the special
    // first.
    auto row = std::dynamic_pointer_cast<VLHotWorkTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 1}));
    ASSERT_TRUE(row);
    tap(*row->leftHotWorkItem());
    EXPECT_EQ(playCenter->played, (std::vector<std::string>{"9001", "9002", "9003", "9004", "9005"}));
    // The left tile of row 1 is work 2 of the whole list, after the two of row 0. An index counted
    // within the row would give 0.
    EXPECT_EQ(playCenter->playedIndex, 2);
}

TEST_F(FamilyTabTest, aFailedLoadSaysSoAndKeepsTheWorks) {
    scriptWorks(2);
    auto screen = std::make_shared<VLFamilyWorkViewController>();
    open(screen);
    ASSERT_TRUE(until([&] { return screen->hasLoaded(); }));
    // Scripted only after the first load has ended, so the failure meets the second fetch and
    // there are works to keep.
    scriptApi("/IndexWorksFm", 500, "down");
    screen->fetchFamilyWorkList();
    // Waiting for the notice matters: checked any sooner, the two works would still be there
    // simply because the reply had not come.
    ASSERT_TRUE(until([&] { return hud->has("text:获取数据失败！"); }));
    EXPECT_EQ(screen->workList().size(), 2u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
}

} // namespace
