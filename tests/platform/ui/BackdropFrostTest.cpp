#include "UiTest.h"

#include "platform/ui/CALayer.h"
#include "platform/ui/UIToolbar.h"

#include <algorithm>
#include <string>

namespace {

// A screen of black stripes 4 points wide every 8 points on white: text-like
// detail that a frost must turn into an even grey.
class BackdropFrostTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (double x = 0; x < 375; x += 8)
            window->addSubview(coloredView(CGRectMake(x, 0, 4, 400), UIColor::blackColor()));
    }
    // Between the lightest and the darkest red of a row of 24 points from x.
    int contrastAlong(const UIImage& image, double x, double y) {
        const double s = image.scale();
        int lo = 255, hi = 0;
        for (int px = static_cast<int>(x * s); px < static_cast<int>((x + 24) * s); ++px) {
            const int r = image.pixelAt(px, static_cast<int>(y * s)).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return hi - lo;
    }
    std::shared_ptr<UIToolbar> bar(CGRect frame) {
        auto toolbar = std::make_shared<UIToolbar>(frame);
        window->addSubview(toolbar);
        return toolbar;
    }
};

// Under a translucent bar the stripes melt into one tone while the bar's own
// content stays sharp; beside the bar nothing is blurred.
TEST_F(BackdropFrostTest, translucentBarsBlurWhatLiesUnderThemAndNothingBeside) {
    struct Case {
        std::string name;
        UIBarStyle style;
        bool translucent;
        std::optional<UIColor> tint;
        bool frosted;
    };
    const Case cases[] = {
        {"dark see-through", UIBarStyle::BlackTranslucent, true, std::nullopt, true},
        {"light see-through", UIBarStyle::Default, true, std::nullopt, true},
        {"tinted see-through", UIBarStyle::Default, true, UIColor::redColor(), true},
        {"light opaque", UIBarStyle::Default, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto toolbar = bar(CGRectMake(0, 100, 375, 120));
        toolbar->setBarStyle(c.style);
        toolbar->setTranslucent(c.translucent);
        toolbar->setBarTintColor(c.tint);
        toolbar->addSubview(coloredView(CGRectMake(300, 40, 20, 20), UIColor::greenColor()));
        EXPECT_EQ(toolbar->layer()->backdropFrost() > 0, c.frosted);
        auto image = frame();
        EXPECT_LE(contrastAlong(*image, 100, 160), 6);
        EXPECT_GE(contrastAlong(*image, 100, 97), 250);
        EXPECT_GE(contrastAlong(*image, 100, 223), 250);
        expectColor(image->pixelAt(620, 300), kGreen);
        toolbar->removeFromSuperview();
    }
}

// The frost reaches the bar's edges: what lies past them is not emptiness
// that would leave the stripes half sharp there. Past the rounded corners
// the screen stays as it is.
TEST_F(BackdropFrostTest, theFrostReachesTheBarsEdgesWithinItsCorners) {
    auto toolbar = bar(CGRectMake(10, 100, 355, 120));
    toolbar->setBarStyle(UIBarStyle::BlackTranslucent);
    toolbar->layer()->setCornerRadius(5);
    toolbar->setClipsToBounds(true);
    auto image = frame();
    for (double y : {101.0, 160.0, 219.5}) {
        SCOPED_TRACE(y);
        EXPECT_LE(contrastAlong(*image, 100, y), 6);
    }
    // (10, 100) is on a black stripe, (14, 100) on white: both outside the corner's curve.
    expectColor(image->pixelAt(20, 200), kBlack);
    expectColor(image->pixelAt(728, 438), kWhite);
}

// A rounded, clipped bar (a sheet's backing) is one a frame could keep a
// copy of; it must frost what lies under it on the screen, now.
TEST_F(BackdropFrostTest, aRoundedBarFrostsWhatLiesUnderItNow) {
    auto toolbar = bar(CGRectMake(10, 100, 355, 120));
    toolbar->setBarStyle(UIBarStyle::BlackTranslucent);
    toolbar->layer()->setCornerRadius(5);
    toolbar->setClipsToBounds(true);
    EXPECT_LE(contrastAlong(*frame(), 100, 160), 6);
    window->insertSubviewBelow(coloredView(CGRectMake(0, 80, 375, 200), UIColor::redColor()), toolbar.get());
    advance(0.1);
    RGBA8 red = at(180, 160);
    EXPECT_GT(red.r, red.b + 60);
    EXPECT_LE(contrastAlong(*frame(), 100, 160), 6);
}

// A bar fading in is gathered apart from the screen; it frosts the screen
// under it all the same, so that half way the stripes show at half strength.
TEST_F(BackdropFrostTest, aBarFadingInCrossFadesFromTheSharpScreenToTheFrost) {
    auto toolbar = bar(CGRectMake(0, 100, 375, 120));
    toolbar->setBarStyle(UIBarStyle::BlackTranslucent);
    toolbar->setAlpha(0.5);
    const int contrast = contrastAlong(*frame(), 100, 160);
    EXPECT_NEAR(contrast, 128, 8);
}

} // namespace
