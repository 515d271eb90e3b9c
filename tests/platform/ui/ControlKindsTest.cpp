/*
 * Drives small controls through simulated touches and a stepped clock, then checks what they
 * report and what they draw. Each test puts its control into the window inherited from UiTest.
 * Touches go in window coordinates through a TouchDriver built on the inherited host, actions
 * registered with addTarget record the events sent, and at() reads single pixels of the screen. A
 * rule shared by several controls is that a value set by code sends no UIControlEventValueChanged,
 * while a touch sends it only if the value really changes.
 */
#include "UiTest.h"

#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UIToolbar.h"

#include <cmath>
#include <vector>

namespace {

class ControlKindsTest : public UiTest {};

TEST_F(ControlKindsTest, segmentTapSendsValueChangedButCodeDoesNot) {
    auto segments = std::make_shared<UISegmentedControl>(std::vector<std::string>{"日", "周", "月"});
    segments->setFrame(CGRectMake(0, 100, 300, 30));
    window->addSubview(segments);
    std::vector<long> changes;
    segments->addTarget(
        nullptr, [&](UIControl&, UIEvent*) { changes.push_back(segments->selectedSegmentIndex()); },
        UIControlEventValueChanged);

    segments->setSelectedSegmentIndex(0);
    EXPECT_TRUE(changes.empty());
    platform::TouchDriver driver(host);
    // Three segments share 300 points, 100 each, so x 250 falls in segment 2 and x 150 in segment
    // 1. The second tap at 250 hits the segment already selected and sends nothing: three taps log
    // only 2 and 1.
    driver.tap({250, 115});
    driver.tap({250, 115});
    driver.tap({150, 115});
    EXPECT_EQ(changes, (std::vector<long>{2, 1}));
    // The selected segment is filled with the tint; the others are white.
    RGBA8 selected = at(150, 105);
    EXPECT_EQ(selected.r, 0);
    EXPECT_EQ(selected.b, 255);
    expectColor(at(250, 105), kWhite);

    segments->setTitle("年", 2);
    EXPECT_EQ(segments->titleForSegmentAtIndex(2), "年");
    EXPECT_EQ(segments->titleForSegmentAtIndex(9), "");
    // An index past the last segment clears the selection instead of clamping: with three
    // segments, 7 gives kNoSegment, not 2.
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
}

TEST_F(ControlKindsTest, segmentsDrawTheirBorderDividersAndSelectionInTheTintOnly) {
    window->setBackgroundColor(UIColor::blackColor());
    auto segments = std::make_shared<UISegmentedControl>(std::vector<std::string>{"", "", ""});
    segments->setFrame(CGRectMake(0, 100, 300, 30));
    segments->setSelectedSegmentIndex(1);
    window->addSubview(segments);
    // Border, divider, selected fill; the other segments show what lies below.
    segments->setTintColor(UIColor::redColor());
    // y 100.2 lies within the thin border along the top edge, x 100 is the line between segments 0
    // and 1, and x 50 at mid-height is inside an unselected segment, where the black window shows.
    expectColor(at(50, 100.2), kRed);
    expectColor(at(100, 115), kRed);
    expectColor(at(150, 115), kRed);
    expectColor(at(50, 115), kBlack);
    // A clear tint leaves nothing of the control's own drawing.
    segments->setTintColor(UIColor::clearColor());
    for (CGPoint p :
         {CGPointMake(50, 100.2), CGPointMake(100, 115), CGPointMake(150, 115), CGPointMake(0.2, 115)})
        expectColor(at(p.x, p.y), kBlack);
}

TEST_F(ControlKindsTest, sliderDragReportsValueUnderThumb) {
    auto slider = std::make_shared<UISlider>(CGRectMake(10, 100, 228, 40));
    slider->setMinimumValue(0);
    slider->setMaximumValue(200);
    window->addSubview(slider);
    // A later subview would draw over the thumb, so by the end of layout the thumb has to be the
    // last subview again.
    auto late = std::make_shared<UIView>(CGRectMake(0, 0, 5, 5));
    slider->addSubview(late);
    slider->layoutIfNeeded();
    EXPECT_EQ(slider->subviews().back().get(), slider->thumbView());

    std::vector<double> values;
    slider->addTarget(
        nullptr, [&](UIControl&, UIEvent*) { values.push_back(slider->value()); },
        UIControlEventValueChanged);
    platform::TouchDriver driver(host);
    // The 28-point thumb travels 200 points; its middle follows the finger.
    driver.down({24, 120});
    // The press at x 24 was 14 points into the slider, the thumb's middle at value 0, so it
    // changed nothing. x 124 is 100 points further and gives 100; x 500 is past the end and stops
    // at 200. Lifting there adds no third event.
    driver.move({124, 120});
    driver.move({500, 120});
    driver.up({500, 120});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(values[0], 100);
    EXPECT_DOUBLE_EQ(values[1], 200);
    // The frame is in the slider's own coordinates: at the maximum the thumb's left edge stands at
    // 228 - 28 = 200.
    CGRect thumb = slider->thumbView()->frame();
    EXPECT_DOUBLE_EQ(thumb.origin.x, 200);
    CGRect track = slider->trackRectForBounds(slider->bounds());
    EXPECT_DOUBLE_EQ(track.size.width, 228);

    slider->setValue(-5);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST_F(ControlKindsTest, activityIndicatorTurnsOnTheClockAndHidesWhenStopped) {
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_DOUBLE_EQ(spinner->bounds().size.width, 37);
    spinner->setColor(UIColor::redColor());
    spinner->setCenter({100, 100});
    window->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // The top spoke is drawn red.
    RGBA8 spoke = at(100, 86);
    EXPECT_GT(spoke.r, 200);
    EXPECT_LT(spoke.g, 100);
    int before = spinner->step();
    advance(0.25);
    // A quarter of a second is three of the twelve steps. The remainder carries the count past the
    // end: from step 10 it would come to 1.
    EXPECT_EQ(spinner->step(), (before + 3) % 12);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    expectColor(at(100, 86), kWhite);
    int stopped = spinner->step();
    advance(1);
    EXPECT_EQ(spinner->step(), stopped);

    // The indicator is already stopped, so clearing the flag alone has to bring it back into view.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

} // namespace

namespace {

class SmallControlTest : public UiTest {};

TEST_F(SmallControlTest, switchAndPageControlSendValueChangedOnlyForTouches) {
    auto toggle = std::make_shared<UISwitch>(CGRectMake(20, 20, 100, 100));
    // The 100-point width asked for is not kept; a switch has a fixed width of its own.
    EXPECT_DOUBLE_EQ(toggle->bounds().size.width, 51);
    auto pages = std::make_shared<UIPageControl>(CGRectMake(0, 200, 200, 37));
    pages->setNumberOfPages(3);
    window->addSubview(toggle);
    window->addSubview(pages);
    int toggles = 0, pageChanges = 0;
    toggle->addTarget(
        nullptr, [&](UIControl&, UIEvent*) { toggles++; }, UIControlEventValueChanged);
    pages->addTarget(
        nullptr, [&](UIControl&, UIEvent*) { pageChanges++; }, UIControlEventValueChanged);

    toggle->setOn(true);
    pages->setCurrentPage(1);
    EXPECT_EQ(toggles + pageChanges, 0);
    platform::TouchDriver driver(host);
    driver.tap(*toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggles, 1);
    // A tap near the right end goes one page on, one near the left end one page back. From page 1
    // the first tap reaches 2, the last of three pages; the second has nowhere to go and sends
    // nothing, so one change is counted.
    driver.tap({190, 218});
    driver.tap({190, 218});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(pageChanges, 1);
    driver.tap({10, 218});
    EXPECT_EQ(pages->currentPage(), 1);

    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    EXPECT_TRUE(pages->isHidden());
    // A negative count must not leave a negative or stale page behind: the current page falls to
    // 0.
    pages->setNumberOfPages(-4);
    EXPECT_EQ(pages->currentPage(), 0);
}

} // namespace

namespace {

class ProgressBarTest : public UiTest {};

TEST_F(ProgressBarTest, fillCoversTheFractionWithCaptionOnTop) {
    auto bar = std::make_shared<StripedProgressBar>(CGRectMake(0, 0, 200, 20));
    bar->setFillColor(UIColor::redColor());
    bar->setTrackColor(UIColor::blueColor());
    bar->setCaption("50%");
    window->addSubview(bar);
    struct Case {
        double fraction;
        double expectedWidth;
    };
    // On a 200-point bar 0.25 fills 50 points. Fractions below 0 or above 1 are clamped, and NaN,
    // which compares false with any bound, has to end up as 0.
    const Case cases[] = {{0.25, 50}, {-1, 0}, {7, 200}, {std::nan(""), 0}};
    for (auto& c : cases) {
        bar->setFraction(c.fraction);
        EXPECT_DOUBLE_EQ(bar->fillRect().size.width, c.expectedWidth);
    }
    // The loop ends on NaN with nothing filled, so the quarter is set again. The fill then ends at
    // x 50, between the two samples.
    bar->setFraction(0.25);
    expectColor(at(2, 2), kRed);
    expectColor(at(190, 2), kBlue);
    bar->layoutIfNeeded();
    EXPECT_TRUE(CGRectEqualToRect(bar->captionLabel()->frame(), bar->bounds()));
    EXPECT_EQ(bar->subviews().back().get(), bar->captionLabel());
}

} // namespace

namespace {

class ToolbarTest : public UiTest {};

// Over a red screen: the dark translucent panel lets the red through, the
// opaque dark bar hides it, the light bar stays light; a panel's own
// subviews draw over it.
TEST_F(ToolbarTest, stylesShowOrHideWhatLiesUnder) {
    window->addSubview(coloredView(CGRectMake(0, 0, 375, 300), UIColor::redColor()));
    struct Case {
        UIBarStyle style;
        bool translucent;
        bool redShows;
        bool dark;
    };
    const Case cases[] = {
        {UIBarStyle::BlackTranslucent, false, true, true}, // the style forces translucency
        {UIBarStyle::Black, false, false, true},
        {UIBarStyle::Default, true, true, false},
        {UIBarStyle::Default, false, false, false},
    };
    for (const Case& c : cases) {
        auto bar = std::make_shared<UIToolbar>(CGRectMake(0, 100, 375, UIToolbar::kHeight));
        bar->setTranslucent(c.translucent);
        bar->setBarStyle(c.style);
        bar->addSubview(coloredView(CGRectMake(300, 10, 20, 20), UIColor::greenColor()));
        window->addSubview(bar);
        // This point is clear of the green square, which covers x 300 to 320 and y 110 to 130 of
        // the window.
        RGBA8 middle = at(100, 122);
        SCOPED_TRACE(static_cast<int>(c.style));
        // Red shows through when it leads green by more than 20, which a neutral grey or white
        // cannot do. Green below 60 marks a dark bar; a light bar tinged by the red keeps more
        // than that.
        EXPECT_EQ(middle.r > middle.g + 20, c.redShows);
        EXPECT_EQ(middle.g < 60, c.dark);
        expectColor(at(310, 120), kGreen);
        // Without this the next bar would lie over the old one instead of the bare red.
        bar->removeFromSuperview();
    }
}

TEST_F(ToolbarTest, tintReplacesTheStyleColourAndSizeIsTheBarHeight) {
    auto bar = std::make_shared<UIToolbar>(CGRectMake(0, 100, 375, UIToolbar::kHeight));
    // With translucency off nothing from below mixes in, so the pixel can be compared with pure
    // blue.
    bar->setTranslucent(false);
    bar->setBarTintColor(UIColor::blueColor());
    window->addSubview(bar);
    expectColor(at(100, 122), kBlue);
    EXPECT_DOUBLE_EQ(bar->sizeThatFits({375, 500}).height, UIToolbar::kHeight);
}

} // namespace
