/*
 * Shows the application's status bar settings in a window of its own, with a clock label and a
 * spinner as subviews. install() builds them, calls update() and starts the clock timer; later
 * changes of the settings show once update() is called again. A null m_window means not installed,
 * and update(), uninstall() and the timer callback then do nothing.
 */
#include "platform/ui/StatusBar.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <ctime>

namespace platform {

StatusBar& StatusBar::shared() {
    static StatusBar bar;
    return bar;
}

void StatusBar::install() {
    if (m_window)
        return;
    m_window = std::make_shared<UIWindow>(UIApplication::sharedApplication().statusBarFrame());
    m_window->setWindowLevel(UIWindowLevelStatusBar);
    m_window->setOpaque(false);
    m_clock = std::make_shared<UILabel>();
    m_clock->setFont(UIFont::boldSystemFontOfSize(12));
    m_clock->setTextAlignment(NSTextAlignment::Center);
    m_clock->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_window->addSubview(m_clock);
    m_spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    m_window->addSubview(m_spinner);
    m_window->setWindowHidden(false);
    update();
    scheduleClock();
}

void StatusBar::uninstall() {
    if (!m_window)
        return;
    // Without this, a quick reinstall would leave the old timer running beside the new one.
    RunLoop::main().cancel(m_clockTimer);
    m_window->setWindowHidden(true);
    m_window.reset();
    m_clock.reset();
    m_spinner.reset();
}

std::string StatusBar::clockText() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// The callback schedules its own successor and so renews m_clockTimer, the id uninstall() cancels.
// The chain ends once the window is gone.
void StatusBar::scheduleClock() {
    // The minute changes while the app runs; a look twice a minute keeps up.
    m_clockTimer = RunLoop::main().scheduleAfter(30, [] {
        StatusBar& bar = shared();
        if (!bar.m_window)
            return;
        bar.m_clock->setText(bar.clockText());
        bar.scheduleClock();
    });
}

void StatusBar::update(bool fade) {
    if (!m_window)
        return;
    auto& app = UIApplication::sharedApplication();
    bool hidden = app.isStatusBarHidden();
    CGRect frame = app.statusBarFrame();
    // A bar taller than the usual 20 points is taken as the sign of a call.
    bool inCall = frame.size.height > 20;
    // A hidden bar keeps its last frame, so the window does not change size while fading out.
    if (!hidden)
        m_window->setFrame(frame);
    bool light = app.statusBarStyle() == UIStatusBarStyle::LightContent || inCall;
    // The clock keeps to the top 20 points even when the bar is taller.
    m_clock->setFrame(CGRectMake(0, 0, frame.size.width, 20));
    m_clock->setTextColor(light ? UIColor::whiteColor() : UIColor::blackColor());
    m_clock->setText(clockText());
    m_window->setBackgroundColor(inCall ? std::optional<UIColor>(UIColor::colorWithRed(0.3, 0.85, 0.39, 1))
                                        : std::nullopt);
    m_spinner->setStyle(light ? UIActivityIndicatorViewStyle::White : UIActivityIndicatorViewStyle::Gray);
    m_spinner->setCenter({16, 10});
    if (app.isNetworkActivityIndicatorVisible())
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    double alpha = hidden ? 0 : 1;
    // The block holds its own reference to the window and does not rely on m_window staying set.
    if (fade)
        UIView::animateWithDuration(kFadeDuration, [window = m_window, alpha] { window->setAlpha(alpha); });
    else
        m_window->setAlpha(alpha);
}

} // namespace platform
