/*
 * Exercises scrolling views by touch and by direct calls: a collection laid out as a grid, a table
 * with pull-to-refresh at both ends, a date picker with limits and a scroll indicator. The two
 * fixtures build a view in the test window and attach a small recording object as its data source
 * and delegate, whose public fields a test changes before it acts. Touches come from a
 * TouchDriver, and waits on it let slides and fades finish before positions are checked. Many
 * expected numbers follow from the sizes chosen in the fixtures, so changing a size means working
 * them out again.
 */
#include "UiTest.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UITableView.h"

#include <ctime>

namespace {

// Numbered items with a label set per item, selections recorded.
class Grid : public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    long numberOfItemsInSection(UICollectionView&, long) override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 NSIndexPath path) override {
        auto cell = view.dequeueReusableCellWithReuseIdentifier(identifier, path);
        // An identifier that was never registered yields no cell, and the null is passed on for
        // the collection to deal with. Otherwise the tag is renewed on every use, so a reused cell
        // shows which item it now stands for.
        if (cell)
            cell->setTag(path.row);
        return cell;
    }
    void didSelectItemAtIndexPath(UICollectionView&, NSIndexPath path) override {
        selected.push_back(path.row);
    }
    long count = 3000;
    std::string identifier = "item";
    std::vector<long> selected;
};

class CollectionTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->itemSize = CGSizeMake(100, 100);
        // Of the 375 points of width the insets take 20, leaving 355. Three cells of 100 fit with
        // 55 to spare, so each of the two gaps is 27.5 and the columns start at 10, 137.5 and 265.
        layout->sectionInset = {10, 10, 10, 10};
        layout->minimumLineSpacing = 10;
        collection = std::make_shared<UICollectionView>(CGRectMake(0, 0, 375, 667), layout);
        // The factory gives cells a solid red, so that a pixel tells a cell from a gap.
        collection->registerClass("item", [](const std::string& id) {
            auto cell = std::make_shared<UICollectionViewCell>(id);
            cell->setBackgroundColor(UIColor::redColor());
            return cell;
        });
        grid = std::make_shared<Grid>();
        collection->setDataSource(grid);
        collection->setCollectionDelegate(grid);
        window->addSubview(collection);
        collection->reloadData();
    }
    std::shared_ptr<UICollectionViewFlowLayout> layout;
    std::shared_ptr<UICollectionView> collection;
    std::shared_ptr<Grid> grid;
};

TEST_F(CollectionTest, cellsSitOnTheFlowLayoutAndAreReusedWhileScrolling) {
    // Three columns; the 55 spare points spread between them.
    auto second = collection->cellForItemAtIndexPath({0, 1});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->frame(), layout->frameForItemAtIndexPath({0, 1}));
    EXPECT_EQ(second->frame().origin.x, 10 + 100 + 27.5);
    expectColor(at(60, 60), kRed);
    expectColor(at(112, 60), kBlack); // the gap shows the collection's background
    int firstScreen = collection->cellsMade();
    EXPECT_EQ(collection->contentSize(), layout->collectionViewContentSize());
    // Rows are 110 points apart, so steps of 53 stop at offsets where rows are partly visible and
    // cells leave and enter a few at a time.
    for (double y = 0; y < collection->maximumOffset().y; y += 53)
        collection->setContentOffset(CGPointMake(0, y));
    // At the top six rows show, 18 cells, because the seventh would start at 670, just past the
    // 667-point edge. Part way down seven rows can show at once, which allows three more cells;
    // beyond that, cells must be reused.
    EXPECT_LE(collection->cellsMade(), firstScreen + 3);
    // The loop stops short of the end, so the last row needs a jump of its own.
    collection->setContentOffset(collection->maximumOffset());
    auto last = collection->cellForItemAtIndexPath({0, 2999});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->tag(), 2999);
}

TEST_F(CollectionTest, tapSelectsTheItemUnderTheFinger) {
    platform::TouchDriver driver;
    // The point (315, 180) lies in the third column, from 265 to 365, and in the second row, from
    // 120 to 220: item 1 * 3 + 2 = 5.
    driver.tap({375 - 60, 120 + 60});
    EXPECT_EQ(grid->selected, std::vector<long>{5});
    EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 5})->isSelected());
    // The first gap runs from 110 to 137.5, so this touch hits no cell and the list of selections
    // stays at one.
    driver.tap({112, 60}); // between items: nothing
    EXPECT_EQ(grid->selected.size(), 1u);
}

TEST_F(CollectionTest, badCountsAndUnknownIdentifiersAreLogged) {
    platform::GraphicsLog::clear();
    grid->identifier = "unknown";
    // A negative count is treated as zero items.
    grid->count = -4;
    collection->reloadData();
    EXPECT_EQ(collection->numberOfItemsInSection(0), 0);
    // Now there are items to show, but no cell can be made for them: the collection stays empty
    // and logs it.
    grid->count = 10;
    collection->reloadData();
    EXPECT_TRUE(collection->visibleCells().empty());
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("no cell"), std::string::npos);
}

// A list screen's side of pull-to-refresh: it forwards the scroll calls and
// answers the loading state.
class RefreshingList : public UITableViewDataSource,
                       public UITableViewDelegate,
                       public PullRefreshViewDelegate {
public:
    long numberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath) override {
        return table.dequeueReusableCellWithIdentifier("row");
    }
    // Both views are used unchecked, so header and footer must be set before the table scrolls.
    // Each gets every scroll call and works out for itself whether its end was pulled.
    void scrollViewDidScroll(UIScrollView& s) override {
        header->scrollViewDidScroll(s);
        footer->scrollViewDidScroll(s);
    }
    void scrollViewDidEndDragging(UIScrollView& s, bool) override {
        header->scrollViewDidEndDragging(s);
        footer->scrollViewDidEndDragging(s);
    }
    void pullRefreshViewDidTriggerRefresh(PullRefreshView& view) override {
        // Header and footer share this delegate, so the address tells which of them fired.
        triggered.push_back(&view == header.get() ? "header" : "footer");
        // Stays set until a test clears it, as if a load were running, and is what the views hear
        // when they ask.
        loading = true;
    }
    bool pullRefreshViewIsLoading(PullRefreshView&) override { return loading; }

    long rows = 20;
    bool loading = false;
    std::vector<std::string> triggered;
    std::shared_ptr<PullRefreshHeaderView> header;
    std::shared_ptr<PullRefreshFooterView> footer;
};

class PullRefreshTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 667));
        table->registerClass("row", [](const std::string& id) {
            return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, id);
        });
        list = std::make_shared<RefreshingList>();
        table->setDataSource(list);
        table->setTableDelegate(list);
        window->addSubview(table);
        table->reloadData();
        // As tall as its distance above the content, so its lower edge touches the first row and
        // it comes into view only when the table is pulled down.
        list->header = std::make_shared<PullRefreshHeaderView>(CGRectMake(0, -667, 375, 667), nullptr,
                                                               UIColor::colorWithWhite(0.4, 1));
        list->header->setDelegate(list);
        table->addSubview(list->header);
        // The footer starts where the content ends: 20 rows of 44 points make 880. A different
        // number of rows would need a different position.
        list->footer = std::make_shared<PullRefreshFooterView>(CGRectMake(0, 880, 375, 667), nullptr,
                                                               UIColor::colorWithWhite(0.4, 1));
        list->footer->setDelegate(list);
        table->addSubview(list->footer);
    }
    // A slow pull: the content moves half as far as the finger past the edge.
    void pull(double points) { driver.pan({200, 200}, {200, 200 + points}, 1.0, 20); }

    platform::TouchDriver driver;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<RefreshingList> list;
};

TEST_F(PullRefreshTest, aPullPast65PointsTriggersOneRefreshAndFinishingSlidesBack) {
    pull(100); // 50 points of content: not enough
    driver.wait(0.5);
    EXPECT_TRUE(list->triggered.empty());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    pull(160); // 80 points
    EXPECT_EQ(list->triggered, std::vector<std::string>{"header"});
    EXPECT_EQ(list->header->state(), PullRefreshView::State::Loading);
    EXPECT_EQ(list->header->statusText(), "加载中…");
    driver.wait(0.5);
    // The content stays open by 65 points while loading; another pull triggers nothing.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -65);
    // The finger goes further than in the pull that fired, but the list still answers that it is
    // loading, so the count has to stay at one.
    pull(200);
    driver.wait(0.5);
    EXPECT_EQ(list->triggered.size(), 1u);
    // Cleared before the header is told, so that a view asking again during the slide back hears
    // that the load is over.
    list->loading = false;
    list->header->dataSourceDidFinishLoading(*table);
    driver.wait(0.5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    // The inset that held the content open has to go as well, or the table would come to rest 65
    // points down.
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
    EXPECT_EQ(list->header->state(), PullRefreshView::State::Normal);
}

TEST_F(PullRefreshTest, pullingUpPastTheEndTriggersTheFooter) {
    table->setContentOffset(table->maximumOffset());
    // Starting from the very end, 160 points of finger travel move the content 80 points past it,
    // beyond the 65 needed.
    driver.pan({200, 500}, {200, 340}, 1.0, 20);
    EXPECT_EQ(list->triggered, std::vector<std::string>{"footer"});
    driver.wait(0.5);
    // The footer is held open by an inset at the bottom, as the header is by one at the top.
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 65);
    list->footer->dataSourceDidFinishLoading(*table);
    driver.wait(0.5);
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
}

// Reads the parts as local time. The default of noon keeps a plain date well away from the change
// of day.
NSDate localDate(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    // The structure counts years from 1900 and months from zero, so 10 March 2015 is stored as
    // 115, 2 and 10.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Lets mktime find out whether daylight saving applies on that day; a fixed value could shift
    // the result by an hour.
    tm.tm_isdst = -1;
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(mktime(&tm)));
}

TEST_F(UiTest, datePickerOffersNothingOutsideItsRange) {
    auto picker = std::make_shared<UIDatePicker>(CGRectMake(0, 400, 375, 216));
    picker->setDatePickerMode(UIDatePickerMode::Date);
    picker->setMinimumDate(localDate(2015, 3, 10));
    picker->setMaximumDate(localDate(2016, 2, 5));
    window->addSubview(picker);
    // Later than the maximum, so the picker takes the maximum, 5 February 2016, instead.
    picker->setDate(localDate(2020, 1, 1));
    EXPECT_EQ(picker->date().timeIntervalSince1970(), localDate(2016, 2, 5).timeIntervalSince1970());
    EXPECT_EQ(picker->valuesInComponent(0), (std::vector<int>{2015, 2016}));
    // What a wheel offers depends on the wheels before it: 2016 allows January and February only,
    // and that February ends at day 5.
    EXPECT_EQ(picker->valuesInComponent(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(picker->valuesInComponent(2), (std::vector<int>{1, 2, 3, 4, 5}));
    // At the other limit the lists are cut from below: 2015 begins with March and that March with
    // day 10, but it runs to its full 31 days.
    picker->setDate(localDate(2015, 3, 20));
    EXPECT_EQ(picker->valuesInComponent(1).front(), 3);
    EXPECT_EQ(picker->valuesInComponent(2).front(), 10);
    EXPECT_EQ(picker->valuesInComponent(2).back(), 31);
    // A drag of the year wheel far down settles on the first year there is,
    // and sends value-changed once.
    int changes = 0;
    picker->addTarget(
        this, [&](UIControl&, UIEvent*) { ++changes; }, UIControlEventValueChanged);
    picker->layoutIfNeeded();
    // Setting a date in code must not count as a change: the target is already attached, and the
    // counter is still expected to be 1 after the drag.
    picker->setDate(localDate(2016, 1, 20));
    CGRect years = picker->pickerView()->rectForComponent(0);
    CGPoint middle =
        picker->convertPointToView(CGPointMake(CGRectGetMidX(years), CGRectGetMidY(years)), window.get());
    platform::TouchDriver driver;
    driver.pan(middle, {middle.x, middle.y + 150});
    EXPECT_EQ(changes, 1);
    // Turning the year back from 20 January 2016 would give a day in 2015 before the minimum, so
    // the result has to be brought back into the range.
    double t = picker->date().timeIntervalSince1970();
    EXPECT_GE(t, localDate(2015, 3, 10).timeIntervalSince1970());
    EXPECT_LE(t, localDate(2016, 2, 5).timeIntervalSince1970());
    EXPECT_EQ(picker->pickerView()->visibleTitlesInComponent(0), (std::vector<std::string>{"2015", "2016"}));
}

TEST_F(UiTest, scrollIndicatorShowsWhileDraggingAndFadesAfter) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 300, 400));
    // A 400-point view shows a quarter of 1600 points. The indicator's track is 396 points, so the
    // expected length is 99.
    scroll->setContentSize(CGSizeMake(300, 1600));
    window->addSubview(scroll);
    platform::TouchDriver driver;
    driver.down({150, 300});
    driver.move({150, 250});
    driver.move({150, 100});
    // Looked at while the finger is still down, since the indicator fades after the touch ends.
    UIView* indicator = scroll->verticalScrollIndicator();
    ASSERT_TRUE(indicator);
    // A quarter of the content is visible: the indicator is a quarter of the track long.
    EXPECT_NEAR(indicator->frame().size.height, 396 / 4.0, 0.01);
    CGRect shown = indicator->convertRectToView(indicator->bounds(), window.get());
    // The indicator ends 2 points inside the view's right edge at 300, so the pixel column at 297
    // lies on it.
    EXPECT_NEAR(CGRectGetMaxX(shown), 298, 0.01);
    expectColor(at(297, shown.origin.y + 10), RGBA8{128, 128, 128, 255}, 2);
    driver.up({150, 100});
    driver.wait(2);
    // The fade is an animation, so the value shown at this moment is read from the presentation
    // state.
    EXPECT_LT(indicator->layer()->presentationState().opacity, 0.01);
    expectColor(at(297, shown.origin.y + 10), kWhite);
}

} // namespace
