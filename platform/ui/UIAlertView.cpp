/*
 * Builds an alert panel from a title, a message, an optional text field and a list of button
 * titles, and shows it through the shared alert stack. build makes the labels and buttons, then
 * layoutPanel places them and sets the panel's height; new text on a showing alert needs just the
 * layout, while a new style or button runs both. show waits for a running screen transition to
 * end. A tap goes through buttonTapped to the delegate and then to the dismissal.
 */
#include "platform/ui/UIAlertView.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"

#include <algorithm>

namespace {

constexpr double kAlertMargin = 16;
constexpr double kFieldHeight = 28;
const UIColor kSeparatorColor = UIColor::colorWithWhite(0.8, 1);
const UIColor kButtonColor = UIColor::colorWithRed(0, 0.48, 1, 1);

std::shared_ptr<UILabel> makeLabel(const std::string& text, const UIFont& font) {
    auto label = std::make_shared<UILabel>();
    label->setFont(font);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

} // namespace

UIAlertView::UIAlertView(const std::string& title, const std::string& message,
                         std::weak_ptr<UIAlertViewDelegate> delegate, const std::string& cancelButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : UIView(CGRectMake(0, 0, kWidth, kButtonHeight)), m_title(title), m_message(message),
      m_delegate(std::move(delegate)) {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(7);
    setClipsToBounds(true);
    if (!cancelButtonTitle.empty()) {
        // Cancel takes the first index here: with two others the indices are 0, 1 and 2. Where the
        // buttons stand is decided apart from this, in displayOrder.
        m_cancelIndex = 0;
        m_buttonTitles.push_back(cancelButtonTitle);
    }
    for (const auto& other : otherButtonTitles)
        m_buttonTitles.push_back(other);
}

void UIAlertView::setTitle(const std::string& title) {
    m_title = title;
    // setMessage writes both labels and lays the panel out again, so a new title goes through it
    // too.
    setMessage(m_message);
}

// A text that changes while the alert shows (a count-down does every
// second) changes in place: the buttons stay the ones under a finger, so a
// press that spans the change still lands on its button.
void UIAlertView::setMessage(const std::string& message) {
    m_message = message;
    if (!isVisible() || !m_titleLabel || !m_messageLabel)
        return;
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    layoutPanel();
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle style) {
    m_style = style;
    // Asking for the input style again keeps the field there is, with its text.
    if (style == UIAlertViewStyle::PlainTextInput && !m_textField) {
        m_textField = std::make_shared<UITextField>();
        m_textField->setBorderStyle(UITextBorderStyle::Line);
        m_textField->setFont(UIFont::systemFontOfSize(13));
    } else if (style == UIAlertViewStyle::Default && m_textField) {
        if (m_textField->isFirstResponder())
            m_textField->resignFirstResponder();
        m_textField->removeFromSuperview();
        m_textField.reset();
    }
    if (isVisible())
        build();
}

std::shared_ptr<UITextField> UIAlertView::textFieldAtIndex(long index) const {
    if (index != 0 || !m_textField) {
        platform::GraphicsLog::warn("alert: no text field at index " + std::to_string(index));
        return nullptr;
    }
    return m_textField;
}

long UIAlertView::addButtonWithTitle(const std::string& title) {
    m_buttonTitles.push_back(title);
    if (isVisible())
        build();
    return numberOfButtons() - 1;
}

std::string UIAlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
}

long UIAlertView::firstOtherButtonIndex() const {
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex)
            return i;
    return -1;
}

std::shared_ptr<UIButton> UIAlertView::buttonAtIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(m_buttons.size()))
        return nullptr;
    return m_buttons[static_cast<size_t>(index)];
}

bool UIAlertView::isVisible() const {
    return platform::AlertStack::shared().contains(this);
}

void UIAlertView::show() {
    if (isVisible() || m_pendingShow)
        return;
    auto self = std::static_pointer_cast<UIAlertView>(shared_from_this());
    if (platform::ViewTransition::isRunning()) {
        platform::GraphicsLog::warn(
            "alert: shown during a screen transition; it shows when the transition ends");
        // The callback holds the alert strongly, so it lives until the transition ends even if the
        // caller lets it go. Dismissing it in the meantime clears the flag, and the callback then
        // does nothing.
        m_pendingShow = true;
        platform::ViewTransition::whenIdle([self] {
            if (!self->m_pendingShow)
                return;
            // Cleared first, because show returns at once while it is set.
            self->m_pendingShow = false;
            self->show();
        });
        return;
    }
    // The order matters: the panel has its size before it is pushed, and the field asks for focus
    // before placeOnWindow looks at the keyboard, so a keyboard brought up by the focus counts in
    // the placing. The delegate is told last, with the alert in place.
    build();
    platform::AlertStack::shared().push(self);
    if (m_textField)
        m_textField->becomeFirstResponder();
    placeOnWindow();
    if (auto delegate = m_delegate.lock())
        delegate->didPresentAlertView(*this);
}

void UIAlertView::dismissWithClickedButtonIndex(long buttonIndex, bool) {
    // Also calls off a show still waiting for a transition; the delegate hears nothing in that
    // case.
    m_pendingShow = false;
    if (!isVisible())
        return;
    auto keep = shared_from_this();
    if (m_textField && m_textField->isFirstResponder())
        m_textField->resignFirstResponder();
    if (auto delegate = m_delegate.lock())
        delegate->willDismissWithButtonIndex(*this, buttonIndex);
    platform::AlertStack::shared().remove(this);
    if (auto delegate = m_delegate.lock())
        delegate->didDismissWithButtonIndex(*this, buttonIndex);
}

// The delegate may dismiss the alert itself during the click; the dismissal that follows then
// finds it no longer visible and returns.
void UIAlertView::buttonTapped(long index) {
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

// In the middle of the window, or of the part the keyboard panel leaves free.
void UIAlertView::placeOnWindow() {
    auto window = platform::AlertStack::shared().window();
    if (!window)
        return;
    CGRect area = window->bounds();
    auto& keyboard = platform::KeyboardPresenter::shared();
    // With the keyboard's top at 352 the centre falls at 176. A panel 400 high does not fit above
    // that, so the area is taken as 400 high and the panel starts at the window's top edge instead
    // of running off it.
    if (m_textField && keyboard.isVisible())
        area.size.height = std::max(bounds().size.height, keyboard.frame().origin.y);
    setCenter({CGRectGetMidX(area), CGRectGetMidY(area)});
}

// Gives the button indices in the order they are placed: left to right side by side, top to bottom
// when stacked. Stacked, cancel goes last, so three buttons with cancel at 0 come out as 1, 2, 0.
std::vector<long> UIAlertView::displayOrder() const {
    std::vector<long> order;
    if (sideBySide() && m_cancelIndex >= 0) {
        order.push_back(m_cancelIndex);
        order.push_back(firstOtherButtonIndex());
        return order;
    }
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex)
            order.push_back(i);
    if (m_cancelIndex >= 0 && m_cancelIndex < numberOfButtons())
        order.push_back(m_cancelIndex);
    return order;
}

void UIAlertView::build() {
    // The field stays in place, so a rebuild keeps its focus and text.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(subviews()))
        if (view != m_textField)
            view->removeFromSuperview();
    // The old buttons and lines have left the view tree by now. The new buttons are pushed in
    // title order, so buttonAtIndex and layoutPanel can look them up by index.
    m_buttons.clear();
    m_separators.clear();
    m_titleLabel = makeLabel(m_title, UIFont::boldSystemFontOfSize(17));
    m_messageLabel = makeLabel(m_message, UIFont::systemFontOfSize(13));
    addSubview(m_titleLabel);
    addSubview(m_messageLabel);
    // The alert owns its buttons, so their handlers hold it weakly to avoid a cycle.
    std::weak_ptr<UIView> weak = std::static_pointer_cast<UIView>(shared_from_this());
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonType::System);
        button->setTintColor(kButtonColor);
        button->setTitle(m_buttonTitles[static_cast<size_t>(i)], UIControlStateNormal);
        button->titleLabel()->setFont(i == m_cancelIndex ? UIFont::boldSystemFontOfSize(17)
                                                         : UIFont::systemFontOfSize(17));
        button->addTarget(
            this,
            [weak, i](UIControl&, UIEvent*) {
                if (auto alert = std::static_pointer_cast<UIAlertView>(weak.lock()))
                    alert->buttonTapped(i);
            },
            UIControlEventTouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
    layoutPanel();
}

// Needs the labels and one button per title from build. y runs down the panel: with a title 21
// high and a message 16 high, the labels stand at 20 and 45, a field at 73, and the buttons begin
// at 117.
void UIAlertView::layoutPanel() {
    for (const auto& line : m_separators)
        line->removeFromSuperview();
    m_separators.clear();
    double textWidth = kWidth - 2 * kAlertMargin;
    double y = 20;
    for (const auto& label : {m_titleLabel, m_messageLabel}) {
        // An empty text takes up neither height nor the gap after it.
        if (label->text().empty()) {
            label->setFrame(CGRectZero);
            continue;
        }
        CGSize size = label->sizeThatFits({textWidth, 1000});
        label->setFrame(CGRectMake(kAlertMargin, y, textWidth, size.height));
        y += size.height + 4;
    }
    if (m_textField) {
        if (m_textField->superview().get() != this)
            addSubview(m_textField);
        m_textField->setFrame(CGRectMake(kAlertMargin, y + 8, textWidth, kFieldHeight));
        y += 8 + kFieldHeight;
    }
    y += 16;
    auto separator = [&](CGRect frame) {
        auto line = std::make_shared<UIView>(frame);
        line->setBackgroundColor(kSeparatorColor);
        addSubview(line);
        m_separators.push_back(line);
    };
    auto order = displayOrder();
    if (sideBySide()) {
        separator(CGRectMake(0, y, kWidth, 0.5));
        separator(CGRectMake(kWidth / 2, y, 0.5, kButtonHeight));
        // i is the place from the left and order[i] the button standing there; the second place
        // begins half a panel in.
        for (size_t i = 0; i < order.size(); ++i)
            m_buttons[static_cast<size_t>(order[i])]->setFrame(
                CGRectMake(i * kWidth / 2, y, kWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (long index : order) {
            separator(CGRectMake(0, y, kWidth, 0.5));
            m_buttons[static_cast<size_t>(index)]->setFrame(CGRectMake(0, y, kWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    // The centre is kept, so a text that grows by 20 points moves the top edge up by 10 and the
    // bottom edge down by 10.
    CGPoint middle = center();
    setBounds(CGRectMake(0, 0, kWidth, y));
    setCenter(middle);
}
