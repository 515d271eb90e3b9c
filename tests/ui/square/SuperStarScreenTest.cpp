#include "ui/square/DiscoveryFixture.h"

#include "platform/ui/UILabel.h"
#include "support/StartedRequests.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLSuperStarCell.h"
#include "ui/square/VLSuperStarViewController.h"

namespace {

class SuperStarScreenTest : public DiscoveryFixture {
protected:
    static constexpr const char* kStars = "/beltopay/ranking/superstar/1/100.htm";

    void scriptStars(int httpStatus, const std::string& body) {
        service().scriptNext("pay", kStars, devservice::ScriptedReply(httpStatus, body));
    }
    // Opens the screen and waits until the list it asked for was answered.
    std::shared_ptr<VLSuperStarViewController> openAndWait() {
        auto screen = std::make_shared<VLSuperStarViewController>();
        // view() loads the screen inside the recorded call, so a request that push starts later is
        // not counted here.
        StartedRequests asked([&] { screen->view(); });
        EXPECT_EQ(asked.size(), 1u) << "the screen asks for its list as it loads";
        push(screen);
        EXPECT_TRUE(until([&] { return asked.answered(); }));
        // Pushing an already loaded screen must not ask a second time.
        EXPECT_EQ(requestsTo(kStars).size(), 1u);
        return screen;
    }
    std::shared_ptr<VLSuperStarCell> row(const std::shared_ptr<VLSuperStarViewController>& screen,
                                         long index) {
        frame();
        // The cast gives null for a row without a cell, so callers assert the result before they
        // use it.
        return std::dynamic_pointer_cast<VLSuperStarCell>(
            screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
};

TEST_F(SuperStarScreenTest, theStandInsStarsFillOneRowEachWithTheirCounts) {
    auto screen = openAndWait();
    ASSERT_TRUE(until([&] { return !screen->dataList().empty(); }));
    EXPECT_EQ(screen->navItem()->title(), "超级明星");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<long>(screen->dataList().size()));
    auto first = row(screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->userNameLabel()->text(), "Lyra") << "the most followed first";
    EXPECT_EQ(first->attionCountLabel()->text(), "3关注");
    EXPECT_EQ(first->workCountLabel()->text(), "作品数：1");
    EXPECT_EQ(first->visitCountLabel()->text(), "来访人数：1");
    EXPECT_DOUBLE_EQ(
        screen->heightForRowAtIndexPath(*screen->tableView(), NSIndexPath::indexPathForRow(0, 0)), 100);
}

TEST_F(SuperStarScreenTest, anEmptyListShowsAnEmptyTableAndNoMessage) {
    scriptStars(200, R"({"status":0,"msg":{"ph":[]}})");
    auto screen = openAndWait();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(VLAlertView::shownForTesting().empty());
    for (const auto& call : hud->calls)
        EXPECT_NE(call.rfind("text:", 0), 0u) << call;
}

TEST_F(SuperStarScreenTest, aFailureSaysSoAndLeavesTheTableEmpty) {
    for (auto [status, body] :
         {std::pair{500, std::string("down")}, std::pair{200, std::string("{\"status\":500}")}}) {
        // Without this the second pass could be satisfied by the message the first one left in the
        // log.
        hud->calls.clear();
        scriptStars(status, body);
        auto screen = push(std::make_shared<VLSuperStarViewController>());
        ASSERT_TRUE(until([&] { return !hud->calls.empty() && hud->calls.back() == "text:获取数据失败！"; }))
            << body;
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(SuperStarScreenTest, aRowShowsTheDecodedNameAndOpensThatStarsPageWithIt) {
    // The escaped bytes E5 B0 8F are 小 in UTF-8 and the plus sign stands for a space, which gives
    // 小 A. The second entry has a wrong kind in each of its fields and must still become a row.
    scriptStars(200, R"({"status":0,"msg":{"ph":[
        {"uid":10003,"USER_NAME":"%E5%B0%8F+A","fans":0,"works":"2","VS_COUNT":7,"HOT_NAME":3,"RANK_NAME":"x"},
        {"uid":"oops","USER_NAME":7,"fans":[1]}]}})");
    auto screen = openAndWait();
    ASSERT_EQ(screen->dataList().size(), 2u);
    auto star = row(screen, 0);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->userNameLabel()->text(), "小 A");
    EXPECT_EQ(star->attionCountLabel()->text(), "0关注");
    EXPECT_EQ(star->visitCountLabel()->text(), "来访人数：7");
    auto odd = row(screen, 1);
    ASSERT_TRUE(odd) << "wrong kinds fall back to the defaults";
    EXPECT_EQ(odd->attionCountLabel()->text(), "0关注");

    tap(*star);
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curUID(), "10003");
    EXPECT_EQ(page->curNickName(), "小 A");
}

} // namespace
