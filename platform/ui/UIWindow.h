#pragma once

#include "platform/ui/UIView.h"

using UIWindowLevel = double;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

class UIViewController;

// The root of a view tree on the screen. Windows start hidden; the visible ones
// are drawn by level, and the key window is the one most recently made key.
class UIWindow : public UIView {
public:
    explicit UIWindow(CGRect frame);
    UIWindow();
    ~UIWindow() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static std::shared_ptr<UIWindow> keyWindow();

    UIWindowLevel windowLevel() const { return m_level; }
    void setWindowLevel(UIWindowLevel level);

    UIWindow* window() const override { return const_cast<UIWindow*>(this); }
    void setWindowHidden(bool hidden);
    // What no view handles goes on to the application.
    UIResponder* nextResponder() const override;

    // The screen filling the window; it appears when the window shows.
    std::shared_ptr<UIViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

private:
    UIWindowLevel m_level = UIWindowLevelNormal;
    std::shared_ptr<UIViewController> m_rootViewController;
};
