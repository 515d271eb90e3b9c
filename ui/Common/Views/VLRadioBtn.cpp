/*
 * Lays out two button-and-caption pairs in a row and lets one button be chosen at a time. A tap on
 * either button goes through choose to setSelectState, which sets both selected flags together,
 * and selectIndex reads the answer back from the first button. The buttons themselves hold the
 * choice; no separate field has to be kept in step.
 */
#include "ui/Common/Views/VLRadioBtn.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

VLRadioBtn::VLRadioBtn(CGRect frame, const std::vector<std::shared_ptr<UIImage>>& images,
                       const std::vector<std::string>& titles)
    : UIControl(frame) {
    // The selected picture's width is the column unit: at 20 points the buttons start at 0 and 60
    // and the captions at 20 and 80, leaving column 40 to 60 empty.
    const double w = !images.empty() && images[0] ? images[0]->size().width : 0;
    const double H = frame.size.height;
    auto title = [&](size_t i) { return i < titles.size() ? titles[i] : std::string(); };
    m_onBtn = makeButton(CGRectMake(0, 0, w, H), images);
    m_onTitleLabel = makeCaption(CGRectMake(w, 0, w, H), title(0));
    m_offBtn = makeButton(CGRectMake(3 * w, 0, w, H), images);
    m_offTitleLabel = makeCaption(CGRectMake(4 * w, 0, w, H), title(1));
}

std::shared_ptr<UIButton> VLRadioBtn::makeButton(CGRect frame,
                                                 const std::vector<std::shared_ptr<UIImage>>& images) {
    auto button = std::make_shared<UIButton>(frame);
    if (images.size() > 1)
        button->setImage(images[1], UIControlStateNormal);
    if (!images.empty())
        button->setImage(images[0], UIControlStateSelected);
    // The control dies with its buttons, so the raw pointer is safe.
    button->addTarget(
        this, [this](UIControl& sender, UIEvent*) { choose(sender); }, UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

std::shared_ptr<UILabel> VLRadioBtn::makeCaption(CGRect frame, const std::string& title) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(title);
    addSubview(label);
    return label;
}

void VLRadioBtn::choose(UIControl& tapped) {
    setSelectState(&tapped == m_onBtn.get());
}

void VLRadioBtn::setSelectState(bool first) {
    // The frame-only constructor leaves the buttons null. Both are made together, so testing one
    // covers both.
    if (!m_onBtn)
        return;
    m_onBtn->setSelected(first);
    m_offBtn->setSelected(!first);
}

int VLRadioBtn::selectIndex() const {
    return m_onBtn && m_onBtn->isSelected() ? 0 : 1;
}
