/*
 * Checks three small controls by setting their state and reading back frames, texts and selection:
 * a count badge, a pair of radio buttons, and an error view with a picture and a message. One
 * badge runs through a table of steps in which later rows build on earlier ones, while the error
 * view is built afresh for each height. The radio pair is added to the window so that taps reach
 * it by window coordinates.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/Common/Views/VLRadioBtn.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

class SmallControlsTest : public UiTest {};

TEST_F(SmallControlsTest, theBadgeWidensWithTheDigitsAndCapsTheCount) {
    struct Step {
        int32_t maxCount;
        int32_t count;
        bool leftTop;
        bool hidden;
        std::string text;
        double x, width;
    };
    // The badge starts at x 100, 15 wide.
    const Step steps[] = {
        {99, 5, true, false, "5", 100, 15},      {99, 42, true, false, "42", 100, 22},
        {99, 150, true, false, "99+", 100, 30},  {99, 3, true, false, "3", 100, 15},
        {99, 0, true, true, "3", 100, 15},       {99, -1, true, true, "3", 100, 15},
        {999, 500, true, false, "500", 100, 28}, {999, 5000, true, false, "999+", 100, 36},
        {999, 5, false, false, "5", 121, 15},    {999, 150, false, false, "150", 108, 28},
    };
    // One badge serves the whole table, so the rows must keep their order. With leftTop true x
    // stays put; with false the right edge does: 999+ leaves that edge at 100 + 36 = 136, then 5
    // gives 136 - 15 = 121 and 150 gives 136 - 28 = 108. Counts of 0 and -1 hide the badge and
    // leave the last text, 3, in place.
    auto badge = std::make_shared<VLMessageTipView>(CGRectMake(100, 0, 15, 15));
    EXPECT_TRUE(badge->isHidden());
    for (const Step& s : steps) {
        badge->setMaxCount(s.maxCount);
        badge->setCount(s.count, s.leftTop);
        SCOPED_TRACE(s.count);
        EXPECT_EQ(badge->isHidden(), s.hidden);
        EXPECT_EQ(badge->messageCountLabel()->text(), s.text);
        EXPECT_EQ(badge->frame().origin.x, s.x);
        EXPECT_EQ(badge->frame().size.width, s.width);
    }
}

TEST_F(SmallControlsTest, aRadioPairReadsTheSecondUntilChosenAndTapsToggle) {
    auto on = ImageFromColor(UIColor::redColor(), CGRectMake(0, 0, 20, 20));
    auto off = ImageFromColor(UIColor::grayColor(), CGRectMake(0, 0, 20, 20));
    auto radio = std::make_shared<VLRadioBtn>(CGRectMake(10, 100, 200, 20), std::vector{on, off},
                                              std::vector<std::string>{"男", "女"});
    window->addSubview(radio);
    EXPECT_EQ(radio->onBtn()->frame(), CGRectMake(0, 0, 20, 20));
    EXPECT_EQ(radio->offBtn()->frame(), CGRectMake(60, 0, 20, 20));
    EXPECT_EQ(radio->offTitleLabel()->frame(), CGRectMake(80, 0, 20, 20));
    // Index 1 is also the answer before a choice, when neither button is selected, so the index
    // alone cannot tell the two states apart.
    EXPECT_EQ(radio->selectIndex(), 1);
    EXPECT_FALSE(radio->onBtn()->isSelected());
    EXPECT_FALSE(radio->offBtn()->isSelected());

    platform::TouchDriver touch;
    // The pair starts at (10, 100), so (20, 110) is (10, 10) inside the first button, and (80,
    // 110) further down is (70, 10) inside the second.
    touch.tap({20, 110});
    EXPECT_EQ(radio->selectIndex(), 0);
    EXPECT_EQ(radio->onBtn()->currentImage(), on);
    EXPECT_EQ(radio->offBtn()->currentImage(), off);
    touch.tap({80, 110});
    EXPECT_EQ(radio->selectIndex(), 1);
    EXPECT_FALSE(radio->onBtn()->isSelected());
    radio->setSelectState(true);
    EXPECT_EQ(radio->selectIndex(), 0);
}

TEST_F(SmallControlsTest, theErrorViewSizesItsPictureAndMessageByItsHeight) {
    struct Case {
        double height;
        double side;
        double fontSize;
    };
    // The sides are 0.4 of the height but no more than 200: 568 would give 227.2, while 300 gives
    // 120. The font size stops at 17 in the same way, as 400 would give about 18.3.
    const Case cases[] = {{568, 200, 17}, {400, 160, 17}, {300, 120, 300 * 0.045774647887323945}};
    for (const Case& c : cases) {
        VLErrorView view(CGRectMake(0, 0, 320, c.height), "暂无数据");
        SCOPED_TRACE(c.height);
        EXPECT_EQ(view.imageView()->frame(),
                  CGRectMake(160 - c.side / 2, c.height / 2 - 0.4 * c.side, c.side, 0.8 * c.side));
        EXPECT_NEAR(view.firstLineFontSize(), c.fontSize, 1e-9);
        EXPECT_EQ(view.titleLabel()->frame().origin, CGPointMake(20, 0.2 * c.height));
        EXPECT_EQ(view.titleLabel()->frame().size.width, 280);
        EXPECT_EQ(view.titleLabel()->text(), "暂无数据");
    }
    EXPECT_NEAR(VLErrorView(CGRectMake(0, 0, 320, 300)).firstLineFontSize(), 13.73, 0.01);

    // A long message takes several lines and the label grows to hold them.
    VLErrorView view(CGRectMake(0, 0, 320, 568));
    // The comma operator sets the title before the height is read, so this is the height of a
    // single line.
    const double oneLine = (view.setTitle("短"), view.titleLabel()->frame().size.height);
    view.setTitle(std::string(40, 'W'));
    EXPECT_GT(view.titleLabel()->frame().size.height, 1.5 * oneLine);
}

} // namespace
