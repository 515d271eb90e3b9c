/*
 * Keeps the open panels in a list whose last entry is the visible one, all inside a single
 * alert-level window. The first push makes that window key and fades the backdrop in; removing the
 * last panel hides it and gives the key back to the window that had it. After each push or
 * removal, update derives visibility and dimming from the list. Taps on the backdrop go to the
 * last entry's handler.
 */
#include "platform/ui/AlertStack.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kDimAlpha = 0.4;
constexpr double kFadeDuration = 0.2;
} // namespace

AlertStack& AlertStack::shared() {
    static AlertStack stack;
    return stack;
}

// The backdrop is added before any panel, so it lies beneath them and gets only the taps that they
// do not take.
void AlertStack::makeWindow() {
    m_window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    m_window->setWindowLevel(UIWindowLevelAlert);
    m_window->setOpaque(false);
    m_backdrop = std::make_shared<UIView>(m_window->bounds());
    m_backdrop->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_backdrop->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer&) { shared().backdropTapped(); }));
    m_window->addSubview(m_backdrop);
}

void AlertStack::push(const std::shared_ptr<UIView>& panel, std::function<void()> tappedOutside, bool dims) {
    // A panel can be in the stack only once; a second push of it is ignored, along with its new
    // handler and dimming.
    if (!panel || contains(panel.get()))
        return;
    bool first = m_entries.empty();
    if (!m_window)
        makeWindow();
    m_entries.push_back({panel, std::move(tappedOutside), dims});
    m_window->addSubview(panel);
    if (first) {
        // Has to be read before makeKeyAndVisible, or the alert window would be remembered as its
        // own predecessor. It is held weakly, so a window closed in the meantime is simply not
        // made key again.
        m_previousKey = UIWindow::keyWindow();
        // The window is kept between uses, so its frame is set again from the current screen
        // bounds.
        m_window->setFrame(UIScreen::mainScreen().bounds());
        m_window->makeKeyAndVisible();
        m_backdrop->setAlpha(0);
        // A tap during the fade already counts as a tap outside.
        UIView::animateWithDuration(
            kFadeDuration, 0, UIViewAnimationOptionAllowUserInteraction,
            [backdrop = m_backdrop] { backdrop->setAlpha(1); }, nullptr);
    }
    update();
}

void AlertStack::remove(const UIView* panel) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.panel.get() == panel; });
    if (it == m_entries.end())
        return;
    // This copy keeps the panel alive: erasing the entry drops the stack's own reference and
    // invalidates the iterator, and the view is still needed on the next line.
    auto view = it->panel;
    m_entries.erase(it);
    view->removeFromSuperview();
    update();
    if (m_entries.empty()) {
        m_window->setWindowHidden(true);
        if (auto previous = m_previousKey.lock())
            previous->makeKeyWindow();
    }
}

bool AlertStack::contains(const UIView* panel) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.panel.get() == panel; });
}

std::shared_ptr<UIView> AlertStack::topPanel() const {
    return m_entries.empty() ? nullptr : m_entries.back().panel;
}

std::shared_ptr<UIWindow> AlertStack::window() const {
    return m_entries.empty() ? nullptr : m_window;
}

void AlertStack::update() {
    // Only the last entry stays visible: with three panels, indexes 0 and 1 are hidden and 2 is
    // shown. Removing the last one therefore brings back the one below it.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].panel->setHidden(i + 1 != m_entries.size());
    // A panel that does not dim still closes on a tap outside it.
    if (!m_entries.empty())
        m_backdrop->setBackgroundColor(m_entries.back().dims ? UIColor::colorWithWhite(0, kDimAlpha)
                                                             : UIColor::clearColor());
}

void AlertStack::backdropTapped() {
    if (m_entries.empty())
        return;
    // The handler is copied because it may remove its own panel, which would destroy the stored
    // function while it is still running.
    auto handler = m_entries.back().tappedOutside;
    if (handler)
        handler();
}

void AlertStack::reset() {
    // Panels taken away at once give the key back as the last one's removal does.
    if (!m_entries.empty())
        if (auto previous = m_previousKey.lock())
            previous->makeKeyWindow();
    // The entries go without their handlers being called. The window is dropped as well, so the
    // next push builds a new one.
    m_entries.clear();
    if (m_window)
        m_window->setWindowHidden(true);
    m_window.reset();
    m_backdrop.reset();
    m_previousKey.reset();
}

} // namespace platform
