/*
 * Checks a table section header and a date picker through their accessors and through simulated
 * taps. Each test builds its views with a frame and a style number, compares the child views and
 * frames that style gives, and taps the views it has put in the window. Two small delegates write
 * callbacks into vectors, so one comparison proves who reported, how often and in what order.
 * Views that are not tapped stay plain locals and never join the window.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Views/VLDatePicker.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace {

class HeaderAndPickerTest : public UiTest {
protected:
    // A frame runs before the tap, so a view just added to the window has been through one by the
    // time the touch looks for it. The 0.3 s afterwards passes before the caller checks any
    // result.
    void tapOn(const UIView& view) {
        frame();
        touch.tap(view);
        touch.wait(0.3);
    }
    platform::TouchDriver touch{host};
};

class CountingHeaderDelegate : public VLTableViewCellHeaderDelegate {
public:
    // Keeps the section number instead of the header, so the expected list can be written as plain
    // numbers.
    void moreBtnClicked(VLTableViewCellHeader& header) override { sections.push_back(header.section()); }
    std::vector<long> sections;
};

TEST_F(HeaderAndPickerTest, headersHaveTheirStylesHeights) {
    // Style 7 stands for an unknown style: it still gets the height 26, though the header built
    // with it below has no views at all.
    const std::pair<int, double> heights[] = {{0, 26}, {1, 26}, {2, 33}, {3, 33}, {7, 26}};
    for (auto [style, height] : heights) {
        SCOPED_TRACE(style);
        EXPECT_EQ(VLTableViewCellHeader::heightForHeaderWithStyle(style), height);
    }
    VLTableViewCellHeader nothing(CGRectMake(0, 0, 375, 26), 4, 7);
    EXPECT_EQ(nothing.section(), 4);
    EXPECT_TRUE(nothing.contentView()->subviews().empty());
    EXPECT_FALSE(nothing.titleLabel());
    EXPECT_FALSE(nothing.moreBtn());
}

TEST_F(HeaderAndPickerTest, theMoreButtonAndTheIconHeaderReportTheirHeader) {
    auto delegate = std::make_shared<CountingHeaderDelegate>();
    auto text = std::make_shared<VLTableViewCellHeader>(CGRectMake(0, 100, 375, 26), 1, 0);
    text->setDelegate(delegate);
    text->titleLabel()->setText("热门歌曲");
    window->addSubview(text);
    ASSERT_TRUE(text->moreBtn());
    EXPECT_EQ(text->moreBtn()->superview().get(), text->contentView());
    EXPECT_EQ(text->titleLabel()->superview(), text->moreBtn());
    // The label starts 10 points in and reaches the right edge: 375 - 10 = 365.
    EXPECT_EQ(text->titleLabel()->frame(), CGRectMake(10, 0, 365, 26));
    // "更多" keeps its own width at the right end, past the 40-point inset room.
    text->moreBtn()->layoutIfNeeded();
    // This is the button's own title, a different label from the header's titleLabel() that sits
    // inside the same button. Its frame is in the button's coordinates, where 375 is the right
    // edge.
    CGRect more = text->moreBtn()->titleLabel()->frame();
    EXPECT_GT(more.size.width, 20);
    EXPECT_NEAR(CGRectGetMaxX(more), 375, 0.5);
    tapOn(*text->moreBtn());

    // At y 200 it lies clear of the first header, which ends at 126, so neither can take the
    // other's tap.
    auto icon = std::make_shared<VLTableViewCellHeader>(CGRectMake(0, 200, 375, 33), 2, 2);
    icon->setDelegate(delegate);
    window->addSubview(icon);
    // The tap goes to the header itself, since in this style the whole view answers. It adds
    // section 2 after the 1 from the button.
    tapOn(*icon);
    EXPECT_EQ(delegate->sections, (std::vector<long>{1, 2}));

    // The title-only style has no button to tap, the arrowless icon style no arrow.
    VLTableViewCellHeader plain(CGRectMake(0, 0, 375, 26), 0, 1);
    EXPECT_EQ(plain.titleLabel()->superview().get(), plain.contentView());
    VLTableViewCellHeader withArrow(CGRectMake(0, 0, 375, 33), 0, 2);
    VLTableViewCellHeader withoutArrow(CGRectMake(0, 0, 375, 33), 0, 3);
    EXPECT_EQ(withArrow.contentView()->subviews().size(), withoutArrow.contentView()->subviews().size() + 1);
    EXPECT_EQ(withoutArrow.titleLabel()->frame().size, CGSizeMake(200, 33));
}

class RecordingPickerDelegate : public VLDatePickerDelegate {
public:
    void datePickerOkBtnClick(VLDatePicker&) override { calls.push_back("ok"); }
    void datePickerCancelBtnClick(VLDatePicker&) override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

TEST_F(HeaderAndPickerTest, theDateWheelStaysBetween1900AndToday) {
    VLDatePicker picker(CGRectMake(0, 0, 320, 216), 0);
    auto wheel = picker.datePicker();
    EXPECT_EQ(wheel->frame(), CGRectMake(0, 0, 320, 216));
    EXPECT_EQ(wheel->datePickerMode(), UIDatePickerMode::Date);
    // 400 days is more than a year, so an unclamped date would lie in a later year. The check is
    // "not after now" because the clock may move on between the two readings.
    picker.setDefaultDate(NSDate::dateWithTimeIntervalSinceNow(400 * 24 * 3600));
    EXPECT_LE(picker.getSelectDate().timeIntervalSince1970(), NSDate::date().timeIntervalSince1970());
    picker.setDefaultDate(NSDateFormatter("yyyy-MM-dd").dateFromString("1850-06-01").value());
    EXPECT_EQ(NSDateFormatter("yyyy-MM-dd").stringFromDate(picker.getSelectDate()), "1900-01-01");
    // Component 0 is the year column; its first and last entries must match the limits that the
    // dates were clamped to.
    auto years = wheel->valuesInComponent(0);
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(years.front(), 1900);
    EXPECT_EQ(years.back(), std::stoi(NSDateFormatter("yyyy").stringFromDate(NSDate::date())));
}

TEST_F(HeaderAndPickerTest, theButtonsReachOnlyADelegateThatAnswers) {
    auto picker = std::make_shared<VLDatePicker>(CGRectMake(0, 400, 375, 256), 2);
    window->addSubview(picker);
    // Style 2 puts a bar 40 points high above the wheel, which leaves 256 - 40 = 216. The OK
    // button ends 10 points from the right: 375 - 10 - 40 = 325.
    EXPECT_EQ(picker->datePicker()->frame(), CGRectMake(0, 40, 375, 216));
    ASSERT_TRUE(picker->okBtn());
    ASSERT_TRUE(picker->cancelBtn());
    EXPECT_EQ(picker->okBtn()->frame(), CGRectMake(325, 0, 40, 40));
    EXPECT_EQ(picker->cancelBtn()->frame(), CGRectMake(0, 0, 40, 40));
    // No delegate: the taps go nowhere.
    tapOn(*picker->okBtn());
    auto delegate = std::make_shared<RecordingPickerDelegate>();
    picker->setDelegate(delegate);
    tapOn(*picker->okBtn());
    tapOn(*picker->cancelBtn());
    // Exactly two entries: the OK tap made before the delegate was set is not delivered later.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"ok", "cancel"}));

    VLDatePicker okOnly(CGRectMake(0, 0, 375, 256), 1);
    EXPECT_TRUE(okOnly.okBtn());
    EXPECT_FALSE(okOnly.cancelBtn());
}

} // namespace
