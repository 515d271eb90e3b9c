#pragma once

#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <memory>

class UIView;
class UIWindow;

extern const char* const UIKeyboardWillShowNotification;
extern const char* const UIKeyboardDidShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIKeyboardDidHideNotification;
// userInfo keys: CGRect frames in window coordinates, a double duration in seconds.
extern const char* const UIKeyboardFrameBeginUserInfoKey;
extern const char* const UIKeyboardFrameEndUserInfoKey;
extern const char* const UIKeyboardAnimationDurationUserInfoKey;

namespace platform {

// There is no on-screen keyboard on the desktop, but screens move out of its
// way, so a text input that becomes first responder shows a panel at the
// bottom of its window where the keyboard would be (its input view, or a plain
// keyboard picture) and the keyboard notifications are posted as the platform
// posts them, with the panel's frames.
class KeyboardPresenter {
public:
    static constexpr double kAnimationDuration = 0.25;

    static KeyboardPresenter& shared();

    // The panel's height when no input view gives its own.
    double plainKeyboardHeight() const { return m_plainHeight; }
    void setPlainKeyboardHeight(double height) { m_plainHeight = height; }

    // Slides in inputView (or the plain panel) at the bottom of owner's window.
    void show(const UIView& owner, std::shared_ptr<UIView> inputView);
    void hide();
    bool isVisible() const { return m_panel != nullptr; }
    // Where the panel is (or comes to rest), in its window's coordinates.
    CGRect frame() const { return m_frame; }
    UIView* panel() const { return m_panel.get(); }

    void reset();

private:
    KeyboardPresenter() = default;
    void post(const char* name, CGRect begin, CGRect end);

    double m_plainHeight = 216;
    std::shared_ptr<UIView> m_panel;
    std::weak_ptr<UIWindow> m_window;
    CGRect m_frame = CGRectZero;
    uint64_t m_generation = 0; // tells a finished slide whether it is still current
};

} // namespace platform
