/*
 * Checks the event and state handling that UIControl and UIButton share: which events a touch
 * sends, which picture, title and colour a state selects, and where the content is laid out.
 * Buttons get plain filled images, so one pixel tells which state is drawn. EventLog turns the
 * events sent into one string, which lets a test compare kind, number and order at once. The last
 * test sends events directly, without touches, to check the target list itself.
 */
#include "UiTest.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <string>

namespace {

// Draws into an image context of its own at two pixels per point. The image has to be taken before
// the context is ended, and each begin needs its end, or later drawing would land in the wrong
// context.
std::shared_ptr<UIImage> filledImage(UIColor color, CGSize size = {40, 40}) {
    UIGraphicsBeginImageContextWithOptions(size, false, 2);
    auto* context = UIGraphicsGetCurrentContext();
    context->setFillColor(color);
    context->fillRect(CGRectMake(0, 0, size.width, size.height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Records the names of the events a control sends.
struct EventLog {
    // Adds one action per event, with the log itself as the target. The actions keep a pointer to
    // the log, so it must stay where it is for as long as the control can send.
    void watch(UIControl& control) {
        const std::pair<unsigned, const char*> names[] = {
            {UIControlEventTouchDown, "down"},
            {UIControlEventTouchUpInside, "up-inside"},
            {UIControlEventTouchUpOutside, "up-outside"},
            {UIControlEventTouchCancel, "cancel"},
            {UIControlEventValueChanged, "value"},
            {UIControlEventTouchDragExit, "exit"},
        };
        for (auto& [event, name] : names) {
            // The name is copied into a plain variable because a lambda cannot portably capture a
            // structured binding before C++20. Each action then owns its text after the loop has
            // ended.
            std::string n = name;
            control.addTarget(
                this, [this, n](UIControl&, UIEvent*) { text += n + " "; }, event);
        }
    }
    std::string text;
};

class ControlTest : public UiTest {
protected:
    // The button covers 100 to 140 both ways, so its middle, (120, 120), is blue at rest and red
    // while pressed.
    std::shared_ptr<UIButton> addButton() {
        auto button = std::make_shared<UIButton>(CGRectMake(100, 100, 40, 40));
        button->setBackgroundImage(filledImage(UIColor::blueColor()), UIControlStateNormal);
        button->setBackgroundImage(filledImage(UIColor::redColor()), UIControlStateHighlighted);
        window->addSubview(button);
        return button;
    }
};

TEST_F(ControlTest, buttonShowsPressedPictureAndFiresByWhereFingerLifts) {
    auto button = addButton();
    EventLog log;
    log.watch(*button);
    platform::TouchDriver driver(host);

    expectColor(at(120, 120), kBlue);
    driver.down({120, 120});
    EXPECT_TRUE(button->isHighlighted());
    expectColor(at(120, 120), kRed);
    driver.up({120, 120});
    EXPECT_FALSE(button->isHighlighted());
    expectColor(at(120, 120), kBlue);
    EXPECT_EQ(log.text, "down up-inside ");

    // Within the slop around the bounds still counts as inside; far away does not.
    struct Case {
        CGPoint lift;
        const char* expected;
    };
    // The right edge is at x 140. Lifting at 190, 50 points outside, still counts as inside and
    // sends no exit; 300 is 160 points outside, so the drag leaves the control first.
    const Case cases[] = {
        {{190, 120}, "down up-inside "},
        {{300, 120}, "down exit up-outside "},
    };
    for (auto& c : cases) {
        log.text.clear();
        driver.down({120, 120});
        driver.move(c.lift);
        driver.up(c.lift);
        EXPECT_EQ(log.text, c.expected) << c.lift.x;
    }
}

TEST_F(ControlTest, disabledControlIgnoresTouchesAndFades) {
    auto button = addButton();
    button->setImage(filledImage(UIColor::greenColor(), {20, 20}), UIControlStateNormal);
    EventLog log;
    log.watch(*button);
    button->setEnabled(false);
    platform::TouchDriver driver(host);
    driver.tap({120, 120});
    EXPECT_EQ(log.text, "");
    EXPECT_FALSE(button->isHighlighted());
    // The faded blue background blends with the white window.
    RGBA8 faded = at(102, 102);
    // (102, 102) lies outside the centred 20-point image, on the background alone. Red comes only
    // from the white window: at half opacity it would be about 128. Blue stays 255 because both
    // colours have it in full.
    EXPECT_GT(faded.r, 100);
    EXPECT_EQ(faded.b, 255);
    button->setEnabled(true);
    driver.tap({120, 120});
    EXPECT_EQ(log.text, "down up-inside ");
}

TEST_F(ControlTest, stateLookupFallsBackToNormal) {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTitle("Play", UIControlStateNormal);
    button->setTitle("Pause", UIControlStateSelected);
    button->setTitleColor(UIColor::redColor(), UIControlStateDisabled);
    struct Case {
        bool selected, highlighted, enabled;
        const char* title;
    };
    // Only Normal and Selected have titles. Highlighted alone falls back to "Play", but selected
    // and highlighted together gives "Pause", so the selected title is preferred to the normal
    // one. The disabled row must stay last, as the colour check after the loop relies on that
    // state.
    const Case cases[] = {
        {false, false, true, "Play"}, {false, true, true, "Play"},   {true, false, true, "Pause"},
        {true, true, true, "Pause"},  {false, false, false, "Play"},
    };
    for (auto& c : cases) {
        button->setSelected(c.selected);
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->titleLabel()->text(), c.title);
    }
    EXPECT_DOUBLE_EQ(button->titleLabel()->textColor().red(), 1);
    button->setEnabled(true);
    // A system button without a colour of its own takes the tint.
    EXPECT_DOUBLE_EQ(button->titleLabel()->textColor().blue(), 1);
}

TEST_F(ControlTest, titleAndImageFollowAlignmentAndInsets) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 100, 40));
    button->setImage(filledImage(UIColor::greenColor(), {20, 20}), UIControlStateNormal);
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, 10, 0, 10));
    struct Case {
        UIControlContentHorizontalAlignment alignment;
        double imageX;
    };
    // The insets leave x 10 to 90 for a 20-point image: left puts it at 10, centre at 10 + (80 -
    // 20) / 2 = 40, right at 90 - 20 = 70. Its y is (40 - 20) / 2 = 10 throughout.
    const Case cases[] = {
        {UIControlContentHorizontalAlignment::Left, 10},
        {UIControlContentHorizontalAlignment::Center, 40},
        {UIControlContentHorizontalAlignment::Right, 70},
    };
    for (auto& c : cases) {
        button->setContentHorizontalAlignment(c.alignment);
        button->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, c.imageX);
        EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, 10);
    }
    // Opposite insets shift the image without resizing it. The loop left the alignment at right,
    // so 70 becomes 75.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, 5, 0, -5));
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, 75);
    // The fitting width is the image's 20 plus 10 on each side; the shift above cancels out, and
    // the zero size passed in sets no limit.
    CGSize fit = button->sizeThatFits(CGSizeZero);
    EXPECT_DOUBLE_EQ(fit.width, 40);
    EXPECT_DOUBLE_EQ(fit.height, 20);
}

TEST_F(ControlTest, removedTargetIsNotCalledAndActionMayRemoveItself) {
    auto control = std::make_shared<UIControl>(CGRectMake(0, 0, 10, 10));
    int first = 0, second = 0;
    int key = 0;
    // The address of key only identifies the target, so that the action can remove itself while
    // the send is still running. The second action must be reached all the same.
    control->addTarget(
        &key,
        [&](UIControl& c, UIEvent*) {
            first++;
            c.removeTarget(&key, UIControlEventAllEvents);
        },
        UIControlEventValueChanged);
    control->addTarget(
        &second, [&](UIControl&, UIEvent*) { second++; }, UIControlEventValueChanged);
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    // The second action is registered for one of the two events sent and so runs once here, twice
    // in total. The first is gone and stays at 1.
    control->sendActionsForControlEvents(UIControlEventValueChanged | UIControlEventTouchDown);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(control->allControlEvents(), unsigned(UIControlEventValueChanged));
}

} // namespace
