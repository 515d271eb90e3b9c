/*
 * Builds a fixed-size message panel over a dimmed full-screen view and waits for an answer in a
 * nested run of the main loop. The constructor lays out the label, the separator and one or two
 * buttons, which all share one click handler. That handler stores the answer and clears m_bModel,
 * which lets doModal take the view down and return. The view must be owned by a shared_ptr before
 * doModal is called.
 */
#include "ui/Common/Alert/VLPopupView.h"

#include "ui/Common/Category/RectFunctions.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <limits>

namespace {

constexpr double kLineHeight = 1;
constexpr double kMessageHeight = 80;
constexpr double kMessageInset = 10;

} // namespace

VLPopupView::VLPopupView(const std::string& message, const std::string& okTitle,
                         const std::optional<std::string>& cancelTitle)
    : UIView(UIScreen::mainScreen().bounds()) {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // Half of the space left over goes on each side: on a screen 320 wide the panel starts at (320
    // - 270) / 2 = 25.
    m_bgView = std::make_shared<UIView>(CGRectMake(
        (screen.width - kPanelWidth) / 2, (screen.height - kPanelHeight) / 2, kPanelWidth, kPanelHeight));
    m_bgView->setBackgroundColor(UIColor::yellowColor());
    m_bgView->layer()->setCornerRadius(5);
    m_bgView->setClipsToBounds(true);
    addSubview(m_bgView);

    m_msgLabel = std::make_shared<UILabel>(
        CGRectMake(kMessageInset, 0, kPanelWidth - 2 * kMessageInset, kMessageHeight));
    m_msgLabel->setFont(UIFont::systemFontOfSize(14));
    m_msgLabel->setTextAlignment(NSTextAlignment::Center);
    // Zero means no limit on lines, so a long message wraps within the label's 80 points of
    // height.
    m_msgLabel->setNumberOfLines(0);
    m_msgLabel->setBackgroundColor(UIColor::whiteColor());
    m_msgLabel->setText(message);
    m_bgView->addSubview(m_msgLabel);

    // The strip starts at 124 - 44 = 80, exactly where the message label ends, so a change to one
    // of these heights needs a matching change to the others.
    const double stripTop = kPanelHeight - kButtonStripHeight;
    m_bgView->addSubview(
        ViewFromColor(UIColor::blackColor(), CGRectMake(0, stripTop, kPanelWidth, kLineHeight)));
    if (cancelTitle)
        initOKBtnWithTitle(okTitle, *cancelTitle);
    else
        initOKBtnWithTitle(okTitle);
}

VLPopupView::~VLPopupView() = default;

// Makes a button, adds it to the panel and routes its taps to btnClickEvent. The handler captures
// a plain pointer because the view owns the button, and a shared one would form a cycle that keeps
// both alive.
std::shared_ptr<UIButton> VLPopupView::makeButton(CGRect frame, const std::string& title) {
    auto button = std::make_shared<UIButton>(frame);
    button->setBackgroundColor(UIColor::whiteColor());
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(RGBColor(0, 122, 255), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    button->addTarget(
        this, [this](UIControl& sender, UIEvent*) { btnClickEvent(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    m_bgView->addSubview(button);
    return button;
}

// The only button takes the whole strip.
void VLPopupView::initOKBtnWithTitle(const std::string& okTitle) {
    // One point is left free for the separator: the button starts at 124 - 44 + 1 = 81 and is 43
    // high, ending at the panel's bottom edge.
    const double top = kPanelHeight - kButtonStripHeight + kLineHeight;
    m_okBtn = makeButton(CGRectMake(0, top, kPanelWidth, kButtonStripHeight - kLineHeight), okTitle);
}

void VLPopupView::initOKBtnWithTitle(const std::string& okTitle, const std::string& cancelTitle) {
    const double top = kPanelHeight - kButtonStripHeight + kLineHeight;
    const double half = kPanelWidth / 2;
    const double height = kButtonStripHeight - kLineHeight;
    m_cancelBtn = makeButton(CGRectMake(0, top, half, height), cancelTitle);
    m_okBtn = makeButton(CGRectMake(half, top, half, height), okTitle);
    m_bgView->addSubview(
        ViewFromColor(RGBColor(175, 175, 188), CGRectMake(half - kLineHeight / 2, top, kLineHeight, height)));
}

// Runs the main loop, timers and all, until a button ends it. A person may
// take any time to answer, so the wait has no time-out. Without a window to
// show in nobody could answer: that is a cancel.
long VLPopupView::doModal() {
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return 0;
    // This reference keeps the view alive through the loop and the removal, even if the window
    // lets go of it while waiting.
    auto keep = std::static_pointer_cast<UIView>(shared_from_this());
    window->addSubview(keep);
    // The flag must be set before the loop starts, since the loop ends as soon as it reads false.
    m_bModel = true;
    platform::RunLoop::main().runUntil([this] { return !m_bModel; }, std::numeric_limits<double>::infinity());
    removeFromSuperview();
    return m_selectBtnIndex;
}

void VLPopupView::btnClickEvent(UIButton& sender) {
    // Without a cancel button m_cancelBtn is null and matches no sender, so the only button
    // answers 1.
    m_selectBtnIndex = &sender == m_cancelBtn.get() ? 0 : 1;
    m_bModel = false;
}
