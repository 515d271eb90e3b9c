#pragma once

#include <cstdint>
#include <memory>
#include <string>

class UIWindow;
class UILabel;
class UIActivityIndicatorView;

namespace platform {

// The strip at the top of the screen that the application's status bar
// settings describe: the clock in the middle in dark or light text, the
// network activity spinner at the left, the taller green bar of a call. It is
// a window of its own above the app's, shown once the app has launched.
class StatusBar {
public:
    static constexpr double kFadeDuration = 0.25;

    static StatusBar& shared();

    void install();
    void uninstall();
    bool isInstalled() const { return m_window != nullptr; }
    // Reads the application's settings again; fade animates hiding and showing.
    void update(bool fade = false);
    std::shared_ptr<UIWindow> window() const { return m_window; }
    // The clock's text as shown ("HH:mm" of the local time).
    std::string clockText() const;

private:
    StatusBar() = default;
    void scheduleClock();

    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UILabel> m_clock;
    std::shared_ptr<UIActivityIndicatorView> m_spinner;
    uint64_t m_clockTimer = 0;
};

} // namespace platform
