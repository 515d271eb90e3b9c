/*
 * Exercises a table view with several sections: pinned and scrolling headers, animated inserts and
 * deletes, swipe and editing mode deletion, the section index, separators and content size
 * observers. The table takes its contents from a model that the tests edit directly, and after an
 * edit it must be told through an update call or a reload. The counts it then reads have to agree
 * with the update, so the model is changed first. Positions follow from fixed row, header and
 * footer heights, which is why the expected offsets are written as sums.
 */
#include "UiTest.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/TableSectionIndexView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewHeaderFooterView.h"

#include <string>
#include <vector>

namespace {

// Sections of named rows held in a model the test edits, with a title per
// section, an index, and rows editable by a rule.
class SectionModel : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(rows.size()); }
    long numberOfRowsInSection(UITableView&, long s) override {
        // While the override is set it stands in for the count of every section, whatever the rows
        // hold.
        return countOverride ? *countOverride : static_cast<long>(rows[static_cast<size_t>(s)].size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        // The fixture registers a class for this identifier, so the table can supply a cell
        // without the model creating one.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (cell)
            cell->textLabel()->setText(
                rows[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)]);
        return cell;
    }
    std::string titleForHeaderInSection(UITableView&, long s) override { return "S" + std::to_string(s); }
    // Even rows can be edited and odd ones cannot. This goes by the current position, so a row's
    // answer changes when a row above it is deleted.
    bool canEditRowAtIndexPath(UITableView&, NSIndexPath path) override { return path.row % 2 == 0; }
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                            NSIndexPath path) override {
        // Recorded before the style is looked at, so the log holds every commit and not just
        // deletions.
        committed.push_back(path);
        if (style != UITableViewCellEditingStyle::Delete)
            return;
        auto& list = rows[static_cast<size_t>(path.section)];
        // The row leaves the model before the table is told, because the table compares its own
        // result with the model's new count.
        list.erase(list.begin() + path.row);
        table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Fade);
    }
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView&) override { return index; }
    long sectionForSectionIndexTitle(UITableView&, const std::string&, long i) override {
        // With a step of 1 each title leads to the section of the same position. A larger step
        // lets a test point a title past the last section: title 2 with step 10 asks for section
        // 20.
        return i * indexStep;
    }

    // Each text records where the row started, so "0:3" is still recognisable after deletions have
    // moved it.
    static std::vector<std::vector<std::string>> numbered(int sections, int perSection) {
        std::vector<std::vector<std::string>> list(static_cast<size_t>(sections));
        for (int s = 0; s < sections; ++s)
            for (int r = 0; r < perSection; ++r)
                list[static_cast<size_t>(s)].push_back(std::to_string(s) + ":" + std::to_string(r));
        return list;
    }

    std::vector<std::vector<std::string>> rows = numbered(5, 10);
    std::vector<std::string> index;
    long indexStep = 1;
    std::optional<long> countOverride;
    std::vector<NSIndexPath> committed;
};

class TableSectionsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The log is shared between tests. Clearing it keeps an earlier message from satisfying a
        // check on the last one.
        platform::GraphicsLog::clear();
        // The model must exist before the table, since makeTable hands it over and loads from it
        // at once.
        model = std::make_shared<SectionModel>();
        table = makeTable(UITableViewStyle::Plain);
    }
    std::shared_ptr<UITableView> makeTable(UITableViewStyle style) {
        auto t = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440), style);
        t->registerClass("row", [](const std::string& id) {
            return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, id);
        });
        t->setDataSource(model);
        t->setTableDelegate(model);
        window->addSubview(t);
        // The load comes last, once the cell class, data source, delegate and window are in place.
        t->reloadData();
        return t;
    }
    // Row texts and frames on screen, the state a reload would give.
    static std::map<NSIndexPath, std::pair<std::string, CGRect>> shown(UITableView& t) {
        // A map keyed by path can be compared as a whole, so a missing row, a wrong text and a
        // wrong frame all fail the same check.
        std::map<NSIndexPath, std::pair<std::string, CGRect>> list;
        for (auto& path : t.indexPathsForVisibleRows()) {
            auto cell = t.cellForRowAtIndexPath(path);
            list[path] = {cell->textLabel()->text(), cell->frame()};
        }
        return list;
    }

    platform::TouchDriver driver;
    std::shared_ptr<SectionModel> model;
    std::shared_ptr<UITableView> table;
};

TEST_F(TableSectionsTest, plainHeadersStayPinnedUntilTheNextSectionPushesThemUp) {
    // Each section: a 22-point title header and ten 44-point rows: 462 points.
    EXPECT_DOUBLE_EQ(table->contentSize().height, 5 * 462);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 462 + 22);
    table->setContentOffset(CGPointMake(0, 200));
    auto header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_DOUBLE_EQ(header->frame().origin.y, 200);
    // Near the end of section 0 its header is pushed up by section 1's.
    table->setContentOffset(CGPointMake(0, 450));
    // The header is 22 tall and section 1 starts at 462, so it can sit no lower than 440. That is
    // less than the offset of 450, so it is already partly out of view.
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().origin.y, 462 - 22);
    EXPECT_DOUBLE_EQ(table->headerViewForSection(1)->frame().origin.y, 462);
    // Pixels: the header's grey band is at the top of the table.
    table->setContentOffset(CGPointMake(0, 600));
    auto pinned = table->headerViewForSection(1);
    EXPECT_DOUBLE_EQ(pinned->frame().origin.y, 600);
    EXPECT_EQ(static_cast<UITableViewHeaderFooterView&>(*pinned).textLabel()->text(), "S1");
    // With the offset at 600 the header fills the top 22 points of the table. The sample is 5
    // points down and far to the right, clear of the title.
    expectColor(at(300, 5), RGBA8{247, 247, 247, 255}, 2);
}

TEST_F(TableSectionsTest, groupedHeadersScrollWithTheirRows) {
    // The plain table made by the fixture is taken out of the window, leaving the grouped one
    // alone there.
    table->removeFromSuperview();
    auto grouped = makeTable(UITableViewStyle::Grouped);
    // Titled headers of 38 points and untitled footers of 18.
    EXPECT_EQ(grouped->rectForRowAtIndexPath({0, 0}).origin.y, 38);
    EXPECT_EQ(grouped->rectForRowAtIndexPath({1, 0}).origin.y, 38 + 440 + 18 + 38);
    grouped->setContentOffset(CGPointMake(0, 200));
    EXPECT_FALSE(grouped->headerViewForSection(0)); // scrolled away with its section's top
    // Section 0 takes 38 + 440 + 18 = 496 points, and the next header stays at that place in the
    // content instead of following the offset.
    EXPECT_DOUBLE_EQ(grouped->headerViewForSection(1)->frame().origin.y, 496);
}

TEST_F(TableSectionsTest, insertingAndDeletingWithFadeEndsWhereReloadDataWould) {
    // Row 1 spans 66 to 110, so at this offset it is still partly on screen and the inserted row
    // will have a cell to inspect.
    table->setContentOffset(CGPointMake(0, 100));
    // Each edit of the model is followed at once by its table call, so the counts agree at every
    // step. Section 0 goes from 10 rows to 8 and then to 9, and the sections from 5 to 4.
    model->rows[0].erase(model->rows[0].begin() + 3, model->rows[0].begin() + 5);
    table->deleteRowsAtIndexPaths({{0, 3}, {0, 4}}, UITableViewRowAnimation::Fade);
    model->rows[0].insert(model->rows[0].begin() + 1, "new");
    table->insertRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::Fade);
    model->rows.erase(model->rows.begin() + 1);
    table->deleteSections({1}, UITableViewRowAnimation::Automatic);
    // Mid-fade the inserted row is on its way in.
    driver.wait(0.15);
    auto arriving = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(arriving);
    double alpha = arriving->layer()->presentationState().opacity;
    // Wide bounds show that the fade is under way without depending on its curve.
    EXPECT_GT(alpha, 0.05);
    EXPECT_LT(alpha, 0.95);
    driver.wait(0.3);
    auto afterUpdates = shown(*table);
    size_t subviews = table->subviews().size();
    table->reloadData();
    // The reload rebuilds everything from the model, so equality means the incremental updates
    // left no row misplaced or stale.
    EXPECT_EQ(afterUpdates, shown(*table));
    EXPECT_EQ(afterUpdates.at({0, 1}).first, "new");
    EXPECT_EQ(subviews, table->subviews().size()); // the faded cells are gone
    EXPECT_EQ(table->numberOfSections(), 4);
}

TEST_F(TableSectionsTest, updatesThatDisagreeWithTheCountsReloadWithALogLine) {
    model->rows[0].push_back("extra");
    table->deleteRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Fade); // the count grew instead
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("do not agree"), std::string::npos);
    // Deleting one of 10 rows should leave 9, but the model now reports 11. The table takes the
    // model's count.
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    table->insertRowsAtIndexPaths({{9, 0}}, UITableViewRowAnimation::Fade); // no such section
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    // A count far past anything real is cut, not allocated.
    model->countOverride = 1L << 40;
    table->reloadData();
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("too many rows"), std::string::npos);
    // The model's rows were never touched by the override, so the count returns to 11.
    model->countOverride.reset();
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
}

TEST_F(TableSectionsTest, swipeShowsDeleteOnlyOnEditableRowsAndCommits) {
    CGRect row0 = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), window.get());
    CGRect row1 = table->convertRectToView(table->rectForRowAtIndexPath({0, 1}), window.get());
    // Row 1 is not editable: a swipe shows nothing.
    driver.pan({250, CGRectGetMidY(row1)}, {120, CGRectGetMidY(row1)});
    driver.wait(0.3);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isShowingDeleteConfirmation());
    driver.pan({250, CGRectGetMidY(row0)}, {120, CGRectGetMidY(row0)});
    driver.wait(0.3);
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    UIButton* button = cell->deleteConfirmationButton();
    EXPECT_EQ(button->currentTitle(), "删除");
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0); // the swipe did not scroll
    driver.tap(*button);
    // The tap goes through the model's commit, which removes the row and then tells the table to
    // delete it.
    EXPECT_EQ(model->committed, (std::vector<NSIndexPath>{NSIndexPath{0, 0}}));
    driver.wait(0.4);
    EXPECT_EQ(table->numberOfRowsInSection(0), 9);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "0:1");
    // A tap elsewhere puts a swiped row back without selecting anything.
    driver.pan({250, CGRectGetMidY(row0)}, {120, CGRectGetMidY(row0)});
    driver.wait(0.3);
    ASSERT_TRUE(table->cellForRowAtIndexPath({0, 0})->isShowingDeleteConfirmation());
    driver.tap({100, 300});
    driver.wait(0.3);
    // The tap lands on another row, which would normally select it. Here it is used up by closing
    // the swiped row.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    for (auto& c : table->visibleCells())
        EXPECT_FALSE(c->isShowingDeleteConfirmation());
}

TEST_F(TableSectionsTest, editingModeShowsDeleteOnEditableRowsAndEachDeletesItsOwnRow) {
    table->setEditing(true, false);
    EXPECT_TRUE(table->isEditing());
    for (long row : {0L, 1L, 2L, 3L})
        EXPECT_EQ(table->cellForRowAtIndexPath({0, row})->isShowingDeleteConfirmation(), row % 2 == 0) << row;
    // Deleting row 0 moves the others up: each row's button follows what its new place allows and
    // deletes the row it stands on.
    driver.tap(*table->cellForRowAtIndexPath({0, 0})->deleteConfirmationButton());
    driver.wait(0.4);
    // The text "0:3" began in row 3, where it showed no button. Now in row 2, it must show one.
    ASSERT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "0:3");
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isShowingDeleteConfirmation());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isShowingDeleteConfirmation());
    driver.tap(*table->cellForRowAtIndexPath({0, 2})->deleteConfirmationButton());
    driver.wait(0.4);
    // The second path is row 2, where the row stood when tapped, not its original row 3.
    EXPECT_EQ(model->committed, (std::vector<NSIndexPath>{NSIndexPath{0, 0}, NSIndexPath{0, 2}}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "0:4");
    // Rows scrolled in while editing show theirs too; leaving the mode hides them all.
    table->setContentOffset(CGPointMake(0, 600), false);
    // Lays out the rows for the new offset before the visible cells are read.
    table->layoutIfNeeded();
    bool anyShown = false;
    for (auto& c : table->visibleCells())
        anyShown = anyShown || c->isShowingDeleteConfirmation();
    EXPECT_TRUE(anyShown);
    table->setEditing(false, false);
    for (auto& c : table->visibleCells())
        EXPECT_FALSE(c->isShowingDeleteConfirmation());
}

TEST_F(TableSectionsTest, sectionIndexJumpsToTheTouchedSection) {
    model->index = {"A", "B", "C", "D", "E"};
    // The index titles are picked up on a reload.
    table->reloadData();
    auto* strip = static_cast<platform::TableSectionIndexView*>(table->sectionIndexView());
    ASSERT_TRUE(strip);
    CGPoint d = strip->convertPointToView(strip->centerOfTitle(3), window.get());
    driver.tap(d);
    // Title 3 leads to section 3, whose top is 3 * 462 = 1386.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 3 * 462);
    // The strip stays at the right edge of what is visible.
    CGRect onScreen = strip->convertRectToView(strip->bounds(), window.get());
    EXPECT_DOUBLE_EQ(onScreen.origin.y, 0);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(onScreen), 320);
    // A title naming no section is logged and ignored.
    model->indexStep = 10;
    // The point is worked out again because the table has scrolled since the first tap.
    driver.tap(strip->convertPointToView(strip->centerOfTitle(2), window.get()));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 3 * 462);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("names no section"), std::string::npos);
}

TEST_F(TableSectionsTest, separatorsFollowStyleColourAndInset) {
    table->setSeparatorColor(UIColor::redColor());
    table->setSeparatorInset({0, 40, 0, 0});
    auto cell = table->cellForRowAtIndexPath({0, 2});
    CGRect line = cell->convertRectToView(cell->separatorView()->frame(), window.get());
    // A quarter of a point above the bottom edge is the middle of the last pixel row at two pixels
    // a point.
    expectColor(at(100, CGRectGetMaxY(line) - 0.25), kRed);
    // The left inset of 40 starts the line at x = 40, so it covers 100 but not 20.
    expectColor(at(20, CGRectGetMaxY(line) - 0.25), kWhite);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    expectColor(at(100, CGRectGetMaxY(line) - 0.25), kWhite);
}

TEST_F(TableSectionsTest, contentSizeObserversHearOfChanges) {
    std::vector<double> heights;
    table->contentSizeObservable().observe(
        this, [&](const CGSize&, const CGSize& size) { heights.push_back(size.height); });
    model->rows[0].push_back("more");
    table->insertRowsAtIndexPaths({{0, 10}}, UITableViewRowAnimation::None);
    table->reloadData(); // nothing changed: no call
    model->rows.pop_back();
    table->reloadData();
    // One added row makes 5 * 462 + 44 = 2354. Removing the last section, which still has ten
    // rows, leaves 4 * 462 + 44 = 1892. The reload between them adds no entry.
    EXPECT_EQ(heights, (std::vector<double>{5 * 462 + 44, 4 * 462 + 44}));
    // The observer refers to the local list, while the table lives on in the fixture, so it is
    // removed before the list goes.
    table->contentSizeObservable().removeObserver(this);
}

} // namespace
