/*
 * Drives a segmented control in its different styles with taps and calls, and checks its frames,
 * delegate calls and pixels. Styles 1 to 3 lay their own title labels over the platform's
 * segments, whose titles stay empty; styles 0 and 7 leave the titles to the platform. A selection
 * made by a tap or by code reaches the shared Listener, while a repeated tap on the selected
 * segment in style 2 asks for the filter instead. Widths are whole points per segment, which most
 * expected positions build on.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Controls/VLSegmentedControl.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class Listener : public VLSegmentedControlDelegate {
public:
    // The index is appended rather than overwritten, so a test can see the order of the reports
    // and notice a doubled one.
    void segmentedControlClick(VLSegmentedControl&, long index) override { clicks.push_back(index); }
    void familyFilterButtonClick() override { ++filterClicks; }

    std::vector<long> clicks;
    int filterClicks = 0;
};

class SegmentedControlTest : public UiTest {
protected:
    // Must run before make, so that the control is built for the screen it is checked on. The
    // tests that don't call it count on a width of 375.
    void useScreenWidth(double width) { UIScreen::mainScreen().setProfile({{width, 667}, 2}); }
    std::shared_ptr<VLSegmentedControl> make(CGRect frame, std::vector<std::string> items, int32_t style) {
        auto control = std::make_shared<VLSegmentedControl>(frame, items, style);
        control->setDelegate(listener);
        window->addSubview(control);
        return control;
    }
    // The presentation state gives the bar's place during the slide.
    static CGPoint barCenterShown(const VLSegmentedControl& control) {
        return control.selectItemBGImageView()->layer()->presentationState().position;
    }
    // The platform's own title labels, in segment order.
    static std::vector<std::shared_ptr<UILabel>> platformLabels(const VLSegmentedControl& control) {
        // The control can hold both its own labels and the platform's as subviews. Those listed in
        // labelArr are left out, and what remains keeps the subview order.
        std::vector<std::shared_ptr<UILabel>> labels;
        for (const auto& view : control.subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view))
                if (std::find(control.labelArr().begin(), control.labelArr().end(), label) ==
                    control.labelArr().end())
                    labels.push_back(label);
        return labels;
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    platform::TouchDriver touch{host};
};

TEST_F(SegmentedControlTest, theBarSlidesUnderEverySelectionAndTheDelegateHearsTapsAndCode) {
    useScreenWidth(320);
    // Black makes the half-strength separators measurable and would show up anything the platform
    // draws itself.
    window->setBackgroundColor(UIColor::blackColor());
    auto control = make(CGRectMake(0, 100, 320, 40), {"日榜", "周榜", "月榜"}, 1);
    ASSERT_EQ(control->labelArr().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // 320 / 3 is 106.67 and is cut to 106, so the labels start at 0, 106 and 212.
        EXPECT_EQ(control->labelArr()[i]->frame(), CGRectMake(106.0 * static_cast<double>(i), 0, 106, 40));
        // The titles live on the control's own labels. A title on the platform's segment as well
        // would be drawn twice.
        EXPECT_EQ(control->titleForSegmentAtIndex(i), "");
    }
    EXPECT_EQ(control->labelArr()[1]->text(), "周榜");
    EXPECT_EQ(control->selectItemLineWidth(), 106);
    // The bar is one point wider than a segment but centred on it: 106 / 2 = 53, then 159 and 265
    // for the other two.
    EXPECT_EQ(control->selectItemBGImageView()->bounds().size, CGSizeMake(107, 2));
    EXPECT_EQ(control->selectItemBGImageView()->center(), CGPointMake(53, 35));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);

    struct Step {
        std::function<void()> select;
        long index;
        double x;
    };
    // The middle step selects by code and the others by touch, since both ways must move the bar
    // and tell the delegate. The taps at x 159 and 20 fall in segments 1 and 0.
    const Step steps[] = {
        {[&] {
             touch.tap({159, 120});
         },
         1, 159},
        {[&] { control->setSelectedSegmentIndex(2); }, 2, 265},
        {[&] {
             touch.tap({20, 120});
         },
         0, 53},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        // Taken before the selection, as the slide is measured from where the bar was.
        const CGPoint from = barCenterShown(*control);
        step.select();
        EXPECT_EQ(control->selectedSegmentIndex(), step.index);
        EXPECT_EQ(listener->clicks.back(), step.index);
        advance(0.25);
        const double halfWay = barCenterShown(*control).x;
        // Half of the 0.5 second slide is over: the bar must not have arrived yet, nor have gone
        // further than the whole distance.
        EXPECT_GT(std::abs(halfWay - step.x), 1);
        EXPECT_LT(std::abs(halfWay - from.x), std::abs(step.x - from.x));
        advance(0.26);
        EXPECT_EQ(barCenterShown(*control), CGPointMake(step.x, 35));
    }
    // One report for each step and none before them, so the initial selection of segment 0 is
    // silent.
    EXPECT_EQ(listener->clicks, (std::vector<long>{1, 2, 0}));

    // In pixels: the bar in hot red, the separators white at half strength,
    // and nothing of the platform's own drawing on the black below.
    const UIColor hot = VLColorConfig::colorWithSystemHotRed();
    // The last step brought the bar back under segment 0. Its centre is at y 100 + 35, and adding
    // 0.5 rounds each channel to the nearest byte.
    expectColor(at(53, 135), RGBA8{static_cast<uint8_t>(hot.red() * 255 + 0.5),
                                   static_cast<uint8_t>(hot.green() * 255 + 0.5),
                                   static_cast<uint8_t>(hot.blue() * 255 + 0.5), 255});
    for (double x : {106.5, 212.5})
        expectColor(at(x, 120), RGBA8{128, 128, 128, 255}, 2);
    for (double y : {100.5, 103.0, 138.0})
        expectColor(at(2, y), kBlack);
    // The separator does not reach up to the top of the control, so this point above it stays
    // black.
    expectColor(at(106.5, 102), kBlack);
}

TEST_F(SegmentedControlTest, styleTwoCarriesTheArrowOnTheThirdLabelOnly) {
    struct Case {
        std::vector<std::string> items;
        bool arrow;
    };
    const Case cases[] = {
        {{"全部", "成员", "作品", "动态", "排行"}, true},
        {{"全部", "成员"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.size());
        auto control = make(CGRectMake(0, 60, 375, 40), c.items, 2);
        // The search starts at this control, so the control of the earlier case, still in the
        // window, cannot answer for it.
        auto tagged = control->viewWithTag(VLSegmentedControl::kArrowLabelTag);
        ASSERT_EQ(tagged != nullptr, c.arrow);
        // With two items there is no third label to carry the tag, and no other label may get the
        // arrow in its place.
        if (!c.arrow) {
            for (const auto& label : control->labelArr())
                EXPECT_TRUE(label->subviews().empty());
            continue;
        }
        EXPECT_EQ(tagged, control->labelArr()[2]);
        ASSERT_EQ(tagged->subviews().size(), 1u);
        auto arrow = std::dynamic_pointer_cast<UIImageView>(tagged->subviews()[0]);
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(arrow->image());
        // The label is 375 / 5 = 75 wide and the arrow ends 5 points before its right edge, at x
        // 59. Vertically it is centred: (40 - 6) / 2 = 17.
        EXPECT_EQ(arrow->frame(), CGRectMake(75 - 5 - 11, 17, 11, 6));
    }
}

TEST_F(SegmentedControlTest, styleThreeOpensTheSelectedTabAndHidesEveryTip) {
    auto control = make(CGRectMake(0, 200, 375, 44), {"聊天", "观众", "麦序", "礼物"}, 3);
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
    ASSERT_EQ(control->tipViewArray().size(), 4u);
    ASSERT_EQ(control->verticalLineArray().size(), 3u);
    ASSERT_EQ(control->levelLineArray().size(), 4u);
    // Segments are 375 / 4 cut to 93 wide. A tip starts 25 points before the right edge of its
    // segment, here at 186 - 25 = 161.
    EXPECT_EQ(control->tipViewArray()[1]->frame(), CGRectMake(2 * 93 - 25, 10, 8, 8));
    EXPECT_EQ(control->verticalLineArray()[0]->frame(), CGRectMake(93, 0, 0.5, 44));
    // The level line lies on the bottom half point of its segment: 3 * 93 = 279 across and 44 -
    // 0.5 down.
    EXPECT_EQ(control->levelLineArray()[3]->frame(), CGRectMake(279, 43.5, 93, 0.5));
    auto hiddenTips = [&] {
        std::vector<bool> hidden;
        for (const auto& tip : control->tipViewArray())
            hidden.push_back(tip->isHidden());
        return hidden;
    };
    EXPECT_EQ(hiddenTips(), (std::vector<bool>{true, true, true, true}));
    control->showTipViewAtIndex(1);
    control->showTipViewAtIndex(3);
    // Indexes past either end are ignored and leave the tips already shown as they are.
    control->showTipViewAtIndex(9);
    control->showTipViewAtIndex(-1);
    EXPECT_EQ(hiddenTips(), (std::vector<bool>{true, false, true, false}));

    // x 226 lies in segment 2, which runs from 186 to 279. It has no tip showing, so the tips of 1
    // and 3 must go because of the selection as such.
    touch.tap({2 * 93 + 40, 222});
    ASSERT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(listener->clicks, std::vector<long>{2});
    EXPECT_EQ(hiddenTips(), (std::vector<bool>{true, true, true, true}));
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(control->labelArr()[i]->backgroundColor(),
                  i == 2 ? UIColor::whiteColor() : RGBColor(239, 239, 244));
        EXPECT_EQ(control->levelLineArray()[i]->isHidden(), i == 2);
    }
    std::vector<bool> separators;
    for (const auto& line : control->verticalLineArray())
        separators.push_back(!line->isHidden());
    // The flags mean shown. Separators 1 and 2 stand on either side of the open segment 2, while
    // the one between the closed segments 0 and 1 is hidden.
    EXPECT_EQ(separators, (std::vector<bool>{false, true, true}));
    // The open tab is white down to its bottom edge; a closed one is grey with its line.
    expectColor(at(2 * 93 + 5, 243.8), kWhite);
    // Both points are in closed segment 0: the first on its background, the second within the
    // level line, which covers y 243.5 to 244.
    expectColor(at(5, 230), RGBA8{239, 239, 244, 255});
    expectColor(at(5, 243.8), RGBA8{217, 217, 217, 255}, 3);
}

TEST_F(SegmentedControlTest, thePlatformStylesKeepTheNarrowFrame) {
    // Style 7 is not a known one. It gets the same frame as style 0 but keeps a tint other than
    // white.
    auto plain = make(CGRectMake(10, 20, 300, 44), {"私聊", "通知", "家族"}, 0);
    auto unknown = make(CGRectMake(10, 80, 300, 44), {"排行榜", "比赛"}, 7);
    for (const auto& control : {plain, unknown})
        EXPECT_EQ(control->frame(), CGRectMake(10, control->frame().origin.y, 0.7 * 375, 30));
    EXPECT_TRUE(plain->labelArr().empty());
    EXPECT_EQ(plain->tintColor(), UIColor::whiteColor());
    plain->setSelectedSegmentIndex(1);
    EXPECT_EQ(listener->clicks, std::vector<long>{1});
    auto labels = platformLabels(*plain);
    ASSERT_EQ(labels.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->font(), UIFont::systemFontOfSize(14));
        // The platform's labels follow the selection, red for the chosen segment and white for the
        // rest.
        EXPECT_EQ(labels[i]->textColor(), i == 1 ? UIColor::redColor() : UIColor::whiteColor());
    }
    EXPECT_EQ(unknown->titleForSegmentAtIndex(0), "排行榜");
    EXPECT_NE(unknown->tintColor(), UIColor::whiteColor());
}

TEST_F(SegmentedControlTest, titlesAndColoursChangeOnlyTheOwnLabels) {
    auto control = make(CGRectMake(0, 60, 375, 40), {"歌曲", "歌手", "专辑"}, 1);
    // The second colour goes to the segment selected at this moment, which is 0.
    control->setTitleColor(UIColor::grayColor(), UIColor::redColor());
    control->setSelectedSegmentIndex(2);
    // The colours were given once: the new selection is not recoloured.
    const UIColor expected[] = {UIColor::redColor(), UIColor::grayColor(), UIColor::grayColor()};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(control->labelArr()[i]->textColor(), expected[i]);

    control->setTitle("歌手(12)", 1);
    control->setAttributedTitle(NSAttributedString("专辑(3)"), 2);
    // 3 is one past the last segment and -1 lies before the first; both calls must change nothing.
    control->setTitle("x", 3);
    control->setTitle("x", -1);
    EXPECT_EQ(control->labelArr()[1]->text(), "歌手(12)");
    ASSERT_TRUE(control->labelArr()[2]->attributedText());
    EXPECT_EQ(control->labelArr()[2]->attributedText()->string(), "专辑(3)");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(control->titleForSegmentAtIndex(i), "");
}

TEST_F(SegmentedControlTest, aSecondTapOnTheSelectedSegmentOpensTheFilter) {
    auto control = make(CGRectMake(0, 60, 375, 40), {"全部", "成员", "作品", "动态", "排行"}, 2);
    control->setSelectedSegmentIndex(2);
    // Selecting by code has already reported index 2, and that entry would hide whether the taps
    // below report anything.
    listener->clicks.clear();
    // Segment 2 covers x 150 to 225, so these taps test its left edge, its middle and its right
    // edge.
    for (double x : {151.0, 188.0, 224.0})
        touch.tap({x, 80});
    EXPECT_EQ(listener->filterClicks, 3);
    EXPECT_TRUE(listener->clicks.empty());
    EXPECT_EQ(control->selectedSegmentIndex(), 2);

    // x 80 lies in segment 1, so this tap is an ordinary selection and leaves the filter count at
    // 3.
    touch.tap({80, 80});
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(listener->clicks, std::vector<long>{1});
    EXPECT_EQ(listener->filterClicks, 3);
}

TEST_F(SegmentedControlTest, anEmptyItemListMakesAQuietControlInEveryStyle) {
    // With no items there is no width to divide and no index is valid, so the calls below must all
    // pass without effect.
    for (int32_t style : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(style);
        auto control = make(CGRectMake(0, 300, 375, 40), {}, style);
        control->setSelectedSegmentIndex(0);
        control->setTitle("x", 0);
        control->setTitleColor(UIColor::grayColor(), UIColor::redColor());
        control->showTipViewAtIndex(0);
        control->hideAllTipView();
        // The point also lies inside the narrow frame of styles 0 and 7, 262.5 by 30, so the tap
        // lands on the control in each style.
        touch.tap({100, 310});
        frame();
        EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
        EXPECT_EQ(control->selectItemLineWidth(), 0);
        EXPECT_TRUE(control->labelArr().empty());
        EXPECT_TRUE(listener->clicks.empty());
        control->removeFromSuperview();
    }
}

} // namespace
