/*
 * Exercises the base table screen through PagedList, a list that serves its own rows in pages
 * after a delay on the main queue. Touch pulls reach the list through beginToPullDownRefresh and
 * beginToPullUpRefresh, which schedule a fetch; the answer fills the rows, reloads the table and
 * ends the refresh. Tests therefore show a list, pull, call answer to let the delay pass, and then
 * check counters, rows and subviews. The remaining cases cover the loading and error looks, the
 * tab bar's fading, and the cell's separator line.
 */
#include "ShellFixture.h"

#include "app/Base/VLBaseTableViewCell.h"
#include "app/Base/VLBaseTableViewController.h"
#include "base/VLColorConfig.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"

#include <vector>

namespace {

constexpr double kAnswerDelay = 2.0;
constexpr long kPageSize = 20;

// A list screen that pages 20 rows of local data, each page answered after
// a virtual delay, as a list screen does with the service's pages.
class PagedList : public VLBaseTableViewController {
public:
    // Makes pages of 20, 20 and 5 rows, so the third page is the short one that ends paging.
    long total = 45;
    std::vector<long> rows;
    int pullDowns = 0;
    int pullUps = 0;
    int errorTaps = 0;
    // Both switches are read in viewDidLoad, so a change after the view has loaded has no effect.
    bool headerOn = true;
    bool footerOn = true;

    void viewDidLoad() override {
        VLBaseTableViewController::viewDidLoad();
        // cellForRowAtIndexPath depends on this registration: dequeuing "row" builds a cell here
        // when none is waiting for reuse.
        tableView()->registerClass("row", [](const std::string& id) {
            return std::make_shared<VLBaseTableViewCell>(UITableViewCellStyle::Default, id);
        });
        setEnableHeaderRefresh(headerOn);
        setEnableFooterRefresh(footerOn);
    }
    void beginToPullDownRefresh() override {
        ++pullDowns;
        fetch(0, true);
    }
    void beginToPullUpRefresh() override {
        ++pullUps;
        // The count of loaded rows gives the next page, counted from zero: 20 rows ask for page 1,
        // 40 rows for page 2.
        fetch(static_cast<long>(rows.size()) / kPageSize, false);
    }
    void errorViewClicked(UIGestureRecognizer&) override { ++errorTaps; }

    // The first page, as a screen asks for it when it opens.
    void loadFirstPage() { fetch(0, true); }

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        cell->textLabel()->setText("第" + std::to_string(rows[static_cast<size_t>(path.row)]) + "行");
        return cell;
    }

private:
    void fetch(long page, bool first) {
        // Held weakly, so a pending page neither keeps a popped screen alive nor touches a
        // destroyed one. The cast is needed because weak_from_this yields the UIResponder base.
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        DispatchQueue::main()->after(kAnswerDelay, [weakSelf, page, first] {
            auto self = std::dynamic_pointer_cast<PagedList>(weakSelf.lock());
            if (!self)
                return;
            if (first)
                self->rows.clear();
            // Page 2 runs from 40 to min(45, 60), which adds rows 40 to 44.
            for (long i = page * kPageSize; i < std::min(self->total, (page + 1) * kPageSize); ++i)
                self->rows.push_back(i);
            self->showAndReloadTableView();
            if (first)
                self->endPullDownRefresh();
            else
                self->endPullUpRefresh();
            // The remainder catches a short last page (45 % 20 is 5); the comparison with total
            // catches a list that ends on a full page, such as 40 of 40.
            if (self->rows.size() % kPageSize != 0 || self->rows.size() >= static_cast<size_t>(self->total))
                self->setEnableFooterRefresh(false);
        });
    }
};

// Looks at direct subviews alone and matches by dynamic type, so classes derived from T count too.
template <class T> int countSubviews(const UIView& view) {
    int count = 0;
    for (const auto& sub : view.subviews())
        count += std::dynamic_pointer_cast<T>(sub) != nullptr;
    return count;
}

class BaseTableViewControllerTest : public ShellFixture {
protected:
    // With loaded false the screen is shown without asking for a page, which leaves the list
    // empty.
    std::shared_ptr<PagedList> showList(bool loaded = true) {
        list = std::make_shared<PagedList>();
        window->setRootViewController(list);
        settle(0.1);
        if (loaded) {
            list->loadFirstPage();
            answer();
        }
        return list;
    }
    // Lets the pending page arrive.
    void answer() { settle(kAnswerDelay + 0.5); }
    // A slow pull: the content moves half as far as the finger past the edge.
    void pullDown(double points) { touch.pan({160, 150}, {160, 150 + points}, 1.0, 20); }
    // Starts low on the screen and drags upward: pullUp(160) ends at y 290.
    void pullUp(double points) { touch.pan({160, 450}, {160, 450 - points}, 1.0, 20); }

    std::shared_ptr<PagedList> list;
};

TEST_F(BaseTableViewControllerTest, headerSitsAboveTheContentAndTheFooterFollowsItsEnd) {
    auto list = showList(false);
    auto table = list->tableView();
    EXPECT_EQ(table->frame(), list->view()->bounds());
    EXPECT_TRUE(table->autoresizingMask() & UIViewAutoresizingFlexibleHeight);
    ASSERT_TRUE(list->refreshHeaderView());
    ASSERT_TRUE(list->refreshFooterView());
    // A header 568 points high placed at y -568 ends exactly where the first row begins, out of
    // sight until the list is pulled.
    EXPECT_EQ(list->refreshHeaderView()->frame(), CGRectMake(10, -568, 320, 568));
    // Short content: the footer waits at the screen's height less the bottom bar.
    EXPECT_EQ(list->refreshFooterView()->frame(), CGRectMake(0, 568 - 48, 320, 568));
    list->loadFirstPage();
    answer();
    ASSERT_EQ(list->rows.size(), 20u);
    // Twenty rows of 44 points put the footer at y 880, now past the short-content position.
    EXPECT_EQ(list->refreshFooterView()->frame(), CGRectMake(0, 20 * 44, 320, 568));
}

TEST_F(BaseTableViewControllerTest, aPullPast65PointsAsksForTheFirstPageOnce) {
    auto list = showList();
    pullDown(100); // 50 points: not enough
    settle();
    EXPECT_EQ(list->pullDowns, 0);
    // A finger travel of 160 moves the content 80 points, which is past the 65 of the test's name.
    pullDown(160);
    EXPECT_EQ(list->pullDowns, 1);
    EXPECT_TRUE(list->isRefreshing());
    pullDown(200); // while loading, nothing more
    EXPECT_EQ(list->pullDowns, 1);
    answer();
    EXPECT_FALSE(list->isRefreshing());
    // The downward pulls must not set off the footer as well.
    EXPECT_EQ(list->pullUps, 0);
    EXPECT_EQ(list->rows.size(), 20u);
}

TEST_F(BaseTableViewControllerTest, aFooterTriggerOnTheScrolledListAsksForTheNextPage) {
    auto list = showList();
    auto table = list->tableView();
    // The list has to be at its end before the pull; from the top, the same drag would just scroll
    // the rows.
    table->setContentOffset(table->maximumOffset());
    pullUp(160);
    EXPECT_EQ(list->pullUps, 1);
    EXPECT_EQ(list->pullDowns, 0);
    answer();
    EXPECT_EQ(list->rows.size(), 40u);
    EXPECT_EQ(countSubviews<PullRefreshFooterView>(*table), 1);
    // The footer has moved from 880 to 1760 with the second page, and the count above shows that
    // it was not added twice.
    EXPECT_EQ(list->refreshFooterView()->frame().origin.y, 40 * 44);
    // The third page is short: paging ends and the footer goes.
    table->setContentOffset(table->maximumOffset());
    pullUp(160);
    answer();
    EXPECT_EQ(list->rows.size(), 45u);
    EXPECT_FALSE(list->enableFooterRefresh());
    EXPECT_EQ(countSubviews<PullRefreshFooterView>(*table), 0);
}

TEST_F(BaseTableViewControllerTest, endingAndSwitchingRefreshLeavesTheRightViews) {
    auto list = showList();
    auto table = list->tableView();
    auto header = list->refreshHeaderView();
    // Both are on already, so switching them on again must keep the same header object and add no
    // second view.
    list->setEnableHeaderRefresh(true);
    list->setEnableFooterRefresh(true);
    EXPECT_EQ(list->refreshHeaderView(), header);
    EXPECT_EQ(countSubviews<PullRefreshHeaderView>(*table), 1);
    EXPECT_EQ(countSubviews<PullRefreshFooterView>(*table), 1);
    // No pull-up is in progress here; ending one twice must still leave a single footer.
    list->endPullUpRefresh();
    list->endPullUpRefresh();
    EXPECT_EQ(countSubviews<PullRefreshFooterView>(*table), 1);

    list->setEnableFooterRefresh(false);
    list->setEnableFooterRefresh(false);
    // Ending a refresh after the footer was switched off must not bring the footer back.
    list->endPullUpRefresh();
    EXPECT_EQ(countSubviews<PullRefreshFooterView>(*table), 0);
    EXPECT_FALSE(list->refreshFooterView());
    list->setEnableHeaderRefresh(false);
    list->endPullDownRefresh();
    EXPECT_EQ(countSubviews<PullRefreshHeaderView>(*table), 0);
    EXPECT_FALSE(list->refreshHeaderView());
}

TEST_F(BaseTableViewControllerTest, loadingEmptyAndFailedLooks) {
    auto list = showList(false);
    auto table = list->tableView();
    list->showLoadingView();
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(countSubviews<VLErrorView>(*list->view()), 0) << "no error view made for loading";
    ASSERT_TRUE(VLAlertView::shareAlertView().lodingImageView());
    EXPECT_EQ(VLAlertView::shareAlertView().lodingImageView()->superview(), list->view());

    // Both looks go through the same checks in turn, and the count after the loop proves that the
    // second reused the first one's error view.
    for (const char* title : {"数据为空", "加载失败"}) {
        SCOPED_TRACE(title);
        if (std::string(title) == "数据为空")
            list->showNoDataErrorView();
        else
            list->showFailErrorView();
        auto error = list->errorView();
        EXPECT_EQ(error->titleLabel()->text(), title);
        EXPECT_FALSE(error->isHidden());
        EXPECT_TRUE(table->isHidden());
        EXPECT_EQ(list->view()->subviews().front(), error) << "behind every other subview";
        // The loading picture put up earlier must have left the screen once an error shows.
        EXPECT_FALSE(VLAlertView::shareAlertView().lodingImageView()->superview());
    }
    EXPECT_EQ(countSubviews<VLErrorView>(*list->view()), 1);
    frame();
    touch.tap(*list->errorView());
    EXPECT_EQ(list->errorTaps, 1);

    // From here the error view is hidden rather than removed, so it can still be asked for its
    // state.
    list->showLoadingView();
    EXPECT_TRUE(list->errorView()->isHidden());
    list->showTableView();
    EXPECT_FALSE(table->isHidden());
    EXPECT_TRUE(list->errorView()->isHidden());
}

TEST_F(BaseTableViewControllerTest, draggingTheListFadesTheTabBarUntilTheDragEnds) {
    buildShell();
    auto list = std::make_shared<PagedList>();
    nav->pushViewController(list, false);
    settle();
    list->loadFirstPage();
    answer();
    auto bar = main->tabBarView();
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    touch.down({160, 400});
    // Ten steps of 10 points take the finger from y 400 to 300; it then rests without lifting, so
    // the drag has not ended when the alpha is read.
    for (int i = 1; i <= 10; ++i) {
        touch.move({160, 400.0 - i * 10});
        touch.wait(0.05);
    }
    touch.wait(0.6);
    EXPECT_NEAR(bar->alpha(), 0.2, 1e-6);
    // The bar is dimmed to 0.2 but not hidden; lifting the finger brings it back to 1.
    EXPECT_FALSE(bar->isHidden());
    touch.up({160, 300});
    settle();
    EXPECT_NEAR(bar->alpha(), 1, 1e-6);
}

TEST_F(BaseTableViewControllerTest, aListLeftWhileItsRefreshIsPendingIsSimplyGone) {
    buildShell();
    auto list = std::make_shared<PagedList>();
    std::weak_ptr<PagedList> weak = list;
    nav->pushViewController(list, false);
    settle();
    list->loadFirstPage();
    answer();
    pullDown(160);
    ASSERT_EQ(list->pullDowns, 1);
    // This local hides the fixture's member of the same name. It must be dropped, or the test
    // itself would keep the screen alive and weak could not expire.
    list.reset();
    nav->popViewControllerAnimated(false);
    // Lets the delay of the pending page run out after the pop, so its block runs with the list
    // already gone.
    answer();
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(BaseTableViewControllerTest, cellLineIsHalfAPointAtTheBottomFromItsInset) {
    auto cell = std::make_shared<VLBaseTableViewCell>(UITableViewCellStyle::Default, "row");
    cell->setFrame(CGRectMake(0, 0, 320, 60));
    EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyle::None);
    // Without a line, moving it changes nothing visible but the inset is kept.
    cell->setSeparatorTop(5);
    cell->setSeparatorLeft(30);
    EXPECT_FALSE(cell->separatorLineView());
    cell->setSeparatorLineHidden(false);
    cell->layoutIfNeeded();
    ASSERT_TRUE(cell->separatorLineView());
    // The line's y is the cell height less its thickness, 60 - 0.5 = 59.5, whatever separatorTop
    // says. The inset of 30 shifts the line but leaves its width at 320.
    EXPECT_EQ(cell->separatorLineView()->frame(), CGRectMake(30, 59.5, 320, 0.5));
    EXPECT_EQ(cell->separatorLineView()->backgroundColor(), VLColorConfig::colorWithLine());
    cell->setSeparatorLeft(15);
    cell->layoutSubviews();
    EXPECT_EQ(cell->separatorLineView()->frame(), CGRectMake(15, 59.5, 320, 0.5));
    cell->setSeparatorLineHidden(true);
    EXPECT_TRUE(cell->separatorLineView()->isHidden());

    cell->setImageViewFrame(CGRectMake(10, 10, 40, 40));
    cell->setTextLabelFrame(CGRectMake(60, 10, 200, 20));
    // The frames given above must survive a layout pass, which would otherwise place the picture
    // and text by the cell's style.
    cell->layoutSubviews();
    EXPECT_EQ(cell->imageView()->frame(), CGRectMake(10, 10, 40, 40));
    EXPECT_EQ(cell->imageView()->contentMode(), UIViewContentMode::ScaleAspectFit);
    EXPECT_EQ(cell->textLabel()->frame(), CGRectMake(60, 10, 200, 20));
}

} // namespace
