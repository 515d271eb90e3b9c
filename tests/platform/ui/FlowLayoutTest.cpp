/*
 * Checks the arithmetic of the flow layout without any view: prepareLayout takes a width and the
 * item count of each section, and the frames, column count and content size are read back. It has
 * to run again after itemSize changes, before new frames are read.
 */
#include "platform/ui/UICollectionViewFlowLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(FlowLayout, threeColumnGridWithInsetsAtPhoneWidths) {
    UICollectionViewFlowLayout layout;
    layout.itemSize = CGSizeMake(94, 120);
    layout.sectionInset = UIEdgeInsetsMake(10, 12, 10, 12);
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 6;
    // The x origins expected for the second and third item. At 320 the insets leave 296 and three
    // items take 282, so the spare 14 splits into two gaps of 7.
    struct Case {
        double width;
        double secondX;
        double thirdX;
    };
    // The spare width goes between the items; the outer items keep to the insets.
    const Case cases[] = {
        {320, 12 + 94 + 7, 12 + 2 * (94 + 7)},
        {375, 12 + 94 + 34.5, 12 + 2 * (94 + 34.5)},
        {414, 12 + 94 + 54, 12 + 2 * (94 + 54)},
    };
    for (auto& c : cases) {
        layout.prepareLayout(c.width, {7});
        EXPECT_EQ(layout.columns(), 3) << c.width;
        EXPECT_DOUBLE_EQ(layout.frameForItemAtIndexPath({0, 0}).origin.x, 12) << c.width;
        EXPECT_DOUBLE_EQ(layout.frameForItemAtIndexPath({0, 1}).origin.x, c.secondX) << c.width;
        EXPECT_DOUBLE_EQ(layout.frameForItemAtIndexPath({0, 2}).origin.x, c.thirdX) << c.width;
        EXPECT_DOUBLE_EQ(CGRectGetMaxX(layout.frameForItemAtIndexPath({0, 2})), c.width - 12) << c.width;
        // Index 6 in three columns is the first item of the third row, so y is 10 + 2 * 126 = 262.
        CGRect seventh = layout.frameForItemAtIndexPath({0, 6});
        EXPECT_DOUBLE_EQ(seventh.origin.x, 12);
        EXPECT_DOUBLE_EQ(seventh.origin.y, 10 + 2 * (120 + 6));
        EXPECT_DOUBLE_EQ(layout.collectionViewContentSize().height, 10 + 3 * 120 + 2 * 6 + 10);
    }
    // Narrower items let a fourth column in at 414: 4 * 90 + 3 * 5 <= 390.
    layout.itemSize = CGSizeMake(90, 120);
    layout.prepareLayout(414, {4});
    EXPECT_EQ(layout.columns(), 4);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(layout.frameForItemAtIndexPath({0, 3})), 414 - 12);
}

TEST(FlowLayout, sectionsStackAndPathsOutsideGiveZero) {
    UICollectionViewFlowLayout layout;
    layout.itemSize = CGSizeMake(100, 50);
    // An empty section and a negative count both take no height, so section 3 starts right below
    // the single 50-point row of section 0.
    layout.prepareLayout(320, {2, 0, -3, 1});
    EXPECT_DOUBLE_EQ(layout.frameForItemAtIndexPath({3, 0}).origin.y, 50);
    EXPECT_TRUE(CGRectIsEmpty(layout.frameForItemAtIndexPath({1, 0})));
    EXPECT_TRUE(CGRectIsEmpty(layout.frameForItemAtIndexPath({9, 0})));
    // Only the two items of section 0 reach into the top 10 points.
    EXPECT_EQ(layout.indexPathsInRect(CGRectMake(0, 0, 320, 10)).size(), 2u);
    // An item wider than the layout still gets one column, not zero.
    layout.itemSize = CGSizeMake(500, 50);
    layout.prepareLayout(320, {2});
    EXPECT_EQ(layout.columns(), 1);
}

} // namespace
