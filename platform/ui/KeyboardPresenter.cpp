/*
 * Slides a panel in and out at the bottom of a window and posts the keyboard notifications around
 * each slide. Showing and hiding both post the "will" notification first, switch the host's text
 * input, then animate, and the animation's completion posts the "did" one. A generation counter
 * shared by both directions lets a completion tell whether a later show, hide or reset has
 * overtaken it.
 */
#include "platform/ui/KeyboardPresenter.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/KeyboardPanelView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowHost.h"

const char* const UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
const char* const UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

namespace platform {

KeyboardPresenter& KeyboardPresenter::shared() {
    // Allocated once and never deleted, so the presenter stays usable while other static objects
    // are destroyed at exit.
    static KeyboardPresenter* presenter = new KeyboardPresenter();
    return *presenter;
}

void KeyboardPresenter::post(const char* name, CGRect begin, CGRect end) {
    NSUserInfo info;
    info[UIKeyboardFrameBeginUserInfoKey] = begin;
    info[UIKeyboardFrameEndUserInfoKey] = end;
    info[UIKeyboardAnimationDurationUserInfoKey] = kAnimationDuration;
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
}

void KeyboardPresenter::show(const UIView& owner, std::shared_ptr<UIView> inputView) {
    // Replacing a panel goes through a full hide, so observers get the hide's "will" notification
    // before the new show's. The show then advances the generation, which keeps the old slide from
    // posting its "did hide".
    if (m_panel)
        hide();
    UIWindow* window = owner.window();
    CGRect area = window ? window->bounds() : UIScreen::mainScreen().bounds();
    double height =
        inputView && inputView->frame().size.height > 0 ? inputView->frame().size.height : m_plainHeight;
    // The panel rests on the bottom edge and starts one height lower: in a 320 by 480 window with
    // height 216, end is at y 264 and begin at y 480.
    CGRect end = CGRectMake(0, CGRectGetMaxY(area) - height, area.size.width, height);
    CGRect begin = CGRectOffset(end, 0, height);
    m_panel = inputView ? std::move(inputView) : std::make_shared<KeyboardPanelView>(CGRectZero);
    m_frame = end;
    uint64_t generation = ++m_generation;
    post(UIKeyboardWillShowNotification, begin, end);
    Compositor::shared().host()->setTextInputActive(true);
    if (!window)
        return;
    m_window = std::static_pointer_cast<UIWindow>(window->shared_from_this());
    // The start frame must take effect at once, even if the caller is inside an animation block,
    // so that the slide runs from begin to end.
    UIView::performWithoutAnimation([&] { m_panel->setFrame(begin); });
    window->addSubview(m_panel);
    UIView::animateWithDuration(
        kAnimationDuration, 0, UIViewAnimationOptionCurveEaseOut, [&] { m_panel->setFrame(end); },
        [this, generation, begin, end](bool) {
            if (generation == m_generation)
                post(UIKeyboardDidShowNotification, begin, end);
        });
}

void KeyboardPresenter::hide() {
    if (!m_panel)
        return;
    // The member is emptied before anything is posted, so an observer already sees isVisible() as
    // false and a nested hide() returns at once. m_frame keeps the resting place.
    auto panel = std::move(m_panel);
    m_panel.reset();
    CGRect begin = m_frame;
    CGRect end = CGRectOffset(begin, 0, begin.size.height);
    uint64_t generation = ++m_generation;
    post(UIKeyboardWillHideNotification, begin, end);
    Compositor::shared().host()->setTextInputActive(false);
    UIView::animateWithDuration(
        kAnimationDuration, 0, UIViewAnimationOptionCurveEaseIn, [&] { panel->setFrame(end); },
        // The slide lives on the panel's own layer, so holding the panel here
        // would keep it alive through its own animation; its window owns it.
        [this, weakPanel = std::weak_ptr<UIView>(panel), generation, begin, end](bool) {
            // A panel shown again meanwhile (an input view switch) stays where it is.
            auto slid = weakPanel.lock();
            if (slid && slid != m_panel)
                slid->removeFromSuperview();
            // A show() during the slide has advanced the generation, so this late end does not
            // report the keyboard as hidden.
            if (generation == m_generation)
                post(UIKeyboardDidHideNotification, begin, end);
        });
}

// Drops the panel at once, with no slide and no notifications; the new generation silences
// completions still to come. The plain height is kept.
void KeyboardPresenter::reset() {
    if (m_panel)
        m_panel->removeFromSuperview();
    m_panel.reset();
    m_window.reset();
    m_frame = CGRectZero;
    ++m_generation;
}

} // namespace platform
