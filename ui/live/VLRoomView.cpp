/*
 * Shows one room as a tappable tile. The constructor builds the subviews once, updateRoomInfo
 * fills them for whichever room the tile now stands for, and layoutSubviews derives their frames
 * from the tile's current width, so a tile can be refilled or resized in any order.
 */
#include "ui/live/VLRoomView.h"

#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLRoomInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kStripHeight = 20;
constexpr double kTextInset = 5;

} // namespace

VLRoomView::VLRoomView(CGRect frame) : UIButton(frame) {
    m_roomImageView = std::make_shared<VLWebImageView>();
    // Touches are off on each subview, so a tap anywhere lands on the tile, which is the button.
    m_roomImageView->setUserInteractionEnabled(false);
    addSubview(m_roomImageView);

    // Added after the picture and before the count, so the strip darkens the picture without
    // dimming the text over it.
    m_countStrip = std::make_shared<UIView>();
    m_countStrip->setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.3));
    m_countStrip->setUserInteractionEnabled(false);
    addSubview(m_countStrip);

    m_roomPersonLabel = std::make_shared<VLImageLabel>();
    m_roomPersonLabel->setImage(UIImage::imageNamed("bf_personCount"));
    m_roomPersonLabel->setAlignment(2);
    m_roomPersonLabel->setFont(UIFont::systemFontOfSize(12));
    m_roomPersonLabel->setTitleColor(UIColor::whiteColor());
    m_roomPersonLabel->titleLabel()->layer()->setShadowColor(UIColor::blackColor());
    m_roomPersonLabel->titleLabel()->layer()->setShadowOffset({1, 1});
    m_roomPersonLabel->titleLabel()->layer()->setShadowOpacity(0.5);
    m_roomPersonLabel->setTitle("人数");
    m_roomPersonLabel->setUserInteractionEnabled(false);
    addSubview(m_roomPersonLabel);

    m_roomNameLabel = std::make_shared<UILabel>();
    m_roomNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_roomNameLabel->setTextAlignment(NSTextAlignment::Right);
    m_roomNameLabel->setUserInteractionEnabled(false);
    addSubview(m_roomNameLabel);
}

void VLRoomView::updateRoomInfo(const std::shared_ptr<VLRoomInfo>& room) {
    if (!room) {
        // The old picture and texts stay in the hidden subviews; only the room reference is
        // dropped, so roomInfo() returns null.
        m_roomInfo.reset();
        setHidden(true);
        return;
    }
    setHidden(false);
    m_roomInfo = room;
    // A missing logo and one that fails to decode both end up as an empty address.
    m_roomImageView->sd_setImageWithURL(stringDecode(room->logo.value_or("")).value_or(""),
                                        imageFromCacheWithName("defaultImage"), platform::WebImageOptions{},
                                        nullptr, nullptr);
    m_roomPersonLabel->setTitle("人数:" + std::to_string(room->onlineCnt));
    m_roomNameLabel->setText(stringDecode(room->rname.value_or("")).value_or(""));
}

void VLRoomView::layoutSubviews() {
    UIButton::layoutSubviews();
    // The height is not consulted: a tile 100 wide has its picture at 0 to 100, the strip and
    // count at 80 to 100 and the name at 100 to 120, so it needs its width plus kNameLineHeight.
    // Both labels are 95 wide, which ends right-aligned text 5 short of the edge.
    const double side = bounds().size.width;
    m_roomImageView->setFrame(CGRectMake(0, 0, side, side));
    m_countStrip->setFrame(CGRectMake(0, side - kStripHeight, side, kStripHeight));
    m_roomPersonLabel->setFrame(CGRectMake(0, side - kStripHeight, side - kTextInset, kStripHeight));
    m_roomNameLabel->setFrame(CGRectMake(0, side, side - kTextInset, kNameLineHeight));
}
