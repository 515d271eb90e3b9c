/*
 * Checks the family home's contributions row, which fills two seven-day lists from one request,
 * opens a member's page from a picture and opens the whole ranking from a header's button. row()
 * builds and shows the cell and waits for its lists. section() and header() then reach into the
 * table inside it, where section 0 is popularity and section 1 is wealth. A scripted reply has to
 * be set before row(), since that is where the request goes out.
 */
#include "FamilyRowsFixture.h"

#include "base/model/VLMoreRankInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/family/VLFamilyHeaderImageView.h"
#include "ui/family/VLFamilyHomeContributionTableViewCell.h"
#include "ui/family/VLFamilyHomeContributionViewController.h"
#include "ui/family/VLFamilyRankTableViewCell.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLMoreRankViewController.h"

namespace {

// The contributions row as the family home shows it, against the stand-in,
// with the users folder's screens installed as the app does.
class FamilyContributionTest : public FamilyRowsFixture {
protected:
    bool usesStandIn() const override { return true; }

    void SetUp() override {
        FamilyRowsFixture::SetUp();
        SquareNeighbours::install();
    }

    std::shared_ptr<VLFamilyHomeContributionTableViewCell> row(int64_t fid) {
        auto cell = std::make_shared<VLFamilyHomeContributionTableViewCell>(
            UITableViewCellStyle::Default, "familyHomeContributionTableViewCellId", fid);
        show(cell, VLFamilyHomeContributionViewController::contentHeight());
        // Every reply of these tests carries at least one list with someone in it.
        const auto& list = *cell->familyContributionVC();
        // Either list is enough, because a scripted reply may leave one out and a wait for both
        // would then run until it gave up.
        EXPECT_TRUE(until([&] { return !list.pointList().empty() || !list.wealthList().empty(); }));
        settle();
        cell->layoutIfNeeded();
        // The inner table is laid out by a call of its own, so that its cells and headers exist
        // when section() and header() ask for them; the table hands back only cells it has loaded.
        cell->familyContributionVC()->tableView()->layoutIfNeeded();
        return cell;
    }
    std::shared_ptr<VLFamilyRankTableViewCell> section(const VLFamilyHomeContributionTableViewCell& cell,
                                                       long s) {
        // Gives null if no cell is loaded there or it is of another class.
        return std::dynamic_pointer_cast<VLFamilyRankTableViewCell>(
            cell.familyContributionVC()->tableView()->cellForRowAtIndexPath(NSIndexPath{s, 0}));
    }
    std::shared_ptr<VLTableViewCellHeader> header(const VLFamilyHomeContributionTableViewCell& cell, long s) {
        return std::dynamic_pointer_cast<VLTableViewCellHeader>(
            cell.familyContributionVC()->tableView()->headerViewForSection(s));
    }
    // Lists the names in the order of the tiles. Places without a contributor are included with
    // their filler text, so an index here is also an index into headerViewArr().
    static std::vector<std::string> names(const VLFamilyRankTableViewCell& grid) {
        std::vector<std::string> shown;
        for (const auto& tile : grid.headerViewArr())
            shown.push_back(tile->nameLabel()->text());
        return shown;
    }
    void scriptContributions(const nlohmann::json& msg) {
        // There are two statuses: the first 200 is that of HTTP, the one in the body is the
        // service's own, with the lists under msg.
        scriptApi("/RankingFMUserGXOfIndex", 200, nlohmann::json{{"status", 200}, {"msg", msg}}.dump());
    }
};

TEST_F(FamilyContributionTest, bothSectionsFillFromOneRequest) {
    auto cell = row(kStarRiver);
    auto& list = *cell->familyContributionVC();
    EXPECT_EQ(requestsTo("/RankingFMUserGXOfIndex").size(), 1u);
    ASSERT_FALSE(list.pointList().empty());
    ASSERT_FALSE(list.wealthList().empty());
    auto points = section(*cell, 0), wealth = section(*cell, 1);
    ASSERT_TRUE(points && wealth);
    // Compared with the entries the controller itself parsed, so the test does not depend on which
    // users the service ranks first.
    EXPECT_EQ(names(*points)[0], list.pointList()[0]->uname.value_or(""));
    EXPECT_EQ(names(*wealth)[0], list.wealthList()[0]->uname.value_or(""));
    EXPECT_EQ(header(*cell, 0)->titleLabel()->text(), "人气贡献七日榜");
    EXPECT_EQ(header(*cell, 1)->titleLabel()->text(), "财富贡献七日榜");
    EXPECT_FALSE(list.tableView()->isScrollEnabled());
    EXPECT_TRUE(CGRectEqualToRect(list.view()->frame(), cell->contentView()->bounds()))
        << "the list is sized to the row";
}

TEST_F(FamilyContributionTest, aReplyWithoutThePointListLeavesTheFirstSectionEmpty) {
    // The extra pair of braces makes the single contributor an array of one entry, not a bare
    // object.
    scriptContributions({{"wealthlist", {{{"uid", 20001}, {"uname", "Orin"}}}}});
    auto cell = row(kStarRiver);
    EXPECT_TRUE(cell->familyContributionVC()->pointList().empty());
    EXPECT_EQ(names(*section(*cell, 0))[0], "虚位以待");
    EXPECT_EQ(names(*section(*cell, 1))[0], "Orin");
}

TEST_F(FamilyContributionTest, aPictureOpensItsMembersPageAndEmptyPlacesOpenNothing) {
    scriptContributions(
        {{"pointlist", {{{"uid", 20001}, {"uname", "Orin"}}, {{"uid", 0}, {"uname", "无名"}}}},
         {"wealthlist", nlohmann::json::array()}});
    auto cell = row(kStarRiver);
    auto points = section(*cell, 0);
    ASSERT_TRUE(points);

    // Tiles 0 and 1 hold the two scripted entries and tile 3 lies past them. The taps that must
    // open nothing come first, while the root is still on top; the tap that pushes a page comes
    // last.
    tap(*points->headerViewArr()[1]);
    EXPECT_EQ(top(), root) << "an entry with uid 0 opens nothing";
    tap(*points->headerViewArr()[3]);
    EXPECT_EQ(top(), root) << "a place past the two contributors opens nothing";
    tap(*section(*cell, 1)->headerViewArr()[0]);
    EXPECT_EQ(top(), root) << "nor does the empty wealth list";

    tap(*points->headerViewArr()[0]);
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curUID(), "20001");
}

TEST_F(FamilyContributionTest, moreOpensTheWholeSevenDayListOfTheSection) {
    for (long s : {0L, 1L}) {
        auto cell = row(kStarRiver);
        auto more = header(*cell, s);
        ASSERT_TRUE(more);
        tap(*more->moreBtn());
        auto ranking = std::dynamic_pointer_cast<VLMoreRankViewController>(top());
        ASSERT_TRUE(ranking) << "section " << s;
        // The ranking types run against the order of the sections: section 0 asks for 15 and
        // section 1 for 14.
        EXPECT_EQ(ranking->rankType(), s == 0 ? 15 : 14);
        EXPECT_EQ(ranking->familyId(), kStarRiver);
        nav->popToRootViewControllerAnimated(false);
        settle();
        // The old row is taken out before the next round shows another, so the next tap cannot
        // meet it.
        cell->removeFromSuperview();
    }
}

} // namespace
