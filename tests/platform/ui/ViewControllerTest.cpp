/*
 * Checks that view controllers load their views lazily and get their load, appearance and parent
 * calls in a fixed order as they become root, are pushed, popped, presented, dismissed or swapped
 * as children. Screens append entries such as "A:willAppear" to the fixture's log, which tests
 * compare with expected lists alongside the controller tree, the view tree and sampled pixels.
 * Animated operations are checked twice: once when the call returns, and again after the clock has
 * been advanced past the animation. Set-up logs calls too, so where it would get in the way a test
 * clears the log just before the step it examines.
 */
#include "ControllerTest.h"

#include "platform/graphics/GraphicsLog.h"

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include <map>

namespace {

using Calls = std::vector<std::string>;

TEST_F(ControllerTest, viewLoadsOnFirstAccessOnce) {
    auto a = screen("A");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log.empty());
    auto view = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    // This second access must return the same view without loading again; the single "A:load" in
    // the next check covers both accesses.
    EXPECT_EQ(a->view(), view);
    EXPECT_EQ(log, Calls{"A:load"});
    // The screen stands between its view and the view's superview.
    window->addSubview(view);
    EXPECT_EQ(view->nextResponder(), a.get());
    EXPECT_EQ(a->nextResponder(), window.get());
}

TEST_F(ControllerTest, rootScreenAppearsWithTheWindowAndLeavesWhenReplaced) {
    auto a = screen("A");
    auto b = screen("B");
    window->setRootViewController(a);
    window->setRootViewController(b);
    // B's view loads before A is told to disappear, and A has fully gone before B starts to
    // appear, because the swap is not animated. The extra parentheses keep the preprocessor from
    // splitting the braced list at its commas into several macro arguments.
    EXPECT_EQ(appearanceCalls(), (Calls{"A:load", "A:willAppear", "A:didAppear", "B:load", "A:willDisappear",
                                        "A:didDisappear", "B:willAppear", "B:didAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), window);
}

// One navigation operation from a stack set up without animation, and the
// life-cycle calls it makes, with the stack it leaves.
struct StackCase {
    const char* name;
    // Screen names from bottom to top. The first becomes the navigation's root, so the list must
    // not be empty; the rest are pushed in order.
    std::vector<std::string> before;
    // The map is passed as non-const because the operations look screens up with operator[]. All
    // three screens exist in every case, so a lookup by "A", "B" or "C" finds a real one.
    std::function<void(UINavigationController&, std::map<std::string, std::shared_ptr<LoggingScreen>>&)>
        operation;
    // Calls logged by the time the operation returns, before the clock has moved.
    Calls callsWhileSliding;
    // Calls logged from then until the slide has ended; the log is cleared in between, so these do
    // not repeat the earlier ones.
    Calls callsAfter;
    std::vector<std::string> after;
};

TEST_F(ControllerTest, navigationOperationsCallTheLifeCycleInOrder) {
    using Screens = std::map<std::string, std::shared_ptr<LoggingScreen>>;
    // Only the outgoing top and the incoming top get appearance calls. In "pop to", the stack A,
    // B, C drops to A: C disappears and A appears, while B, which was already covered, leaves
    // without a call. A load entry is expected only for a screen that was never on the stack
    // before, as its view has not been needed yet.
    const StackCase cases[] = {
        {"push",
         {"A"},
         [](UINavigationController& nav, Screens& s) { nav.pushViewController(s["B"], true); },
         {"B:load", "A:willDisappear", "B:willAppear"},
         {"A:didDisappear", "B:didAppear"},
         {"A", "B"}},
        {"pop",
         {"A", "B"},
         [](UINavigationController& nav, Screens&) { nav.popViewControllerAnimated(true); },
         {"B:willDisappear", "A:willAppear"},
         {"B:didDisappear", "A:didAppear"},
         {"A"}},
        {"pop to",
         {"A", "B", "C"},
         [](UINavigationController& nav, Screens& s) { nav.popToViewController(s["A"], true); },
         {"C:willDisappear", "A:willAppear"},
         {"C:didDisappear", "A:didAppear"},
         {"A"}},
        {"pop to root",
         {"A", "B", "C"},
         [](UINavigationController& nav, Screens&) { nav.popToRootViewControllerAnimated(true); },
         {"C:willDisappear", "A:willAppear"},
         {"C:didDisappear", "A:didAppear"},
         {"A"}},
        {"new stack with a new top",
         {"A", "B"},
         [](UINavigationController& nav, Screens& s) {
             // A stays at the bottom and C replaces B, so the slide runs from B to C and A hears
             // nothing.
             nav.setViewControllers({s["A"], s["C"]}, true);
         },
         {"C:load", "B:willDisappear", "C:willAppear"},
         {"B:didDisappear", "C:didAppear"},
         {"A", "C"}},
        {"new stack back to an older screen",
         {"A", "B", "C"},
         [](UINavigationController& nav, Screens& s) { nav.setViewControllers({s["B"]}, true); },
         {"C:willDisappear", "B:willAppear"},
         {"C:didDisappear", "B:didAppear"},
         {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh screens for each case, since a view loaded by an earlier case would not log its
        // load again.
        Screens screens;
        for (const char* name : {"A", "B", "C"})
            screens[name] = screen(name);
        auto nav = std::make_shared<UINavigationController>(screens[c.before[0]]);
        window->setRootViewController(nav);
        for (size_t i = 1; i < c.before.size(); ++i)
            nav->pushViewController(screens[c.before[i]], false);
        // Drops the calls made by the set-up, and by the removal of the previous case's navigation
        // from the window.
        log.clear();
        c.operation(*nav, screens);
        EXPECT_EQ(appearanceCalls(), c.callsWhileSliding);
        log.clear();
        // The extra 0.05 s carries the clock clearly past the end of the slide, so the
        // didDisappear and didAppear calls have been made.
        advance(UINavigationController::kPushDuration + 0.05);
        EXPECT_EQ(appearanceCalls(), c.callsAfter);
        std::vector<std::string> names;
        // Turns the stack back into names. The outer loop walks the stack, so the names come out
        // from bottom to top and not in the map's alphabetical order.
        for (const auto& controller : nav->viewControllers())
            for (const auto& [name, s] : screens)
                if (s == controller)
                    names.push_back(name);
        EXPECT_EQ(names, c.after);
        // Only the top screen's view is in the navigation's view, filling it.
        for (const auto& [name, s] : screens) {
            bool top = s == nav->topViewController();
            // isViewLoaded must be tested first: view() would load the view of a screen that was
            // never shown. In the "push" case C stays unloaded, so the left side is false and
            // matches its not being the top.
            EXPECT_EQ(s->isViewLoaded() && s->view()->isDescendantOfView(nav->view().get()), top) << name;
            // A screen has the navigation as its parent exactly while it is on the stack. After
            // "pop to" this holds for A and no longer for B and C, although B was never the
            // outgoing top.
            EXPECT_EQ(s->parentViewController() == nav, std::count(c.after.begin(), c.after.end(), name) == 1)
                << name;
        }
        // Takes this case's navigation off the window so that the next case starts with an empty
        // one.
        window->setRootViewController(nullptr);
    }
}

TEST_F(ControllerTest, pushSlidesTheNewScreenInOnTheClock) {
    auto a = screen("A", UIColor::redColor());
    auto b = screen("B", UIColor::blueColor());
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, true);
    advance(0.05);
    expectColor(at(300, 400), kRed); // the new screen still comes from the right edge
    // Together with the first step the clock has now moved kPushDuration + 0.05, so the slide is
    // over and blue reaches both the left and the right sample point.
    advance(UINavigationController::kPushDuration);
    expectColor(at(10, 400), kBlue);
    expectColor(at(300, 400), kBlue);
    EXPECT_EQ(b->navigationController(), nav.get());
}

TEST_F(ControllerTest, navigationStackEdgeCases) {
    auto a = screen("A");
    auto b = screen("B");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    // The root can't be popped: with one screen left, a single pop returns null and a pop to root
    // returns an empty list.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(true).empty());
    // Cleared before the call so that the message found afterwards can only come from it.
    platform::GraphicsLog::clear();
    EXPECT_TRUE(nav->popToViewController(b, true).empty());
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("not on the stack"), std::string::npos);
    nav->pushViewController(b, false);
    platform::GraphicsLog::clear();
    // B is already on top, so this second push must be refused with a log line; the size check
    // below shows that the stack did not grow.
    nav->pushViewController(b, false);
    EXPECT_FALSE(platform::GraphicsLog::lastMessage().empty());
    nav->setViewControllers({}, false);
    // Still A and B: neither the duplicate push nor the empty list changed the stack.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->popViewControllerAnimated(false), b);
    // Without animation the popped screen loses its parent before the call returns, so no time has
    // to pass here.
    EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(ControllerTest, pushDuringAPushFinishesTheFirstWithALogLine) {
    auto a = screen("A");
    auto b = screen("B");
    auto c = screen("C");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    log.clear();
    platform::GraphicsLog::clear();
    nav->pushViewController(b, true);
    // Stops the clock partway through the first slide, so the next push arrives while B is still
    // moving.
    advance(0.1);
    nav->pushViewController(c, true);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("during a transition"), std::string::npos);
    advance(1);
    // The second push completes the first one: A:didDisappear and B:didAppear come before C:load,
    // so every will call has its did call before the next transition begins.
    EXPECT_EQ(appearanceCalls(),
              (Calls{"B:load", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear", "C:load",
                     "B:willDisappear", "C:willAppear", "B:didDisappear", "C:didAppear"}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{a, b, c}));
    // B ended its slide early and was then covered by C, so its view must have been taken out of
    // the navigation's view.
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(c->view()->frame(), c->view()->superview()->bounds());
    // Popping back shows B where it belongs, not where the cut-short slide left it.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(b->view()->frame(), b->view()->superview()->bounds());
}

TEST_F(ControllerTest, navigationBarShowsTheTopItemAndItsBackButtonPops) {
    auto a = screen("A");
    auto b = screen("B");
    a->setTitle("歌曲");
    b->setTitle("Details");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    auto bar = nav->navigationBar();
    frame();
    auto* title = dynamic_cast<UILabel*>(bar->titleView().get());
    // The cast gives null if the title view is not a label. ASSERT leaves the test at that point,
    // so the next line never dereferences null.
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Details");
    auto* back = dynamic_cast<UIButton*>(bar->leftView().get());
    ASSERT_TRUE(back);
    // The back button carries the title of the screen below, here A's. Searching for it, instead
    // of comparing, allows for other text around it.
    EXPECT_NE(back->currentTitle().find("歌曲"), std::string::npos);
    // A title set later shows at once.
    b->setTitle("More");
    EXPECT_EQ(dynamic_cast<UILabel*>(bar->titleView().get())->text(), "More");

    platform::TouchDriver touch(host);
    frame();
    touch.tap(*bar->leftView());
    // Lets the animated pop started by the tap run to its end before the stack and the bar are
    // checked.
    touch.wait(1);
    EXPECT_EQ(nav->topViewController(), a);
    // The bar keeps one item for each screen on the stack, so one is left for A. As A is now the
    // root, there is no back button either.
    EXPECT_EQ(bar->items().size(), 1u);
    EXPECT_EQ(bar->leftView(), nullptr);
}

TEST_F(ControllerTest, barButtonItemsSendTheirActionsAndCustomViewsShowAsGiven) {
    auto a = screen("A");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    int taps = 0;
    auto right = std::make_shared<UIBarButtonItem>("Save", UIBarButtonItemStyle::Done,
                                                   [&](UIBarButtonItem&) { ++taps; });
    // A custom view takes the place of a drawn button: the bar's left view must be this very
    // object, and its green shows on screen.
    auto custom = coloredView(CGRectMake(0, 0, 30, 30), UIColor::greenColor());
    a->navigationItem()->setRightBarButtonItem(right);
    a->navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(custom));
    frame();
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->leftView(), custom);
    // The 15 is half the custom view's width of 30, so the sample lies well inside it and away
    // from its edges.
    expectColor(at(8 + 15, 20 + 22), kGreen);
    platform::TouchDriver touch(host);
    touch.tap(*bar->rightView());
    EXPECT_EQ(taps, 1);
    right->setEnabled(false);
    // Calls the action directly instead of tapping, which shows that the item itself checks
    // whether it is enabled; the count stays at 1.
    right->sendAction();
    EXPECT_EQ(taps, 1);
}

TEST_F(ControllerTest, barTintBackgroundPictureAndAClassWideDrawingHook) {
    auto nav = std::make_shared<UINavigationController>(screen("A", UIColor::whiteColor()));
    window->setRootViewController(nav);
    nav->navigationBar()->setBarTintColor(UIColor::redColor());
    expectColor(at(5, 30), kRed);
    // An empty hook replaces the bar's own drawing, so the red tint vanishes and white is seen in
    // its place. The hook belongs to the class and not to this bar, so it affects every
    // UINavigationBar in the process.
    UINavigationBar::setDrawRectOverride([](UINavigationBar&, CGRect) {});
    nav->navigationBar()->setNeedsDisplay();
    expectColor(at(5, 30), kWhite);
    // The hook must be removed again, or bars in tests that run later would draw nothing.
    UINavigationBar::setDrawRectOverride(nullptr);
}

TEST_F(ControllerTest, hidingTheBarSlidesItAwayAndGivesTheScreenItsPlace) {
    auto a = screen("A");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    // With the bar showing, the screen's content starts 64 points below the window's top.
    // Converting to window coordinates takes in the offsets of all the views in between.
    EXPECT_EQ(a->view()->convertRectToView(a->view()->bounds(), window.get()).origin.y, 64);
    nav->setNavigationBarHidden(true, true);
    // The bar has to stay visible while it slides away; it is marked hidden only when the
    // animation has ended.
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    advance(UINavigationController::kHideShowBarDuration + 0.05);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    CGRect shown = a->view()->convertRectToView(a->view()->bounds(), window.get());
    EXPECT_EQ(shown.origin.y, 0);
    EXPECT_EQ(shown.size.height, window->bounds().size.height);
}

// Records the delegate calls in order and marks with a question mark any call that names a
// controller other than the expected one, so a wrong controller shows up in the same comparison as
// a wrong order.
class RecordingNavigationDelegate : public UINavigationControllerDelegate {
public:
    void willShowViewController(UINavigationController&, UIViewController& c, bool) override {
        calls.push_back(&c == shown ? "will" : "will?");
    }
    void didShowViewController(UINavigationController&, UIViewController& c, bool) override {
        calls.push_back(&c == shown ? "did" : "did?");
    }
    // Not owned; the test sets it before the push and keeps the screen alive. While it is null
    // every call is recorded as unexpected.
    UIViewController* shown = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ControllerTest, delegateHearsWillAndDidShowAroundTheSlide) {
    auto a = screen("A");
    auto b = screen("B");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    delegate->shown = b.get();
    // Set after A became the root screen, so the recorded calls belong to the push alone.
    nav->setDelegate(delegate);
    nav->pushViewController(b, true);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will"}));
    advance(1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will", "did"}));
}

TEST_F(ControllerTest, panFromTheLeftEdgePopsAndOnlyFromTheEdge) {
    auto a = screen("A");
    auto b = screen("B");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    frame();
    platform::TouchDriver touch(host);
    // Starts 100 points from the left, too far from the edge to begin the pop. The wait gives a
    // pop started by mistake time to finish, so the check would notice it.
    touch.pan({100, 300}, {300, 300});
    touch.wait(1);
    EXPECT_EQ(nav->topViewController(), b);
    nav->interactivePopGestureRecognizer()->setEnabled(false);
    // The same stroke from the edge does nothing while the recognizer is disabled, and pops once
    // it is enabled again. That shows the recognizer is what drives the pop.
    touch.pan({5, 300}, {300, 300});
    touch.wait(1);
    EXPECT_EQ(nav->topViewController(), b);
    nav->interactivePopGestureRecognizer()->setEnabled(true);
    touch.pan({5, 300}, {300, 300});
    touch.wait(1);
    EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(ControllerTest, presentAndDismissCallTheLifeCycleInOrder) {
    auto a = screen("A");
    auto d = screen("D", UIColor::blueColor());
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    log.clear();
    bool presented = false;
    a->presentViewController(d, true, [&] { presented = true; });
    EXPECT_TRUE(d->isBeingPresented());
    EXPECT_EQ(appearanceCalls(), (Calls{"D:load", "A:willDisappear", "D:willAppear"}));
    advance(UIViewController::kPresentDuration + 0.05);
    EXPECT_TRUE(presented);
    EXPECT_FALSE(d->isBeingPresented());
    // The log was not cleared after the previous check, so this list repeats the first three calls
    // and adds the two made at the end of the animation.
    EXPECT_EQ(appearanceCalls(),
              (Calls{"D:load", "A:willDisappear", "D:willAppear", "A:didDisappear", "D:didAppear"}));
    // A screen inside the navigation presents through it.
    EXPECT_EQ(nav->presentedViewController(), d);
    EXPECT_EQ(d->presentingViewController(), nav);
    // Once D covers the window, the presenter's whole view leaves it; dismissing puts it back, as
    // checked further down.
    EXPECT_EQ(nav->view()->superview(), nullptr);
    expectColor(at(100, 300), kBlue);

    log.clear();
    // D presents nothing itself, so the request makes D go away, although it was A on whose behalf
    // D was presented.
    d->dismissViewControllerAnimated(true);
    EXPECT_TRUE(d->isBeingDismissed());
    advance(UIViewController::kPresentDuration + 0.05);
    EXPECT_EQ(appearanceCalls(), (Calls{"D:willDisappear", "A:willAppear", "D:didDisappear", "A:didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(d->presentingViewController(), nullptr);
    EXPECT_EQ(nav->view()->superview(), window);
    EXPECT_EQ(d->view()->superview(), nullptr);
    expectColor(at(100, 300), kRed);
}

TEST_F(ControllerTest, presentingFromAScreenThatAlreadyPresentsIsRefused) {
    auto a = screen("A");
    auto d = screen("D");
    auto e = screen("E");
    window->setRootViewController(a);
    a->presentViewController(d, false);
    platform::GraphicsLog::clear();
    a->presentViewController(e, false);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("refused"), std::string::npos);
    EXPECT_EQ(a->presentedViewController(), d);
    // The refusal comes before E's view is asked for, so a rejected presentation leaves E
    // untouched.
    EXPECT_FALSE(e->isViewLoaded());
    // The presented screen itself may present.
    d->presentViewController(e, false);
    EXPECT_EQ(d->presentedViewController(), e);
}

TEST_F(ControllerTest, dismissFromThePresenterRemovesTheWholeChain) {
    auto a = screen("A");
    auto d = screen("D");
    auto e = screen("E");
    window->setRootViewController(a);
    a->presentViewController(d, false);
    d->presentViewController(e, false);
    log.clear();
    bool done = false;
    a->dismissViewControllerAnimated(true, [&] { done = true; });
    advance(1);
    EXPECT_TRUE(done);
    // Only the two ends of the chain are told: E was visible and leaves, A becomes visible. D lay
    // covered between them and is removed without an appearance call.
    EXPECT_EQ(appearanceCalls(), (Calls{"E:willDisappear", "A:willAppear", "E:didDisappear", "A:didAppear"}));
    // The covered D must be cleaned up as fully as E: no superview, and no presentation links in
    // either direction.
    for (const auto& s : {d, e}) {
        EXPECT_EQ(s->view()->superview(), nullptr);
        EXPECT_EQ(s->presentingViewController(), nullptr);
        EXPECT_EQ(s->presentedViewController(), nullptr);
    }
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<UIView>>{a->view()}));
}

TEST_F(ControllerTest, dismissWithNothingPresentedLogsAndChangesNothing) {
    auto a = screen("A");
    window->setRootViewController(a);
    log.clear();
    platform::GraphicsLog::clear();
    bool called = false;
    a->dismissViewControllerAnimated(true, [&] { called = true; });
    advance(1);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("nothing is presented"), std::string::npos);
    // A dismissal with nothing to dismiss also drops its completion block, so callers can't rely
    // on the block to continue their work.
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->view()->superview(), window);
}

TEST_F(ControllerTest, childTransitionSwapsViewsWithAppearanceCalls) {
    auto parent = screen("P");
    auto x = screen("X");
    auto y = screen("Y");
    parent->addChildViewController(x);
    // The parent's view loads before the child's, because C++17 evaluates the object expression
    // before the arguments. The expected log relies on this with P:load ahead of X:load.
    parent->view()->addSubview(x->view());
    x->didMoveToParentViewController(parent.get());
    // Y becomes a child without its view being added, so it gets no load or appearance calls when
    // the parent appears. The test makes no didMove call for it, and the log has none.
    parent->addChildViewController(y);
    window->setRootViewController(parent);
    // Compares the full log and not just the appearance calls, because the willMove and didMove
    // entries matter here. The parent hears each appearance call before its child does.
    EXPECT_EQ(log, (Calls{"X:willMove", "P:load", "X:load", "X:didMove", "Y:willMove", "P:willAppear",
                          "X:willAppear", "P:didAppear", "X:didAppear"}));
    log.clear();
    bool finished = false;
    parent->transitionFromViewController(x, y, 0.3, UIViewAnimationOptionTransitionCrossDissolve, nullptr,
                                         [&](bool f) { finished = f; });
    EXPECT_EQ(appearanceCalls(), (Calls{"Y:load", "X:willDisappear", "Y:willAppear"}));
    advance(0.35);
    EXPECT_TRUE(finished);
    EXPECT_EQ(appearanceCalls(),
              (Calls{"Y:load", "X:willDisappear", "Y:willAppear", "X:didDisappear", "Y:didAppear"}));
    EXPECT_EQ(x->view()->superview(), nullptr);
    EXPECT_EQ(y->view()->superview(), parent->view());
    // The dissolve must not leave X faded, or its view would be invisible when used again.
    EXPECT_EQ(x->view()->alpha(), 1);
    log.clear();
    // Leaving takes two steps: this call, made by the container, logs willLeave, and the removal
    // below logs didLeave.
    x->willMoveToParentViewController(nullptr);
    x->removeFromParentViewController();
    EXPECT_EQ(log, (Calls{"X:willLeave", "X:didLeave"}));
    EXPECT_EQ(parent->childViewControllers(), (std::vector<std::shared_ptr<UIViewController>>{y}));
}

TEST_F(ControllerTest, memoryWarningReachesOnlyLoadedScreens) {
    auto loaded = screen("L");
    auto unloaded = screen("U");
    // Accessing the view is enough to load it; the screen need not be in a window to receive the
    // warning.
    loaded->view();
    log.clear();
    UIViewController::sendMemoryWarningToLoadedControllers();
    EXPECT_EQ(log, Calls{"L:memoryWarning"});
}

} // namespace
