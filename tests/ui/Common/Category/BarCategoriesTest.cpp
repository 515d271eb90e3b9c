/*
 * Tests the helpers that restyle system bars, search fields and text fields, by reading back
 * properties and by sampling drawn pixels. One helper replaces the drawing of navigation bars for
 * the whole process, so the fixture takes that replacement out after each test. The picker tests
 * join both effects: the bar's own drawing is switched off, yet its red must still show.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/Category/UISearchBar+Extended.h"
#include "ui/Common/Category/UITextField+ExtentRange.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITextField.h"

#include <filesystem>

#include <unistd.h>

namespace {

class BarCategoriesTest : public UiTest {
protected:
    // The override is static and would otherwise leak into later tests, such as the one that first
    // expects a bar's own drawing.
    void TearDown() override {
        UINavigationBar::setDrawRectOverride(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(BarCategoriesTest, aNavigationBarDrawsNoPixelOfItsOwn) {
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 20, 320, 44));
    bar->setBarTintColor(UIColor::redColor());
    window->addSubview(bar);
    RGBA8 before = at(160, 40);
    EXPECT_NE(before, kWhite); // the bar's own drawing shows until the category is in
    installNavigationBarCustomImage();
    // The bar was already drawn for the earlier sample, so it is marked for redrawing to bring in
    // the new drawing.
    bar->setNeedsDisplay();
    // The bar covers x 0 to 320 and y 20 to 64, so these nine points are its middle and places one
    // point inside its edges.
    for (double y : {21.0, 40.0, 63.0})
        for (double x : {1.0, 160.0, 319.0})
            expectColor(at(x, y), kWhite);
}

TEST_F(BarCategoriesTest, thePickersBarIsOpaqueHotRedWithAWhiteTitle) {
    auto picker = std::make_shared<UIImagePickerController>();
    updateNavgationBarUI(*picker);
    auto bar = picker->navigationBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->barTintColor(), VLColorConfig::colorWithSystemHotRed());
    EXPECT_EQ(bar->tintColor(), UIColor::whiteColor());
    EXPECT_FALSE(bar->isTranslucent());
    const NSAttributes& title = bar->titleTextAttributes();
    // These assertions end the test before the lookups below, which need both keys to be present.
    ASSERT_TRUE(title.contains(NSForegroundColorAttributeName));
    ASSERT_TRUE(title.contains(NSFontAttributeName));
    EXPECT_EQ(std::get<UIColor>(title.at(NSForegroundColorAttributeName)), UIColor::whiteColor());
    EXPECT_EQ(std::get<UIFont>(title.at(NSFontAttributeName)).pointSize(), 21);
}

// Where the app draws no bars of its own, the picker's bar is still red under
// its white buttons, and an empty album says so.
TEST_F(BarCategoriesTest, thePickersBarShowsWhereTheAppDrawsNoBarsAndAnEmptyAlbumSaysSo) {
    // The process number keeps test programs running side by side out of each other's folder.
    const auto empty = std::filesystem::temp_directory_path() / ("no-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    // Set before the picker is made, so that it finds the empty folder; the environment belongs to
    // the process, so the variable is unset at the end.
    setenv("LYRANO_PICTURES", empty.c_str(), 1);
    installNavigationBarCustomImage();
    auto picker = std::make_shared<UIImagePickerController>();
    updateNavgationBarUI(*picker);
    window->setRootViewController(picker);
    picker->view()->setFrame(window->bounds());
    picker->view()->layoutIfNeeded();
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest value: 0.3 x 255 = 76.5
    // becomes 77.
    const RGBA8 hotRed{static_cast<uint8_t>(red.red() * 255 + 0.5),
                       static_cast<uint8_t>(red.green() * 255 + 0.5),
                       static_cast<uint8_t>(red.blue() * 255 + 0.5), 255};
    auto bar = picker->navigationBar();
    // With a null target the rectangle is converted to window coordinates, which is where the
    // pixel is sampled.
    const CGRect barRect = bar->convertRectToView(bar->bounds(), nullptr);
    expectColor(at(3, CGRectGetMidY(barRect)), hotRed, 2);
    // Relies on the grid being the first subview of the picker's top screen; a view of another
    // type gives null and stops the test.
    auto grid = std::dynamic_pointer_cast<platform::PictureGridView>(
        picker->topViewController()->view()->subviews().front());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->emptyNote());
    EXPECT_EQ(grid->emptyNote()->text(), platform::PictureGridView::kEmptyText);
    EXPECT_FALSE(grid->emptyNote()->isHidden());
    EXPECT_GT(grid->emptyNote()->frame().size.width, 0);
    unsetenv("LYRANO_PICTURES");
    std::filesystem::remove_all(empty);
}

TEST_F(BarCategoriesTest, theSearchBarsCancelButtonTakesTheTitleAndColour) {
    UISearchBar bar(CGRectMake(0, 0, 320, 44));
    bar.setShowsCancelButton(true);
    // Without a colour argument the title turns white; the later call shows that both title and
    // colour can be replaced.
    setCancelButtonTitle(bar, "取消");
    ASSERT_TRUE(bar.cancelButton());
    EXPECT_EQ(bar.cancelButton()->titleForState(UIControlStateNormal), "取消");
    EXPECT_EQ(bar.cancelButton()->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
    EXPECT_EQ(bar.autocorrectionType(), UITextAutocorrectionType::No);
    setCancelButtonTitle(bar, "关闭", UIColor::redColor());
    EXPECT_EQ(bar.cancelButton()->titleForState(UIControlStateNormal), "关闭");
    EXPECT_EQ(bar.cancelButton()->titleColorForState(UIControlStateNormal), UIColor::redColor());
}

TEST_F(BarCategoriesTest, theSelectedRangeRoundTripsAroundAnEmoji) {
    UITextField field(CGRectMake(0, 0, 200, 30));
    field.setText("a😀b字c");
    // Ranges count UTF-16 units, in which the emoji takes two, so the text is 6 long. {1, 2} is
    // exactly the emoji, {3, 2} the two characters after it, {0, 6} the whole text and {0, 0} a
    // bare caret at the start.
    for (NSRange range : {NSRange{0, 0}, NSRange{1, 2}, NSRange{3, 2}, NSRange{0, 6}}) {
        setSelectedRange(field, range);
        EXPECT_EQ(selectedRange(field), range);
    }
}

} // namespace
