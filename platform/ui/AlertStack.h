#pragma once

#include <functional>
#include <memory>
#include <vector>

class UIView;
class UIWindow;

namespace platform {

// The panels shown over everything (alerts, action sheets, menus) in one
// window above the app's, over a dimmed screen. Panels stack: the newest
// shows and takes the touches, the ones below hide until it closes. A tap on
// the dimmed screen outside the top panel goes to that panel's handler.
class AlertStack {
public:
    static AlertStack& shared();

    void push(const std::shared_ptr<UIView>& panel, std::function<void()> tappedOutside = nullptr,
              bool dims = true);
    void remove(const UIView* panel);
    bool contains(const UIView* panel) const;
    std::shared_ptr<UIView> topPanel() const;
    size_t count() const { return m_entries.size(); }
    // The window the panels are in while any shows (none otherwise).
    std::shared_ptr<UIWindow> window() const;

    // Closes every panel without a word to anyone (tests).
    void reset();

private:
    AlertStack() = default;
    struct Entry {
        std::shared_ptr<UIView> panel;
        std::function<void()> tappedOutside;
        bool dims = true;
    };
    void update();
    void makeWindow();
    void backdropTapped();

    std::vector<Entry> m_entries;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UIView> m_backdrop;
    std::weak_ptr<UIWindow> m_previousKey;
};

} // namespace platform
