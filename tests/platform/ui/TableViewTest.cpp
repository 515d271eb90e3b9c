/*
 * Drives a UITableView through a fixture whose data source hands out numbered rows and notes the
 * selected ones. The set-up registers a cell class under "row", connects the source and reloads,
 * so most tests start from a filled first screen; one builds its own table to see what happens
 * without a reload. The tests change the source's public fields, then scroll, tap or reload and
 * compare cells, index paths and offsets. Their arithmetic rests on rows 44 points high in a table
 * 440 points high.
 */
#include "UiTest.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

#include <string>
#include <vector>

namespace {

// Numbered rows in sections of given sizes; sets the text only when asked, so
// tests can see what a reused cell keeps.
class NumberedRows : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(sections.size()); }
    long numberOfRowsInSection(UITableView&, long section) override {
        // The index is unchecked, so the table may ask only about sections below the count given
        // above.
        return sections[static_cast<size_t>(section)];
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        // An unregistered identifier yields no cell, and that null goes back to the table as it
        // is; badDataSourceAnswersAreLoggedNotFatal depends on it.
        auto cell = table.dequeueReusableCellWithIdentifier(identifier);
        if (cell && setText)
            cell->textLabel()->setText(std::to_string(path.section) + ":" + std::to_string(path.row));
        return cell;
    }
    void didSelectRowAtIndexPath(UITableView&, NSIndexPath path) override { selected.push_back(path); }

    // The braces make one section of 10000 rows, not 10000 sections.
    std::vector<long> sections{10000};
    std::string identifier = "row";
    bool setText = true;
    std::vector<NSIndexPath> selected;
};

class TableViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        // The class must be registered before the reload below, because the source gets its cells
        // only by dequeuing.
        table->registerClass("row", [](const std::string& id) {
            return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, id);
        });
        rows = std::make_shared<NumberedRows>();
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        window->addSubview(table);
        table->reloadData();
    }
    std::shared_ptr<UITableView> table;
    std::shared_ptr<NumberedRows> rows;
};

TEST_F(TableViewTest, scrollingAllRowsMakesNoCellAfterTheFirstScreen) {
    int firstScreen = table->cellsMade();
    EXPECT_EQ(firstScreen, 10);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 440000);
    // A step of 37 is shorter than a row, so no row is skipped and most stops cut through one. At
    // offset 37 the view spans 37 to 477, which touches rows 0 to 10: eleven cells, hence the one
    // extra allowed below.
    for (double y = 0; y <= table->maximumOffset().y; y += 37)
        table->setContentOffset(CGPointMake(0, y));
    table->setContentOffset(table->maximumOffset());
    EXPECT_LE(table->cellsMade(), firstScreen + 1);
    auto last = table->cellForRowAtIndexPath({0, 9999});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->textLabel()->text(), "0:9999");
    EXPECT_EQ(table->indexPathForCell(last.get()), (NSIndexPath{0, 9999}));
}

// A screen that fills its rows before the table is first laid out and never
// reloads it still shows them, as the settings screen does.
TEST_F(TableViewTest, aTableNeverReloadedShowsItsRowsAtItsFirstLayout) {
    auto fresh = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
    // Without a class for "row" this second table could make no cells; the fixture's registration
    // belongs to the other table.
    fresh->registerClass("row", [](const std::string& id) {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, id);
    });
    auto three = std::make_shared<NumberedRows>();
    three->sections = {2, 1};
    fresh->setDataSource(three);
    fresh->setTableDelegate(three);
    window->addSubview(fresh);
    fresh->layoutIfNeeded();
    EXPECT_EQ(fresh->numberOfSections(), 2);
    EXPECT_EQ(fresh->numberOfRowsInSection(1), 1);
    auto last = fresh->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(last) << "the row is on screen";
    EXPECT_EQ(last->textLabel()->text(), "1:0");
    // Later changes still wait for a reload, as they always did.
    three->sections = {5};
    // Marks the layout as due again; otherwise layoutIfNeeded could have nothing to do and the old
    // count would prove nothing.
    fresh->setNeedsLayout();
    fresh->layoutIfNeeded();
    EXPECT_EQ(fresh->numberOfSections(), 2);
}

TEST_F(TableViewTest, reusedCellKeepsItsOldContentUntilSet) {
    rows->setText = false;
    // Offset 880 puts row 20 at the top, well past the ten rows that were given text during
    // set-up.
    table->setContentOffset(CGPointMake(0, 44 * 20));
    auto cell = table->cellForRowAtIndexPath({0, 20});
    ASSERT_TRUE(cell);
    // The "0:" prefix shows that the cell was filled for an earlier row, while the next check
    // shows that nobody filled it for row 20.
    EXPECT_EQ(cell->textLabel()->text().substr(0, 2), "0:");
    EXPECT_NE(cell->textLabel()->text(), "0:20");
}

TEST_F(TableViewTest, tapSelectsTheRowUnderTheFinger) {
    rows->sections = {3, 4};
    table->reloadData();
    // y is 181, inside the fifth row (176 to 220). Three rows belong to section 0, so this is row
    // 1 of section 1.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 44 * 4 + 5}), (NSIndexPath{1, 1}));
    // Seven rows end at 308, so 313 lies below the last one and gives no path.
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 44 * 7 + 5}));
    platform::TouchDriver driver(host);
    // The table sits at the window's origin, so window and table points agree: y 196 is again row
    // {1, 1}.
    driver.tap({100, 44 * 4 + 20});
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0], (NSIndexPath{1, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 1})->isSelected());
    table->deselectRowAtIndexPath({1, 1}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    table->setAllowsSelection(false);
    // This tap lands on row {0, 0}, yet the source's list must not grow while selection is off.
    driver.tap({100, 20});
    EXPECT_EQ(rows->selected.size(), 1u);

    // The content is 308 points high in a table of 440, so even the last row can't be scrolled to
    // the top; the offset must stop at its maximum.
    table->scrollToRowAtIndexPath({1, 3}, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumOffset().y);
}

TEST_F(TableViewTest, styledCellsGiveTheirLabelsRoomByContent) {
    // The cell belongs to no table, so it is laid out by hand. Frame, accessory and texts are set
    // first, as the layout is worked out from them.
    auto layOut = [&](UITableViewCellStyle style, const std::string& title, const std::string& detail) {
        auto cell = std::make_shared<UITableViewCell>(style, "styled");
        cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
        cell->setFrame(CGRectMake(0, 0, 320, 44));
        cell->textLabel()->setText(title);
        cell->detailTextLabel()->setText(detail);
        cell->layoutSubviews();
        return cell;
    };
    // A short title leaves a long value the rest of the row, not half of it.
    auto value = layOut(UITableViewCellStyle::Value1, "消息设置", "所有人可以给我发消息");
    CGRect title = value->textLabel()->frame();
    CGRect detail = value->detailTextLabel()->frame();
    EXPECT_LT(title.size.width, 100);
    EXPECT_GE(detail.origin.x, CGRectGetMaxX(title));
    // Measuring against a width of 1000 gives what the value needs when nothing squeezes it, so
    // passing means that it isn't cut short.
    EXPECT_GE(detail.size.width, value->detailTextLabel()->sizeThatFits(CGSizeMake(1000, 44)).width);
    EXPECT_LE(CGRectGetMaxX(detail), 320 - 15);

    // A subtitle cell without a subtitle centres its title; with one, the title moves up.
    auto alone = layOut(UITableViewCellStyle::Subtitle, "关于", "");
    // A label from 0 to 44 fills the row, which puts the middle of the title at 22, the figure the
    // two-line case is compared with.
    EXPECT_EQ(alone->textLabel()->frame().origin.y, 0);
    EXPECT_EQ(alone->textLabel()->frame().size.height, 44);
    auto both = layOut(UITableViewCellStyle::Subtitle, "关于", "版本");
    EXPECT_LT(CGRectGetMidY(both->textLabel()->frame()), 22);
}

TEST_F(TableViewTest, badDataSourceAnswersAreLoggedNotFatal) {
    platform::GraphicsLog::clear();
    rows->identifier = "never-registered";
    // Moves to row 100 so that the table has to ask for rows it isn't showing yet, now under the
    // bad identifier.
    table->setContentOffset(CGPointMake(0, 44 * 100));
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("no cell"), std::string::npos);
    EXPECT_TRUE(table->visibleCells().empty());
    // A negative count must read as an empty section without upsetting the good section after it.
    // Section 7 doesn't exist and must read as empty too.
    rows->sections = {-5, 2};
    rows->identifier = "row";
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(7), 0);
    table->scrollToRowAtIndexPath({5, 5}, false);
    // The table stood at 4400 while the two remaining rows are only 88 high, so both can be
    // visible only if the offset came back into range. The scroll to the missing row {5, 5} must
    // not move them away.
    EXPECT_EQ(table->visibleCells().size(), 2u);
}

} // namespace
