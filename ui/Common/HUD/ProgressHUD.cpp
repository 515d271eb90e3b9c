/*
 * Shows one shared panel with a spinner, a picture or plain text, either until it is dismissed or,
 * for messages, until a timer runs out. A show call fills the panel, lays it out and pops it in;
 * hiding fades it and then destroys its views, so the next show builds them afresh. The object's
 * own alpha is the record of whether something is up, while the panel's alpha is what gets
 * animated. Two counters keep late callbacks harmless: one numbers the contents for the hide
 * timers, the other numbers the appearances for the fade's completion.
 */
#include "ui/Common/HUD/ProgressHUD.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace {

const char* const kOrientationChanged = "UIDeviceOrientationDidChangeNotification";
constexpr double kAnimation = 0.15;
constexpr double kPopScale = 1.4;
constexpr double kRaise = 44;
// The default dimming layer starts this far down, so the top strip of the screen stays uncovered
// by it.
constexpr double kStatusAndBar = 64;

UIFont labelFont() {
    return UIFont::boldSystemFontOfSize(16);
}

// The screen the panel is laid out for is centred exactly; every other screen
// has it higher, clear of the keyboard.
bool isCentredScreen() {
    return UIScreen::mainScreen().currentMode().size == CGSizeMake(640, 1136);
}

} // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::shared() {
    static std::shared_ptr<ProgressHUD> instance = std::make_shared<ProgressHUD>();
    return instance;
}

void ProgressHUD::show(const std::optional<std::string>& text) {
    shared()->hudMake(text, nullptr, true, false);
}

void ProgressHUD::showWithString(const std::optional<std::string>& text) {
    const CGRect screen = UIScreen::mainScreen().bounds();
    showWithString(text, CGRectMake(0, kStatusAndBar, screen.size.width, screen.size.height));
}

void ProgressHUD::showWithString(const std::optional<std::string>& text, CGRect rect) {
    auto hud = shared();
    // Must come first: it creates the panel and centres it in screen coordinates, which the steps
    // below convert to the layer's.
    hud->hudMake(text, nullptr, true, false);
    // The dimming layer is made once; later modal shows keep its first rectangle.
    if (!hud->m_backgroundView) {
        hud->m_backgroundView = std::make_shared<UIView>(rect);
        hud->m_backgroundView->setBackgroundColor(UIColor::colorWithWhite(0, 0.1));
    }
    auto window = hud->targetWindow();
    // An earlier hide or message has left the layer at alpha 0, so it has to be made visible
    // again.
    hud->m_backgroundView->setAlpha(1);
    hud->m_hud->removeFromSuperview();
    CGPoint center = hud->m_hud->center();
    // With the default rectangle, a centre at y 284 becomes 220 inside a layer that starts at 64,
    // which is the same place on the screen.
    center.y -= rect.origin.y;
    hud->m_hud->setCenter(center);
    hud->m_backgroundView->addSubview(hud->m_hud);
    if (window)
        window->addSubview(hud->m_backgroundView);
}

void ProgressHUD::showSuccess(const std::optional<std::string>& text) {
    shared()->hudMake(text, UIImage::imageNamed("ProgressHUD.bundle/success-white.png"), false, true);
}

void ProgressHUD::showError(const std::optional<std::string>& text) {
    showError(text, 0);
}

// A positive top moves the finished panel down by that many points, a negative one up.
void ProgressHUD::showError(const std::optional<std::string>& text, int top) {
    shared()->hudMake(text, UIImage::imageNamed("ProgressHUD.bundle/error-white.png"), false, true, top);
}

void ProgressHUD::showNormal(const std::optional<std::string>& text) {
    shared()->hudMakeNormal(text);
}

void ProgressHUD::dismiss() {
    dismissWithAnimated(true);
}

void ProgressHUD::dismissWithAnimated(bool animated) {
    shared()->hudHideWithAnimated(animated);
}

ProgressHUD::ProgressHUD() : UIView(UIScreen::mainScreen().bounds()) {
    m_window = UIWindow::keyWindow();
    setAlpha(0);
}

ProgressHUD::~ProgressHUD() {
    // The observer's callback holds a bare pointer to this object, so it must not outlive it.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void ProgressHUD::resetForTesting() {
    hudDestroy();
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView.reset();
    m_window.reset();
    m_hudNum = 0;
    // Raising both counters turns timers and fades still under way into strangers: when they end
    // they neither hide nor destroy what is shown next.
    ++m_contentGeneration;
    m_fadingOut = false;
    ++m_fadeGeneration;
    m_showsMessage = false;
    setAlpha(0);
}

std::shared_ptr<UIWindow> ProgressHUD::targetWindow() {
    // The window is the one of the time the instance was made; when that one
    // has gone, the present key window takes its place.
    auto window = m_window.lock();
    if (!window) {
        window = UIWindow::keyWindow();
        m_window = window;
    }
    return window;
}

// The order matters. The content number rises first, so older timers lose their claim; the panel
// leaves the dimming layer before hudCreate looks for its parent; the transform is reset before
// sizing and popping. Text that is absent hides the label, while an empty string still counts as
// text for the layout.
void ProgressHUD::hudMake(const std::optional<std::string>& text, std::shared_ptr<UIImage> image, bool spin,
                          bool hide, int top) {
    beginContent();
    m_showsMessage = hide;
    if (hide)
        leaveDimmingLayer();
    hudCreate();
    m_hud->setUserInteractionEnabled(!hide);
    m_label->setText(text.value_or(""));
    m_label->setHidden(!text);
    m_image->setImage(image);
    m_image->setHidden(!image);
    if (spin)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    hudOrient();
    hudSize();
    hudShow();
    // The offset comes last because the layout sets the centre anew and hudShow may then raise it.
    CGPoint center = m_hud->center();
    center.y += top;
    m_hud->setCenter(center);
    if (hide)
        timedHide();
}

// Follows the steps of hudMake for a message without picture or spinner. The label is never hidden
// here, so hudSizeNormal goes by whether its text is empty.
void ProgressHUD::hudMakeNormal(const std::optional<std::string>& text) {
    beginContent();
    m_showsMessage = true;
    leaveDimmingLayer();
    hudCreate();
    m_hud->setUserInteractionEnabled(false);
    m_label->setText(text.value_or(""));
    m_label->setHidden(false);
    m_image->setImage(nullptr);
    m_image->setHidden(true);
    m_spinner->stopAnimating();
    hudOrient();
    hudSizeNormal();
    hudShow();
    timedHide();
}

// Runs on every show and makes just what is missing, so a panel that is still up keeps its views
// and its place in the window or the dimming layer. Without a window the panel stays parentless,
// and the next show tries again.
void ProgressHUD::hudCreate() {
    if (!m_hud) {
        // The panel has the look of a black translucent bar.
        m_hud = std::make_shared<UIView>(CGRectZero);
        m_hud->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
        m_hud->layer()->setCornerRadius(kPanelRadius);
        m_hud->setClipsToBounds(true);
        NSNotificationCenter::defaultCenter().addObserver(this, kOrientationChanged,
                                                          [this](const NSNotification&) { rotate(); });
    }
    if (!m_hud->superview())
        if (auto window = targetWindow())
            window->addSubview(m_hud);
    if (!m_spinner) {
        m_spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
        m_spinner->setColor(UIColor::whiteColor());
        m_spinner->setHidesWhenStopped(true);
    }
    if (!m_image)
        m_image = std::make_shared<UIImageView>(CGRectMake(0, 0, 28, 28));
    if (!m_label) {
        m_label = std::make_shared<UILabel>(CGRectZero);
        m_label->setFont(labelFont());
        m_label->setTextColor(UIColor::whiteColor());
        m_label->setBackgroundColor(UIColor::clearColor());
        m_label->setTextAlignment(NSTextAlignment::Center);
        m_label->setNumberOfLines(0);
    }
    for (UIView* part : {static_cast<UIView*>(m_spinner.get()), static_cast<UIView*>(m_image.get()),
                         static_cast<UIView*>(m_label.get())})
        if (!part->superview())
            m_hud->addSubview(std::static_pointer_cast<UIView>(part->shared_from_this()));
}

// Parts that were never made are skipped, so this may run with no panel up. The dimming layer is
// left alone and is used again by later modal shows.
void ProgressHUD::hudDestroy() {
    NSNotificationCenter::defaultCenter().removeObserver(this, kOrientationChanged);
    for (const auto& part :
         {std::static_pointer_cast<UIView>(m_label), std::static_pointer_cast<UIView>(m_image),
          std::static_pointer_cast<UIView>(m_spinner), m_hud})
        if (part)
            part->removeFromSuperview();
    m_label.reset();
    m_image.reset();
    m_spinner.reset();
    m_hud.reset();
}

// The app runs in portrait only.
void ProgressHUD::hudOrient() {
    // This also clears a scale left by an interrupted shrink; otherwise the 0.7 would be
    // multiplied into the next pop.
    if (m_hud)
        m_hud->setTransform(CGAffineTransformIdentity);
}

void ProgressHUD::rotate() {
    hudOrient();
}

void ProgressHUD::hudSize() {
    // The label starts at 66, below the spinner or picture centred at 36. Text 20 high gives a
    // panel of 100, with 14 left under the text; hudSizeNormal keeps the same 14 with its 16 and
    // 30.
    layoutPanel(66, 80, !m_label->isHidden());
}

void ProgressHUD::hudSizeNormal() {
    layoutPanel(16, 30, !m_label->text().empty());
}

// Text is measured in the label's own font and wrapped at 200. A width of 50 needs 74 with
// margins, so the panel stays 100 wide and the label spans it; a width of 180 gives a panel of 204
// with the label 12 in from the left. Without text the panel is 100 by 100 and the icon sits in
// its middle.
void ProgressHUD::layoutPanel(double labelY, double extraHeight, bool hasText) {
    CGSize panel{100, 100};
    if (hasText) {
        NSAttributedString text(m_label->text(), {{NSFontAttributeName, labelFont()}});
        const CGSize measured =
            text.boundingRectWithSize({200, 300}, NSStringDrawingUsesLineFragmentOrigin |
                                                      NSStringDrawingUsesFontLeading |
                                                      NSStringDrawingTruncatesLastVisibleLine)
                .size;
        const double w = measured.width, h = measured.height;
        panel = {std::max(100.0, w + 24), h + extraHeight};
        m_label->setFrame(w + 24 < 100 ? CGRectMake(0, labelY, 100, h) : CGRectMake(12, labelY, w, h));
    } else {
        m_label->setFrame(CGRectZero);
    }
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Setting the centre from the screen each time keeps the raise and the top offset from adding
    // up over repeated shows.
    m_hud->setCenter({screen.size.width / 2, screen.size.height / 2});
    m_hud->setBounds(CGRectMake(0, 0, panel.width, panel.height));
    const CGPoint middle{panel.width / 2, hasText ? 36 : panel.height / 2};
    m_spinner->setCenter(middle);
    m_image->setCenter(middle);
}

void ProgressHUD::hudShow() {
    if (!isCentredScreen()) {
        CGPoint center = m_hud->center();
        center.y -= kRaise;
        m_hud->setCenter(center);
    }
    // A panel already up just changes its content, without a second pop. One that is fading out
    // counts as gone and pops in again, and the new fade number stops the old fade's completion
    // from destroying it.
    if (alpha() != 0 && !m_fadingOut)
        return;
    m_fadingOut = false;
    ++m_fadeGeneration;
    setAlpha(1);
    m_hud->setAlpha(0);
    m_hud->setTransform(CGAffineTransformScale(m_hud->transform(), kPopScale, kPopScale));
    auto panel = m_hud;
    UIView::animateWithDuration(
        kAnimation, 0, UIViewAnimationOptionAllowUserInteraction,
        [panel] {
            // Undoes the enlargement: 1.4 times 1 / 1.4 brings the panel back to its natural size.
            panel->setTransform(CGAffineTransformScale(panel->transform(), 1 / kPopScale, 1 / kPopScale));
            panel->setAlpha(1);
        },
        nullptr);
}

bool ProgressHUD::isLoading() const {
    // The object's alpha stays 1 until a fade has finished, hence the separate check for fading.
    return alpha() == 1 && !m_fadingOut && m_hud && m_spinner && m_spinner->isAnimating();
}

double ProgressHUD::timedHideDelay(const std::string& text) {
    // Each UTF-16 unit adds 0.05 seconds. Up to 8 units the floor of 1 second holds; 20 units give
    // 1.6 seconds.
    return std::max(1.0, 0.6 + 0.05 * static_cast<double>(platform::Utf16::length(text)));
}

void ProgressHUD::beginContent() {
    ++m_contentGeneration;
}

// The pending hide is counted now, on the main thread, so that the count is
// right for whoever looks before the timer runs out.
void ProgressHUD::timedHide() {
    const double delay = timedHideDelay(m_label ? m_label->text() : std::string());
    ++m_hudNum;
    // Held weakly, so a waiting timer doesn't keep the object alive.
    std::weak_ptr<UIResponder> self = weak_from_this();
    NSTimer::scheduledTimerWithTimeInterval(delay, false, [self, generation = m_contentGeneration](NSTimer&) {
        if (auto hud = std::static_pointer_cast<ProgressHUD>(self.lock()))
            hud->timerRanOut(generation);
    });
}

// Whatever was shown after the message, a newer message or a loading HUD,
// is not the timer's to hide.
void ProgressHUD::timerRanOut(uint32_t generation) {
    // Each timer lowers the count, even one too old to hide anything. If a second message replaces
    // the first, the first timer takes the count from 2 to 1 and leaves the panel; the second
    // takes it to 0 and hides it. The floor covers timers that outlast a reset.
    m_hudNum = std::max(0, m_hudNum - 1);
    if (generation == m_contentGeneration)
        hideNow(true);
}

// A caller's hide request ends a loading HUD at once; with nothing shown it
// leaves no debt behind for a later message. A message stays for its own
// timer: a screen that ends its wait after the request layer has told the
// user why must not take that away unread.
void ProgressHUD::hudHideWithAnimated(bool animated) {
    // The timer gets past this check by calling hideNow directly.
    if (m_showsMessage)
        return;
    hideNow(animated);
}

// A message takes no touches, so that the screen under it stays usable while
// it is read; the dimming layer of a modal wait goes with the wait.
void ProgressHUD::leaveDimmingLayer() {
    if (!m_backgroundView)
        return;
    m_backgroundView->setAlpha(0);
    // The panel would be invisible inside a layer at alpha 0, so it moves to the window.
    if (m_hud && m_hud->superview().get() == m_backgroundView.get()) {
        m_hud->removeFromSuperview();
        if (auto window = targetWindow())
            window->addSubview(m_hud);
    }
}

void ProgressHUD::hideNow(bool animated) {
    if (alpha() != 1 || !m_hud)
        return;
    // The fade works on its own references, so the views last through the animation even if the
    // members are reset meanwhile.
    auto panel = m_hud;
    auto dimming = m_backgroundView;
    auto fade = [panel, dimming, animated] {
        if (animated)
            panel->setTransform(CGAffineTransformScale(panel->transform(), 0.7, 0.7));
        panel->setAlpha(0);
        if (dimming)
            dimming->setAlpha(0);
    };
    m_fadingOut = true;
    std::weak_ptr<UIResponder> self = weak_from_this();
    auto finish = [self, generation = m_fadeGeneration](bool) {
        auto hud = std::static_pointer_cast<ProgressHUD>(self.lock());
        // A show during the fade has raised the number, and then the panel belongs to that show
        // and must stay.
        if (hud && hud->m_fadeGeneration == generation) {
            hud->m_fadingOut = false;
            hud->hudDestroy();
            hud->setAlpha(0);
        }
    };
    // Without animation both steps run here, so the panel is already gone when the call returns.
    if (!animated) {
        fade();
        finish(true);
        return;
    }
    UIView::animateWithDuration(
        kAnimation, 0, UIViewAnimationOptionAllowUserInteraction | UIViewAnimationOptionLayoutSubviews, fade,
        finish);
}
