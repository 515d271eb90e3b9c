/*
 * Lays out an action sheet from its list of titles, hands it to the shared alert stack and reports
 * the answer to a delegate. A title's position in the list is its button index throughout, so
 * build stores each button view under the index of its title. showInView builds, pushes and slides
 * the panel up; a tap on a button and a tap outside both end in buttonTapped, which tells the
 * delegate and then dismisses. Whether the sheet is showing is read from the alert stack, not from
 * a flag kept here.
 */
#include "platform/ui/UIActionSheet.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"

namespace {

constexpr double kSheetMargin = 8;
constexpr double kTitleHeight = 44;

// Clips to its bounds so that the square rows placed inside take on the rounded corners.
std::shared_ptr<UIView> roundedGroup(CGRect frame) {
    auto group = std::make_shared<UIView>(frame);
    group->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    group->layer()->setCornerRadius(4);
    group->setClipsToBounds(true);
    return group;
}

} // namespace

UIActionSheet::UIActionSheet(const std::string& title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles)
    : m_title(title), m_delegate(std::move(delegate)) {
    setOpaque(false);
    if (!destructiveButtonTitle.empty()) {
        m_destructiveIndex = 0;
        m_titles.push_back(destructiveButtonTitle);
    }
    for (const auto& other : otherButtonTitles)
        m_titles.push_back(other);
    if (!cancelButtonTitle.empty()) {
        // Read before the push, the count is the index cancel is about to get: with a destructive
        // button and two others it is 3.
        m_cancelIndex = numberOfButtons();
        m_titles.push_back(cancelButtonTitle);
    }
}

long UIActionSheet::addButtonWithTitle(const std::string& title) {
    // On the platform an added button takes the next index, even after cancel.
    m_titles.push_back(title);
    return numberOfButtons() - 1;
}

std::string UIActionSheet::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_titles[static_cast<size_t>(index)];
}

long UIActionSheet::firstOtherButtonIndex() const {
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    return -1;
}

std::shared_ptr<UIButton> UIActionSheet::buttonAtIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(m_buttons.size()))
        return nullptr;
    return m_buttons[static_cast<size_t>(index)];
}

bool UIActionSheet::isVisible() const {
    return platform::AlertStack::shared().contains(this);
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
    if (isVisible())
        return;
    if (!view || !view->window()) {
        platform::GraphicsLog::warn("action sheet: the view to show in is not on the screen");
        return;
    }
    if (platform::ViewTransition::isRunning())
        platform::GraphicsLog::warn(
            "action sheet: shown during a screen transition; the transition ends first");
    platform::ViewTransition::finishRunning();
    CGRect screen = view->window()->bounds();
    build(screen.size.width);
    if (auto delegate = m_delegate.lock())
        delegate->willPresentActionSheet(*this);
    auto self = std::static_pointer_cast<UIActionSheet>(shared_from_this());
    std::weak_ptr<UIActionSheet> weak = self;
    // The handler holds the sheet weakly, so it does not by itself keep the sheet alive. Without a
    // cancel button the index it passes on is -1.
    platform::AlertStack::shared().push(self, [weak] {
        if (auto sheet = weak.lock())
            sheet->buttonTapped(sheet->cancelButtonIndex());
    });
    // build has set the height by now. The sheet starts just below the window's bottom edge and
    // ends resting on it: 244 points high in a 568-point window, its top goes from 568 to 324.
    double height = bounds().size.height;
    setFrame(CGRectMake(0, screen.size.height, screen.size.width, height));
    UIView::animateWithDuration(kSlideDuration, [this, screen, height] {
        setFrame(CGRectMake(0, screen.size.height - height, screen.size.width, height));
    });
}

void UIActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool) {
    if (!isVisible())
        return;
    // Removal from the stack may drop the last reference, and the delegate is still handed the
    // sheet after it. The delegate is locked anew for the second call because the first may have
    // let it go.
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->willDismissWithButtonIndex(*this, buttonIndex);
    platform::AlertStack::shared().remove(this);
    if (auto delegate = m_delegate.lock())
        delegate->didDismissWithButtonIndex(*this, buttonIndex);
}

// The delegate hears of the click, then of the coming dismissal, then of the finished one. If it
// dismisses the sheet itself during the click, the dismissal below finds the sheet gone and does
// nothing.
void UIActionSheet::buttonTapped(long index) {
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

// Starts from nothing on each show, so titles added since the last one get their rows. Heights add
// up from the top: with a title, three main rows and cancel they come to 8 + 176 + 8 + 44 + 8 =
// 244.
void UIActionSheet::build(double width) {
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(subviews()))
        view->removeFromSuperview();
    // Sized up front because the cancel button is made last but stored at its own index, which
    // need not be the last.
    m_buttons.assign(m_titles.size(), nullptr);
    double inner = width - 2 * kSheetMargin;
    double y = kSheetMargin;
    size_t mainRows = m_titles.size() - (m_cancelIndex >= 0 ? 1 : 0);
    double groupHeight = (m_title.empty() ? 0 : kTitleHeight) + mainRows * kButtonHeight;
    auto group = roundedGroup(CGRectMake(kSheetMargin, y, inner, groupHeight));
    addSubview(group);
    double rowY = 0;
    if (!m_title.empty()) {
        auto label =
            std::make_shared<UILabel>(CGRectMake(kSheetMargin, 0, inner - 2 * kSheetMargin, kTitleHeight));
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextColor(UIColor::colorWithWhite(0.5, 1));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setText(m_title);
        group->addSubview(label);
        rowY = kTitleHeight;
    }
    // The buttons belong to the sheet's view tree, so a strong pointer in their handlers would
    // form a cycle.
    std::weak_ptr<UIView> weak = std::static_pointer_cast<UIView>(shared_from_this());
    auto makeButton = [&](long index, const std::shared_ptr<UIView>& into, double top) {
        // A row at the very top of its group gets no line above it: the first row of a sheet
        // without a title, and cancel.
        if (top > 0) {
            auto line = std::make_shared<UIView>(CGRectMake(0, top, inner, 0.5));
            line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
            into->addSubview(line);
        }
        auto button = UIButton::buttonWithType(UIButtonType::System);
        button->setFrame(CGRectMake(0, top, inner, kButtonHeight));
        button->setTintColor(index == m_destructiveIndex ? UIColor::colorWithRed(1, 0.23, 0.19, 1)
                                                         : UIColor::colorWithRed(0, 0.48, 1, 1));
        button->setTitle(m_titles[static_cast<size_t>(index)], UIControlStateNormal);
        button->titleLabel()->setFont(index == m_cancelIndex ? UIFont::boldSystemFontOfSize(20)
                                                             : UIFont::systemFontOfSize(20));
        button->addTarget(
            this,
            [weak, index](UIControl&, UIEvent*) {
                if (auto sheet = std::static_pointer_cast<UIActionSheet>(weak.lock()))
                    sheet->buttonTapped(index);
            },
            UIControlEventTouchUpInside);
        into->addSubview(button);
        m_buttons[static_cast<size_t>(index)] = button;
    };
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex) {
            makeButton(i, group, rowY);
            rowY += kButtonHeight;
        }
    y += groupHeight + kSheetMargin;
    if (m_cancelIndex >= 0 && m_cancelIndex < numberOfButtons()) {
        auto cancel = roundedGroup(CGRectMake(kSheetMargin, y, inner, kButtonHeight));
        cancel->setBackgroundColor(UIColor::whiteColor());
        addSubview(cancel);
        makeButton(m_cancelIndex, cancel, 0);
        y += kButtonHeight + kSheetMargin;
    }
    setBounds(CGRectMake(0, 0, width, y));
}
