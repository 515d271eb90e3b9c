/*
 * Lays two buttons and two labels over a gradient and passes the taps on as calls to the room
 * screen's delegate. The constructor sets placeholder texts and does the first layout itself;
 * updateUIWithName replaces the texts later. The frames depend on the bar's width alone, so a new
 * name needs no new layout.
 */
#include "ui/live/VLLiveRoomTopControlBar.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace {
constexpr double kButtonSide = 40;
constexpr double kTopLabelLeft = 45;
constexpr double kTopNameTop = 25;
constexpr double kNameHeight = 15;
constexpr double kIdGap = 4;
constexpr double kIdHeight = 13;
} // namespace

VLLiveRoomTopControlBar::VLLiveRoomTopControlBar(CGRect frame) : VLLiveRoomBaseControlBar(frame) {
    addGradient(0, UIColor::blackColor(), UIColor::clearColor());

    m_backBtn = std::make_shared<UIButton>();
    m_backBtn->setImage(imageFromCacheWithName("bf_live_back"), UIControlStateNormal);
    castShadow(*m_backBtn, 1);
    reportTaps(*m_backBtn, &VLLiveRoomControlBarDelegate::backBtnClick);
    addSubview(m_backBtn);

    m_moreBtn = std::make_shared<UIButton>();
    m_moreBtn->setTitle("更多", UIControlStateNormal);
    m_moreBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    castShadow(*m_moreBtn, 1);
    reportTaps(*m_moreBtn, &VLLiveRoomControlBarDelegate::moreBtnClick);
    addSubview(m_moreBtn);

    m_roomNameLabel = shadowedLabel(CGRectZero, 15, true);
    m_roomNameLabel->setText("房间名称");
    addSubview(m_roomNameLabel);
    m_roomIDLabel = shadowedLabel(CGRectZero, 13, true);
    m_roomIDLabel->setText("房间号");
    addSubview(m_roomIDLabel);
    // All four views must exist by now, as layoutSubviews sets their frames without a check.
    layoutSubviews();
}

void VLLiveRoomTopControlBar::layoutSubviews() {
    VLLiveRoomBaseControlBar::layoutSubviews();
    const double width = bounds().size.width;
    // 60 - 40 = 20, so the buttons end at the bar's nominal lower edge whatever height its frame
    // has.
    const double buttonTop = viewHeight() - kButtonSide;
    m_backBtn->setFrame(CGRectMake(0, buttonTop, kButtonSide, kButtonSide));
    m_moreBtn->setFrame(CGRectMake(width - kButtonSide, buttonTop, kButtonSide, kButtonSide));
    // Equal margins of 45 keep the label centred and 5 points clear of the 40 wide buttons.
    m_roomNameLabel->setFrame(CGRectMake(kTopLabelLeft, kTopNameTop, width - 2 * kTopLabelLeft, kNameHeight));
    m_roomIDLabel->setFrame(
        CGRectMake(kTopLabelLeft, kTopNameTop + kNameHeight + kIdGap, width - 2 * kTopLabelLeft, kIdHeight));
}

void VLLiveRoomTopControlBar::updateUIWithName(const std::string& name, const std::string& rid) {
    m_roomNameLabel->setText(name);
    // Replaces the whole text, so the prefix has to be written again.
    m_roomIDLabel->setText("房间号: " + rid);
}
