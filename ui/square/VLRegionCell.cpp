/*
 * Builds three bordered buttons once and keeps them for the row's life, so a reused row only
 * changes titles and visibility. Names come in through either updateCellWithData, and a tap goes
 * out through the weakly held delegate with the button's current title. Frames are set by
 * layoutButtons alone, so it has to run once the row has its height.
 */
#include "ui/square/VLRegionCell.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"

#include <cmath>

VLRegionCell::VLRegionCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    m_leftButton = makeButton();
    m_midButton = makeButton();
    m_rightButton = makeButton();
}

std::shared_ptr<UIButton> VLRegionCell::makeButton() {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTintColor(UIColor::blackColor());
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    button->setBackgroundColor(UIColor::clearColor());
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::blackColor());
    button->addTarget(
        this, [this](UIControl& sender, UIEvent*) { buttonClick(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    contentView()->addSubview(button);
    return button;
}

void VLRegionCell::layoutButtons() {
    // The 72 points are four gaps of 18. A screen 320 wide gives (320 - 72) / 3 = 82.67, cut to
    // 82, so the buttons start at 18, 118 and 218.
    double width = std::trunc((UIScreen::mainScreen().bounds().size.width - 72) / 3);
    double height = std::trunc(frame().size.height - 10);
    m_leftButton->setFrame(CGRectMake(18, 5, width, height));
    m_midButton->setFrame(CGRectMake(18 + width + 18, 5, width, height));
    m_rightButton->setFrame(CGRectMake(18 + 2 * (width + 18), 5, width, height));
}

void VLRegionCell::updateCellWithData(const std::any& data) {
    if (const auto* record = std::any_cast<std::vector<std::string>>(&data))
        updateCellWithData(*record);
}

void VLRegionCell::updateCellWithData(const std::vector<std::string>& names) {
    const std::shared_ptr<UIButton>* buttons[] = {&m_leftButton, &m_midButton, &m_rightButton};
    // Names past the third are ignored. With no names at all the left button stays visible under
    // an empty title.
    for (size_t i = 0; i < 3; ++i) {
        bool shown = i < names.size();
        (*buttons[i])->setHidden(i > 0 && !shown);
        (*buttons[i])->setTitle(shown ? names[i] : "", UIControlStateNormal);
    }
}

void VLRegionCell::buttonClick(UIButton& button) {
    if (auto delegate = m_cellClickDelegate.lock())
        delegate->regionCellButtonClick(*this, button.titleForState(UIControlStateNormal));
}
