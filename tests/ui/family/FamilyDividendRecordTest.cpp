/*
 * Checks the leader's list of dividend records, loaded from /FMFh in pages of 20: an empty or
 * failed first load, pulling up for the next page, pulling down to start again, and the layout of
 * a row. seedRecords() fills the service's table, openRecords() logs in and pushes the list, and
 * waitForRecords() waits for the rows. Whatever the first load should meet must be in place before
 * openRecords(). The recorded requests pile up during a test, so index 0 in pageAsked() is the
 * first load.
 */
#include "FamilyAdminFixture.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/model/VLFamilyDividendReocdInfo.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/family/VLFamilyHomeDividendRecordCell.h"
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"

namespace {

class FamilyDividendRecordTest : public FamilyAdminFixture {
protected:
    // n dividends of family 1 to one receiver, the newest with the highest amount.
    void seedRecords(int n, const std::string& receiver = kMember) {
        // Amount and time both grow with i. With n = 45 the newest record has qc 45 and a time 955
        // seconds ago, and pages of 20, newest first, begin at 45, 25 and 5.
        for (int i = 1; i <= n; ++i)
            seed("INSERT INTO family_dividends (fid, giver, receiver, qc, shell, created) VALUES (1, "
                 "'20001', '" +
                 receiver + "', " + std::to_string(i) + ", 0, strftime('%s', 'now') - 1000 + " +
                 std::to_string(i) + ")");
    }
    std::shared_ptr<VLFamilyHomeDividendRecordViewController> openRecords() {
        logIn(kLeader);
        auto list = std::make_shared<VLFamilyHomeDividendRecordViewController>(kStarRiver);
        nav->pushViewController(list, false);
        // Waits for the request and not for rows, since the reply may be empty or a failure; the
        // tests then wait for the outcome they expect.
        EXPECT_TRUE(until([&] { return !requestsTo("/FMFh").empty(); }));
        settle();
        return list;
    }
    std::string pageAsked(size_t index) {
        auto asked = requestsTo("/FMFh");
        // A request that was not made gives an empty string, so the comparison fails instead of
        // reading past the end.
        if (index >= asked.size())
            return "";
        const std::string query = asked[index].query();
        const auto at = query.find("page=");
        // Takes what stands between "page=" and the next "&": "page=2&pageSize=20" gives "2". If
        // no "&" follows, the length becomes huge and substr stops at the end of the query.
        // "pageSize=" is not matched by the search.
        return query.substr(at + 5, query.find('&', at) - at - 5);
    }
    // Waits until the list holds a number of records.
    void waitForRecords(VLFamilyHomeDividendRecordViewController& list, size_t n) {
        ASSERT_TRUE(until([&] { return list.dataArray().size() == n; })) << list.dataArray().size();
        settle();
    }
};

TEST_F(FamilyDividendRecordTest, anEmptyFirstPageSaysSoAndATapLoadsItAgain) {
    auto list = openRecords();
    ASSERT_TRUE(until([&] { return list->errorView()->titleLabel()->text() == "记录为空"; }));
    EXPECT_FALSE(list->errorView()->isHidden());
    // The table starts 64 points down and is 112 shorter than the view, which leaves 48 points
    // free below it.
    EXPECT_EQ(list->tableView()->frame(),
              CGRectMake(0, 64, list->view()->bounds().size.width, list->view()->bounds().size.height - 112));
    EXPECT_TRUE(list->enableHeaderRefresh());
    EXPECT_TRUE(list->enableFooterRefresh());

    // Seeded after the first load, so these rows can come only from a new request.
    seedRecords(3);
    tap(*list->errorView());
    waitForRecords(*list, 3);
    ASSERT_EQ(requestsTo("/FMFh").size(), 2u);
    EXPECT_EQ(pageAsked(1), "1");
    EXPECT_NE(requestsTo("/FMFh")[1].query().find("pageSize=20"), std::string::npos);
    // The error view may be hidden or taken out of the screen; both count as gone.
    EXPECT_TRUE(list->errorView()->isHidden() || !list->errorView()->superview());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(FamilyDividendRecordTest, aFailedPullUpIsAskedAgainAndItsRecordsShow) {
    seedRecords(45);
    auto list = openRecords();
    waitForRecords(*list, 20);
    EXPECT_EQ(list->dataArray().front()->qc, 45) << "newest first";

    scriptApi("/FMFh", 500, "down");
    list->beginToPullUpRefresh();
    ASSERT_TRUE(until([&] { return requestsTo("/FMFh").size() == 2; }));
    settle(0.5);
    EXPECT_EQ(pageAsked(1), "2");
    EXPECT_EQ(list->dataArray().size(), 20u) << "the rows stay";
    // The page number moves on only with a page that arrived. Had the failure left it at 2, the
    // next pull would ask for page 3 and skip the records from 25 down to 6.
    EXPECT_EQ(list->currentPage(), 1);

    list->beginToPullUpRefresh();
    waitForRecords(*list, 40);
    EXPECT_EQ(pageAsked(2), "2") << "the failed page, not the one after it";
    // Index 20 is the first row of the second page, and 45 - 20 = 25.
    EXPECT_EQ(list->dataArray()[20]->qc, 25);
    list->beginToPullUpRefresh();
    waitForRecords(*list, 45);
    EXPECT_EQ(pageAsked(3), "3");

    list->beginToPullDownRefresh();
    // The five are the first load, the failed page 2, page 2 again, page 3 and this reload. Twenty
    // rows afterwards mean that the list was replaced, not added to.
    ASSERT_TRUE(until([&] { return requestsTo("/FMFh").size() == 5; }));
    waitForRecords(*list, 20);
    EXPECT_EQ(pageAsked(4), "1");
}

TEST_F(FamilyDividendRecordTest, aReplyWithoutAListAddsNothingToALaterPageAndEmptiesTheFirst) {
    seedRecords(20);
    auto list = openRecords();
    waitForRecords(*list, 20);
    // Holds the number of requests made so far, which is also the index of the next one. It is 3
    // after the loop, the index of the pull-down.
    size_t asked = 1;
    for (const char* reply : {R"({"status":1003})", R"({"status":200})"}) {
        SCOPED_TRACE(reply);
        scriptApi("/FMFh", 200, reply);
        list->beginToPullUpRefresh();
        ASSERT_TRUE(until([&] { return requestsTo("/FMFh").size() == asked + 1; }));
        settle(0.5);
        EXPECT_EQ(pageAsked(asked++), "2");
        EXPECT_EQ(list->dataArray().size(), 20u) << "the rows stay";
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 20);
        EXPECT_EQ(list->currentPage(), 1) << "the same page is asked next";
    }

    scriptApi("/FMFh", 200, R"({"status":1003})");
    list->beginToPullDownRefresh();
    // The same reply that left the rows alone on page 2 clears them on page 1, where a page takes
    // the place of the whole list.
    ASSERT_TRUE(until([&] { return list->dataArray().empty(); }));
    EXPECT_EQ(pageAsked(asked), "1");
}

TEST_F(FamilyDividendRecordTest, aFailedFirstLoadShowsTheFailureView) {
    // HTTP reports success here, so the failure lies in the body's status alone. The notice
    // expected below is a text of the app's own, not the "x" sent as msg.
    scriptApi("/FMFh", 200, R"({"status":203,"msg":"x"})");
    auto list = openRecords();
    ASSERT_TRUE(until([&] { return list->errorView()->titleLabel()->text() == "加载失败"; }));
    EXPECT_FALSE(list->errorView()->isHidden());
    EXPECT_TRUE(told("无权限查看分红记录"));
}

TEST_F(FamilyDividendRecordTest, aRowTellsTheDividendAndCutsALongNameAt95Points) {
    seed("INSERT INTO users (uid, nickname) VALUES ('20009', '一个非常非常非常非常长的昵称')");
    seed("INSERT INTO family_members VALUES (1, '20009', 'member')");
    // One record for each kind of name: the long one of 20009, then the short one of the default
    // receiver, Lyra. Both calls use n = 1, so both rows show an amount of 1.
    seedRecords(1, "20009");
    seedRecords(1);
    auto list = openRecords();
    waitForRecords(*list, 2);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(NSIndexPath{0, 0}).size.height, 85);
    for (const auto& record : list->dataArray()) {
        // The cell is built outside the list's table at the row's fixed height, so its layout is
        // measured by itself.
        auto cell = show(std::make_shared<VLFamilyHomeDividendRecordCell>(UITableViewCellStyle::Default, "r"),
                         VLFamilyHomeDividendRecordCell::kHeight);
        cell->updateCellWithData(record);
        cell->layoutIfNeeded();
        const bool long_ = record->toUname != "Lyra";
        const double width = cell->userNameLabel()->frame().size.width;
        if (long_)
            EXPECT_EQ(width, VLFamilyHomeDividendRecordCell::kNameLimit) << record->toUname;
        else
            EXPECT_LT(width, VLFamilyHomeDividendRecordCell::kNameLimit) << record->toUname;
        // Measured from the label's actual right edge: the amount moves with a short name and
        // stays put once the name has reached its limit.
        EXPECT_EQ(cell->qcImageLabel()->frame().origin.x, CGRectGetMaxX(cell->userNameLabel()->frame()) + 20);
        EXPECT_EQ(cell->qcImageLabel()->titleLabel()->text(), "1");
        EXPECT_EQ(cell->shellImageLabel()->titleLabel()->text(), "0");
        EXPECT_EQ(CGRectGetMaxX(cell->shellImageLabel()->frame()),
                  UIScreen::mainScreen().bounds().size.width - 10);
        EXPECT_EQ(cell->timeLabel()->text(),
                  VLGlobalFunc::convertTimeToString(static_cast<double>(record->time)));
        // Taken out so that the next record's cell is shown without this one.
        cell->removeFromSuperview();
    }
}

} // namespace
