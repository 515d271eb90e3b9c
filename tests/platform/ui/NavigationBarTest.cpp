/*
 * Checks where a navigation bar puts its title and right view when it is taller than they need,
 * and what still shows when an app-wide draw override is set. Both tests put a bar in the
 * fixture's window; the first reads frames, the second reads pixels.
 */
#include "UiTest.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"

namespace {

class NavigationBarTest : public UiTest {
protected:
    void TearDown() override {
        // The override is static, so one left set would reach the bars of later tests.
        UINavigationBar::setDrawRectOverride(nullptr);
        UiTest::TearDown();
    }
    static std::shared_ptr<UIImage> greenPicture() {
        UIGraphicsBeginImageContextWithOptions({10, 10}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::greenColor());
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 10, 10));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
};

TEST_F(NavigationBarTest, aBarReachingUnderTheStatusBarKeepsItsItemsInItsLowest44Points) {
    for (double height : {44.0, 64.0}) {
        SCOPED_TRACE(height);
        auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 320, height));
        auto item = std::make_shared<UINavigationItem>("标题");
        item->setRightBarButtonItem(
            std::make_shared<UIBarButtonItem>(std::make_shared<UIButton>(CGRectMake(0, 0, 40, 30))));
        bar->pushNavigationItem(item);
        window->addSubview(bar);
        bar->layoutIfNeeded();
        // Height 64 gives top 20, so the title spans 20 to 64; height 44 gives top 0.
        double top = height - UINavigationBar::kHeight;
        EXPECT_DOUBLE_EQ(bar->titleView()->frame().origin.y, top);
        EXPECT_DOUBLE_EQ(bar->titleView()->frame().size.height, 44);
        // The button is 30 high and centred in 44 points: (44 - 30) / 2 = 7.
        EXPECT_DOUBLE_EQ(bar->rightView()->frame().origin.y, top + 7);
        bar->removeFromSuperview();
    }
}

TEST_F(NavigationBarTest, aBackgroundPictureShowsUnderTheAppWideOverrideButTheTintDoesNot) {
    // An override that draws nothing, so a colour on the screen cannot come from it.
    UINavigationBar::setDrawRectOverride([](UINavigationBar&, CGRect) {});
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 20, 320, 44));
    bar->setBarTintColor(UIColor::redColor());
    window->addSubview(bar);
    expectColor(at(160, 40), kWhite);
    bar->setBackgroundImage(greenPicture());
    bar->setNeedsDisplay();
    expectColor(at(160, 40), kGreen);
}

} // namespace
