/*
 * Checks that copyView reproduces a view tree, with its view and layer properties, its subviews in
 * order and their own content, as new view objects. One template with a picture, a label and a
 * hidden view is copied twice; properties are compared first, then the two copies are drawn side
 * by side and compared pixel by pixel.
 */
#include "UiTest.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewCopy.h"

#include "platform/graphics/UIGraphics.h"

namespace {

// Draws at scale 2, so the 10 by 10 point picture has 20 by 20 pixels. The image has to be taken
// before the context is ended, since ending it removes it as the current one.
std::shared_ptr<UIImage> greenPicture() {
    UIGraphicsBeginImageContextWithOptions({10, 10}, false, 2);
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::greenColor());
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 10, 10));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

class ViewCopyTest : public UiTest {};

TEST_F(ViewCopyTest, aCopyLooksLikeTheTemplateAndSharesNoViewWithIt) {
    auto templ = std::make_shared<UIView>(CGRectMake(5, 6, 40, 50));
    templ->setBackgroundColor(UIColor::blueColor());
    templ->setAlpha(0.8);
    templ->setTag(7);
    templ->layer()->setCornerRadius(4);
    templ->layer()->setBorderWidth(2);
    templ->layer()->setBorderColor(UIColor::redColor());
    templ->setClipsToBounds(true);
    auto picture = std::make_shared<UIImageView>(CGRectMake(1, 1, 10, 10));
    picture->setImage(greenPicture());
    auto label = std::make_shared<UILabel>(CGRectMake(0, 20, 40, 20));
    label->setText("8");
    label->setFont(UIFont::boldSystemFontOfSize(15));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    auto hidden = std::make_shared<UIView>(CGRectMake(0, 45, 40, 5));
    hidden->setHidden(true);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{picture, label, hidden})
        templ->addSubview(view);

    auto copy = copyView(*templ);
    ASSERT_NE(copy, templ);
    EXPECT_EQ(copy->frame(), templ->frame());
    EXPECT_EQ(copy->backgroundColor(), UIColor::blueColor());
    EXPECT_DOUBLE_EQ(copy->alpha(), 0.8);
    EXPECT_EQ(copy->tag(), 7);
    EXPECT_DOUBLE_EQ(copy->layer()->cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(copy->layer()->borderWidth(), 2);
    EXPECT_EQ(copy->layer()->borderColor(), UIColor::redColor());
    EXPECT_TRUE(copy->clipsToBounds());
    ASSERT_EQ(copy->subviews().size(), 3u);
    auto copiedPicture = std::dynamic_pointer_cast<UIImageView>(copy->subviews()[0]);
    auto copiedLabel = std::dynamic_pointer_cast<UILabel>(copy->subviews()[1]);
    // The casts also prove that each copy kept its class; a plain UIView in either place would
    // give null and end the test here.
    ASSERT_TRUE(copiedPicture && copiedLabel);
    EXPECT_NE(copiedPicture, picture);
    // The image object itself is shared: only the views are duplicated.
    EXPECT_EQ(copiedPicture->image(), picture->image());
    EXPECT_EQ(copiedPicture->frame(), picture->frame());
    EXPECT_EQ(copiedLabel->text(), "8");
    EXPECT_EQ(copiedLabel->font(), label->font());
    EXPECT_EQ(copiedLabel->textColor(), UIColor::whiteColor());
    EXPECT_EQ(copiedLabel->textAlignment(), NSTextAlignment::Center);
    EXPECT_TRUE(copy->subviews()[2]->isHidden());

    // Two copies side by side draw the same; changing one leaves the template alone.
    auto second = copyView(*templ);
    second->setFrame(CGRectMake(100, 6, 40, 50));
    window->addSubview(copy);
    window->addSubview(second);
    copiedLabel->setText("3");
    EXPECT_EQ(label->text(), "8");
    // The copies sit at x 5 and x 100, so a point in the first has its twin 95 to the right: (42,
    // 10) pairs with (137, 10). The points avoid the label's centre, where the text now differs.
    for (CGPoint p : {CGPointMake(42, 10), CGPointMake(42, 50), CGPointMake(6, 30), CGPointMake(10, 12)})
        expectColor(at(p.x, p.y), at(p.x + 95, p.y));
    // The picture's green at the template's alpha of 0.8 over white: red and blue keep 0.2 * 255 =
    // 51, and green stays at 255.
    expectColor(at(10, 12), RGBA8{51, 255, 51, 255}, 2);
}

} // namespace
