/*
 * Takes a screen through its life: a view made on first request, appearance changes in begin and
 * end pairs, child screens, and one screen shown over another. A child swap, a presentation and a
 * dismissal share one path: finish the running transition, begin the appearance changes, hand the
 * movement to ViewTransition, then settle the views and end the changes in its completion. Parents
 * own children and presenters own what they present, while the links back are weak, so these links
 * form no ownership cycle. Presentation links sit on the outermost parent. Screens need a
 * shared_ptr owner, since self() relies on one.
 */
#include "platform/ui/UIViewController.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"

#include <algorithm>

using platform::ViewTransition;

namespace {

// Every live screen, for the memory warning that reaches them all. Never
// destroyed: a screen held by a singleton's pending callback is released
// while the program's statics are torn down, after this list would be.
std::vector<UIViewController*>& liveControllers() {
    static auto* list = new std::vector<UIViewController*>();
    return *list;
}

void warnController(const std::string& message) {
    platform::GraphicsLog::warn(message);
}

} // namespace

UIViewController::UIViewController() {
    liveControllers().push_back(this);
}

// The view may outlive its screen when others hold it, so its raw pointer back to this screen is
// cleared here.
UIViewController::~UIViewController() {
    auto& list = liveControllers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_view)
        m_view->setViewControllerResponder(nullptr);
}

// m_view is set before viewDidLoad runs, so calling view() there returns at once. A loadView
// override that calls view() before setting one would enter loadView again without end.
std::shared_ptr<UIView> UIViewController::view() {
    if (!m_view) {
        loadView();
        // Covers an override of loadView that set no view: the caller still gets a plain one of
        // screen size.
        if (!m_view)
            setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
        viewDidLoad();
    }
    return m_view;
}

// The old view is unlinked before the new one is linked, so passing the current view again still
// leaves it pointing at this screen.
void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (m_view)
        m_view->setViewControllerResponder(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewControllerResponder(this);
}

void UIViewController::loadView() {
    auto view = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(view);
}

// A change may be reversed halfway: beginning to disappear while Appearing moves to Disappearing,
// and the next end then reports only viewDidDisappear. The animated flag is kept for that end
// call.
void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing == isAppearing())
        return;
    m_appearanceAnimated = animated;
    if (appearing) {
        // Loading comes first, so viewDidLoad has run before viewWillAppear.
        view();
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // The children are picked after this screen's own callback, so one whose view was added in
    // viewWillAppear is included. The returned list holds shared pointers, so a callback may
    // change m_children during the loop.
    for (const auto& child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

// An end without a matching begin falls through to the return, so neither this screen nor its
// children hear anything. The state changes before the callback, which therefore already sees the
// final one.
void UIViewController::endAppearanceTransition() {
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (const auto& child : appearanceChildren())
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<UIViewController>> shown;
    for (const auto& child : m_children)
        if (m_view && child->m_view && child->m_view->isDescendantOfView(m_view.get()))
            shown.push_back(child);
    return shown;
}

// The title is stored even without a navigation item, because navigationItem() builds the item
// from m_title when first asked.
void UIViewController::setTitle(const std::string& title) {
    m_title = title;
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!m_navigationItem)
        m_navigationItem = std::make_shared<UINavigationItem>(m_title);
    return m_navigationItem;
}

// The search starts at the parent, so a navigation controller asked about itself gets the one
// around it, or null.
UINavigationController* UIViewController::navigationController() const {
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto* navigation = dynamic_cast<UINavigationController*>(parent.get()))
            return navigation;
    return nullptr;
}

// Adding a child twice to the same parent changes nothing, and a child of another parent leaves
// that one first, so it is never in two lists. Only willMove is sent from here, and no view is
// touched.
void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this || child->parentViewController().get() == this)
        return;
    if (child->parentViewController())
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = self();
}

void UIViewController::removeFromParentViewController() {
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference to this screen, so it is kept alive until
    // didMoveToParentViewController returns.
    auto keep = self();
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    m_parent.reset();
    didMoveToParentViewController(nullptr);
}

void UIViewController::transitionFromViewController(const std::shared_ptr<UIViewController>& from,
                                                    const std::shared_ptr<UIViewController>& to,
                                                    double duration, unsigned options,
                                                    const std::function<void()>& animations,
                                                    std::function<void(bool)> completion) {
    if (!from || !to || from->parentViewController().get() != this ||
        to->parentViewController().get() != this) {
        warnController("transition: both screens must be children of the same parent");
        return;
    }
    // The new view goes where the old one is shown, so the screen being left needs a loaded view
    // with a superview. Refused calls return without running completion.
    auto container = from->isViewLoaded() ? from->m_view->superview() : nullptr;
    if (!container) {
        warnController("transition: the screen left has no view on the screen");
        return;
    }
    if (ViewTransition::isRunning())
        warnController("transition: another one was running and is finished first");
    ViewTransition::finishRunning();
    auto fromView = from->m_view;
    auto toView = to->view();
    // Bits 20 to 23 hold one transition number, not separate flags, so the whole field is
    // compared. Testing single bits would confuse 5 with 7, which contains the same bits.
    bool dissolve = (options & (0xF << 20)) == UIViewAnimationOptionTransitionCrossDissolve;
    if (dissolve)
        toView->setAlpha(0);
    container->addSubview(toView);
    // Children get appearance calls only while this container is itself showing. The answer is
    // kept for the completion, so each begin made here is matched by an end even if the
    // container's state changes meanwhile.
    bool visible = isAppearing();
    if (visible) {
        from->beginAppearanceTransition(false, duration > 0);
        to->beginAppearanceTransition(true, duration > 0);
    }
    auto moves = [animations, dissolve, fromView, toView] {
        if (dissolve) {
            fromView->setAlpha(0);
            toView->setAlpha(1);
        }
        if (animations)
            animations();
    };
    // The completion holds both screens, so they live until the swap ends. The old view's alpha
    // returns to 1 only after its removal: it doesn't flash back, and it isn't left invisible for
    // its next use.
    platform::ViewTransition::run(
        {fromView, toView}, duration, moves,
        [from, to, fromView, dissolve, visible, completion = std::move(completion)] {
            fromView->removeFromSuperview();
            if (dissolve)
                fromView->setAlpha(1);
            if (visible) {
                from->endAppearanceTransition();
                to->endAppearanceTransition();
            }
            if (completion)
                completion(true);
        });
}

// Presentation links are kept on the screen without a parent, so every child in one container tree
// resolves to the same host.
UIViewController* UIViewController::outermost() {
    UIViewController* top = this;
    while (auto parent = top->parentViewController())
        top = parent.get();
    return top;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller,
                                             bool animated, std::function<void()> completion) {
    UIViewController* host = outermost();
    if (!controller || controller.get() == host || controller->presentingViewController() ||
        controller->parentViewController()) {
        warnController("present: the screen is missing or already shown");
        return;
    }
    if (host->m_presented) {
        warnController("present: refused, this screen already presents another one");
        return;
    }
    // The host's own window is preferred; the key window serves when the host's view is not loaded
    // or not in a window.
    UIWindow* window = host->isViewLoaded() ? host->m_view->window() : nullptr;
    auto key = UIWindow::keyWindow();
    if (!window)
        window = key.get();
    if (!window) {
        warnController("present: no window to present in");
        return;
    }
    if (ViewTransition::isRunning())
        warnController("present: a transition was running and is finished first");
    ViewTransition::finishRunning();

    // Both links are set before the view loads, so viewDidLoad can already see the presenting
    // screen and isBeingPresented().
    auto presenter = host->self();
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->m_beingPresented = true;
    auto view = controller->view();
    CGRect bounds = window->bounds();
    // An animated screen starts one window height down: in a 320 by 480 window its y runs from 480
    // to 0. Otherwise it starts in place.
    view->setFrame(animated ? CGRectOffset(bounds, 0, bounds.size.height) : bounds);
    bool covered = presenter->isAppearing();
    if (covered)
        presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(view);
    platform::ViewTransition::run(
        {view}, animated ? kPresentDuration : 0, [view, bounds] { view->setFrame(bounds); },
        [presenter, controller, covered, completion = std::move(completion)] {
            // The covered view leaves its superview only once the new one has arrived, since it
            // stays visible during the slide. It goes before viewDidDisappear is sent.
            presenter->hideViewUnderPresentation();
            if (covered)
                presenter->endAppearanceTransition();
            controller->endAppearanceTransition();
            controller->m_beingPresented = false;
            if (completion)
                completion();
        });
}

// What the host presents is closed first; only a host presenting nothing closes itself, through
// its presenter.
void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    UIViewController* host = outermost();
    if (host->m_presented) {
        host->dismissChain(host->m_presented, animated, std::move(completion));
    } else if (auto presenter = host->presentingViewController()) {
        presenter->dismissChain(host->self(), animated, std::move(completion));
    } else {
        warnController("dismiss: nothing is presented");
    }
}

// Runs on the presenter. The parameter first is taken by value because finishing the running
// transition may clear m_presented, and the comparison below needs the earlier screen.
void UIViewController::dismissChain(std::shared_ptr<UIViewController> first, bool animated,
                                    std::function<void()> completion) {
    if (ViewTransition::isRunning())
        warnController("dismiss: a transition was running and is finished first");
    ViewTransition::finishRunning();
    if (m_presented != first)
        return; // the running transition already closed it
    // If A presents B and B presents C, dismissing from A gives the chain B, C. Only C's view
    // slides away and only C and A get appearance calls, as B was already covered by C.
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto c = first; c; c = c->m_presented)
        chain.push_back(c);
    auto top = chain.back();
    for (const auto& c : chain)
        c->m_beingDismissed = true;
    auto presenter = self();
    auto topView = top->view();
    // The presenter's view is put back before the slide, so it is there to be uncovered.
    restoreViewUnderPresentation();
    top->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    CGRect gone = CGRectOffset(topView->frame(), 0, topView->bounds().size.height);
    platform::ViewTransition::run(
        {topView}, animated ? kPresentDuration : 0, [topView, gone] { topView->setFrame(gone); },
        [presenter, chain, top, completion = std::move(completion)] {
            // Forgetting the covered places keeps a closed middle screen from being put back
            // later. The captured chain holds strong references, so clearing the links one by one
            // destroys no screen during the loops.
            for (const auto& c : chain) {
                if (c->isViewLoaded())
                    c->m_view->removeFromSuperview();
                c->m_coveredSuperview.reset();
            }
            top->endAppearanceTransition();
            presenter->endAppearanceTransition();
            for (const auto& c : chain) {
                c->m_presenting.reset();
                c->m_presented.reset();
                c->m_beingDismissed = false;
            }
            presenter->m_presented.reset();
            if (completion)
                completion();
        });
}

void UIViewController::hideViewUnderPresentation() {
    if (!m_view)
        return;
    auto superview = m_view->superview();
    if (!superview)
        return;
    // The place is noted before removal: with siblings A, this view, B the index is 1.
    const auto& siblings = superview->subviews();
    m_coveredIndex =
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), m_view) - siblings.begin());
    m_coveredSuperview = superview;
    m_view->removeFromSuperview();
}

void UIViewController::restoreViewUnderPresentation() {
    auto superview = m_coveredSuperview.lock();
    m_coveredSuperview.reset();
    if (!superview || !m_view || m_view->superview())
        return;
    // Siblings may have gone meanwhile, so the index is capped at the current count. A saved 3
    // with two views left inserts at 2, the end.
    superview->insertSubview(m_view, std::min(m_coveredIndex, superview->subviews().size()));
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    return m_presented;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    return m_presenting.lock();
}

UIResponder* UIViewController::nextResponder() const {
    if (m_view)
        if (auto superview = m_view->superview())
            return superview.get();
    if (auto parent = parentViewController())
        return parent.get();
    return nullptr;
}

void UIViewController::sendMemoryWarningToLoadedControllers() {
    // A warning may create or destroy screens, which changes the live list, so the loop walks a
    // copy and looks each pointer up before using it. The locked reference then keeps the screen
    // alive through its own callback; screens without a shared_ptr owner are skipped.
    auto snapshot = liveControllers();
    for (UIViewController* controller : snapshot) {
        auto& live = liveControllers();
        if (std::find(live.begin(), live.end(), controller) == live.end())
            continue; // went away during an earlier warning
        auto keep = controller->weak_from_this().lock();
        if (keep && controller->isViewLoaded())
            controller->didReceiveMemoryWarning();
    }
}
