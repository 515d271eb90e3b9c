/*
 * Checks the container that slides the tab screen aside to uncover the side menu, on the shell
 * that ShellFixture builds. The menu is opened and closed by its button, by direct calls, by a tap
 * on the uncovered strip and by dragging, and each way is judged by position, slide duration and
 * posted notifications. The notifications are recorded in order with their time on the run loop's
 * clock. They pile up during a test, so one that looks at several gestures clears the record in
 * between.
 */
#include "ShellFixture.h"

#include "app/VLShellNotifications.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/LayerState.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace VLShellNotifications;

// On 320x568@2 the menu uncovers 320 × 47 / 64 = 235 points.
constexpr double kShowWidth = 235;

class SideViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        buildShell();
        // Registered after buildShell(), so the record starts with what the test itself does.
        for (const char* name : {kOpenLeftSide, kOpenRightSide, kCloseSide})
            NSNotificationCenter::defaultCenter().addObserver(this, name, [this](const NSNotification& note) {
                posted.push_back({note.name, platform::RunLoop::main().clock().now()});
            });
    }
    void TearDown() override {
        // The observer blocks capture this fixture, so they go before the shell is taken down;
        // nothing posted from then on can reach a fixture about to be destroyed.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        ShellFixture::TearDown();
    }
    // The layer's target position, which jumps to the end value as soon as a slide starts. Use
    // shownX() for what is on the screen during the slide.
    double x() const { return side->currentView()->frame().origin.x; }
    double shownX() const {
        auto state = side->currentView()->layer()->presentationState();
        // A layer's position is its centre, so half the width leads to the left edge: 395 - 320 /
        // 2 = 235 with the menu open.
        return state.position.x - state.bounds.size.width / 2;
    }
    // Returns 0 when no slide is running, so a positive value also proves that one has started.
    double slideDuration() const {
        auto animation = side->currentView()->layer()->animationForKey("position");
        return animation ? animation->duration() : 0;
    }
    // A slow drag of the finger at y 300 from x0 through peak to x1, in
    // steps of a few points; released at x1.
    void drag(double x0, double peak, double x1) {
        touch.down({x0, 300});
        auto glide = [&](double from, double to) {
            // Steps of about 5 points every 0.03 seconds make some 170 points per second, far
            // below a flick. From 50 to 150 that is 20 moves. With equal ends the minimum of 1
            // still sends a single move on the spot.
            int steps = std::max(1, static_cast<int>(std::abs(to - from) / 5));
            for (int i = 1; i <= steps; ++i) {
                touch.move({from + (to - from) * i / steps, 300});
                touch.wait(0.03);
            }
        };
        glide(x0, peak);
        glide(peak, x1);
        touch.up({x1, 300});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, time] : posted)
            out.push_back(name);
        return out;
    }

    std::vector<std::pair<std::string, double>> posted;
};

TEST_F(SideViewControllerTest, menuButtonOpensTheMenuAndAnnouncesItAtTheStart) {
    auto tab = std::dynamic_pointer_cast<BaseViewController>(main->getViewControllerWithIndex(0));
    ASSERT_TRUE(tab && tab->leftMenuNavBtn());
    frame();
    double start = platform::RunLoop::main().clock().now();
    touch.tap(*tab->leftMenuNavBtn());
    // Checked right after the tap, before any settling, so a notification posted only at the end
    // of the slide would be missing.
    ASSERT_EQ(names(), std::vector<std::string>{kOpenLeftSide});
    EXPECT_NEAR(posted[0].second, start, 0.2) << "posted when the slide starts";
    EXPECT_NEAR(slideDuration(), 0.35, 1e-9);
    // Partway through the slide the shown position still lags behind the target; the 0.4 seconds
    // below outlast the slide's 0.35.
    EXPECT_LT(shownX(), kShowWidth);
    settle(0.4);
    EXPECT_DOUBLE_EQ(shownX(), kShowWidth);
    EXPECT_TRUE(side->isOpened());
    EXPECT_EQ(left->view()->superview(), side->baseView());

    // Opening the open menu takes no time and announces it again.
    side->showLeftViewController(true);
    EXPECT_FALSE(side->currentView()->layer()->animationForKey("position"));
    EXPECT_DOUBLE_EQ(x(), kShowWidth);
    EXPECT_EQ(names(), (std::vector<std::string>{kOpenLeftSide, kOpenLeftSide}));
}

TEST_F(SideViewControllerTest, withoutAnimationTheNextFrameShowsTheMenuOpenOrClosed) {
    // The plain left screen's colour as bytes: 0.2 * 255 = 51 and 0.25 * 255 = 63.75, rounded to
    // 64.
    RGBA8 menu{51, 51, 64, 255};
    side->showLeftViewController(false);
    EXPECT_DOUBLE_EQ(shownX(), kShowWidth);
    // The point at x 100 lies within the 235 uncovered points, so it shows the menu when open and
    // the tab screen when closed.
    expectColor(at(100, 300), menu, 2);
    side->hideSideViewController(false);
    EXPECT_DOUBLE_EQ(shownX(), 0);
    EXPECT_NE(at(100, 300).b, menu.b);
    // The closing finishes after the caller: the menu leaves the tree, the names came in order.
    settle(0.1);
    EXPECT_FALSE(left->view()->superview());
    EXPECT_EQ(names(), (std::vector<std::string>{kOpenLeftSide, kCloseSide}));
}

TEST_F(SideViewControllerTest, aTapOnTheUncoveredTabScreenClosesTheMenu) {
    side->showLeftViewController(false);
    settle(0.1);
    EXPECT_EQ(side->coverButton()->superview(), side->currentView());
    frame();
    // At x 300 the finger is right of the menu's 235 points, on the button that covers the tab
    // screen while the menu is open.
    touch.tap({300, 300});
    EXPECT_EQ(names(), (std::vector<std::string>{kOpenLeftSide, kCloseSide}));
    EXPECT_NEAR(slideDuration(), 0.35, 1e-9);
    settle(0.5);
    EXPECT_DOUBLE_EQ(x(), 0);
    EXPECT_FALSE(side->isOpened());
    EXPECT_FALSE(side->coverButton()->superview());
    EXPECT_FALSE(left->view()->superview());
}

TEST_F(SideViewControllerTest, aReleasedDragFinishesInTheRemainingShareOfTheSlide) {
    drag(50, 150, 150);
    ASSERT_EQ(names(), std::vector<std::string>{kOpenLeftSide});
    // The finger moved 100 points, leaving 135 of 235 to go: 135 / 235 * 0.35 is about 0.201
    // seconds.
    EXPECT_NEAR(slideDuration(), (kShowWidth - 100) / kShowWidth * 0.35, 1e-9);
    settle(0.4);
    EXPECT_DOUBLE_EQ(shownX(), kShowWidth);
    EXPECT_TRUE(side->isOpened());
}

TEST_F(SideViewControllerTest, aDragDecidesByItsEndAndDirection) {
    struct Case {
        const char* name;
        double peak, to; // finger positions after starting at 50
        bool opened;
    };
    // The first two cases bracket the distance needed, 15 points being too few and 25 enough. The
    // third goes out to 130 points and back to 100, so it closes on its direction although the
    // distance would do.
    const Case cases[] = {
        {"released at 15 points closes", 65, 65, false},
        {"released at 25 points moving right opens", 75, 75, true},
        {"released at 100 points moving left closes", 180, 150, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        side->hideSideViewController(false);
        settle();
        // Closing the menu left open by the round before posts a notification of its own, which
        // must not count for the drag.
        posted.clear();
        drag(50, c.peak, c.to);
        settle();
        EXPECT_EQ(side->isOpened(), c.opened);
        EXPECT_DOUBLE_EQ(x(), c.opened ? kShowWidth : 0);
        EXPECT_EQ(names(), std::vector<std::string>{c.opened ? kOpenLeftSide : kCloseSide});
    }
}

TEST_F(SideViewControllerTest, leftwardSwipesFlicksAndStillTouchesDoNothing) {
    drag(200, 100, 100); // leftward on the closed container
    settle();
    EXPECT_DOUBLE_EQ(x(), 0);
    touch.pan({40, 300}, {160, 300}, 0.1, 4); // 1200 points per second
    settle();
    EXPECT_DOUBLE_EQ(x(), 0);
    touch.down({100, 300});
    touch.wait(0.2);
    touch.up({100, 300});
    settle();
    EXPECT_DOUBLE_EQ(x(), 0);
    // Looks back over all three gestures, so even a menu that opened and closed again in between
    // would show up.
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(side->isOpened());
}

TEST_F(SideViewControllerTest, aDragThatStartsOnASliderMovesTheSliderOnly) {
    auto slider = std::make_shared<UISlider>(CGRectMake(20, 280, 280, 40));
    slider->setValue(0);
    main->view()->addSubview(slider);
    frame();
    // The slider spans x 20 to 300 at the finger's height, and 32 is near its thumb at value 0.
    // Moving 168 points is more than half its width, so 0.3 leaves room for the thumb's size.
    drag(32, 200, 200);
    settle();
    EXPECT_GT(slider->value(), 0.3);
    EXPECT_DOUBLE_EQ(x(), 0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(SideViewControllerTest, theShadowShowsWhileOpenAndGoesWhenClosed) {
    auto closedPixel = [&] {
        side->showLeftViewController(false);
        settle(0.1);
        return at(kShowWidth - 3, 300);
    };
    // The left screen's own colour a little left of the tab screen's edge, with the shadow.
    RGBA8 shaded = closedPixel();
    RGBA8 plain{51, 51, 64, 255};
    // The plain colour adds up to 51 + 51 + 64 = 166, so the shaded pixel 3 points left of the
    // edge has to stay below 156.
    EXPECT_LT(shaded.r + shaded.g + shaded.b, plain.r + plain.g + plain.b - 10);
    EXPECT_NEAR(side->currentView()->layer()->shadowOpacity(), 0.8, 1e-9);
    EXPECT_NEAR(side->currentView()->layer()->shadowRadius(), 4, 1e-9);
    side->setShowBoundsShadow(false);
    side->hideSideViewController(false);
    settle();
    EXPECT_DOUBLE_EQ(side->currentView()->layer()->shadowOpacity(), 0);
    side->showLeftViewController(false);
    settle(0.1);
    expectColor(at(kShowWidth - 3, 300), plain, 2);
}

TEST_F(SideViewControllerTest, aDragEndingAtARestingPlaceAnnouncesItWhenReleased) {
    touch.down({40, 300});
    for (int i = 1; i <= 30; ++i) {
        touch.wait(0.03);
        // Ten points every 0.03 seconds are about 333 per second, still a drag. The 300 points
        // exceed the menu's 235, so the container has to stop while the finger goes on.
        touch.move({40 + i * 10.0, 300});
    }
    EXPECT_DOUBLE_EQ(x(), kShowWidth) << "held at the menu's width";
    EXPECT_TRUE(posted.empty()) << "nothing until the finger lifts";
    touch.up({340, 300});
    EXPECT_EQ(names(), std::vector<std::string>{kOpenLeftSide});
    EXPECT_TRUE(side->isOpened());
    // Dragged back to exactly 0 and released: closed at the end of the pan.
    posted.clear();
    // Starts on the strip of the tab screen that is still visible and goes 300 points left, more
    // than the 235 needed to reach 0.
    touch.down({300, 300});
    for (int i = 1; i <= 30; ++i) {
        touch.wait(0.03);
        touch.move({300 - i * 10.0, 300});
    }
    EXPECT_TRUE(posted.empty());
    touch.up({0, 300});
    EXPECT_EQ(names(), std::vector<std::string>{kCloseSide});
    EXPECT_FALSE(side->isOpened());
}

TEST_F(SideViewControllerTest, startTestCountsSidewaysMovementOnly) {
    // No movement at all: the pan may not begin.
    EXPECT_FALSE(side->gestureRecognizerShouldBegin(side->panGestureRecognizer().get()));
    // Another recogniser always may.
    UIPanGestureRecognizer other;
    EXPECT_TRUE(side->gestureRecognizerShouldBegin(&other));
}

} // namespace
