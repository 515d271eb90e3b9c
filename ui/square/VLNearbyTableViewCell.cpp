/*
 * Builds the picture and title that the nearby rows share, and supplies the texts and measures for
 * the rest. The frames set here are a start: a subclass such as the friends row calls fitToScreen
 * and fitWidthToText while it is filled, and distanceWidth during its layout.
 */
#include "ui/square/VLNearbyTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>

VLNearbyTableViewCell::VLNearbyTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    m_headImageView = std::make_shared<VLWebImageView>(CGRectMake(16, 18, kPictureSide, kPictureSide));
    m_headImageView->setClipsToBounds(true);
    // Half the side makes the square picture a circle; the clipping above cuts the image to it.
    m_headImageView->layer()->setCornerRadius(kPictureSide / 2);
    contentView()->addSubview(m_headImageView);
    m_titleLabel =
        std::make_shared<UILabel>(CGRectMake(CGRectGetMaxX(m_headImageView->frame()) + 16, 18, 60, 20));
    m_titleLabel->setFont(UIFont::systemFontOfSize(14));
    contentView()->addSubview(m_titleLabel);
}

std::string VLNearbyTableViewCell::distanceStrWithmeters(int64_t meters) {
    if (meters <= 999)
        return platform::FormatString("%ldm", static_cast<long>(meters));
    // Integer division drops the rest. The cast matches %ld, as int64_t need not be a long.
    return platform::FormatString("%ldkm", static_cast<long>(meters / 1000));
}

const char* VLNearbyTableViewCell::genderImageName(int64_t gender) {
    switch (gender) {
    case 0:
        return "s_gender_security";
    case 1:
        return "s_gender_man";
    case 2:
        return "s_gender_woman";
    default:
        return nullptr;
    }
}

// The origin is a placeholder: the row that takes the label has to add and place it.
std::shared_ptr<UILabel> VLNearbyTableViewCell::makeDistanceLabel() {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, kDistanceMinWidth, 20));
    UIColor grey = HexColor(0xC1C1C1);
    label->setTextColor(grey);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(UIFont::systemFontOfSize(12));
    label->layer()->setCornerRadius(3);
    label->layer()->setBorderWidth(0.5);
    label->layer()->setBorderColor(grey);
    return label;
}

double VLNearbyTableViewCell::distanceWidth(const UILabel& label) {
    // Air on both sides keeps the digits off the rounded frame.
    constexpr double kInset = 3;
    const double text = label.sizeThatFits(CGSizeMake(0, label.frame().size.height)).width;
    // A text of 30 points needs 36 and gets the minimum of 40; one of 40 points gets 46.
    return std::max(kDistanceMinWidth, text + 2 * kInset);
}

void VLNearbyTableViewCell::fitToScreen() {
    CGRect row = frame();
    row.size = CGSizeMake(screenWidth(), cellHeight());
    setFrame(row);
}

// sizeToFit changes the height too, hence the saved frame. The width has no upper limit here, so a
// long text must be cut by the caller's layout.
void VLNearbyTableViewCell::fitWidthToText(UILabel& label) {
    CGRect before = label.frame();
    label.sizeToFit();
    label.setFrame(CGRectMake(before.origin.x, before.origin.y, label.frame().size.width, before.size.height));
}

double VLNearbyTableViewCell::screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
