#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/UIResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;
class UINavigationController;
class UINavigationItem;

// A screen: owns a view made on first use, hears when that view appears and
// disappears, may hold child screens and may present another screen over the
// whole window. Main thread.
class UIViewController : public UIResponder {
public:
    UIViewController();
    ~UIViewController() override;

    // The view, loaded on first access: loadView, then viewDidLoad.
    std::shared_ptr<UIView> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<UIView> view);
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}
    // Starts and ends one appearance change, forwarding it to the children that
    // show with this screen. Repeats of the present state are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // On the screen or on its way there.
    bool isAppearing() const {
        return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
    }

    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title);
    std::shared_ptr<UINavigationItem> navigationItem();
    // The nearest navigation controller among this screen and its parents.
    UINavigationController* navigationController() const;

    // Containment.
    std::shared_ptr<UIViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(UIViewController* /*parent*/) {}
    // Swaps the view of child from for that of child to in from's superview,
    // running animations over duration with the options of block animations.
    void transitionFromViewController(const std::shared_ptr<UIViewController>& from,
                                      const std::shared_ptr<UIViewController>& to, double duration,
                                      unsigned options, const std::function<void()>& animations,
                                      std::function<void(bool)> completion);

    // Presentation over the whole window; a screen inside a container presents
    // through its outermost parent.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // From the presented screen: closes it. From a presenter: closes what it
    // presents and everything presented above that.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    // After the view, the view's superview; a root view hands on to the parent screen.
    UIResponder* nextResponder() const override;

    // Every loaded screen hears of a memory warning.
    static void sendMemoryWarningToLoadedControllers();

    static constexpr double kPresentDuration = 0.4;

protected:
    // The children that appear and disappear with this screen: those whose
    // views are inside its view.
    virtual std::vector<std::shared_ptr<UIViewController>> appearanceChildren() const;
    std::shared_ptr<UIViewController> self() {
        return std::static_pointer_cast<UIViewController>(shared_from_this());
    }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    UIViewController* outermost();
    void finishPresenting(const std::shared_ptr<UIViewController>& presented,
                          std::function<void()> completion);
    void dismissChain(std::shared_ptr<UIViewController> first, bool animated,
                      std::function<void()> completion);
    void hideViewUnderPresentation();
    void restoreViewUnderPresentation();

    std::shared_ptr<UIView> m_view;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    std::string m_title;
    std::shared_ptr<UINavigationItem> m_navigationItem;
    std::weak_ptr<UIViewController> m_parent;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    std::shared_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    // Where this screen's view was before a presentation covered it.
    std::weak_ptr<UIView> m_coveredSuperview;
    size_t m_coveredIndex = 0;
};
