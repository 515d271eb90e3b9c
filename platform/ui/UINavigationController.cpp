/*
 * Keeps a stack of child screens, mirrors it in the navigation bar and shows the top screen's view
 * in a clipped container. Pushes, pops and stack replacements adopt the pending root, finish a
 * running transition, edit m_stack and hand the old and new top to showTransition(). The stack is
 * therefore already the new one while the slide runs, and the parent links of the screens in the
 * slide are settled when it ends. Before the view is loaded, only the stack, the parent links and
 * the bar items change, and loadView() later shows the result.
 */
#include "platform/ui/UINavigationController.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/ViewTransition.h"

#include <algorithm>

using platform::ViewTransition;

namespace {

constexpr double kStatusBarHeight = 20;
// The limit is inclusive: a touch at x = 20 is taken, one at 20.5 is not.
constexpr double kEdgeWidth = 20;

// A pan that only takes touches starting at the left edge of its view, so
// that it never competes with the screen's own pans and scrolls.
class EdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    using UIPanGestureRecognizer::UIPanGestureRecognizer;

    // One touch beyond the strip fails the whole gesture before the base class sees any of them,
    // so a pan cannot begin with a mix of edge and inner touches.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override {
        auto view = this->view();
        for (const auto& touch : touches)
            if (!view || touch->locationInView(view.get()).x > kEdgeWidth) {
                setState(UIGestureRecognizerState::Failed);
                return;
            }
        UIPanGestureRecognizer::touchesBegan(touches, event);
    }
};

bool contains(const std::vector<std::shared_ptr<UIViewController>>& list,
              const UIViewController* controller) {
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == controller; });
}

} // namespace

// While the constructor runs no shared_ptr owns the object and weak_from_this() is empty, so the
// root is only kept here and becomes a child in adoptRoot().
UINavigationController::UINavigationController(std::shared_ptr<UIViewController> rootViewController)
    : m_pendingRoot(std::move(rootViewController)) {}

// Makes the pending root the first entry of the stack, at most once. Methods that read or change
// the stack call it first, so callers never see an empty stack while a usable root is waiting.
void UINavigationController::adoptRoot() {
    if (!m_pendingRoot)
        return;
    // Cleared before the root is added, so that a call coming back into topViewController()
    // meanwhile finds nothing pending and cannot add it twice.
    auto root = std::move(m_pendingRoot);
    m_pendingRoot = nullptr;
    // A root that already has a parent, or that comes after the stack was filled, is dropped.
    if (!m_stack.empty() || root->parentViewController())
        return;
    addChildViewController(root);
    m_stack.push_back(root);
    root->didMoveToParentViewController(this);
    updateBarItems();
}

void UINavigationController::loadView() {
    auto view = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->setBackgroundColor(UIColor::whiteColor());
    setView(view);
    m_container = std::make_shared<UIView>(contentFrame());
    m_container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_container->setClipsToBounds(true);
    view->addSubview(m_container);
    m_bar->setFrame(barFrame(m_barHidden));
    m_bar->setHidden(m_barHidden);
    // A cross-cast between two base classes, which needs the dynamic form. The bar keeps the
    // delegate weakly, so bar and controller do not keep each other alive.
    m_bar->setDelegate(std::dynamic_pointer_cast<UINavigationBarDelegate>(self()));
    // Added after the container, so the bar lies above the screens.
    view->addSubview(m_bar);
    view->addGestureRecognizer(interactivePopGestureRecognizer());
    adoptRoot();
    // Pushes made before loading touched only the stack, so just the top view goes in;
    // showTransition() inserts the view of a lower screen when it comes to the top.
    if (auto top = topViewController()) {
        auto topView = top->view();
        topView->setFrame(m_container->bounds());
        topView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        m_container->addSubview(topView);
    }
    updateBarItems();
}

// A hidden bar sits at y = -44, just above the view's upper edge, and a shown one at y = 20. Until
// the view is loaded the screen's width stands in for its own.
CGRect UINavigationController::barFrame(bool hidden) const {
    double width = isViewLoaded() ? const_cast<UINavigationController*>(this)->view()->bounds().size.width
                                  : UIScreen::mainScreen().bounds().size.width;
    double top = hidden ? -UINavigationBar::kHeight : kStatusBarHeight;
    return CGRectMake(0, top, width, UINavigationBar::kHeight);
}

// The area left for the screens: in a view 480 high it starts at 20 + 44 = 64 and is 416 high, or
// takes all 480 with the bar hidden. The height stops at 0 for a view shorter than the bar area.
CGRect UINavigationController::contentFrame() const {
    CGRect all = isViewLoaded() ? const_cast<UINavigationController*>(this)->view()->bounds()
                                : UIScreen::mainScreen().bounds();
    double top = m_barHidden ? 0 : kStatusBarHeight + UINavigationBar::kHeight;
    return CGRectMake(0, top, all.size.width, std::max(0.0, all.size.height - top));
}

// Returns a copy, so a caller can go through it while pushing or popping.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::viewControllers() {
    adoptRoot();
    return m_stack;
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() {
    adoptRoot();
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() {
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    return m_bar;
}

// Being const, this does not adopt the root; the list is empty until another call has done so.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::appearanceChildren() const {
    if (m_stack.empty())
        return {};
    return {m_stack.back()};
}

// The check is not tied to this controller: isRunning() takes no owner, so a transition started
// elsewhere is finished as well.
void UINavigationController::finishRunningTransition(const char* what) {
    if (!ViewTransition::isRunning())
        return;
    platform::GraphicsLog::warn(std::string("navigation: ") + what +
                                " during a transition; the running one is finished first");
    ViewTransition::finishRunning();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated) {
    adoptRoot();
    if (!controller || contains(m_stack, controller.get()) || controller->parentViewController() ||
        controller.get() == this) {
        platform::GraphicsLog::warn("navigation: push of a screen that is missing or already shown");
        return;
    }
    finishRunningTransition("push");
    // Must be read before push_back(), after which the top is the new screen itself.
    auto from = topViewController();
    addChildViewController(controller);
    m_stack.push_back(controller);
    if (!isViewLoaded()) {
        controller->didMoveToParentViewController(this);
        updateBarItems();
        return;
    }
    // The captured this stays valid because the completion in showTransition(), which calls this
    // function, holds a strong pointer to the controller.
    showTransition(from, controller, Direction::Push, animated,
                   [this, controller] { controller->didMoveToParentViewController(this); });
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    adoptRoot();
    finishRunningTransition("pop");
    // Tested after the running transition is finished, so even a pop that returns null at the root
    // ends that transition.
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    popped->willMoveToParentViewController(nullptr);
    if (!isViewLoaded()) {
        popped->removeFromParentViewController();
        updateBarItems();
        return popped;
    }
    // The popped screen stays a child until its view has slid out; only then is it removed.
    showTransition(popped, m_stack.back(), Direction::Pop, animated,
                   [popped] { popped->removeFromParentViewController(); });
    return popped;
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToViewController(const std::shared_ptr<UIViewController>& controller,
                                            bool animated) {
    adoptRoot();
    finishRunningTransition("pop");
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (!controller || it == m_stack.end()) {
        platform::GraphicsLog::warn("navigation: pop to a screen that is not on the stack");
        return {};
    }
    // Bottom first: with A, B, C, D on the stack, a pop to B gives C, D. A pop to the screen
    // already on top gives an empty list without a warning.
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, m_stack.end());
    if (popped.empty())
        return {};
    m_stack.erase(it + 1, m_stack.end());
    for (const auto& c : popped)
        c->willMoveToParentViewController(nullptr);
    // Only the old top takes part in the slide, so D in that example keeps its parent until the
    // end while C is removed at once.
    auto oldTop = popped.back();
    for (const auto& c : popped)
        if (c != oldTop)
            c->removeFromParentViewController();
    if (!isViewLoaded()) {
        oldTop->removeFromParentViewController();
        updateBarItems();
        return popped;
    }
    showTransition(oldTop, controller, Direction::Pop, animated,
                   [oldTop] { oldTop->removeFromParentViewController(); });
    return popped;
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToRootViewControllerAnimated(bool animated) {
    adoptRoot();
    // front() on an empty vector is undefined, hence the early return.
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    adoptRoot();
    std::vector<std::shared_ptr<UIViewController>> list;
    // Drops nulls, this controller, repeats and screens of another parent, so A, B, null, A
    // becomes A, B. Screens that are already children here pass, as they may stay.
    for (const auto& c : controllers)
        if (c && c.get() != this && !contains(list, c.get()) &&
            (!c->parentViewController() || c->parentViewController().get() == this))
            list.push_back(c);
    if (list.empty()) {
        platform::GraphicsLog::warn("navigation: a stack needs at least one screen");
        return;
    }
    finishRunningTransition("new stack");
    auto oldTop = topViewController();
    auto old = m_stack;
    std::vector<std::shared_ptr<UIViewController>> added;
    for (const auto& c : old)
        if (!contains(list, c.get())) {
            c->willMoveToParentViewController(nullptr);
            if (c != oldTop)
                c->removeFromParentViewController();
        }
    for (const auto& c : list)
        if (!contains(old, c.get())) {
            addChildViewController(c);
            added.push_back(c);
        }
    m_stack = list;
    auto newTop = m_stack.back();
    bool oldTopRemoved = oldTop && !contains(list, oldTop.get());
    // Held back until the slide ends: the old top leaves its parent first, then the added screens
    // hear that they have arrived.
    auto after = [this, added, oldTop, oldTopRemoved] {
        if (oldTopRemoved)
            oldTop->removeFromParentViewController();
        for (const auto& c : added)
            c->didMoveToParentViewController(this);
    };
    // With the same screen on top nothing visible changes, so the parent links are settled at once
    // and no slide is run.
    if (!isViewLoaded() || newTop == oldTop) {
        after();
        updateBarItems();
        return;
    }
    // A new top from the old stack counts as going back: from A, B, C to A, B slides C out, while
    // to A, D slides D in.
    showTransition(oldTop, newTop, contains(old, newTop.get()) ? Direction::Pop : Direction::Push, animated,
                   after);
}

void UINavigationController::showTransition(const std::shared_ptr<UIViewController>& from,
                                            const std::shared_ptr<UIViewController>& to, Direction direction,
                                            bool animated, std::function<void()> after) {
    // Read once and captured, so that each begin of an appearance change gets its matching end
    // even if the controller's own state changes during the slide.
    bool visible = isAppearing();
    auto toView = to->view();
    if (auto delegate = m_delegate.lock())
        delegate->willShowViewController(*this, *to, animated);
    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    CGRect bounds = m_container->bounds();
    double width = bounds.size.width;
    auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    toView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    bool push = direction == Direction::Push;
    // At a width of 320 a pushed view starts at x = 320 while the old one moves to -96; a pop
    // starts the lower view at -96 and moves the old one to 320.
    toView->setFrame(animated ? CGRectOffset(bounds, push ? width : -width * 0.3, 0) : bounds);
    // On a pop the lower view goes beneath the leaving one, which uncovers it as it slides away.
    if (!push && fromView && fromView->superview() == m_container)
        m_container->insertSubviewBelow(toView, fromView.get());
    else
        m_container->addSubview(toView);
    updateBarItems();
    std::vector<std::shared_ptr<UIView>> moving{toView};
    if (fromView)
        moving.push_back(fromView);
    auto self = std::static_pointer_cast<UINavigationController>(this->self());
    // An unanimated change takes the same path with a duration of 0, so the closing steps exist
    // only once.
    ViewTransition::run(
        moving, animated ? kPushDuration : 0,
        [toView, fromView, bounds, push, width] {
            toView->setFrame(bounds);
            if (fromView)
                fromView->setFrame(CGRectOffset(bounds, push ? -width * 0.3 : width, 0));
        },
        [self, from, to, fromView, bounds, visible, animated, after = std::move(after)] {
            // The slide left the old view shifted to one side, so its frame is put back once it is
            // out of the container.
            if (fromView) {
                fromView->removeFromSuperview();
                fromView->setFrame(bounds);
            }
            if (visible) {
                if (from)
                    from->endAppearanceTransition();
                to->endAppearanceTransition();
            }
            // Runs after the appearance calls, so a leaving screen is still a child when its
            // disappearance ends; the delegate hears last, with the parent links settled.
            if (after)
                after();
            if (auto delegate = self->m_delegate.lock())
                delegate->didShowViewController(*self, *to, animated);
        });
}

void UINavigationController::updateBarItems() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (const auto& c : m_stack)
        items.push_back(c->navigationItem());
    m_bar->setItems(items);
}

// The pop has already given the bar its shorter list. Answering true would let the bar drop one
// more: from A, B, C it would be left with A alone.
bool UINavigationController::shouldPopItem(UINavigationBar&, UINavigationItem&) {
    popViewControllerAnimated(true);
    return false;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == m_barHidden)
        return;
    // Set before the frames are worked out, as contentFrame() reads it; without a loaded view this
    // is all, and loadView() applies it.
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    // Unhidden before the move so that the bar is seen sliding in; hiding waits for the end of the
    // move.
    if (!hidden)
        m_bar->setHidden(false);
    auto bar = m_bar;
    auto container = m_container;
    CGRect barTo = barFrame(hidden);
    CGRect contentTo = contentFrame();
    auto moves = [bar, container, barTo, contentTo] {
        bar->setFrame(barTo);
        container->setFrame(contentTo);
    };
    std::weak_ptr<UIResponder> weak = weak_from_this();
    auto done = [bar, hidden, weak](bool) {
        auto self = std::static_pointer_cast<UINavigationController>(weak.lock());
        // If the bar is shown again while it is still sliding out, the earlier completion finds
        // the flag changed and leaves the bar visible.
        if (self && self->m_barHidden == hidden)
            bar->setHidden(hidden);
    };
    if (animated) {
        UIView::animateWithDuration(kHideShowBarDuration, 0, 0, moves, done);
    } else {
        moves();
        done(true);
    }
}

std::shared_ptr<UIGestureRecognizer> UINavigationController::interactivePopGestureRecognizer() {
    if (!m_popRecognizer) {
        // The controller owns the recognizer and the recognizer its handler, so a strong pointer
        // here would form a cycle.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        m_popRecognizer = std::make_shared<EdgePanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
            if (auto self = std::static_pointer_cast<UINavigationController>(weak.lock()))
                self->edgePanChanged(recognizer);
        });
    }
    return m_popRecognizer;
}

// Decides only when the finger lifts; the screen does not follow the pan. At a width of 320 the
// finger must have moved more than 96 to the right.
void UINavigationController::edgePanChanged(UIGestureRecognizer& recognizer) {
    if (recognizer.state() != UIGestureRecognizerState::Ended || m_stack.size() < 2 || !isViewLoaded())
        return;
    auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
    if (pan.translationInView(view().get()).x > view()->bounds().size.width * 0.3)
        popViewControllerAnimated(true);
}
