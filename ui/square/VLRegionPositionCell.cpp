/*
 * Shows the position text with the GPS label right after it, both sized by measuring their own
 * text. A new text only marks the layout as stale; the frames follow in layoutSubviews.
 */
#include "ui/square/VLRegionPositionCell.h"

#include "base/category/NSStringExtended.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr double kRegionLeft = 18;
constexpr double kRegionGap = 10;
constexpr double kBoundsHeight = 30;

CGSize textSize(const UILabel& label) {
    // The measuring box is as wide as the screen and 30 points high.
    double screenWidth = UIScreen::mainScreen().bounds().size.width;
    return boundingRectWithSize(label.text(), CGSizeMake(screenWidth, kBoundsHeight), label.font(), 0).size;
}

} // namespace

VLRegionPositionCell::VLRegionPositionCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setBackgroundColor(UIColor::whiteColor());
    textLabel()->setText("正在定位");
    m_gpsLabel = std::make_shared<UILabel>();
    m_gpsLabel->setTag(kGpsLabelTag);
    m_gpsLabel->setFont(UIFont::systemFontOfSize(13));
    m_gpsLabel->setTextColor(UIColor::lightGrayColor());
    m_gpsLabel->setText("GPS定位");
    contentView()->addSubview(m_gpsLabel);
}

void VLRegionPositionCell::setPositionText(const std::string& text) {
    textLabel()->setText(text);
    setNeedsLayout();
}

void VLRegionPositionCell::layoutSubviews() {
    // The base class lays out textLabel in its own way, so it has to run before the frames set
    // below.
    UITableViewCell::layoutSubviews();
    double height = contentView()->bounds().size.height;
    CGSize text = textSize(*textLabel());
    textLabel()->setFrame(CGRectMake(kRegionLeft, (height - text.height) / 2, text.width, text.height));
    // Placed second because it starts from the text label's right edge: a text 60 wide ends at 18
    // + 60 = 78, so this label starts at 88.
    CGSize gps = textSize(*m_gpsLabel);
    m_gpsLabel->setFrame(CGRectMake(CGRectGetMaxX(textLabel()->frame()) + kRegionGap, (height - gps.height) / 2,
                                    gps.width, gps.height));
}
