/*
 * Drives the family rank page and its create button against scripted service answers, then checks
 * what the page shows, what it stores and which screen it opens. The rank tests script the boards
 * first, openPage pushes the page and waits for its fetch, and tileNames reads the names back from
 * the table's cells. The cached lists live in the database and outlast a page, so they are read
 * there directly, even after the page is popped. An answer has to be scripted before the request
 * it is meant for, and a lower section has to be scrolled into view before its row, header or
 * buttons are used.
 */
#include "FamilyTabFixture.h"

#include "base/model/VLFamilyInfo.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/family/VLFamilyEditingViewController.h"
#include "ui/family/VLFamilyHeaderImageView.h"
#include "ui/family/VLFamilyMoreRankViewController.h"
#include "ui/family/VLFamilyRankAllFamilyRankViewController.h"
#include "ui/family/VLFamilyRankViewController.h"
#include "ui/family/VLFamilySearchViewController.h"

namespace {

using Section = VLFamilyRankViewController::Section;

class FamilyRankPageTest : public FamilyTabFixture {
protected:
    // n families named prefix1, prefix2 ... with ids from firstId.
    static nlohmann::json families(const std::string& prefix, int n, int64_t firstId) {
        // Made an array outright, because a default json value is null: with n = 0 the service
        // would otherwise answer null instead of an empty list.
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"fid", firstId + i}, {"fname", prefix + std::to_string(i + 1)}, {"fpic", ""}});
        return list;
    }
    // Each list has its own prefix and id range, so a shown name or an opened id tells which list
    // it came from: the second day family is d2 with id 101, the first new one n1 with id 300. The
    // ranges stay apart while day and week hold at most 100 families.
    void scriptBoards(int day, int week, int fresh) {
        scriptJson("/RankingFMOfIndex", {{"status", 0},
                                         {"msg",
                                          {{"daylastlist", families("d", day, 100)},
                                           {"weeklist", families("w", week, 200)},
                                           {"newlist", families("n", fresh, 300)}}}});
    }
    // The rank page on the root stack, once its first fetch has answered.
    std::shared_ptr<VLFamilyRankViewController> openPage() {
        // Earlier pages of the same test may have asked already, so the wait needs one request
        // more than before. isFetching alone could not tell a finished fetch from one that has not
        // begun.
        const size_t before = requestsTo("/RankingFMOfIndex").size();
        auto page = open(std::make_shared<VLFamilyRankViewController>());
        // EXPECT and not ASSERT, since gtest's fatal assertions return without a value and fit
        // only void functions. On a timeout the page is still handed back.
        EXPECT_TRUE(
            until([&] { return requestsTo("/RankingFMOfIndex").size() > before && !page->isFetching(); }));
        settle();
        return page;
    }
    // Fetches again on the page that is already up. The wait relies on fetchDataList raising
    // isFetching before it returns; otherwise it would end at once. A failing ASSERT leaves only
    // this helper, not the calling test.
    void refetch(VLFamilyRankViewController& page) {
        page.fetchDataList();
        ASSERT_TRUE(until([&] { return !page.isFetching(); }));
        settle();
    }
    // Lays the table out first so that its cells match the current offset. The result is null when
    // the table has no cell for the row or the cell is of another class, so a row further down
    // needs scrollTo before it.
    std::shared_ptr<VLFamilyRankTableViewCell> row(VLFamilyRankViewController& page, long section) {
        page.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLFamilyRankTableViewCell>(
            page.tableView()->cellForRowAtIndexPath(NSIndexPath{section, 0}));
    }
    // The names the tiles of a section's row show.
    std::vector<std::string> tileNames(VLFamilyRankViewController& page, long section) {
        // Without a cell the list stays empty, so a row that is off screen shows up as a failed
        // comparison and not as a crash.
        std::vector<std::string> names;
        if (auto cell = row(page, section))
            for (const auto& tile : cell->headerViewArr())
                names.push_back(tile->nameLabel()->text());
        return names;
    }
    // A family without a name gives an empty string, which keeps the count and the places of the
    // others.
    static std::vector<std::string> names(const std::vector<std::shared_ptr<VLFamilyInfo>>& list) {
        std::vector<std::string> out;
        for (const auto& family : list)
            out.push_back(family->fname.value_or(""));
        return out;
    }
    // Asks the database manager and not a page, so it shows what was stored, whatever the screen
    // holds at that moment.
    static std::vector<std::string> cached(int32_t type) {
        return names(DBManagerFactory::getFamilyListDBManager()->getFamilyListWithType(type));
    }
    // Scrolls a section's row into the middle of the table.
    void scrollTo(VLFamilyRankViewController& page, long section,
                  UITableViewScrollPosition position = UITableViewScrollPosition::Middle) {
        // Not animated, so the new offset holds at once and the layout after it can build the
        // cells for that place.
        page.tableView()->scrollToRowAtIndexPath(NSIndexPath{section, 0}, position, false);
        page.tableView()->layoutIfNeeded();
        settle();
    }
};

// The service sends one week list and the page splits it: the first three go to topThree, the
// others to weekList. The cases sit around the border: three families leave no rest, four leave
// just w4, nine leave six from w4 on.
TEST_F(FamilyRankPageTest, theWeekListsFirstThreeStandApartFromTheRest) {
    const struct {
        int week;
        size_t top, rest;
        const char* firstOfRest;
    } cases[] = {{1, 1, 0, ""}, {2, 2, 0, ""}, {3, 3, 0, ""}, {4, 3, 1, "w4"}, {9, 3, 6, "w4"}};
    for (const auto& c : cases) {
        scriptBoards(2, c.week, 1);
        auto page = openPage();
        EXPECT_EQ(page->topThree().size(), c.top) << c.week;
        EXPECT_EQ(page->weekList().size(), c.rest) << c.week;
        // Indexing an empty vector is undefined, so the first of the rest is read only when there
        // is one.
        if (c.rest > 0) {
            EXPECT_EQ(page->weekList()[0]->fname, c.firstOfRest) << c.week;
        }
        auto top = tileNames(*page, Section::kTopThreeSection);
        // Stops here if the row is missing, because the loop below indexes three names.
        ASSERT_EQ(top.size(), 3u);
        // Places without a family show the empty name: with one week family the tiles read w1,
        // then kEmptyName twice.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(top[i], i < c.top ? "w" + std::to_string(i + 1) : VLFamilyHeaderImageView::kEmptyName)
                << c.week << " tile " << i;
        // Back to the root, so that the next case opens a page of its own instead of stacking it
        // on this one.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The rows hold five day tiles, three top tiles and six week tiles. Of twelve week families three
// go to the top, nine remain as w4 to w12, and the row shows w4 to w9. The lists themselves are
// not cut, as the seven day families show.
TEST_F(FamilyRankPageTest, aLongListShowsAsManyAsItsRowHasTiles) {
    scriptBoards(7, 12, 5);
    auto page = openPage();
    EXPECT_EQ(tileNames(*page, Section::kLastDaySection),
              (std::vector<std::string>{"d1", "d2", "d3", "d4", "d5"}));
    EXPECT_EQ(tileNames(*page, Section::kTopThreeSection), (std::vector<std::string>{"w1", "w2", "w3"}));
    scrollTo(*page, Section::kWeekSection);
    EXPECT_EQ(tileNames(*page, Section::kWeekSection),
              (std::vector<std::string>{"w4", "w5", "w6", "w7", "w8", "w9"}));
    EXPECT_EQ(page->lastDayList().size(), 7u) << "the rest is reached through more";
}

// Goes from five day families to two on the same page. The update writes only the first two tiles,
// so d3 to d5 stay readable, and the page has to check a tapped place against the current list.
TEST_F(FamilyRankPageTest, aShorterListLeavesOldTilesThatOpenNothing) {
    scriptBoards(5, 3, 1);
    auto page = openPage();
    scriptBoards(2, 3, 1);
    refetch(*page);
    EXPECT_EQ(tileNames(*page, Section::kLastDaySection),
              (std::vector<std::string>{"d1", "d2", "d3", "d4", "d5"}));
    auto day = row(*page, Section::kLastDaySection);
    // Place 3 still reads d4, but the list now ends at place 1, so the page must stay on top.
    tap(*day->headerViewArr()[3]);
    EXPECT_EQ(top(), page) << "a tile past the list opens nothing";
    // Place 1 is d2, whose id is 100 + 1.
    tap(*day->headerViewArr()[1]);
    EXPECT_EQ(openedFamily(), 101);
}

// Table cells are recycled while scrolling, so a cell has to answer for the section it shows now.
// The ids tell the two apart: the first new family is 300, the first day family 100.
TEST_F(FamilyRankPageTest, theNewFamiliesRowOpensNewFamiliesAfterScrolling) {
    // A shorter screen, so that the day's row can leave it.
    UIScreen::mainScreen().setProfile({{375, 480}, 2});
    // The window is given the new screen bounds before the page opens, so the table is laid out
    // for the shorter height.
    window->setFrame(UIScreen::mainScreen().bounds());
    scriptBoards(5, 9, 5);
    auto page = openPage();
    scrollTo(*page, Section::kNewSection, UITableViewScrollPosition::Top);
    const CGRect dayRect = page->tableView()->rectForSection(Section::kLastDaySection);
    // The section's lower edge lies above the visible part, so none of it can still be seen.
    EXPECT_LT(CGRectGetMaxY(dayRect), page->tableView()->contentOffset().y) << "the day's row is off screen";
    auto fresh = row(*page, Section::kNewSection);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->section(), Section::kNewSection);
    EXPECT_EQ(fresh->headerViewArr()[0]->nameLabel()->text(), "n1");
    tap(*fresh->headerViewArr()[0]);
    EXPECT_EQ(openedFamily(), 300);
}

TEST_F(FamilyRankPageTest, theCachedListsShowAtOnceOnTheNextStart) {
    {
        // Has to come before the first successful fetch of the test, while nothing is stored yet.
        // openPage works for a failing answer too, since it waits only until the fetch is over.
        scriptApi("/RankingFMOfIndex", 500, "down");
        auto first = openPage();
        EXPECT_EQ(tileNames(*first, Section::kTopThreeSection),
                  std::vector<std::string>(3, VLFamilyHeaderImageView::kEmptyName))
            << "a first start without network shows empty tiles";
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    scriptBoards(2, 5, 1);
    // Opened just to fill the cache; the page is dropped again and the store is read without it.
    openPage();
    nav->popToRootViewControllerAnimated(false);
    settle();
    // The split is kept in the store: of five week families, w1 to w3 lie under one type, w4 and
    // w5 under another.
    EXPECT_EQ(cached(VLFamilyRankViewController::kTopThreeType),
              (std::vector<std::string>{"w1", "w2", "w3"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kWeekType), (std::vector<std::string>{"w4", "w5"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kLastDayType), (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kNewType), (std::vector<std::string>{"n1"}));

    // A new screen shows them before its own fetch answers, which here fails.
    scriptApi("/RankingFMOfIndex", 500, "down");
    auto again = std::make_shared<VLFamilyRankViewController>();
    // Pushed by hand, because openPage waits for the fetch to end and would hide whether the
    // stored lists were there before it.
    nav->pushViewController(again, false);
    again->tableView()->layoutIfNeeded();
    EXPECT_EQ(tileNames(*again, Section::kTopThreeSection), (std::vector<std::string>{"w1", "w2", "w3"}));
    ASSERT_TRUE(until([&] { return !again->isFetching(); }));
    EXPECT_EQ(names(again->weekList()), (std::vector<std::string>{"w4", "w5"}))
        << "a failed fetch keeps the lists";
    EXPECT_EQ(cached(VLFamilyRankViewController::kWeekType), (std::vector<std::string>{"w4", "w5"}));
}

// A fetch that cannot store all its lists must leave the earlier ones whole. The first answer
// stores 2 + 3 + 2 + 1 = 8 rows, the next would make 1 + 3 + 1 + 2 = 7.
TEST_F(FamilyRankPageTest, theFourListsAreCachedTogetherOrNotAtAll) {
    scriptBoards(2, 5, 1);
    openPage();
    nav->popToRootViewControllerAnimated(false);
    settle();
    // The cache's file refuses its eighth row: the second list of the next
    // fetch is written, the third is not.
    const auto run = [](const std::string& sql) {
        // Goes through the manager's own connection, because a TEMP trigger in SQLite exists only
        // on the connection that created it.
        DBManager::defaultMgr()->inDatabase([&](DBConnection& db) { EXPECT_TRUE(db.update(sql)) << sql; });
    };
    // ABORT undoes only the refused statement and leaves the transaction open, so rows written
    // before it vanish only if the writer rolls the whole transaction back.
    run("CREATE TEMP TRIGGER refusing_rank_rows BEFORE INSERT ON FamilyRankList WHEN (SELECT count(*) "
        "FROM FamilyRankList) >= 7 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    scriptBoards(1, 4, 2);
    auto page = openPage();
    // Dropped before the second fetch, which has to be able to write.
    run("DROP TRIGGER refusing_rank_rows");
    EXPECT_EQ(names(page->lastDayList()), (std::vector<std::string>{"d1"})) << "the screen shows the fetch";
    // d2 is not in the new answer, so finding it here means that the new day list was not kept.
    EXPECT_EQ(cached(VLFamilyRankViewController::kLastDayType), (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kTopThreeType),
              (std::vector<std::string>{"w1", "w2", "w3"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kNewType), (std::vector<std::string>{"n1"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kWeekType), (std::vector<std::string>{"w4", "w5"}));

    // The same answer again, now without the trigger: all of it replaces the old rows, so d2 and
    // w5 are gone and n2 has come in.
    scriptBoards(1, 4, 2);
    refetch(*page);
    EXPECT_EQ(cached(VLFamilyRankViewController::kLastDayType), (std::vector<std::string>{"d1"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kNewType), (std::vector<std::string>{"n1", "n2"}));
    EXPECT_EQ(cached(VLFamilyRankViewController::kWeekType), (std::vector<std::string>{"w4"}));
}

// An answer that says there is no data differs from a failed transfer: it clears the lists and the
// cache, where a failed fetch keeps both.
TEST_F(FamilyRankPageTest, emptyDataEmptiesListsAndTableWhileJunkGivesWhatIsReadable) {
    scriptBoards(2, 5, 1);
    auto page = openPage();
    scriptJson("/RankingFMOfIndex", {{"status", 1003}});
    refetch(*page);
    EXPECT_TRUE(page->topThree().empty() && page->lastDayList().empty() && page->weekList().empty() &&
                page->newList().empty());
    // The stored lists must go as well, or the next page would start with families the service no
    // longer lists.
    for (int32_t type = 0; type < 4; ++type)
        EXPECT_TRUE(cached(type).empty()) << type;

    // Two lists are not arrays at all, and the week list mixes a number and a string with one
    // readable family. That family comes first among the readable ones and so lands in topThree.
    scriptJson(
        "/RankingFMOfIndex",
        {{"status", 0},
         {"msg",
          {{"daylastlist", "x"}, {"weeklist", {1, "a", {{"fid", 5}, {"fname", "ok"}}}}, {"newlist", 7}}}});
    refetch(*page);
    EXPECT_TRUE(page->lastDayList().empty());
    EXPECT_EQ(names(page->topThree()), (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(page->newList().empty());
    EXPECT_EQ(cached(VLFamilyRankViewController::kTopThreeType), (std::vector<std::string>{"ok"}));
}

TEST_F(FamilyRankPageTest, theSearchBarMoreAndAllFamiliesOpenTheirScreens) {
    scriptBoards(2, 5, 1);
    auto page = openPage();
    page->tableView()->setContentOffset(CGPointZero);
    page->tableView()->layoutIfNeeded();
    tap(*page->searchBar());
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilySearchViewController>(top())) << "the search opens";
    EXPECT_FALSE(page->searchBar()->isFirstResponder()) << "the bar itself never edits";
    nav->popToViewController(page, false);
    settle();

    // The number that the more screen must carry for each section with a header button: 0 for the
    // day, 1 for the week, 2 for the new families.
    const struct {
        long section;
        int32_t type;
    } headers[] = {{Section::kLastDaySection, 0}, {Section::kWeekSection, 1}, {Section::kNewSection, 2}};
    for (const auto& h : headers) {
        // Brings the section on screen so that the table has a header view to give.
        scrollTo(*page, h.section);
        auto header = std::dynamic_pointer_cast<VLTableViewCellHeader>(
            page->tableView()->headerViewForSection(h.section));
        ASSERT_TRUE(header) << h.section;
        EXPECT_EQ(header->titleLabel()->text(), VLFamilyRankViewController::titleForSection(h.section));
        tap(*header->moreBtn());
        auto more = std::dynamic_pointer_cast<VLFamilyMoreRankViewController>(top());
        ASSERT_TRUE(more) << h.section;
        EXPECT_EQ(more->type(), h.type);
        // Pops to the page and not to the root, since the next header belongs to the same page.
        nav->popToViewController(page, false);
        settle();
    }

    scrollTo(*page, Section::kButtonSection);
    tap(*page->allFamilyBtn());
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilyRankAllFamilyRankViewController>(top()));
}

// Follows the create button through its stages: login, the check at /CreateFamily, the notice from
// /Affiche and finally the form. The tests stop the road at different stages and look at what the
// user is told.
class FamilyCreationRoadTest : public FamilyRankPageTest {
protected:
    void tapCreate(VLFamilyRankViewController& page) {
        scrollTo(page, Section::kButtonSection);
        tap(*page.createFamilyBtn());
    }
    // The alert may come only after a service answer, so this waits for it. It returns false on a
    // timeout, and callers assert on it before they use shownAlert, which may be null.
    bool alertUp() {
        return until([&] { return shownAlert() != nullptr; });
    }
};

// Without a user the road ends before the service: the alert's second button leads to the login,
// and no creation check is sent.
TEST_F(FamilyCreationRoadTest, loggedOutTheButtonLeadsToTheLogin) {
    auto page = openPage();
    tapCreate(*page);
    ASSERT_TRUE(alertUp());
    EXPECT_EQ(shownAlert()->message(), VLFamilyRankViewController::kLoginText);
    answerAlert(1);
    EXPECT_EQ(topPlaceholder(), "VLLoginViewController");
    EXPECT_TRUE(requestsTo("/CreateFamily").empty());
}

TEST_F(FamilyCreationRoadTest, aUserInOrApplyingToAFamilyIsToldSoWithoutTheNotice) {
    const struct {
        const char* uid;
        bool scriptCheck;
    } cases[] = {{"20005", false}, {"20001", true}};
    for (const auto& c : cases) {
        // The relation manager is shared by the whole process, so what it knows about one user
        // must not reach the next case.
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        logIn(c.uid);
        if (c.scriptCheck)
            scriptJson("/CreateFamily", {{"status", 200}});
        auto page = openPage();
        tapCreate(*page);
        ASSERT_TRUE(alertUp()) << c.uid;
        EXPECT_EQ(shownAlert()->message(), VLFamilyRankViewController::kHasFamilyText) << c.uid;
        EXPECT_TRUE(hud->loadingGone()) << c.uid;
        answerAlert(0);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // Checked after the loop, so it covers both users: neither gets as far as asking for the
    // notice.
    EXPECT_TRUE(requestsTo("/Affiche").empty());
}

// The user who met an alert above when the check answered 200 gets a text on the HUD here, where
// the check is not scripted.
TEST_F(FamilyCreationRoadTest, theServicesRefusalIsTheRequestLayersText) {
    logIn("20001");
    auto page = openPage();
    tapCreate(*page);
    ASSERT_TRUE(until([&] { return hud->has("text:您已加入或正在申请创建家族，不能创建家族"); }));
    EXPECT_TRUE(hud->loadingGone());
    EXPECT_TRUE(requestsTo("/FMAndUserRelevance").empty());
    // Waits on after the text has appeared, so that a late dismissal would show up as the last HUD
    // call.
    settle(0.3);
    EXPECT_EQ(hud->calls.back(), "text:您已加入或正在申请创建家族，不能创建家族") << "the refusal stays up";
    auto panel = ProgressHUD::shared();
    EXPECT_EQ(panel->label()->text(), "您已加入或正在申请创建家族，不能创建家族");
    // The recorded calls do not prove that anything is visible, so the panel itself must be
    // attached to a view and not transparent.
    EXPECT_TRUE(panel->hud() && panel->hud()->superview() && panel->alpha() > 0 && panel->hud()->alpha() > 0);
}

TEST_F(FamilyCreationRoadTest, theNoticeIsRefusedOrAgreedTo) {
    logIn("30001");
    auto page = openPage();
    // Refusal goes first because it leaves the page on top, ready for the second tap; agreeing
    // moves on to the form.
    for (long answer : {0L, 1L}) {
        tapCreate(*page);
        ASSERT_TRUE(alertUp());
        EXPECT_TRUE(hud->has("modal:正在加载..."));
        EXPECT_TRUE(hud->loadingGone());
        EXPECT_EQ(shownAlert()->title(), VLFamilyRankViewController::kNoticeTitle);
        EXPECT_EQ(shownAlert()->message(), "家族由族长创建，经审核后生效；族长负责管理成员与家族基金。");
        EXPECT_EQ(shownAlert()->buttonTitleAtIndex(0), "拒绝");
        EXPECT_EQ(shownAlert()->buttonTitleAtIndex(1), "同意");
        answerAlert(answer);
    }
    auto form = std::dynamic_pointer_cast<VLFamilyEditingViewController>(top());
    ASSERT_TRUE(form) << "only the agreement opens the form";
    // Root, ranks and form make three. A form opened by the refusal as well would make four.
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "the refusal stayed on the ranks";
}

// Three ways to fail: the check's transfer breaks and gives a text, the check has no data and
// gives an alert, the notice's transfer breaks and gives a text without an alert.
TEST_F(FamilyCreationRoadTest, aFailedTransferOrNoDataTakesTheNoticeDown) {
    logIn("30001");
    auto page = openPage();
    scriptApi("/CreateFamily", 502, "gateway");
    tapCreate(*page);
    ASSERT_TRUE(until([&] { return hud->has("text:数据获取失败"); }));
    EXPECT_TRUE(hud->loadingGone());

    scriptJson("/CreateFamily", {{"status", 1003}});
    tapCreate(*page);
    ASSERT_TRUE(alertUp());
    EXPECT_EQ(shownAlert()->message(), "加载失败");
    EXPECT_TRUE(hud->loadingGone());
    // Takes the alert down, so that the last check cannot find this one.
    answerAlert(0);

    scriptApi("/Affiche", 502, "gateway");
    // The first round logged the same text, so without clearing the wait below would end at once
    // on the old entry.
    hud->calls.clear();
    tapCreate(*page);
    ASSERT_TRUE(until([&] { return hud->has("text:数据获取失败"); }));
    EXPECT_TRUE(hud->loadingGone());
    EXPECT_FALSE(shownAlert());
}

} // namespace
