/*
 * Checks the screen that shows a region's works or the newest works as a grid of tiles. The
 * service answers with its own data or with a reply scripted before the screen is opened; the
 * screen keeps the decoded list, and its table cells show that list two or three works at a time.
 * From there the tests follow a tap into the play centre, the stored copy of the newest works, and
 * the order of loading HUDs and dismissals. Opening a screen and waiting for its list comes before
 * every look at the tiles.
 */
#include "ui/works/PlayCenterFixture.h"

#include "base/db/HotOpusDBManager.h"
#include "base/model/OpusBaseInfo.h"
#include "platform/ui/UIImageView.h"
#include "ui/works/VLHotWorkContentItem.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"
#include "ui/works/VLWorkPublicViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the loading HUDs and their dismissals in order.
class HudLog : public VLAlertView::Presenter {
public:
    // This and the variant for a view write the same entry, so the log does not depend on where
    // the HUD was shown. A missing text is noted as an empty one.
    void showLoadingHUD(const std::optional<std::string>& text) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>&) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    // The model HUDs leave no entry, so the exact comparisons of calls do not cover them.
    void showLoadingModelHUD(const std::optional<std::string>&) override {}
    void showLoadingModelHUD(const std::optional<std::string>&, CGRect) override {}
    void showTextHUD(const std::string& text) override { calls.push_back("text:" + text); }
    void dismissHUD(bool) override { calls.push_back("dismiss"); }
    int currentReachabilityStatus() override { return 2; }

    std::vector<std::string> calls;
};

class WorkPublicListTest : public PlayCenterFixture {
protected:
    static constexpr const char* kRegionList = "/nvl/mobile/IndexWorksOfNewByRegion";
    static constexpr const char* kNewest = "/nvl/mobile/IndexWorksNew";

    // The log replaces the presenter once the base set-up is done. The stored newest list is
    // emptied, so whatever a test finds there was written by that test.
    void SetUp() override {
        PlayCenterFixture::SetUp();
        hud = std::make_shared<HudLog>();
        VLAlertView::setPresenter(hud);
        DBManagerFactory::getHotOpusDBManager()->setHotOpusList({}, HotOpusDBManager::kTypeNewest);
    }

    // Hides the open() of the base fixture, which takes works and an index. The push is not
    // animated, so the screen is on top at once.
    std::shared_ptr<VLWorkPublicViewController> open(int64_t type, int64_t region) {
        auto screen = std::make_shared<VLWorkPublicViewController>(type, region, "霸主区");
        nav->pushViewController(screen, false);
        touch.wait(0.1);
        return screen;
    }
    // The list has no value until a good reply has been read. An empty reply gives it a value too,
    // so the wait also ends for zero works, while a failed load runs into the time limit.
    bool loaded(const std::shared_ptr<VLWorkPublicViewController>& screen) {
        return runUntil([&] { return screen->workList().has_value(); }, 20);
    }
    // n works as the region list sends them; the second has a badge.
    static std::string listOf(size_t n) {
        // Created as an array on purpose: with n = 0 a plain JSON value would be sent as null and
        // not as an empty list.
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < n; ++i)
            list.push_back({{"wid", 6000 + i},
                            {"wn", "W" + std::to_string(i)},
                            {"wa", "U"},
                            {"badge", i == 1 ? "精选" : ""}});
        return nlohmann::json{{"status", 0}, {"msg", {{"list", list}}}}.dump();
    }
    // The work index each tile of the row shows, -1 for a hidden tile.
    static std::vector<int64_t> tilesOf(const std::shared_ptr<UITableViewCell>& cell) {
        // Tiles are gathered from left to right, two for the special first row and three for the
        // others. A cell of another kind gives an empty result, which matches no expected row.
        std::vector<std::shared_ptr<VLHotWorkContentItem>> tiles;
        if (auto first = std::dynamic_pointer_cast<VLHotWorkSpecialTableViewCell>(cell))
            tiles = {first->leftHotWorkItem(), first->rightHotWorkItem()};
        else if (auto row = std::dynamic_pointer_cast<VLHotWorkTableViewCell>(cell))
            tiles = {row->leftHotWorkItem(), row->midHotWorkItem(), row->rightHotWorkItem()};
        std::vector<int64_t> shown;
        for (const auto& tile : tiles)
            shown.push_back(tile->isHidden() ? -1 : tile->hotWorkIndex());
        return shown;
    }

    std::shared_ptr<HudLog> hud;
};

TEST_F(WorkPublicListTest, theGridPutsTwoWorksInTheFirstRowAndThreeInEachOther) {
    // The position in this table is the number of works. For n = 4 the first row takes works 0 and
    // 1, the second takes 2 and 3, and its last tile stays hidden.
    const std::vector<std::vector<std::vector<int64_t>>> grids = {
        {},
        {{0, -1}},
        {{0, 1}},
        {{0, 1}, {2, -1, -1}},
        {{0, 1}, {2, 3, -1}},
        {{0, 1}, {2, 3, 4}},
        {{0, 1}, {2, 3, 4}, {5, -1, -1}},
        {{0, 1}, {2, 3, 4}, {5, 6, -1}},
    };
    for (size_t n = 0; n < grids.size(); ++n) {
        // The reply is scripted before the screen opens, because opening sends the request; each
        // round uses up one reply.
        service().scriptNext("api", kRegionList, devservice::ScriptedReply(200, listOf(n)));
        auto screen = open(6, 19);
        ASSERT_TRUE(loaded(screen)) << n;
        auto table = screen->tableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), static_cast<long>(grids[n].size())) << n;
        for (size_t row = 0; row < grids[n].size(); ++row) {
            // The screen is asked directly and not the table, so rows that are not on the display
            // give a cell as well.
            auto cell = screen->cellForRowAtIndexPath(
                *table, NSIndexPath::indexPathForRow(static_cast<long>(row), 0));
            EXPECT_EQ(tilesOf(cell), grids[n][row]) << n << " works, row " << row;
            EXPECT_DOUBLE_EQ(
                screen->heightForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(long(row), 0)),
                row == 0 ? VLHotWorkSpecialTableViewCell::cellHeight()
                         : VLHotWorkTableViewCell::cellHeight());
        }
        // The screen is taken off again so that the next round opens on a clean navigation stack.
        nav->popViewControllerAnimated(false);
    }
    // Two works fill the first row and each further three add a row: 8 = 2 + 3 + 3 needs three
    // rows, and a ninth starts a fourth.
    EXPECT_EQ(VLWorkPublicViewController::rowCountForWorks(8), 3);
    EXPECT_EQ(VLWorkPublicViewController::rowCountForWorks(9), 4);
}

TEST_F(WorkPublicListTest, aTapOnAWorkHandsThePlayCentreTheWholeListAtThatWork) {
    auto screen = open(6, 19);
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(screen->workList()->size(), 7u);
    frame();
    // Here the cell comes from the table, since the tap needs the one that is really in the
    // window.
    auto row = std::dynamic_pointer_cast<VLHotWorkTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(row);
    // Badges show on every tile whose work has one.
    auto first = std::dynamic_pointer_cast<VLHotWorkSpecialTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    // The right tile of the first row is work 1. Its neighbour, work 0, has no badge and must keep
    // the background hidden.
    EXPECT_FALSE(first->rightHotWorkItem()->badgeBgView()->isHidden());
    EXPECT_EQ(first->rightHotWorkItem()->badgeLabel()->text(), "热门推荐");
    EXPECT_TRUE(first->leftHotWorkItem()->badgeBgView()->isHidden());
    EXPECT_FALSE(row->rightHotWorkItem()->badgeBgView()->isHidden());
    EXPECT_FALSE(row->leftHotWorkItem()->mvImg()->isHidden());
    EXPECT_TRUE(row->midHotWorkItem()->mvImg()->isHidden());

    // The right tile of the second row is work 4: two works in the first row, then 2, 3 and 4. The
    // play list must get all seven ids in the order of the grid and stand at index 4, not hold the
    // tapped work alone.
    touch.tap(*row->rightHotWorkItem());
    touch.wait(0.5);
    ASSERT_TRUE(playCenter());
    std::vector<std::string> expected;
    for (const auto& work : *screen->workList())
        expected.push_back(std::to_string(work->wid));
    EXPECT_EQ(playCenter()->playList().wids(), expected);
    EXPECT_EQ(playCenter()->playList().index(), 4);
    EXPECT_EQ(currentWid(), expected[4]);
}

TEST_F(WorkPublicListTest, theNewestWorksAreKeptUnderTheNewestTypeAndOtherListsAreNot) {
    auto region = open(6, 19);
    ASSERT_TRUE(loaded(region));
    // The region list has loaded by now, so an empty store shows that this kind of list was not
    // written under the newest type.
    EXPECT_TRUE(DBManagerFactory::getHotOpusDBManager()
                    ->getHotOpusListWithType(HotOpusDBManager::kTypeNewest)
                    .empty());
    nav->popViewControllerAnimated(false);

    auto newest = open(VLWorkPublicViewController::kNewestWorksType, 19);
    ASSERT_TRUE(loaded(newest));
    std::string target;
    // The loop keeps the last matching target. If none was sent, the text stays empty and the
    // checks below fail.
    for (const auto& request : service().requests().all())
        if (request.path == kNewest)
            target = request.target;
    EXPECT_NE(target.find("page=1"), std::string::npos) << target;
    EXPECT_NE(target.find("pagesize=100"), std::string::npos) << target;
    std::vector<int64_t> shown, stored;
    for (const auto& work : *newest->workList())
        shown.push_back(work->wid);
    for (const auto& work :
         DBManagerFactory::getHotOpusDBManager()->getHotOpusListWithType(HotOpusDBManager::kTypeNewest))
        stored.push_back(work->wid);
    EXPECT_EQ(shown.size(), 22u);
    // Comparing the ids as lists also checks that the store gives them back in the order shown.
    EXPECT_EQ(stored, shown);
    // The region screen accounts for the first three entries: loading, the dismissal when the list
    // came, and another on leaving. The newest screen is still open, so it has added only two.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"loading:正在加载...", "dismiss", "dismiss",
                                                    "loading:正在加载...", "dismiss"}));
}

TEST_F(WorkPublicListTest, aFailureSaysSoAndLeavingDismissesTheHud) {
    for (const char* path : {kRegionList, kNewest}) {
        service().scriptNext("api", path, devservice::ScriptedReply(500, "down"));
        auto screen =
            open(std::string(path) == kNewest ? VLWorkPublicViewController::kNewestWorksType : 6, 19);
        // A failure never gives the list a value, so loaded() cannot be used here; the alert is
        // the sign that the reply was handled.
        ASSERT_TRUE(runUntil([&] { return !VLAlertView::shownForTesting().empty(); }, 20)) << path;
        EXPECT_EQ(VLAlertView::shownForTesting().back().text, "获取数据失败！");
        // The list stays without a value and is not set to an empty one, which keeps a failure
        // apart from a region without works.
        EXPECT_FALSE(screen->workList());
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        VLAlertView::resetForTesting();
        // The log is set again after the reset, so that it receives the dismissal checked below.
        VLAlertView::setPresenter(hud);
        // The entries of the loading itself are dropped, so the single dismissal left over can
        // only come from leaving the screen.
        hud->calls.clear();
        nav->popViewControllerAnimated(false);
        EXPECT_EQ(hud->calls, std::vector<std::string>{"dismiss"});
    }
}

} // namespace
