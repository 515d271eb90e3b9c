/*
 * Draws a modal alert as a dimmed full-screen view with a centred panel of content and a row of
 * equal buttons. show() builds the panel through makeDialogView(), adds the alert to the first
 * window and animates it in; a tapped button reports its index and leads to close(), which
 * animates out and takes the views down. The alert must be owned by a shared pointer, because
 * showing, tapping and closing all take one from it. The panel does not exist before the first
 * successful show(), so closing and the keyboard handlers test for it.
 */
#include "ui/Common/Alert/VLCustomAlertView.h"

#include "ui/Common/Category/RectFunctions.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace {

constexpr double kCornerRadius = 7;
// The three widths belong together. On a screen 320 wide the content is 220 and the labels 190,
// and a left edge of 15 leaves 15 at the right as well.
constexpr double kContentSideMargin = 100;
constexpr double kLabelSideMargin = 130;
constexpr double kLabelLeft = 15;
constexpr double kTitleTop = 5;
constexpr double kTitleHeight = 30;
// The title ends at 35, so 10 points separate it from the message. Of the 65 extra points 20
// remain under the message.
constexpr double kMessageTop = 45;
// The content stands this much taller than the message: title, gaps.
constexpr double kContentExtraHeight = 65;
constexpr double kSeparatorHeight = 1;
// The panel shrinks from 1.3 to its true size when it appears and from there to 0.6 when it
// closes.
constexpr double kPopInScale = 1.3;
constexpr double kCloseScale = 0.6;
constexpr double kPopInOpacity = 0.5;
constexpr double kDimAlpha = 0.4;

UIColor lineGrey() {
    return RGBColor(198, 198, 198);
}

} // namespace

// For an alert whose content the caller supplies: this constructor, unlike the other, follows the
// keyboard. The observers capture a bare this, so they must be gone before the object is, and the
// flag tells the destructor to remove them.
VLCustomAlertView::VLCustomAlertView() : UIView(UIScreen::mainScreen().bounds()), m_buttonTitles{"确定"} {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        auto begin = note.userInfo.find(UIKeyboardFrameBeginUserInfoKey);
        // The type is tested first because any_cast throws on a mismatch. A notification without a
        // usable frame is ignored.
        if (begin != note.userInfo.end() && begin->second.type() == typeid(CGRect))
            keyboardWillShow(std::any_cast<CGRect>(begin->second));
    });
    center.addObserver(this, UIKeyboardWillHideNotification,
                       [this](const NSNotification&) { keyboardWillHide(); });
    m_observesKeyboard = true;
}

// An empty list of titles is allowed and gives a panel without a button row. No keyboard observer
// is registered, so this panel stays centred when a keyboard appears.
VLCustomAlertView::VLCustomAlertView(const std::string& title, const std::string& message,
                                     const std::vector<std::string>& buttonTitlesArray,
                                     ButtonClick onBtnClick)
    : UIView(UIScreen::mainScreen().bounds()), m_title(title), m_message(message),
      m_buttonTitles(buttonTitlesArray), m_onButtonClick(std::move(onBtnClick)) {}

VLCustomAlertView::~VLCustomAlertView() {
    if (m_observesKeyboard)
        NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The title and message, unless the caller gave content of its own.
std::shared_ptr<UIView> VLCustomAlertView::createContainerView() {
    // Content built below is kept here too, so showing the alert again reuses the same labels and
    // does not measure the message anew.
    if (m_containerView)
        return m_containerView;
    const double width = screenSize().width;
    const double labelWidth = width - kLabelSideMargin;
    const UIFont messageFont = UIFont::systemFontOfSize(15);
    // Measured with the same font and width as the message label gets below; if they differed, the
    // text could be cut off or leave a gap.
    const double messageHeight =
        boundingRectWithSize(m_message, CGSizeMake(labelWidth, 0), messageFont, 0).size.height;

    auto container = std::make_shared<UIView>(
        CGRectMake(0, 0, width - kContentSideMargin, messageHeight + kContentExtraHeight));
    container->setBackgroundColor(std::nullopt);
    container->setOpaque(false);
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(kLabelLeft, kTitleTop, labelWidth, kTitleHeight));
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(17));
    m_titleLabel->setTextColor(UIColor::blackColor());
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setBackgroundColor(std::nullopt);
    m_titleLabel->setText(m_title);
    container->addSubview(m_titleLabel);
    m_messageLabel =
        std::make_shared<UILabel>(CGRectMake(kLabelLeft, kMessageTop, labelWidth, messageHeight));
    m_messageLabel->setFont(messageFont);
    // Zero means no limit on lines, so the label can wrap over the whole measured height.
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextAlignment(NSTextAlignment::Center);
    m_messageLabel->setBackgroundColor(std::nullopt);
    m_messageLabel->setText(m_message);
    container->addSubview(m_messageLabel);
    m_containerView = container;
    return container;
}

// Sizes the panel from its content and centres it on the screen. Without buttons, a message 18
// high gives content and panel a height of 83; on a 320 by 568 screen the panel then starts at x
// 50 and y 242.5. Each call makes a new panel.
void VLCustomAlertView::makeDialogView() {
    const CGSize screen = screenSize();
    const bool hasButtons = !m_buttonTitles.empty();
    const double buttonHeight = hasButtons ? kButtonHeight : 0;
    const double separatorHeight = hasButtons ? kSeparatorHeight : 0;
    auto content = createContainerView();
    const CGSize contentSize = content->frame().size;
    const CGSize panelSize =
        CGSizeMake(contentSize.width, contentSize.height + buttonHeight + separatorHeight);

    m_dialogView = std::make_shared<UIView>(CGRectMake((screen.width - panelSize.width) / 2,
                                                       (screen.height - panelSize.height) / 2,
                                                       panelSize.width, panelSize.height));
    auto* panel = m_dialogView->layer();
    auto gradient = CAGradientLayer::layer();
    gradient->setFrame(m_dialogView->bounds());
    gradient->setColors({RGBColor(218, 218, 218), RGBColor(233, 233, 233), RGBColor(218, 218, 218)});
    // The gradient needs its own radius, because the panel's radius does not clip sublayers. At
    // index 0 it lies behind everything that is added later.
    gradient->setCornerRadius(kCornerRadius);
    panel->insertSublayer(gradient, 0);
    panel->setCornerRadius(kCornerRadius);
    panel->setBorderColor(lineGrey());
    panel->setBorderWidth(1);
    panel->setShadowRadius(12);
    panel->setShadowOpacity(0.1);
    panel->setShadowOffset(CGSizeMake(-6, -6));
    panel->setShadowColor(UIColor::blackColor());
    const CGRect outline = m_dialogView->bounds();
    // The outline is captured by value, since the path is kept by the layer and may be drawn long
    // after this method has returned.
    panel->setShadowPath([outline](CGContext& context) { context.addRoundedRect(outline, kCornerRadius); });

    if (hasButtons) {
        m_dialogView->addSubview(
            ViewFromColor(lineGrey(), CGRectMake(0, contentSize.height, panelSize.width, kSeparatorHeight)));
        // The buttons start below the separator line, which takes the first point under the
        // content.
        addButtonsToView(*m_dialogView, contentSize.height + separatorHeight);
    }
    m_dialogView->addSubview(content);
}

// Equal buttons side by side, each tagged with its index, a line at the
// right of every one but the last.
void VLCustomAlertView::addButtonsToView(UIView& panel, double top) {
    // Forgets the buttons of an earlier panel, so the list matches the one being built.
    m_buttons.clear();
    // The list must not be empty here; makeDialogView() checks that before the call. Two titles on
    // a panel 220 wide give buttons of 110, at x 0 and 110, with the dividing line at 109.
    const double width = panel.bounds().size.width / static_cast<double>(m_buttonTitles.size());
    for (size_t i = 0; i < m_buttonTitles.size(); ++i) {
        auto button =
            std::make_shared<UIButton>(CGRectMake(static_cast<double>(i) * width, top, width, kButtonHeight));
        // The tag is how a tap finds its way back to the index in the list of titles.
        button->setTag(static_cast<long>(i));
        button->setTitle(m_buttonTitles[i], UIControlStateNormal);
        button->setTitleColor(UIColor::colorWithRed(0, 0.5, 1, 1), UIControlStateNormal);
        button->setTitleColor(UIColor::colorWithRed(0.2, 0.2, 0.2, 0.5), UIControlStateHighlighted);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(14));
        button->layer()->setCornerRadius(kCornerRadius);
        button->addTarget(
            this,
            [this](UIControl& sender, UIEvent*) {
                // The cast holds because this handler is attached to nothing but the buttons made
                // in this loop.
                customIOS7dialogButtonTouchUpInside(static_cast<UIButton&>(sender));
            },
            UIControlEventTouchUpInside);
        if (i + 1 < m_buttonTitles.size())
            button->addSubview(ViewFromColor(
                lineGrey(), CGRectMake(width - kSeparatorHeight, 0, kSeparatorHeight, kButtonHeight)));
        m_buttons.push_back(button);
        panel.addSubview(button);
    }
}

void VLCustomAlertView::show() {
    auto windows = UIApplication::sharedApplication().windows();
    // Without a window nothing is built and the call has no effect.
    if (windows.empty())
        return;
    // The bounds are read again, as the screen may have changed since the alert was constructed.
    setFrame(UIScreen::mainScreen().bounds());
    makeDialogView();
    // Rasterised at the screen's scale, the panel and its shadow are drawn once for the pop-in.
    m_dialogView->layer()->setShouldRasterize(true);
    layer()->setShouldRasterize(true);
    setBackgroundColor(UIColor::clearColor());
    // The starting state has to be set before the animation, whose block holds the end state.
    m_dialogView->setAlpha(kPopInOpacity);
    m_dialogView->setTransform(CGAffineTransformMakeScale(kPopInScale, kPopInScale));
    addSubview(m_dialogView);
    // From here the window holds the alert, so the caller may let go of it.
    windows.front()->addSubview(std::static_pointer_cast<UIView>(shared_from_this()));
    auto dialog = m_dialogView;
    // The block captures by reference, which works because it runs during this call; the end state
    // is set at once and the display catches up.
    UIView::animateWithDuration(
        kAnimationSeconds, 0, UIViewAnimationOptionCurveEaseInOut,
        [&] {
            setBackgroundColor(UIColor::colorWithWhite(0, kDimAlpha));
            dialog->setAlpha(1);
            dialog->setTransform(CGAffineTransformIdentity);
        },
        nullptr);
}

void VLCustomAlertView::close() {
    if (!m_dialogView)
        return;
    auto dialog = m_dialogView;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    // A close during the pop-in would otherwise start from a half-grown, half-clear panel.
    dialog->setTransform(CGAffineTransformIdentity);
    dialog->setAlpha(1);
    UIView::animateWithDuration(
        kAnimationSeconds, 0, UIViewAnimationOptionCurveEaseInOut,
        [&] {
            setBackgroundColor(UIColor::clearColor());
            dialog->setTransform(CGAffineTransformMakeScale(kCloseScale, kCloseScale));
            dialog->setAlpha(0);
        },
        [self](bool) {
            // Iterates over a copy, because each removal changes the view's own list. The captured
            // self keeps the alert alive until this has run.
            auto subviews = self->subviews();
            for (auto& view : subviews)
                view->removeFromSuperview();
            self->removeFromSuperview();
        });
}

// The block first, then the delegate, then the alert closes.
void VLCustomAlertView::customIOS7dialogButtonTouchUpInside(UIButton& sender) {
    // A handler may drop the last outside reference to the alert, so this one keeps it alive until
    // close() has been called.
    auto keep = shared_from_this();
    const long index = sender.tag();
    if (m_onButtonClick)
        m_onButtonClick(*this, index);
    if (auto d = delegate())
        d->alertViewButtonClickAtIndex(*this, index);
    close();
}

// The panel sits in the middle of what the keyboard leaves of the screen.
// The desktop is always upright, so the keyboard's height is its frame's.
void VLCustomAlertView::keyboardWillShow(CGRect beginFrame) {
    if (!m_dialogView)
        return;
    const CGSize screen = screenSize();
    auto dialog = m_dialogView;
    // With a screen 568 high and a keyboard of 216 the centre moves from y 284 up to 176. Moving
    // the centre leaves the panel's size and transform alone.
    const CGPoint center = CGPointMake(screen.width / 2, (screen.height - beginFrame.size.height) / 2);
    UIView::animateWithDuration(
        kAnimationSeconds, 0, UIViewAnimationOptionCurveEaseInOut, [&] { dialog->setCenter(center); },
        nullptr);
}

// Brings the panel back to the middle of the full screen, the place makeDialogView() first gave
// it.
void VLCustomAlertView::keyboardWillHide() {
    if (!m_dialogView)
        return;
    const CGSize screen = screenSize();
    auto dialog = m_dialogView;
    const CGPoint center = CGPointMake(screen.width / 2, screen.height / 2);
    UIView::animateWithDuration(
        kAnimationSeconds, 0, UIViewAnimationOptionCurveEaseInOut, [&] { dialog->setCenter(center); },
        nullptr);
}
