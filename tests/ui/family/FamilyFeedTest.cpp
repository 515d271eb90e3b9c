/*
 * Checks the family feed screen: the stored page shown ahead of the fetch, paging, the header for
 * the user's own family, playing a work from a row, and reloading on notifications. Most tests
 * script a reply, open the screen and wait on answers(), which counts finished fetches, failed
 * ones included. The script has to be set before openFeed or load, as both start a fetch and wait
 * for its end. Section 0 of the table is the search row and section 1 the feed.
 */
#include "FamilyTabFixture.h"

#include "app/VLShellNotifications.h"
#include "base/Tools/VLUmengManager.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyDynamicHeaderView.h"
#include "ui/family/VLFamilyDynamicTableViewCell.h"
#include "ui/family/VLFamilyDynamicViewController.h"
#include "ui/family/VLFamilySearchViewController.h"

namespace {

class FamilyFeedTest : public FamilyTabFixture {
protected:
    // n feed items of kind 1 with works 7001 upwards, or the given works.
    static nlohmann::json items(int n, int64_t firstWork = 7001) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            list.push_back(
                {{"fid", 10 + i}, {"fname", "f" + std::to_string(i)}, {"type", 1}, {"wid", firstWork + i}});
        return list;
    }
    void scriptFeed(const nlohmann::json& list, const nlohmann::json& myfamily = nullptr) {
        nlohmann::json reply = {{"status", 200}, {"list", list}};
        // A null family leaves the key out of the reply altogether, which is how the service's
        // silence about a family is played.
        if (!myfamily.is_null())
            reply["myfamily"] = myfamily;
        scriptJson("/FamilyActEvent", reply);
    }
    std::shared_ptr<VLFamilyDynamicViewController> openFeed() {
        auto screen = open(std::make_shared<VLFamilyDynamicViewController>());
        // Opening the screen starts the first fetch by itself, so one answer means that page is
        // in.
        EXPECT_TRUE(until([&] { return screen->answers() == 1; }));
        settle();
        return screen;
    }
    void load(VLFamilyDynamicViewController& screen, bool footer) {
        // Read before the pull, so that even a very quick answer counts as a new one.
        const int before = screen.answers();
        if (footer)
            screen.beginToPullUpRefresh();
        else
            screen.beginToPullDownRefresh();
        ASSERT_TRUE(until([&] { return screen.answers() > before; }));
        settle();
    }
    static std::vector<int64_t> works(const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& feed) {
        std::vector<int64_t> wids;
        for (const auto& item : feed)
            wids.push_back(item->wid);
        return wids;
    }
};

TEST_F(FamilyFeedTest, theStoredFeedShowsBeforeTheFetchAndTheFetchReplacesIt) {
    scriptFeed(items(3));
    auto first = openFeed();
    // currentPage is the page to ask for next, so it is 2 once the first has arrived.
    EXPECT_EQ(first->currentPage(), 2);
    nav->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_EQ(works(DBManagerFactory::getFamilyDBManager()->getFriendsDynamicInfoList()),
              (std::vector<int64_t>{7001, 7002, 7003}));

    // The second screen's fetch will fail, so the rows it shows can only come from the store.
    scriptApi("/FamilyActEvent", 500, "down");
    auto again = std::make_shared<VLFamilyDynamicViewController>();
    nav->pushViewController(again, false);
    // Nothing has waited since the push, so these rows are there before any reply is handled.
    EXPECT_EQ(works(again->dataArr()), (std::vector<int64_t>{7001, 7002, 7003})) << "shown before the fetch";
    again->tableView()->layoutIfNeeded();
    EXPECT_EQ(again->tableView()->numberOfRowsInSection(1), 3);
    ASSERT_TRUE(until([&] { return again->answers() == 1; }));
    EXPECT_EQ(works(again->dataArr()).size(), 3u) << "a failure keeps the feed";
}

TEST_F(FamilyFeedTest, withNothingStoredAndNoNetworkOnlyTheSearchRowShows) {
    scriptApi("/FamilyActEvent", 500, "down");
    auto screen = openFeed();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 0);
    screen->tableView()->layoutIfNeeded();
    tap(*screen->searchBar());
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilySearchViewController>(top()));
    // The bar only opens the search screen and does not take the focus itself.
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
}

TEST_F(FamilyFeedTest, aFullFirstPageOffersMoreAndAShortPageEndsIt) {
    scriptFeed(items(20));
    auto screen = openFeed();
    // 20 items make a full page, so more may follow; the 19 scripted next make a short one, which
    // ends the feed at 20 + 19 = 39.
    EXPECT_TRUE(screen->enableFooterRefresh());
    EXPECT_EQ(lastQuery("/FamilyActEvent").find("tm="), std::string::npos) << "the time is never sent";
    // Works from 8001 on keep the second page apart from the first, which runs from 7001 to 7020.
    scriptFeed(items(19, 8001));
    load(*screen, true);
    EXPECT_NE(lastQuery("/FamilyActEvent").find("page=2"), std::string::npos);
    EXPECT_EQ(screen->dataArr().size(), 39u);
    EXPECT_EQ(screen->currentPage(), 3);
    EXPECT_FALSE(screen->enableFooterRefresh());
    EXPECT_EQ(DBManagerFactory::getFamilyDBManager()->getFriendsDynamicInfoList().size(), 20u)
        << "only the first page is stored";
}

TEST_F(FamilyFeedTest, theHeaderFollowsEachReplysOwnFamily) {
    // No reply is scripted at first: the service itself reports this user's application to family
    // 1.
    logIn("20005");
    auto screen = openFeed();
    ASSERT_TRUE(screen->headerDataDic());
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView(), 1), 66);
    auto header = std::dynamic_pointer_cast<VLFamilyDynamicHeaderView>(
        screen->viewForHeaderInSection(*screen->tableView(), 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "正在申请加入的家族");
    EXPECT_EQ(header->nameLabel()->text(), "星河");
    EXPECT_EQ(header->levelLabel()->text(), "家族等级：村落");
    // The header was made by a direct call and not by the table, so it needs a frame and a place
    // in the view before a tap can reach it.
    header->setFrame(CGRectMake(0, 0, 375, 66));
    screen->view()->addSubview(header);
    tap(*header);
    EXPECT_EQ(openedFamily(), 1);
    nav->popToViewController(screen, false);
    settle();

    scriptFeed(items(1));
    load(*screen, false);
    EXPECT_FALSE(screen->headerDataDic()) << "a reply without it hides the header";
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView(), 1), 0);
    // A text where an object belongs counts as no family and must not break the reply.
    scriptFeed(items(1), "junk");
    load(*screen, false);
    EXPECT_FALSE(screen->headerDataDic());
}

TEST_F(FamilyFeedTest, aRepeatedWorkPlaysFromItsLaterPlace) {
    nlohmann::json list = items(4);
    // The works become 7001, 7002, 7003, 7002, so the tapped second row has a twin at index 3. The
    // search for the work ends on the later of the two, which is why playing starts at 3 and not
    // at 1.
    list[3]["wid"] = 7002;
    scriptFeed(list);
    auto screen = openFeed();
    screen->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<VLFamilyDynamicTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 1}));
    ASSERT_TRUE(row);
    tap(*row->opusView());
    EXPECT_EQ(playCenter->played, (std::vector<std::string>{"7001", "7002", "7003", "7002"}));
    EXPECT_EQ(playCenter->playedIndex, 3);
    EXPECT_EQ(VLUmengManager::playUmengType(), 8);
    // A work that is not in the feed falls back to the first place.
    EXPECT_EQ(VLFamilyDynamicViewController::playIndexForOpus(screen->dataArr(), 9999), 0);
}

TEST_F(FamilyFeedTest, eachKindShowsItsOwnViews) {
    // True means the view is shown, so the checks below negate isHidden. The same data goes to
    // each kind, and the type alone decides which views appear.
    const struct {
        int64_t type;
        bool badge, member, line, level, count, promotion, work;
    } cases[] = {
        {1, false, true, true, false, false, false, true},
        {2, false, false, false, true, false, true, false},
        {3, true, true, true, false, false, false, true},
        {4, false, false, true, false, true, true, false},
    };
    for (const auto& c : cases) {
        // A new cell for each kind, so no hidden flag is carried over from the one before.
        auto cell = std::make_shared<VLFamilyDynamicTableViewCell>(UITableViewCellStyle::Default, "row");
        auto info = VLFamilyDynamicInfo::familyDynamicInfoWithDic(
            {{"type", c.type}, {"fname", "星河"}, {"nick", "村落"}, {"wealth", 5200}, {"level", 2}});
        cell->updateCellWithData(info);
        EXPECT_EQ(!cell->publishBadgeView()->isHidden(), c.badge) << c.type;
        EXPECT_EQ(!cell->memberImageView()->isHidden(), c.member) << c.type;
        EXPECT_EQ(!cell->verticalLine()->isHidden(), c.line) << c.type;
        EXPECT_EQ(!cell->levelImageView()->isHidden(), c.level) << c.type;
        EXPECT_EQ(!cell->countLabel()->isHidden(), c.count) << c.type;
        EXPECT_EQ(!cell->promotionLabel()->isHidden(), c.promotion) << c.type;
        EXPECT_EQ(!cell->opusView()->isHidden(), c.work) << c.type;
        if (c.type == 2) {
            EXPECT_EQ(cell->promotionLabel()->text(), "晋升为村落");
        }
        if (c.type == 4) {
            EXPECT_EQ(cell->promotionLabel()->text(), "日财富值破历史记录");
            EXPECT_EQ(cell->countLabel()->text(), "5200");
        }
    }
}

TEST_F(FamilyFeedTest, eachOfTheFourNotificationsReloadsTheFeed) {
    auto screen = openFeed();
    int answers = screen->answers();
    for (const char* name :
         {VLShellNotifications::kLoginStateChanged, "vlNotificationFamilyInfoChanged",
          "vlNotificationFamilyUserRelationChanged", "vlNotificationUserApplyFamilyStatusChanged"}) {
        NSNotificationCenter::defaultCenter().postNotificationName(name);
        ASSERT_TRUE(until([&] { return screen->answers() > answers; })) << name;
        // Raised after each notification, so the next one has to bring an answer of its own.
        answers = screen->answers();
        // The screen would ask for page 2 next, so page=1 shows a reload from the start and not a
        // further page.
        EXPECT_NE(lastQuery("/FamilyActEvent").find("page=1"), std::string::npos) << name;
    }
}

} // namespace
