#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class NSTimer;
class UIActivityIndicatorView;
class UIImage;
class UIImageView;
class UILabel;
class UIWindow;

// The head-up messages: a small dark panel in the middle of the screen with a
// spinner or a picture and some text. Loading messages stay until dismissed
// (the modal kind over a layer that takes the touches of the area it dims);
// success, error and plain text messages hide themselves after a time that
// grows with the text, take no touches, and outlast a caller's hide. A
// message's timer hides only that message: whatever was shown after it (a
// newer message, a loading HUD) stays for its own hide, so a loading HUD
// shown just after a message stays until its request ends. Main thread only.
class ProgressHUD : public UIView {
public:
    static std::shared_ptr<ProgressHUD> shared();

    static void show(const std::optional<std::string>& text);
    // Modal over the screen below the top 64 points (status and navigation bar).
    static void showWithString(const std::optional<std::string>& text);
    static void showWithString(const std::optional<std::string>& text, CGRect rect);
    static void showSuccess(const std::optional<std::string>& text);
    static void showError(const std::optional<std::string>& text);
    // The panel's top moved down by top points.
    static void showError(const std::optional<std::string>& text, int top);
    // Text only.
    static void showNormal(const std::optional<std::string>& text);
    static void dismiss();
    static void dismissWithAnimated(bool animated);

    ProgressHUD();
    ~ProgressHUD() override;

    void hudMake(const std::optional<std::string>& text, std::shared_ptr<UIImage> image, bool spin, bool hide,
                 int top = 0);
    void hudMakeNormal(const std::optional<std::string>& text);
    void hudCreate();
    void hudDestroy();
    void hudOrient();
    void rotate();
    void hudSize();
    void hudSizeNormal();
    void hudShow();
    void hudHide() { hudHideWithAnimated(true); }
    void hudHideWithAnimated(bool animated);
    void timedHide();

    const std::shared_ptr<UIView>& hud() const { return m_hud; }
    const std::shared_ptr<UIActivityIndicatorView>& spinner() const { return m_spinner; }
    const std::shared_ptr<UIImageView>& image() const { return m_image; }
    const std::shared_ptr<UILabel>& label() const { return m_label; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    // The timed hides started and not yet run out.
    int32_t hudNum() const { return m_hudNum; }
    // Shown with its spinner running and not on its way out.
    bool isLoading() const;
    // Back to a fresh instance's state, for tests that share the instance.
    void resetForTesting();
    // How long a timed message of the text stays up.
    static double timedHideDelay(const std::string& text);

    static constexpr double kPanelRadius = 7;

private:
    std::shared_ptr<UIWindow> targetWindow();
    void layoutPanel(double labelY, double extraHeight, bool hasText);
    // A new content on the panel; its timer, if any, belongs to it alone.
    void beginContent();
    // The timer of the content shown as generation ran out.
    void timerRanOut(uint32_t generation);
    void hideNow(bool animated);
    void leaveDimmingLayer();

    std::weak_ptr<UIWindow> m_window;
    std::shared_ptr<UIView> m_hud;
    std::shared_ptr<UIActivityIndicatorView> m_spinner;
    std::shared_ptr<UIImageView> m_image;
    std::shared_ptr<UILabel> m_label;
    std::shared_ptr<UIView> m_backgroundView;
    int32_t m_hudNum = 0;
    // Counts the contents shown, so that a timer knows whether its message is still up.
    uint32_t m_contentGeneration = 0;
    // A message shown while the last one fades out takes the panel back; the
    // fade's end then leaves it up.
    bool m_fadingOut = false;
    uint32_t m_fadeGeneration = 0;
    // What shows is a timed message, not a wait: a caller's hide leaves it.
    bool m_showsMessage = false;
};
