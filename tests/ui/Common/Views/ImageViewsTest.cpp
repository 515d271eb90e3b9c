/*
 * Checks the geometry of an icon-and-text label and of a row of images, and the rotation of a
 * disc's light. The layout tests set properties, force a layout pass and compare frames with
 * values worked out by hand from the view's size, the image's size and the gaps. Text widths
 * depend on the font, so they are measured at run time and fed into the formulas. The disc test
 * moves the virtual clock and reads the angle that is on screen at that moment.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLMultiImageView.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/LayerState.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cmath>
#include <numbers>

namespace {

class ImageViewsTest : public UiTest {};

std::shared_ptr<UIImage> square(double side) {
    return ImageFromColor(UIColor::redColor(), CGRectMake(0, 0, side, side));
}

// Measures with the label's own font in a box 22 points high and wide enough for short titles. The
// frames are compared with EXPECT_DOUBLE_EQ, which allows only 4 ULPs, so this must stay the same
// measurement as the view's own.
double textWidth(const VLImageLabel& label) {
    NSAttributedString text(label.titleLabel()->text(), {{NSFontAttributeName, label.titleLabel()->font()}});
    return text.boundingRectWithSize({999, 22}, NSStringDrawingUsesLineFragmentOrigin).size.width;
}

class CountingDelegate : public VLImageLabelDelegate {
public:
    void layoutSubviewsDidFinished() override { ++layouts; }
    int layouts = 0;
};

TEST_F(ImageViewsTest, anImageLabelPlacesItsIconAndTextByAlignment) {
    auto label = std::make_shared<VLImageLabel>(CGRectMake(0, 0, 200, 30));
    auto delegate = std::make_shared<CountingDelegate>();
    label->setDelegate(delegate);
    label->setImage(square(20));
    label->setTitle(std::string("Lyrano"));
    const double T = textWidth(*label);
    window->addSubview(label);

    struct Case {
        int32_t alignment;
        bool iconLeft;
        double iconX, textX, textWidth;
    };
    // 25 is the icon's 20 plus the gap of 5, and the sum is cut to whole points. With T = 43.6 the
    // pair is 68, so the centred icon starts at 66 and the text at 91.
    const double pair = std::trunc(T + 25);
    const Case cases[] = {
        {0, true, 0, 25, 175},                                 // the text gets the rest, at most W - g - 20
        {0, false, T + 10, 0, T + 5},                          // the icon 2 x gap after the text
        {1, true, (200 - pair) / 2, (200 - pair) / 2 + 25, T}, // the pair centred
        {1, false, (200 - pair) / 2 + T + 5, (200 - pair) / 2, T},
        {2, true, 200 - pair, 200 - pair + 25, T},
    };
    for (const Case& c : cases) {
        label->setAlignment(c.alignment);
        label->setImageOnLeft(c.iconLeft);
        label->layoutIfNeeded();
        // The trace number packs both inputs: 21 means alignment 2 with the icon on the left.
        SCOPED_TRACE(c.alignment * 10 + c.iconLeft);
        EXPECT_DOUBLE_EQ(label->imgView()->frame().origin.x, c.iconX);
        // The icon is centred in the height: (30 - 20) / 2 = 5.
        EXPECT_EQ(label->imgView()->frame().origin.y, 5);
        EXPECT_DOUBLE_EQ(label->titleLabel()->frame().origin.x, c.textX);
        EXPECT_DOUBLE_EQ(label->titleLabel()->frame().size.width, c.textWidth);
    }
    // One pass for each of the five cases at least; extra passes are allowed.
    EXPECT_GE(delegate->layouts, 5);

    // A text longer than the room is cut to W - gap - icon width.
    label->setAlignment(1);
    label->setImageOnLeft(true);
    label->setTitle(std::string(60, 'W'));
    label->layoutIfNeeded();
    EXPECT_EQ(label->titleLabel()->frame().size.width, 200 - 5 - 20);

    // With the icon hidden neither its width nor the gap is kept free, so the text takes the whole
    // bounds.
    label->setImageHide(true);
    label->layoutIfNeeded();
    EXPECT_EQ(label->titleLabel()->frame(), label->bounds());
}

TEST_F(ImageViewsTest, anImageLabelCentresAFiftyPointTextAndItsIcon) {
    // The Part's example, with a font that makes the text exactly as wide as the test needs.
    auto label = std::make_shared<VLImageLabel>(CGRectMake(0, 0, 200, 30));
    label->setImage(square(20));
    label->setAlignment(1);
    // Adds letters until the text is within 3 points of 50. The width is measured again after the
    // loop, so the checks below use the real width and do not need an exact hit.
    for (int n = 1; n < 40; ++n) {
        label->setTitle(std::string(n, 'i'));
        if (std::abs(textWidth(*label) - 50) < 3)
            break;
    }
    const double T = textWidth(*label);
    label->layoutIfNeeded();
    // For T = 50 the pair is 75, so the icon starts at (200 - 75) / 2 = 62.5 and the text at 87.5.
    const double x0 = (200 - std::trunc(T + 25)) / 2;
    EXPECT_DOUBLE_EQ(label->imgView()->frame().origin.x, x0);
    EXPECT_DOUBLE_EQ(label->titleLabel()->frame().origin.x, x0 + 25);
    if (T == 50) {
        EXPECT_EQ(x0, 62.5);
    }
}

TEST_F(ImageViewsTest, aMultiImageViewLaysOutEqualSquares) {
    auto row = std::make_shared<VLMultiImageView>(CGRectMake(0, 0, 100, 30));
    EXPECT_EQ(row->paddingLeft(), 0);
    row->setImageWithArray({square(20), square(20), square(20)});
    row->layoutIfNeeded();
    // Three squares of 20 with gaps of 4 take 68 of the 100 points, so the centred row starts at
    // 16 and moves on by 24. Aligned right, it starts at 100 - 68 = 32.
    const double xs[] = {16, 40, 64};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(row->imgViewArray()[i]->frame(), CGRectMake(xs[i], 5, 20, 20)) << i;
    EXPECT_EQ(row->paddingLeft(), 16);
    row->setAlignment(2);
    row->layoutIfNeeded();
    EXPECT_EQ(row->imgViewArray()[0]->frame().origin.x, 32);
    row->setAlignment(0);
    row->setImageWithArray({square(20), square(20)}, {10, 10});
    row->layoutIfNeeded();
    ASSERT_EQ(row->imgViewArray().size(), 2u);
    // Counting the subviews shows that the three earlier image views have left the row, not just
    // the array.
    EXPECT_EQ(row->subviews().size(), 2u);
    EXPECT_EQ(row->imgViewArray()[1]->frame(), CGRectMake(14, 10, 10, 10));
}

// Reads the presentation state, which follows the running animation. atan2 gives angles from -π to
// π, so anything past half a turn comes back negative.
double lightAngle(const VLCompactDiscView& disc) {
    CGAffineTransform t = disc.lightView()->layer()->presentationState().transform;
    return std::atan2(t.b, t.a);
}

TEST_F(ImageViewsTest, theTurningDiscsLightTurnsOnceInFifteenSeconds) {
    auto disc = std::make_shared<VLCompactDiscView>(CGRectMake(0, 0, 120, 120), 1);
    window->addSubview(disc);
    disc->startAnimating();
    ASSERT_TRUE(disc->lightView()->layer()->animationForKey("rotationAnimation"));
    advance(7.5);
    // Half a turn sits where π and -π meet, and rounding decides the sign, so only the size is
    // compared.
    EXPECT_NEAR(std::abs(lightAngle(*disc)), std::numbers::pi, 1e-3);
    advance(3.75);
    // 11.25 of 15 s is three quarters of a turn, 3π/2, which atan2 reports as -π/2. The sign also
    // fixes the direction of turning.
    EXPECT_NEAR(lightAngle(*disc), -std::numbers::pi / 2, 1e-3);
    disc->stopAnimating();
    EXPECT_NEAR(lightAngle(*disc), 0, 1e-9);

    auto still = std::make_shared<VLCompactDiscView>(CGRectMake(0, 0, 120, 120), 0);
    EXPECT_FALSE(still->lightView());
    // Style 0 has no light, so starting and stopping must cope with its absence and add no
    // animation.
    still->startAnimating();
    still->stopAnimating();
    EXPECT_TRUE(still->layer()->animationKeys().empty());
    ASSERT_TRUE(still->image());
    EXPECT_EQ(still->image()->leftCapWidth(), static_cast<int>(still->image()->size().width / 2));
}

} // namespace
