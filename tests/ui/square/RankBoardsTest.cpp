/*
 * Exercises the tab that holds the rank boards and the matches, through taps and pull-downs as a
 * person would make them. Scripted replies decide what a board receives and when, and the tests
 * compare the tiles, the lists behind them, the stored copies and the number of requests. The
 * canLoad flags link these steps: while one is true its board still lacks a fetch, and it turns
 * false when a fetch starts or has succeeded. The tab has to be opened through openTab before the
 * boards can be reached.
 */
#include "RankScreensFixture.h"

#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/family/VLFamilyHeaderImageView.h"
#include "ui/family/VLFamilyRankTableViewCell.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLGameListViewController.h"
#include "ui/square/VLMoreRankViewController.h"
#include "ui/square/VLPKViewController.h"
#include "ui/square/VLRankViewController.h"

namespace {

using devservice::ScriptedReply;

constexpr const char* kWealthHome = "/beltopay/ranking/wealth/index.htm";
constexpr const char* kPointHome = "/beltopay/ranking/point/index.htm";
constexpr const char* kWorkHome = "/RankingWorksOfIndex";
// Long enough for the taps a test makes meanwhile, even on a busy machine.
constexpr double kLate = 8.0;

// SORT is worked out before the row is added, so the first user gets 1, the second 2 and so on. An
// empty list of users gives an empty array, not null.
nlohmann::json userRows(const std::vector<std::pair<int64_t, std::string>>& users) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& [uid, name] : users)
        rows.push_back(
            {{"USER_ID", uid}, {"USER_NAME", name}, {"HEAD_PIC_PATH", ""}, {"SORT", rows.size() + 1}});
    return rows;
}

// All four periods get the same rows, so a test may look at any of the first four sections and
// find what it scripted.
nlohmann::json boardReply(const nlohmann::json& day) {
    return {
        {"status", 0},
        {"msg", {{"lastdaylist", day}, {"lastweeklist", day}, {"lastmonthlist", day}, {"totallist", day}}}};
}

// A board answered only after a while, as a slow service would.
ScriptedReply lateBoard(const nlohmann::json& rows, double seconds) {
    // The delay belongs to this one reply, so other requests are answered meanwhile.
    ScriptedReply reply(200, boardReply(rows).dump());
    reply.delaySeconds = seconds;
    return reply;
}

std::vector<std::shared_ptr<ListInfo>> storedEntries(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<ListInfo>> list;
    for (const auto& name : names) {
        auto entry = std::make_shared<ListInfo>();
        // Ids follow the position, 20000 for the first name and 20001 for the second, so no two
        // entries share one.
        entry->digest = 20000 + static_cast<int64_t>(list.size());
        entry->name = name;
        list.push_back(entry);
    }
    return list;
}

// The ranks-and-matches tab picked on the tab bar, as a person picks it.
class RankBoardsTest : public RankScreensFixture {
protected:
    // Pass false when the first wealth answer is scripted to fail: the flag then never turns false
    // and the wait would run out.
    void openTab(bool waitForWealth = true) {
        tap(*main->tabBarView()->buttons()[VLMainViewController::kPKTab]);
        pk = std::dynamic_pointer_cast<VLPKViewController>(
            main->getViewControllerWithIndex(VLMainViewController::kPKTab));
        ASSERT_TRUE(pk);
        if (waitForWealth) {
            ASSERT_TRUE(until([&] { return !boards().canLoadWealthRank(); }));
        }
        drain(0.2);
    }
    // Valid once openTab has filled pk; before that the pointer is empty.
    VLRankViewController& boards() { return *pk->rankViewController(); }
    VLGameListViewController& games() { return *pk->gameViewController(); }

    // Taps one part of a switch, spread evenly over its width.
    void tapSegment(VLSegmentedControl& control, long index, long count) {
        // Aims at the middle of the part: with a width of 300 and three parts, index 1 gives 300 x
        // 1.5 / 3 = 150. The count has to match the parts the control really has, or the tap lands
        // on a neighbour.
        const CGRect bounds = control.bounds();
        tapAt(control, bounds.size.width * (static_cast<double>(index) + 0.5) / static_cast<double>(count),
              bounds.size.height / 2);
    }
    void showPage(long page) { tapSegment(*pk->segmentedControl(), page, 2); }
    void showBoard(long board) { tapSegment(*boards().segmentedControl(), board, 3); }

    // Scrolls the section into view and draws a frame first, so that the table has a cell to hand
    // out. The result is null when the row is of another kind.
    std::shared_ptr<VLFamilyRankTableViewCell> grid(long section) {
        auto& table = *boards().tableView();
        table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, section), false);
        frame();
        return std::dynamic_pointer_cast<VLFamilyRankTableViewCell>(
            table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, section)));
    }
    // Reads what is drawn. A cleared tile adds an empty name, so the positions in the list stay
    // those of the tiles.
    std::vector<std::string> tileNames(long section) {
        std::vector<std::string> names;
        if (auto row = grid(section))
            for (const auto& tile : row->headerViewArr())
                names.push_back(tile->nameLabel()->text());
        return names;
    }
    // Reads the list behind the day section rather than its tiles, so it can be compared with no
    // scrolling or drawing.
    std::vector<std::string> shownDayNames() {
        std::vector<std::string> names;
        for (const auto& entry : boards().userPeriods().dayArray)
            names.push_back(entry->name.value_or(""));
        return names;
    }
    void pullDown() {
        frame();
        auto& table = *boards().tableView();
        CGRect rect = table.convertRectToView(table.bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        // Drags 200 points down from just inside the table's top edge, which starts a refresh
        // while the table stands at its top.
        touch.pan({x, rect.origin.y + 20}, {x, rect.origin.y + 220}, 0.4, 12);
        settle(0.2);
    }

    std::shared_ptr<VLPKViewController> pk;
};

// UIKit scrolls to the top on a tap of the status bar only if a single visible scroll view allows
// it, so at most one of the two may have the flag on at any time.
TEST_F(RankBoardsTest, onlyTheShownPageOfTheShownTabScrollsToTheTop) {
    openTab();
    // The list of matches must have arrived first, since its scroll view is read throughout the
    // test.
    ASSERT_TRUE(until([&] { return !games().isloding(); }));
    drain();
    ASSERT_TRUE(games().scrollView()) << "the stand-in lists matches";
    // Both are functions, so each check reads the flag as it is after the latest tap.
    auto ranks = [&] { return boards().tableView()->scrollsToTop(); };
    auto matches = [&] { return games().scrollView()->scrollsToTop(); };
    EXPECT_TRUE(ranks());
    EXPECT_FALSE(matches());

    showPage(VLPKViewController::kGamePage);
    EXPECT_TRUE(boards().view()->isHidden());
    EXPECT_FALSE(games().view()->isHidden());
    EXPECT_FALSE(ranks());
    EXPECT_TRUE(matches());

    // With another tab in front both flags go off, even though neither page was switched.
    tap(*main->tabBarView()->buttons()[VLMainViewController::kMusicTab]);
    EXPECT_FALSE(ranks());
    EXPECT_FALSE(matches());

    // Returning restores the page that was left, so the matches get the flag back and not the
    // boards.
    tap(*main->tabBarView()->buttons()[VLMainViewController::kPKTab]);
    EXPECT_FALSE(ranks()) << "tab 4 chosen on the matches";
    EXPECT_TRUE(matches());

    showPage(VLPKViewController::kRankPage);
    EXPECT_TRUE(ranks());
    EXPECT_FALSE(matches());
}

TEST_F(RankBoardsTest, switchingToTheMatchesAndBackFetchesNothing) {
    openTab();
    ASSERT_TRUE(until([&] { return !games().isloding(); }));
    drain();
    // Counted after both pages have loaded and the queue is drained; a request still under way
    // would otherwise look like one caused by the switch.
    const size_t before = service().requests().all().size();
    showPage(VLPKViewController::kGamePage);
    showPage(VLPKViewController::kRankPage);
    drain();
    EXPECT_EQ(service().requests().all().size(), before);
    EXPECT_FALSE(boards().view()->isHidden());
}

TEST_F(RankBoardsTest, theWealthBoardShowsNothingStoredUntilItsAnswer) {
    // Stored before the tab opens, so the board could show it from the start if it were to.
    DBManagerFactory::getMyListDBManager()->setDayWealthList(storedEntries({"kept"}));
    // The first answer fails, so the board has had every chance to show what is stored.
    service().scriptNext("pay", kWealthHome, ScriptedReply(500, ""));
    // The failing answer leaves the flag true, so openTab must not wait for it.
    openTab(false);
    ASSERT_TRUE(until([&] { return requestCount(kWealthHome) == 1; }));
    drain();
    EXPECT_TRUE(boards().userPeriods().dayArray.empty());
    // All five tiles of the row exist but are cleared, hence five empty names.
    EXPECT_EQ(tileNames(0), std::vector<std::string>(5, ""));
    // A failed fetch leaves the board open to another.
    EXPECT_TRUE(boards().canLoadWealthRank());

    // Away and back shows the stored board at once.
    showBoard(VLRankViewController::kPointBoard);
    showBoard(VLRankViewController::kWealthBoard);
    EXPECT_EQ(shownDayNames(), std::vector<std::string>{"kept"});
    EXPECT_EQ(tileNames(0)[0], "kept");

    // A pull-down's answer replaces it on screen and in the store.
    service().scriptNext("pay", kWealthHome, ScriptedReply(200, boardReply(userRows({{30001, "Wen"}})).dump()));
    pullDown();
    ASSERT_TRUE(until([&] { return !boards().canLoadWealthRank(); }));
    drain(0.2);
    EXPECT_EQ(shownDayNames(), std::vector<std::string>{"Wen"});
    // The store is checked as well as the screen, since a later switch reads the board from there.
    EXPECT_EQ(DBManagerFactory::getMyListDBManager()->getDayWealthList()[0]->name, "Wen");
}

// The answer arrives while another board is in front. It has to be kept for later and must not
// replace what is shown.
TEST_F(RankBoardsTest, aLateAnswerForABoardNoLongerShownReachesOnlyItsStoredCopy) {
    service().scriptNext("pay", kWealthHome,
                         ScriptedReply(200, boardReply(userRows({{30001, "Wen"}})).dump()));
    openTab();
    ASSERT_EQ(shownDayNames(), std::vector<std::string>{"Wen"});

    // The late reply is scripted before the switch, because tapping the board sends the request.
    service().scriptNext("pay", kPointHome, lateBoard(userRows({{30002, "Pia"}}), kLate));
    showBoard(VLRankViewController::kPointBoard);
    showBoard(VLRankViewController::kWealthBoard);
    EXPECT_FALSE(boards().canLoadPointRank()) << "the switch started its fetch";
    // Nothing on the screen changes when the answer comes, so its arrival is recognised by the
    // stored list filling up.
    ASSERT_TRUE(until([&] { return !DBManagerFactory::getMyListDBManager()->getDayPointList().empty(); }));
    drain(0.2);
    EXPECT_EQ(shownDayNames(), std::vector<std::string>{"Wen"}) << "the wealth board stays shown";
    EXPECT_FALSE(boards().canLoadPointRank());

    // Noted before the switch, so that even one more request would show.
    const size_t fetches = requestCount(kPointHome);
    showBoard(VLRankViewController::kPointBoard);
    drain();
    EXPECT_EQ(requestCount(kPointHome), fetches) << "the stored board is shown without a fetch";
    EXPECT_EQ(shownDayNames(), std::vector<std::string>{"Pia"});
    EXPECT_EQ(tileNames(0)[0], "Pia");
}

TEST_F(RankBoardsTest, aFailedWorksFetchIsTriedAgainAtTheNextSwitch) {
    openTab();
    scriptApi(kWorkHome, 500, "");
    showBoard(VLRankViewController::kWorkBoard);
    // The switch turns the flag off and the failure turns it on again, which is what allows the
    // next switch to fetch.
    ASSERT_TRUE(until([&] { return boards().canLoadWorkRank(); }));
    drain(0.2);
    EXPECT_EQ(requestCount(kWorkHome), 1u);

    showBoard(VLRankViewController::kWealthBoard);
    showBoard(VLRankViewController::kWorkBoard);
    // Both conditions are needed: the request is counted when it reaches the service, and the flag
    // alone could be off because the fetch has only just begun.
    ASSERT_TRUE(until([&] { return requestCount(kWorkHome) == 2u && !boards().canLoadWorkRank(); }));
    drain(0.2);
    showBoard(VLRankViewController::kWealthBoard);
    showBoard(VLRankViewController::kWorkBoard);
    drain();
    EXPECT_EQ(requestCount(kWorkHome), 2u) << "a fetched board is not fetched by a switch";
}

TEST_F(RankBoardsTest, theWealthBoardIsFetchedByAPullDownAndNeverByASwitch) {
    openTab();
    // The single request is the one made on opening; the two switches below must leave it at that.
    EXPECT_EQ(requestCount(kWealthHome), 1u);
    showBoard(VLRankViewController::kPointBoard);
    showBoard(VLRankViewController::kWealthBoard);
    drain();
    EXPECT_EQ(requestCount(kWealthHome), 1u);

    pullDown();
    ASSERT_TRUE(until([&] { return requestCount(kWealthHome) == 2u; }));
    drain();
    // The refresh has to end with the answer, or the table would stay in its refreshing state.
    EXPECT_FALSE(boards().isRefreshing());
}

TEST_F(RankBoardsTest, eachSectionOfEachBoardNamesItsFullList) {
    openTab();
    // The types run on from board to board as 4 x board + section + 2: the third section of the
    // second board gives 4 + 2 + 2 = 8. The fifth section has no full list and gives 0, as does a
    // section out of range.
    const int32_t expected[3][5] = {{2, 3, 4, 5, 0}, {6, 7, 8, 9, 0}, {10, 11, 12, 13, 0}};
    for (long board = 0; board < 3; ++board) {
        boards().segmentedControl()->setSelectedSegmentIndex(board);
        for (long section = 0; section < 5; ++section)
            EXPECT_EQ(boards().rankTypeInSection(section), expected[board][section])
                << "board " << board << " section " << section;
        EXPECT_EQ(boards().rankTypeInSection(-1), 0);
    }
}

TEST_F(RankBoardsTest, moreOfTheThirdPopularitySectionOpensTheThirtyDayList) {
    openTab();
    showBoard(VLRankViewController::kPointBoard);
    drain();
    auto& table = *boards().tableView();
    // The third section is brought into view first, so that its header exists and its button can
    // be tapped.
    table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 2), false);
    frame();
    auto header = std::dynamic_pointer_cast<VLTableViewCellHeader>(table.headerViewForSection(2));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "30日人气榜");
    tap(*header->moreBtn());
    settle(0.5);
    auto list = topAs<VLMoreRankViewController>();
    ASSERT_TRUE(list);
    // The same 8 that rankTypeInSection gives for this board and section, so the button and the
    // table of types agree.
    EXPECT_EQ(list->rankType(), 8);
    EXPECT_EQ(list->navItem()->title(), "30日人气榜");
}

TEST_F(RankBoardsTest, aUserTileOpensTheHomePageUnlessItIsEmptyOrHasNoId) {
    // Two users fill the first two tiles and leave the rest cleared: the first has a name but the
    // id 0, the second a usable id.
    service().scriptNext("pay", kWealthHome,
                         ScriptedReply(200, boardReply(userRows({{0, "Nobody"}, {30001, "Wen"}})).dump()));
    openTab();
    auto row = grid(1);
    ASSERT_TRUE(row);
    tap(*row->headerViewArr()[0]);
    EXPECT_EQ(top(), side) << "an entry with id 0 opens nothing";
    tap(*row->headerViewArr()[3]);
    EXPECT_EQ(top(), side) << "a cleared tile opens nothing";

    tap(*grid(1)->headerViewArr()[1]);
    settle(0.5);
    auto home = topAs<PersonHomePageViewController>();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->curUID(), "30001");
    // The page is opened with the id alone; the name in the tile is not passed on.
    EXPECT_EQ(home->curNickName(), "");
}

TEST_F(RankBoardsTest, aWorkTilePlaysItsWholePeriodFromThatTile) {
    nlohmann::json works = nlohmann::json::array();
    for (int wid : {7001, 7002, 7003})
        works.push_back({{"wid", wid}, {"uid", 10001}, {"wn", "w" + std::to_string(wid)}});
    openTab();
    // This call takes the full path of the service, hence the prefix that scriptApi does without.
    service().scriptNext("api", std::string("/nvl/mobile") + kWorkHome,
                         ScriptedReply(200, boardReply(works).dump()));
    showBoard(VLRankViewController::kWorkBoard);
    ASSERT_TRUE(until([&] { return boards().workPeriods().weekArray.size() == 3; }));
    drain(0.2);
    auto row = grid(1);
    ASSERT_TRUE(row);
    tap(*row->headerViewArr()[2]);
    // The tapped tile is the third, yet all three works are handed over in order, and index 2 says
    // where to start.
    EXPECT_EQ(playCenter->played, (std::vector<std::string>{"7001", "7002", "7003"}));
    EXPECT_EQ(playCenter->playedIndex, 2);
    // This equals the type that rankTypeInSection gives for section 1 of the works board, so the
    // play is recorded under the list it came from.
    EXPECT_EQ(VLUmengManager::playUmengType(), 11);
}

} // namespace
