/*
 * Checks the family ranking rows, the own-family header above them and the two kinds of screen
 * that list them. Row and header tests fill a view from a hand-made record and read back its
 * labels and frames. Screen tests push a controller, wait until its first load has ended, then
 * compare the query it sent with what it shows. An answer for a path is scripted before the load
 * that should meet it, so the order of script, load and check matters. Tests that open several
 * ranking screens in turn pop back to the root in between.
 */
#include "FamilyTabFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/family/VLFamilyMoreRankHeaderView.h"
#include "ui/family/VLFamilyMoreRankTableViewCell.h"
#include "ui/family/VLFamilyMoreRankViewController.h"
#include "ui/family/VLFamilyRankAllFamilyRankViewController.h"
#include "ui/family/VLFamilySearchViewController.h"

namespace {

class FamilyFullRankListsTest : public FamilyTabFixture {
protected:
    // The level is fixed at 2, which the member count test below reads back as 村落; changing it
    // here breaks that label.
    static std::shared_ptr<VLFamilyInfo> family(int64_t fid, int64_t fsort, int64_t members = 0) {
        auto info = std::make_shared<VLFamilyInfo>();
        info->fid = fid;
        info->fsort = fsort;
        info->fmembers = members;
        info->fname = "f" + std::to_string(fid);
        info->flevel = 2;
        return info;
    }
    // The total goes in before the fill, so the cell already knows whether it is the last row when
    // it receives its family and place.
    std::shared_ptr<VLFamilyMoreRankTableViewCell> makeRow(const std::shared_ptr<VLFamilyInfo>& info,
                                                           int64_t row, int64_t total) {
        auto cell = std::make_shared<VLFamilyMoreRankTableViewCell>(UITableViewCellStyle::Default, "row");
        cell->setTotalNumberOfCell(total);
        cell->updateCellWithFamily(info, row);
        return show(cell, VLFamilyMoreRankTableViewCell::kRowHeight);
    }
    // n families of a scripted page, numbered from first.
    static nlohmann::json page(int n, int64_t first, const nlohmann::json& mine = nullptr) {
        // Starting from an explicit array makes n = 0 give an empty list; a default json value
        // would go out as null instead.
        nlohmann::json ph = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            ph.push_back(
                {{"fid", first + i}, {"fname", "p" + std::to_string(first + i)}, {"fsort", first + i}});
        // The doubled braces matter: nlohmann turns a list of pairs that begin with a string into
        // an object, here {"ph": [...]}.
        nlohmann::json msg = {{"ph", ph}};
        // Without an own family the key is left out of the answer altogether, rather than sent as
        // null.
        if (!mine.is_null())
            msg["myph"] = mine;
        return {{"status", 0}, {"msg", msg}};
    }
    // Opening the screen starts its first load, so a scripted answer has to be in place before
    // this call. The wait uses EXPECT because an ASSERT cannot stand in a function that returns a
    // value.
    std::shared_ptr<VLFamilyRankAllFamilyRankViewController> openAll() {
        auto screen = open(std::make_shared<VLFamilyRankAllFamilyRankViewController>());
        EXPECT_TRUE(until([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    // Runs one more load on an open screen and waits for its end. A failed ASSERT leaves only this
    // helper, so the calling test still goes on to its own checks.
    void load(VLFamilyRankAllFamilyRankViewController& screen, int kind) {
        screen.fetchData(kind);
        ASSERT_TRUE(until([&] { return !screen.isLoading(); }));
        settle();
    }
    // The type picks the list and its path: in the tests below 0 asks for the last day, 1 for the
    // week and 2 for the new families of the hour.
    std::shared_ptr<VLFamilyMoreRankViewController> openPeriod(int32_t type) {
        auto screen = open(std::make_shared<VLFamilyMoreRankViewController>(type, "t"));
        EXPECT_TRUE(until([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
};

// A place above zero wins over the row number, so place 7 in row 12 still shows 7. Zero and
// negative places count as none: place -3 in row 2 shows 2.
TEST_F(FamilyFullRankListsTest, aRowShowsItsOwnPlaceOrElseItsRowNumber) {
    const struct {
        int64_t fsort, row;
        const char* shown;
    } cases[] = {{0, 4, "4"}, {-3, 2, "2"}, {7, 1, "7"}, {7, 12, "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(makeRow(family(1, c.fsort), c.row, 20)->rankLabel()->text(), c.shown)
            << c.fsort << "/" << c.row;
}

// Rank 4 is the first with the common blue and 50 stands for the long tail. The painted label and
// the static colour function are both compared, so the two cannot drift apart.
TEST_F(FamilyFullRankListsTest, theCircleIsRedGreenOrangeThenBlue) {
    const struct {
        int64_t rank;
        uint32_t color;
    } cases[] = {{1, 0xE13138}, {2, 0x07D37F}, {3, 0xFD8108}, {4, 0x007AFF}, {50, 0x007AFF}};
    for (const auto& c : cases) {
        auto row = makeRow(family(1, c.rank), c.rank, 60);
        EXPECT_EQ(row->rankLabel()->backgroundColor(), HexColor(c.color)) << c.rank;
        EXPECT_EQ(VLFamilyMoreRankTableViewCell::circleColorForRank(c.rank), c.color);
    }
}

// A row is 114 high, and the line grows by one screen height at each open end. On a screen 600
// high, a single row's line would start at -600 and be 114 + 1200 = 1314 high, which ends 600
// below the row. A middle row keeps to 0 and 114.
TEST_F(FamilyFullRankListsTest, theLineRunsOnPastTheFirstAndLastRows) {
    const double screen = UIScreen::mainScreen().bounds().size.height;
    const struct {
        int64_t rank, total;
        double top, height;
    } cases[] = {
        {1, 1, -screen, 114 + 2 * screen}, // one row: both ways
        {1, 5, -screen, 114 + screen},
        {3, 5, 0, 114},
        {5, 5, 0, 114 + screen},
    };
    for (const auto& c : cases) {
        auto row = makeRow(family(1, c.rank), c.rank, c.total);
        // The frames are read straight away, so the layout is forced first instead of waiting for
        // the next frame.
        row->layoutIfNeeded();
        EXPECT_EQ(row->lineView()->frame(), CGRectMake(15, c.top, 1, c.height)) << c.rank << "/" << c.total;
        EXPECT_EQ(row->lineView()->superview().get(), row.get()) << "the line lies outside the content view";
        // The line starts at 15 and is 1 wide, so its middle is 15.5 and the circle sits centred
        // on it.
        EXPECT_EQ(row->rankLabel()->center().x, 15.5);
    }
}

// From ten thousand on, the count is given in 万 with one decimal: 12345 becomes 1.2, and 20000
// drops the zero decimal to read 2. 9999 is still written out.
TEST_F(FamilyFullRankListsTest, memberCountsAreShortenedInTenThousands) {
    const struct {
        int64_t members;
        const char* text;
    } cases[] = {{12345, "成员数：1.2万"}, {20000, "成员数：2万"}, {9999, "成员数：9999"}};
    for (const auto& c : cases)
        EXPECT_EQ(makeRow(family(1, 1, c.members), 1, 1)->memberCountLabel()->text(), c.text);
    auto row = makeRow(family(42, 1), 1, 1);
    EXPECT_EQ(row->familyIDLabel()->text(), "ID：42");
    EXPECT_EQ(row->familyGradeLabel()->text(), "等级：村落");
}

// Each user is taken through both period lists and the list of all families. Someone with a
// family, or applying to one, must send its id as mfid and get the header; someone without must
// send no mfid at all.
TEST_F(FamilyFullRankListsTest, theOwnFamilyHeaderFollowsTheRelation) {
    const struct {
        const char* uid;
        bool mfid;
        const char* label;
    } cases[] = {
        {"30001", false, nullptr},             // no family
        {"20005", true, "正在申请加入的家族"}, // applying to family 1
        {"20001", true, "我的家族"},           // member of family 1
    };
    for (const auto& c : cases) {
        // The relation of the user before is dropped ahead of the login, or the next case could
        // run with the wrong family.
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        logIn(c.uid);
        for (int32_t type : {0, 1}) {
            auto screen = openPeriod(type);
            const std::string query =
                lastQuery(type == 0 ? "/RankingFMHotOfLastOneDay" : "/RankingFMHotOfWeek");
            EXPECT_EQ(query.find("mfid=1") != std::string::npos, c.mfid) << c.uid << " " << query;
            // The bare name is searched as well, so that an mfid with some other value does not
            // pass for a missing one.
            EXPECT_EQ(query.find("mfid") != std::string::npos, c.mfid) << c.uid;
            if (c.label) {
                ASSERT_TRUE(screen->headerView()) << c.uid;
                EXPECT_EQ(screen->headerView()->myFamilyLabel()->text(), c.label);
                EXPECT_EQ(screen->headerView()->myFamilyNameLabel()->text(), "星河");
                // The table starts at 64 without the header and 84 lower with it, at 148; 84 is
                // also the height the header test below uses.
                EXPECT_EQ(screen->tableView()->frame().origin.y, 148);
            } else {
                EXPECT_FALSE(screen->headerView()) << c.uid;
                EXPECT_EQ(screen->tableView()->frame().origin.y, 64);
            }
            nav->popToRootViewControllerAnimated(false);
            settle();
        }
        auto all = openAll();
        EXPECT_EQ(lastQuery("/RankingFMHotOfTotal").find("mfid") != std::string::npos, c.mfid) << c.uid;
        EXPECT_EQ(all->headerView() != nullptr, c.mfid) << c.uid;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Place 0 means no place. The second fill reuses the same header with status 2, so the 我的家族 line
// read at the end is the one left by status 1.
TEST_F(FamilyFullRankListsTest, theHeaderSaysNoRankWithoutAPlace) {
    VLFamilyMoreRankHeaderView header(CGRectMake(0, 0, 375, 84));
    header.updateWithFamilyInfo(family(1, 0), 1);
    EXPECT_EQ(header.myFamilyRankLabel()->text(), "暂无排名");
    header.updateWithFamilyInfo(family(1, 9), 2);
    EXPECT_EQ(header.myFamilyRankLabel()->text(), "当前排名： 9");
    EXPECT_EQ(header.myFamilyLabel()->text(), "我的家族") << "another status leaves the line";
}

TEST_F(FamilyFullRankListsTest, thePeriodListsEmptyPagesDifferByType) {
    const struct {
        int32_t type;
        const char* path;
        const char* title;
    } cases[] = {{0, "/RankingFMHotOfLastOneDay", "数据为空"},
                 {2, "/RankingFMNewOfHour", VLFamilyMoreRankViewController::kNoRankTitle}};
    for (const auto& c : cases) {
        // The empty page has to be scripted before the screen opens, as the first load starts with
        // it.
        scriptJson(c.path, page(0, 1));
        auto screen = openPeriod(c.type);
        EXPECT_EQ(screen->errorView()->titleLabel()->text(), c.title);
        EXPECT_FALSE(screen->errorView()->isHidden());
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    scriptApi("/RankingFMHotOfWeek", 500, "down");
    auto failed = openPeriod(1);
    EXPECT_EQ(failed->errorView()->titleLabel()->text(), "加载失败");
    // No new answer is scripted before this tap, so the retry must get past the scripted failure
    // and bring real rows.
    tap(*failed->errorView());
    ASSERT_TRUE(until([&] { return !failed->isLoading(); }));
    EXPECT_EQ(requestsTo("/RankingFMHotOfWeek").size(), 2u) << "the failure page retries";
    EXPECT_FALSE(failed->dataArray().empty());
}

// The current page moves on only when a load succeeds. After page 1 a failed pull-up leaves it at
// 1, so the next pull-up asks for page 2 again and 50 + 10 rows make 60. A pull-down that succeeds
// replaces the list and goes back to page 1.
TEST_F(FamilyFullRankListsTest, pullingUpAsksForTheNextPageAndAFailureAsksForItAgain) {
    scriptJson("/RankingFMHotOfTotal", page(50, 1));
    auto screen = openAll();
    EXPECT_NE(lastQuery("/RankingFMHotOfTotal").find("page=1&pagesize=50"), std::string::npos);
    EXPECT_EQ(screen->familyList().size(), 50u);

    scriptApi("/RankingFMHotOfTotal", 500, "down");
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullUp);
    EXPECT_EQ(screen->currentPage(), 1) << "the failed page is asked again";
    scriptJson("/RankingFMHotOfTotal", page(10, 51));
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullUp);
    // The ampersand belongs to the search: without it page=20 would match too.
    EXPECT_NE(lastQuery("/RankingFMHotOfTotal").find("page=2&"), std::string::npos);
    EXPECT_EQ(screen->familyList().size(), 60u);

    // No end mark: an empty page after the last adds nothing and still counts up.
    scriptJson("/RankingFMHotOfTotal", page(0, 61));
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullUp);
    EXPECT_EQ(screen->currentPage(), 3);
    EXPECT_EQ(screen->familyList().size(), 60u);
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullUp);
    EXPECT_EQ(screen->currentPage(), 4);

    scriptApi("/RankingFMHotOfTotal", 500, "down");
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullDown);
    EXPECT_EQ(screen->familyList().size(), 60u) << "a failed pull-down keeps the list";
    scriptJson("/RankingFMHotOfTotal", page(3, 1));
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullDown);
    EXPECT_EQ(screen->familyList().size(), 3u);
    EXPECT_EQ(screen->currentPage(), 1);
}

// Follows the ways out of the list, going back to it after each so that the next tap lands on this
// screen and not on the one just opened.
TEST_F(FamilyFullRankListsTest, theAllFamiliesListOpensHomesSearchAndTheOwnFamily) {
    logIn("20001");
    auto screen = openAll();
    EXPECT_EQ(screen->navItem()->title(), "所有家族");
    ASSERT_TRUE(screen->headerView());
    EXPECT_EQ(screen->headerView()->myFamilyLabel()->text(), "我的家族");
    tap(*screen->headerView());
    EXPECT_EQ(openedFamily(), 1);
    nav->popToViewController(screen, false);
    settle();

    // The table hands out cells for rows it has laid out, so the layout comes before the lookup.
    screen->tableView()->layoutIfNeeded();
    auto first = screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0});
    ASSERT_TRUE(first);
    tap(*first);
    EXPECT_EQ(openedFamily(), screen->familyList()[0]->fid);
    nav->popToViewController(screen, false);
    settle();

    ASSERT_TRUE(screen->searchBottomBtn());
    tap(*screen->searchBottomBtn());
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilySearchViewController>(top()));

    // The list is full by now; the empty page reached by a pull-down must clear it and bring up
    // the empty title.
    scriptJson("/RankingFMHotOfTotal", page(0, 1));
    nav->popToViewController(screen, false);
    settle();
    load(*screen, VLFamilyRankAllFamilyRankViewController::kPullDown);
    EXPECT_EQ(screen->errorView()->titleLabel()->text(),
              VLFamilyRankAllFamilyRankViewController::kEmptyTitle);
}

} // namespace
