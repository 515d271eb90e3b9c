/*
 * Creates the row's views once in the constructor, refills them for each room and positions them
 * in layoutSubviews. The labels and the button have no frame until that layout pass, so whatever
 * affects the geometry requests a new one. A tap on the button goes to the weakly held delegate,
 * together with the room last set and the current operation type.
 */
#include "ui/live/VLRoomTableViewCell.h"

#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/model/VLRoomInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kRoomPictureSide = 70;
constexpr double kPictureLeft = 14;
constexpr double kRoomTextLeft = 102;
constexpr double kRoomLineHeight = 20;
constexpr double kButtonWidth = 80;
constexpr double kRoomButtonHeight = 33;

} // namespace

VLRoomTableViewCell::VLRoomTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_roomImageView =
        std::make_shared<VLWebImageView>(CGRectMake(kPictureLeft, 14, kRoomPictureSide, kRoomPictureSide));
    m_roomImageView->setBackgroundColor(UIColor::lightGrayColor());
    m_roomImageView->layer()->setCornerRadius(5);
    // Without clipping, the downloaded picture would be drawn over the rounded corners.
    m_roomImageView->setClipsToBounds(true);
    contentView()->addSubview(m_roomImageView);

    m_roomNameLabel = makeLine(15, VLColorConfig::colorWithFamilyName());
    m_roomPersonCountLabel = makeLine(13, VLColorConfig::colorWithUserName());
    m_serialNumLabel = makeLine(13, VLColorConfig::colorWithFont());

    m_optBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_optBtn->setTitle("收藏", UIControlStateNormal);
    m_optBtn->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_optBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_optBtn->layer()->setBorderWidth(1);
    m_optBtn->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_optBtn->layer()->setCornerRadius(15);
    m_optBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { optBtnClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_optBtn);

    setSeparatorLineHidden(false);
    // Puts the separator at 98 - 1 = 97, the last point of the row.
    setSeparatorTop(static_cast<float>(kCellHeight - 1));
}

// Leaves the frame unset, as the width depends on whether the button is visible.
std::shared_ptr<UILabel> VLRoomTableViewCell::makeLine(double fontSize, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    contentView()->addSubview(label);
    return label;
}

void VLRoomTableViewCell::updateCellWithData(const std::shared_ptr<VLRoomInfo>& room) {
    // Stored before the null test, so roomInfo and later taps reflect the latest call even when it
    // passed null; the texts on display stay as they were.
    m_roomInfo = room;
    if (!room)
        return;
    // A missing name and a name that can't be decoded both end as an empty label, which also
    // clears the text of the room shown before.
    m_roomNameLabel->setText(stringDecode(room->rname.value_or("")).value_or(""));
    m_serialNumLabel->setText("房间号：" + room->rid.value_or(""));
    m_roomPersonCountLabel->setText(std::to_string(room->onlineCnt) + "人在线");
    m_roomImageView->sd_setImageWithURL(stringDecode(room->logo.value_or("")).value_or(""), nullptr,
                                        platform::WebImageOptions{}, nullptr, nullptr);
    setNeedsLayout();
}

void VLRoomTableViewCell::setOptBtnHidden(bool hidden) {
    m_optBtn->setHidden(hidden);
    // Hiding the button frees room for the text, and only a new layout pass widens the labels.
    setNeedsLayout();
}

void VLRoomTableViewCell::setOptBtnTitle(const std::string& title) {
    m_optBtn->setTitle(title, UIControlStateNormal);
}

void VLRoomTableViewCell::optBtnClick() {
    // Without a living delegate the tap is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->optBtnClick(*this, m_roomInfo, m_optType);
}

void VLRoomTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    // On a screen 375 wide, 375 - 84 - 18 leaves 273. With the button visible the text gets 173
    // and ends at 102 + 173 = 275, ten short of a button starting at 285; with it hidden the text
    // gets 253 and ends 20 from the edge. The 84 + 18 equals kRoomTextLeft, so these values have
    // to change together.
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The lines give way to the button when it shows.
    const double textWidth = width - (kPictureLeft + kRoomPictureSide) - 18 - (m_optBtn->isHidden() ? 20 : 100);
    // The lines are 25 apart, 20 of text and 5 of gap; the last ends at 84, level with the
    // picture's bottom edge.
    m_roomNameLabel->setFrame(CGRectMake(kRoomTextLeft, 14, textWidth, kRoomLineHeight));
    m_roomPersonCountLabel->setFrame(CGRectMake(kRoomTextLeft, 39, textWidth, kRoomLineHeight));
    m_serialNumLabel->setFrame(CGRectMake(kRoomTextLeft, 64, textWidth, kRoomLineHeight));
    // Centred vertically at (98 - 33) / 2 = 32.5 and anchored to the cell's own right edge, while
    // the text width comes from the screen.
    m_optBtn->setFrame(CGRectMake(bounds().size.width - 10 - kButtonWidth, (kCellHeight - kRoomButtonHeight) / 2,
                                  kButtonWidth, kRoomButtonHeight));
}
