/*
 * Checks the tip row of the family page, which shows either a plain activity or a level-up with an
 * emblem, depending on whether an image is passed. The tests fill one cell again and again, as a
 * table does when it reuses rows, and read the box, labels and frames after each filling. The
 * helpers look at the view tree itself, so views left over from an earlier filling are found too.
 */
#include "FamilyRowsFixture.h"

#include "base/category/UIImage+Extended.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"

namespace {

class FamilyTipRowTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<VLFamilyHomeDynamicTipMessageCell> row() {
        auto cell = std::make_shared<VLFamilyHomeDynamicTipMessageCell>(
            UITableViewCellStyle::Default, "familyHomeDynamicMsgTableViewCellId");
        cell->setSeparatorLineHidden(false);
        // 115 is the tallest of the row heights, so either kind of box fits.
        return show(cell, 115);
    }
    // What the box holds: its labels' texts and whether an emblem is there.
    static std::vector<std::string> texts(const UIView& box) {
        std::vector<std::string> found;
        // Only direct children are read, in subview order, which is why the expected lists put the
        // name before the activity.
        for (const auto& view : box.subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view))
                found.push_back(label->text());
        return found;
    }
    static size_t emblems(const UIView& box) {
        size_t count = 0;
        for (const auto& view : box.subviews())
            count += std::dynamic_pointer_cast<UIImageView>(view) ? 1 : 0;
        return count;
    }
    static size_t boxesIn(const VLFamilyHomeDynamicTipMessageCell& cell) {
        size_t count = 0;
        // A view counts if it is the current box or has children of its own. A box left from an
        // earlier filling still holds its labels and so raises the count, though the cell no
        // longer points to it.
        for (const auto& view : cell.contentView()->subviews())
            count += view == cell.messageBox() || !view->subviews().empty() ? 1 : 0;
        return count;
    }
};

TEST_F(FamilyTipRowTest, eachKindHasItsHeight) {
    // Types 0 and 1 have heights of their own; 2 and the values outside the range share 44.
    const struct {
        int32_t type;
        double height;
    } cases[] = {{0, 85}, {1, 115}, {2, 44}, {-1, 44}, {4, 44}};
    for (const auto& c : cases)
        EXPECT_EQ(VLFamilyHomeDynamicTipMessageCell::getHeightWithType(c.type), c.height) << c.type;
}

TEST_F(FamilyTipRowTest, aReusedRowShowsOnlyTheNewKindsBox) {
    useScreenWidth(320);
    auto cell = row();
    const NSDate now = NSDate::date();
    cell->updateCellWithUserName("星河", "晋升为部落", now, imageFromCacheWithName("family_level_3"));
    EXPECT_EQ(texts(*cell->messageBox()), (std::vector<std::string>{"星河", "晋升为部落"}));
    EXPECT_EQ(emblems(*cell->messageBox()), 1u);
    // On a 320-point screen the box keeps 15 points free on both sides, which leaves 290. It ends
    // at 40 + 55 = 95, and the separator follows 10 points below at 105.
    EXPECT_TRUE(CGRectEqualToRect(cell->messageBox()->frame(), CGRectMake(15, 40, 290, 55)));
    EXPECT_TRUE(CGRectEqualToRect(cell->dateLabel()->frame(), CGRectMake(245, 15, 60, 20)));
    EXPECT_EQ(cell->separatorLineView()->frame().origin.y, 105);

    // Without an image the row is the plain kind: the box shrinks to 30 points, ends at 70 and
    // moves the separator up to 80.
    cell->updateCellWithUserName("Lyra", "加入家族", now);
    EXPECT_EQ(texts(*cell->messageBox()), (std::vector<std::string>{"Lyra", "加入家族"}));
    EXPECT_EQ(emblems(*cell->messageBox()), 0u) << "no emblem is left from the level-up";
    EXPECT_EQ(boxesIn(*cell), 1u) << "the level-up's box is gone";
    EXPECT_TRUE(CGRectEqualToRect(cell->messageBox()->frame(), CGRectMake(15, 40, 290, 30)));
    EXPECT_TRUE(CGRectEqualToRect(cell->dateLabel()->frame(), CGRectMake(245, 10, 60, 20)));
    EXPECT_EQ(cell->separatorLineView()->frame().origin.y, 80);
    EXPECT_EQ(cell->dateLabel()->text(), "刚刚");

    // Back to the first kind, so the change of box is proved in both directions.
    cell->updateCellWithUserName("星河", "晋升为贵族", now, imageFromCacheWithName("family_level_4"));
    EXPECT_EQ(texts(*cell->messageBox()), (std::vector<std::string>{"星河", "晋升为贵族"}));
    EXPECT_EQ(boxesIn(*cell), 1u);
}

TEST_F(FamilyTipRowTest, theActivityTextFollowsTheNameAndANameWiderThanTheBoxLeavesItNoRoom) {
    useScreenWidth(320);
    auto cell = row();
    cell->updateCellWithUserName("Lyra", "被提升为长老", NSDate::date());
    auto labels = cell->messageBox()->subviews();
    // The lines below index both labels, so the test must stop here if one is missing.
    ASSERT_EQ(labels.size(), 2u);
    const CGRect name = labels[0]->frame(), text = labels[1]->frame();
    EXPECT_EQ(name.origin.x, 10);
    EXPECT_EQ(text.origin.x, CGRectGetMaxX(name) + 5);
    // With a name ending at 40, the text starts at 45 and is 290 - 40 - 20 = 230 wide. It ends at
    // 275, 15 points short of the box's edge.
    EXPECT_EQ(text.size.width, 290 - CGRectGetMaxX(name) - 20);

    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "长";
    cell->updateCellWithUserName(longName, "退出家族", NSDate::date());
    // Forty ideographs run past the 290-point box, where the sum above would turn negative; the
    // width must stop at 0. The labels are fetched anew because the earlier ones belong to the
    // previous filling.
    EXPECT_EQ(cell->messageBox()->subviews()[1]->frame().size.width, 0);
}

} // namespace
