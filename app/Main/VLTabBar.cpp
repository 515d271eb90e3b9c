/*
 * Lays out the bar once and routes each choice through selectTabAtIndex, whether it comes from a
 * touch or from setSelectIndex. That method rewrites the buttons' selected and touch flags and
 * then tells the delegate. No separate index is stored: the selected flags are the state, and
 * selectedIndex reads it back from them. Pictures can be exchanged later on the same buttons,
 * whose number is fixed at construction.
 */
#include "app/Main/VLTabBar.h"

#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"

namespace {

constexpr double kStripTop = 12;
constexpr double kLineTop = 10;
constexpr double kLineHeight = 2;
constexpr double kStripAlpha = 0.9;

} // namespace

VLTabBar::VLTabBar(CGRect frame, const ButtonImages& buttonImages, bool isHappyNewYearImage)
    : UIView(frame), m_isHappyNewYearImage(isHappyNewYearImage) {
    setBackgroundColor(UIColor::clearColor());
    double width = frame.size.width;
    double height = frame.size.height;
    auto strip = std::make_shared<UIView>(CGRectMake(0, kStripTop, width, height - kStripTop));
    strip->setBackgroundColor(UIColor::whiteColor());
    strip->setAlpha(kStripAlpha);
    addSubview(strip);
    auto line = std::make_shared<UIView>(CGRectMake(0, kLineTop, width, kLineHeight));
    line->setBackgroundColor(VLColorConfig::colorWithNormalRed());
    addSubview(line);

    long count = static_cast<long>(buttonImages.size());
    // Columns divide the screen's width, not the frame's: five buttons on a 320 point screen get
    // 64 points each. The test keeps an empty list from dividing by zero.
    double column = count > 0 ? UIScreen::mainScreen().bounds().size.width / static_cast<double>(count) : 0;
    for (long i = 0; i < count; ++i) {
        auto button =
            std::make_shared<UIButton>(CGRectMake(column * static_cast<double>(i), 0, column, height));
        button->setTag(i);
        button->setShowsTouchWhenHighlighted(true);
        // The middle button of an odd count rises 5 points above the others.
        if (count % 2 == 1) {
            // With a height of 58 the middle centre lies at 29 and the others at 34.
            double centerY = i == count / 2 ? height / 2 : (height + 10) / 2;
            button->setCenter(CGPointMake(column * (static_cast<double>(i) + 0.5), centerY));
        }
        // The button owns its handler, so a strong pointer to the button in there would be a cycle
        // that keeps it alive.
        std::weak_ptr<UIButton> weakButton = button;
        button->addTarget(
            this,
            [this, weakButton](UIControl&, UIEvent*) {
                if (auto sender = weakButton.lock())
                    tabBarButtonClicked(*sender);
            },
            UIControlEventTouchUpInside);
        m_buttons.push_back(button);
        addSubview(button);
    }
    applyImages(buttonImages);
}

// Stops at the shorter of the two lists. A missing key or a picture that does not load leaves the
// button's present image for that state.
void VLTabBar::applyImages(const ButtonImages& buttonImages) {
    for (size_t i = 0; i < m_buttons.size() && i < buttonImages.size(); ++i) {
        const auto& pictures = buttonImages[i];
        for (const auto& [key, state] :
             {std::pair{"Normal", UIControlStateNormal}, std::pair{"Selected", UIControlStateSelected}}) {
            auto name = pictures.find(key);
            if (name == pictures.end())
                continue;
            if (auto image = imageFromCacheWithName(name->second))
                m_buttons[i]->setImage(image, state);
        }
    }
}

void VLTabBar::tabBarButtonClicked(UIButton& sender) {
    selectTabAtIndex(sender.tag());
}

void VLTabBar::setSelectIndex(long index) {
    selectTabAtIndex(index);
}

void VLTabBar::selectTabAtIndex(long index) {
    if (index < 0 || index >= static_cast<long>(m_buttons.size()))
        return;
    // Resetting every button also gives the one selected before its touches back.
    for (const auto& button : m_buttons) {
        button->setSelected(false);
        button->setUserInteractionEnabled(true);
    }
    auto& chosen = m_buttons[static_cast<size_t>(index)];
    chosen->setSelected(true);
    chosen->setUserInteractionEnabled(false);
    // Comes last, so a delegate that asks for selectedIndex gets the new tab. Selecting the shown
    // tab from code gets here too and tells the delegate again.
    if (auto delegate = m_delegate.lock())
        delegate->tabBar(*this, chosen->tag(), true);
}

void VLTabBar::enableButtonItemAtIndex(long index) {
    if (index < 0 || index >= static_cast<long>(m_buttons.size()))
        return;
    m_buttons[static_cast<size_t>(index)]->setUserInteractionEnabled(true);
}

void VLTabBar::updateWithButtonImageArray(const ButtonImages& buttonImages) {
    bool festive = VLConfig::isHappyNewYear();
    // Only a change of the setting gets through; another array under the same setting is ignored.
    if (festive == m_isHappyNewYearImage)
        return;
    applyImages(buttonImages);
    m_isHappyNewYearImage = festive;
}

long VLTabBar::selectedIndex() const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isSelected())
            return static_cast<long>(i);
    return 0;
}
