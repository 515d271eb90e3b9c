/*
 * Tests a slider with a tip over its thumb, and a progress bar that draws background, buffered and
 * played layers in its track. The slider tests drag with a touch driver and read the tip's text,
 * place and opacity. The bar tests make the track and thumb pictures clear, give the layers plain
 * colours and search the rendered frame for them. Changes to the bar become visible with the next
 * frame(), so draw counts and pixels are read after that call.
 */
#include "platform/ui/UiTest.h"

#include "../PixelProbe.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Controls/VLSlider.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <functional>

namespace {

class SliderTest : public UiTest {
protected:
    platform::TouchDriver touch{host};
};

// The opacity during a fade comes from the presentation state; the view's alpha is the value set
// on it.
double shownAlpha(const UIView& view) {
    return view.layer()->presentationState().opacity;
}

TEST_F(SliderTest, theTipFollowsTheThumbWithThePercentOrTheOffset) {
    // The 20-point thumb travels 200 points of a 220-point slider.
    auto slider = std::make_shared<VLSlider>(CGRectMake(20, 300, 220, 30));
    window->addSubview(slider);
    ASSERT_TRUE(slider->thumbView()->image());
    EXPECT_EQ(slider->thumbView()->image()->size(), CGSizeMake(20, 20));
    auto tip = slider->tipImageView();
    auto label = slider->tipLabel();
    EXPECT_TRUE(tip->image());
    // Before a first drag the tip stands at x 0; the position computed from the value applies once
    // the thumb moves.
    EXPECT_EQ(tip->frame(), CGRectMake(0, -20, 23, 17));
    EXPECT_EQ(label->frame(), CGRectMake(0, -20, 23, 15));
    EXPECT_EQ(label->text(), "0");
    EXPECT_DOUBLE_EQ(tip->alpha(), 0);

    struct Drag {
        bool timeMode;
        double x; // in the slider
        std::string text;
    };
    // The value is (x - 10) / 200, as the thumb's centre starts 10 points in: x 60 gives 0.25,
    // shown as 25. In time mode the text is 2 * value - 1, so the same x gives -0.5s. The percent
    // rows come first because the test never switches back.
    const Drag drags[] = {
        {false, 60, "25"},   {false, 160, "75"},  {false, 210, "100"},
        {true, 60, "-0.5s"}, {true, 110, "0.0s"}, {true, 210, "1.0s"},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.text);
        if (d.timeMode && !slider->showMoveValue()) {
            slider->setNewSliderTumb();
            EXPECT_NE(slider->thumbView()->image(), nullptr);
        }
        // The press lands at the same place each time, even when the thumb is elsewhere. The value
        // follows the finger's position: moved by distance instead, the second drag would go from
        // 25 to 100 rather than 75.
        touch.down({20 + 10, 315});
        touch.move({20 + d.x, 315});
        const double v = slider->value();
        EXPECT_EQ(label->text(), d.text);
        // The tip travels with the thumb but starts 2 points further left: at value 0.25 it is at
        // 50 - 2 = 48.
        EXPECT_DOUBLE_EQ(tip->frame().origin.x, v * 200 - 2);
        EXPECT_DOUBLE_EQ(label->frame().origin.x, tip->frame().origin.x);
        touch.up({20 + d.x, 315});
    }
}

TEST_F(SliderTest, theTipFadesInOnTouchDownAndOutOnEveryTouchUp) {
    auto slider = std::make_shared<VLSlider>(CGRectMake(20, 300, 220, 30));
    window->addSubview(slider);
    struct Release {
        const char* name;
        CGPoint at;
    };
    // The second release is far below the slider, which ends at y 330. x stays the same, so just
    // the way the touch ends differs.
    const Release releases[] = {{"inside", {100, 315}}, {"outside", {100, 500}}};
    for (const Release& r : releases) {
        SCOPED_TRACE(r.name);
        touch.down({100, 315});
        touch.wait(0.5);
        // The fade takes about a second. Halfway it is near 0.5, with a wide tolerance as its
        // curve need not be linear, and after 1.1 seconds it must be complete.
        EXPECT_NEAR(shownAlpha(*slider->tipImageView()), 0.5, 0.2);
        touch.wait(0.6);
        EXPECT_DOUBLE_EQ(shownAlpha(*slider->tipImageView()), 1);
        EXPECT_DOUBLE_EQ(shownAlpha(*slider->tipLabel()), 1);
        touch.move(r.at);
        touch.up(r.at);
        touch.wait(0.5);
        EXPECT_NEAR(shownAlpha(*slider->tipLabel()), 0.5, 0.2);
        touch.wait(0.6);
        // Ending at zero also gives the next release a hidden tip to start from.
        EXPECT_DOUBLE_EQ(shownAlpha(*slider->tipImageView()), 0);
        EXPECT_DOUBLE_EQ(shownAlpha(*slider->tipLabel()), 0);
    }
}

class ProgressBarTest : public SliderTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, since the bar is added to the window below.
        SliderTest::SetUp();
        // Clear track and thumb pictures: only the bar's own layers show. The
        // track is the pictures' 10 points high, at y 5 of the bar.
        bar = std::make_shared<StreamingProgressBar>(CGRectMake(0, 400, 200, 20));
        auto clearTrack = ImageFromColor(UIColor::clearColor(), CGRectMake(0, 0, 11, 10));
        bar->setMaximumTrackImage(clearTrack, UIControlStateNormal);
        bar->setMinimumTrackImage(clearTrack, UIControlStateNormal);
        bar->setThumbImage(ImageFromColor(UIColor::clearColor(), CGRectMake(0, 0, 10, 10)),
                           UIControlStateNormal);
        window->addSubview(bar);
        // Lays out and draws the bar once, so a test starts from a settled state.
        frame();
    }
    static bool isGreen(RGBA8 p) { return p.g > 200 && p.r < 60 && p.b < 60; }
    // The area is larger than the bar on all sides but the left, so a picture drawn past its track
    // is found as well.
    pixel_probe::Extent green() { return pixel_probe::find(*frame(), CGRectMake(0, 395, 220, 30), isGreen); }

    std::shared_ptr<StreamingProgressBar> bar;
};

TEST_F(ProgressBarTest, theBarRedrawsOnlyWhenAnEdgeMovesAWholePoint) {
    struct Step {
        const char* name;
        std::function<void(StreamingProgressBar&)> change;
        bool redraws;
        float progress;
    };
    // The steps build on each other. On the 200-point track 0.3 is 60 points and 0.304 is 60.8,
    // still the same whole point, so there is no redraw. Progress outside 0 to 1 is clamped, and a
    // maximum of 0 leaves no fraction to compute, so the bar stays as drawn.
    const Step steps[] = {
        {"buffered 0.3", [](auto& b) { b.setProgress(0.3f); }, true, 0.3f},
        {"under a point", [](auto& b) { b.setProgress(0.304f); }, false, 0.304f},
        {"past 1", [](auto& b) { b.setProgress(1.5f); }, true, 1.0f},
        {"below 0", [](auto& b) { b.setProgress(-2.0f); }, true, 0.0f},
        {"played half", [](auto& b) { b.setValue(0.5f); }, true, 0.0f},
        {"played a little more", [](auto& b) { b.setValue(0.502f); }, false, 0.0f},
        {"no maximum", [](auto& b) { b.setMaximumValue(0); }, false, 0.0f},
        {"played with no maximum", [](auto& b) { b.setValue(0.9f); }, false, 0.0f},
        {"played again with no maximum", [](auto& b) { b.setValue(0.0f); }, false, 0.0f},
    };
    bar->setValueImage(ImageFromColor(UIColor::greenColor(), CGRectMake(0, 0, 20, 6)), 5, 2);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The frame draws what is still pending before the count is read; otherwise the previous
        // change could be counted for this step.
        const int before = (frame(), bar->drawCount());
        s.change(*bar);
        frame();
        EXPECT_EQ(bar->drawCount() > before, s.redraws);
        EXPECT_FLOAT_EQ(bar->progress(), s.progress);
    }
    EXPECT_FLOAT_EQ(bar->progress1(), 0.0f);
    // This is the value of the last redraw: neither 0.502 nor the values set without a maximum
    // have replaced it.
    EXPECT_FLOAT_EQ(bar->value1(), 0.5f);
}

TEST_F(ProgressBarTest, eachLayerFillsItsFractionByThePicturesWidth) {
    struct Case {
        const char* name;
        CGSize picture;
        float fraction; // of the 200-point track
        int count;      // 0: nothing drawn
        CGRect extent;  // where the picture's pixels lie, in the window
    };
    // F is the fraction times 200. The curved cases leave F - 4 points between the side margins:
    // 100 gives 96, 5 gives 1, and 4 gives nothing to draw.
    const Case cases[] = {
        // Narrower than F: stretched over floor(F) and the whole track height.
        {"stretched", {20, 6}, 100.5f / 200, 1, {0, 405, 100, 10}},
        // Wider than F, narrower than the track: own size, cut at F.
        {"clipped", {150, 6}, 100.5f / 200, 1, {0, 405, 100.5, 6}},
        // As wide as the track: cut to a rounded outline 2 in at the sides, 1 at top and bottom.
        {"curved", {200, 10}, 0.5f, 1, {2, 406, 96, 8}},
        {"curved, narrow", {200, 10}, 5.0f / 200, 1, {2, 406, 1, 8}},
        {"four points", {200, 10}, 4.0f / 200, 0, {}},
        {"nothing played", {200, 10}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValueImage(
            ImageFromColor(UIColor::greenColor(), CGRectMake(0, 0, c.picture.width, c.picture.height)), 5, 2);
        bar->setValue(c.fraction);
        // The second case has the same fraction as the first, so no edge moves and the redraw has
        // to be asked for.
        bar->setNeedsDisplay();
        auto found = green();
        if (c.count == 0) {
            EXPECT_EQ(found.count, 0);
            continue;
        }
        ASSERT_GT(found.count, 0);
        EXPECT_NEAR(found.minX, c.extent.origin.x, 0.5);
        EXPECT_NEAR(found.maxX, CGRectGetMaxX(c.extent), 0.5);
        EXPECT_NEAR(found.minY, c.extent.origin.y, 0.5);
        EXPECT_NEAR(found.maxY, CGRectGetMaxY(c.extent), 0.5);
    }
    // The curved outline rounds its corners.
    bar->setValue(0.5f);
    bar->setNeedsDisplay();
    // The outline starts at x 2, y 406, so this point is in its rounded-off corner, while the next
    // one is at the same height on the straight top edge. The 200-point picture of the last case
    // is still set.
    EXPECT_FALSE(isGreen(at(2.25, 406.25)));
    EXPECT_TRUE(isGreen(at(50, 406.25)));
}

TEST_F(ProgressBarTest, theThreeLayersStackBackgroundBufferedPlayed) {
    bar->setProgressBackgroundImage(ImageFromColor(UIColor::grayColor(), CGRectMake(0, 0, 11, 10)), 5, 2);
    bar->setProgressImage(ImageFromColor(UIColor::blueColor(), CGRectMake(0, 0, 11, 10)), 5, 2);
    bar->setValueImage(ImageFromColor(UIColor::greenColor(), CGRectMake(0, 0, 11, 10)), 5, 2);
    // Buffered reaches 120 points and played 50, so the samples at 25, 75 and 150 each meet a
    // different top layer.
    bar->setProgress(0.6f);
    bar->setValue(0.25f);
    expectColor(at(25, 410), kGreen);
    expectColor(at(75, 410), kBlue);
    expectColor(at(150, 410), RGBA8{128, 128, 128, 255}, 2);
}

TEST_F(ProgressBarTest, theThumbCarriesOneValueLabel) {
    // Setting a text does not create the label, so a call before showValueLabel must pass without
    // effect.
    bar->setValueLabelText("00:00");
    EXPECT_FALSE(bar->valueLabel());
    bar->showValueLabel();
    auto label = bar->valueLabel();
    ASSERT_TRUE(label);
    // A second call keeps the existing label instead of stacking another on the thumb.
    bar->showValueLabel();
    EXPECT_EQ(bar->valueLabel(), label);
    bar->setValueLabelText("01:23");
    bar->setValueLabelText("01:24");
    UIView* thumb = bar->thumbView();
    // The thumb has to be the last subview, or a view in front could cover the label it carries.
    EXPECT_EQ(bar->subviews().back().get(), thumb);
    EXPECT_EQ(label->superview().get(), thumb);
    EXPECT_EQ(thumb->subviews().size(), 1u);
    EXPECT_EQ(label->frame(), thumb->bounds());
    EXPECT_EQ(label->text(), "01:24");
    EXPECT_EQ(label->font(), UIFont::systemFontOfSize(10));
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
}

} // namespace
