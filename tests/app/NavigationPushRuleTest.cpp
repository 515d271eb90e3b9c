/*
 * Checks which screens a VLBaseNavigationController keeps on its stack after a push. Tests name
 * screens by short labels: showStack builds the starting stack, a push adds another labelled
 * screen, the touch driver lets time pass, and labels turns the stack back into names to compare.
 * An older screen above the root has to go when the new one is of the same class or derives from
 * it, and it gets closeView if it has that method. The replacement takes effect after the push
 * call returns, so the tests wait before reading the final stack.
 */
#include "platform/ui/ControllerTest.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/IVLCloseView.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIGestureRecognizer.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Screens of three classes: A answers closeView, B does not, SubA derives from A.
class ScreenB : public UIViewController {};
class ScreenA : public UIViewController, public IVLCloseView {
public:
    void closeView() override { ++closed; }
    int closed = 0;
};
class SubA : public ScreenA {};

// Only the first character picks the class, so "A1" and "A2" are two instances of ScreenA, while
// "R" falls to the default and gives a plain UIViewController.
std::shared_ptr<UIViewController> makeScreen(const std::string& label) {
    switch (label[0]) {
    case 'A':
        return std::make_shared<ScreenA>();
    case 'S':
        return std::make_shared<SubA>();
    case 'B':
        return std::make_shared<ScreenB>();
    default:
        return std::make_shared<UIViewController>();
    }
}

struct PushCase {
    const char* name;
    std::vector<std::string> stack; // index 0 is the root
    std::vector<std::string> pushes;
    std::vector<std::string> expected;
    // A ScreenA label missing here is still checked, with zero as the expected count.
    std::map<std::string, int> closed; // closeView calls by label; others none
};

class NavigationPushRuleTest : public ControllerTest {
protected:
    std::map<std::string, std::shared_ptr<UIViewController>> screens;
    platform::TouchDriver touch;

    // The first use of a label creates its screen and later uses return the same instance. That is
    // how pushing "A1" onto a stack built with "A1" pushes the very same object.
    std::shared_ptr<UIViewController> screen(const std::string& label) {
        auto& slot = screens[label];
        if (!slot)
            slot = makeScreen(label);
        return slot;
    }
    // Matches by pointer and keeps the order of the stack. A controller that never came from
    // screen() adds no label, so it shows up as a list that is too short.
    std::vector<std::string> labels(const std::vector<std::shared_ptr<UIViewController>>& stack) {
        std::vector<std::string> out;
        for (const auto& c : stack)
            for (const auto& [label, s] : screens)
                if (s == c)
                    out.push_back(label);
        return out;
    }
    // Needs at least one label, as stack[0] becomes the root. The others go through the push rule
    // as well, so a start such as R, A1, A2 would already shrink to R, A2 here.
    std::shared_ptr<VLBaseNavigationController> showStack(const std::vector<std::string>& stack) {
        auto nav = std::make_shared<VLBaseNavigationController>(screen(stack[0]));
        window->setRootViewController(nav);
        for (size_t i = 1; i < stack.size(); ++i)
            nav->pushViewController(screen(stack[i]), false);
        touch.wait(0.5);
        return nav;
    }
};

// Each row is one run of the rule. With R, A1, B1 on the stack, pushing A2 removes A1 from the
// middle, closes it once and leaves R, B1, A2. An A0 at the root survives a push of A1, since the
// rule starts above the root.
TEST_F(NavigationPushRuleTest, keepsOneInstanceOfAScreenClassAboveTheRoot) {
    const PushCase cases[] = {
        {"same instance moves to the top", {"R", "A1", "B1"}, {"A1"}, {"R", "B1", "A1"}, {}},
        {"another instance replaces the older one",
         {"R", "B1", "A1"},
         {"A2"},
         {"R", "B1", "A2"},
         {{"A1", 1}}},
        {"older instance in the middle leaves", {"R", "A1", "B1"}, {"A2"}, {"R", "B1", "A2"}, {{"A1", 1}}},
        {"a screen without closeView is dropped silently", {"R", "B1"}, {"B2"}, {"R", "B2"}, {}},
        {"subclass over its base class drops the base", {"R", "A1"}, {"S1"}, {"R", "S1"}, {{"A1", 1}}},
        {"base class over a subclass keeps both", {"R", "S1"}, {"A1"}, {"R", "S1", "A1"}, {}},
        {"the root is never dropped", {"A0"}, {"A1"}, {"A0", "A1"}, {}},
        {"the root is never dropped, with more above",
         {"A0", "B1", "A1"},
         {"A2"},
         {"A0", "B1", "A2"},
         {{"A1", 1}}},
        {"two one-instance pushes in a row", {"R", "A1"}, {"A2", "A3"}, {"R", "A3"}, {{"A1", 1}, {"A2", 1}}},
        {"a new class is pushed plainly", {"R", "A1"}, {"B1"}, {"R", "A1", "B1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh screens for each case; otherwise "A1" would carry its closed count over from the
        // case before.
        screens.clear();
        auto nav = showStack(c.stack);
        for (const auto& label : c.pushes) {
            nav->pushViewController(screen(label), true);
            EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled()) << "after pushing " << label;
        }
        // The only wait comes after all pushes, so in the row with A2 and A3 the second push
        // arrives before the first has been shown, and both A1 and A2 must still be closed once.
        touch.wait(1.0);
        EXPECT_EQ(labels(nav->viewControllers()), c.expected);
        EXPECT_TRUE(nav->tmpArray().empty());
        EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled()) << "after the show";
        for (const auto& [label, s] : screens)
            if (auto a = std::dynamic_pointer_cast<ScreenA>(s)) {
                // The cast above also matches SubA, so "S1" is counted like the A screens.
                auto expected = c.closed.count(label) ? c.closed.at(label) : 0;
                EXPECT_EQ(a->closed, expected) << label;
            }
        // Asking for the last label again returns the cached instance, so this compares identity
        // and not just class.
        EXPECT_EQ(nav->topViewController(), screen(c.pushes.back()));
        window->setRootViewController(nullptr);
    }
}

TEST_F(NavigationPushRuleTest, backFromTheNewInstanceLeadsBelowTheOlderOnesPlace) {
    auto nav = showStack({"R", "B1", "A1"});
    nav->pushViewController(screen("A2"), true);
    touch.wait(1.0);
    nav->popViewControllerAnimated(true);
    touch.wait(1.0);
    EXPECT_EQ(labels(nav->viewControllers()), (std::vector<std::string>{"R", "B1"}));
    // Being on the stack is not enough: the view of B1 must be back in the window after the pop.
    EXPECT_EQ(nav->topViewController()->view()->window(), window.get());
}

TEST_F(NavigationPushRuleTest, olderInstanceLeavesOnlyOnceThePushHasBeenShown) {
    auto nav = showStack({"R", "A1"});
    nav->pushViewController(screen("A2"), true);
    // The new screen slides in over the older one, which is still below it.
    touch.wait(0.1);
    EXPECT_EQ(labels(nav->viewControllers()), (std::vector<std::string>{"R", "A1", "A2"}));
    // While the push is animating, tmpArray already holds the stack that will be installed once
    // the new screen has been shown.
    EXPECT_EQ(labels(nav->tmpArray()), (std::vector<std::string>{"R", "A2"}));
    touch.wait(1.0);
    EXPECT_EQ(labels(nav->viewControllers()), (std::vector<std::string>{"R", "A2"}));
}

TEST_F(NavigationPushRuleTest, aPushWithoutAnimationInstallsItsStackAfterReturning) {
    auto nav = showStack({"R", "A1"});
    nav->pushViewController(screen("A2"), false);
    // Even without animation the call returns with the new stack still waiting in tmpArray; it is
    // installed and tmpArray emptied as the loop runs.
    EXPECT_EQ(labels(nav->tmpArray()), (std::vector<std::string>{"R", "A2"}));
    touch.wait(0.1);
    EXPECT_EQ(labels(nav->viewControllers()), (std::vector<std::string>{"R", "A2"}));
    EXPECT_TRUE(nav->tmpArray().empty());
}

TEST_F(NavigationPushRuleTest, aPushThroughAScreensNavigationControllerFollowsTheRule) {
    auto nav = showStack({"R", "A1"});
    UINavigationController* navigation = screen("A1")->navigationController();
    ASSERT_EQ(navigation, nav.get());
    // The push goes through the base class pointer a screen gets from navigationController(), and
    // must still replace A1.
    navigation->pushViewController(screen("A2"), true);
    touch.wait(1.0);
    EXPECT_EQ(labels(nav->viewControllers()), (std::vector<std::string>{"R", "A2"}));
}

TEST_F(NavigationPushRuleTest, aMissingScreenPushesNothing) {
    auto nav = showStack({"R", "A1"});
    // A null controller must leave the stack as it was, with nothing dropped.
    nav->pushViewController(nullptr, true);
    touch.wait(0.5);
    EXPECT_EQ(labels(nav->viewControllers()), (std::vector<std::string>{"R", "A1"}));
}

} // namespace
