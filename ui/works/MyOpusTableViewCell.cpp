/*
 * Lays out one row of the saved-works list and fills it from a take's record. The constructor
 * builds the subviews once through buildViews; setOpusInfo then rewrites their text and visibility
 * and moves the video mark each time the cell is handed a take. The button gets its look here but
 * no action, so whoever creates the cell adds the target.
 */
#include "ui/works/MyOpusTableViewCell.h"

#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace {

constexpr double kButtonWidth = 70;
constexpr double kButtonHeight = 30;
constexpr double kLeft = 15;

} // namespace

MyOpusTableViewCell::MyOpusTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    buildViews();
}

void MyOpusTableViewCell::buildViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The name ends 170 points from the right edge. On a 320-point screen it spans 15 to 150, the
    // score 160 to 220 and the button 235 to 305.
    m_nameLabel = std::make_shared<UILabel>(CGRectMake(kLeft, 9, width - kLeft - 170, 22));
    m_nameLabel->setFont(UIFont::systemFontOfSize(15));
    m_nameLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_nameLabel);
    m_videoMarkView = std::make_shared<UIImageView>(imageFromCacheWithName("play"));
    m_videoMarkView->setHidden(true);
    contentView()->addSubview(m_videoMarkView);

    m_dateLabel = std::make_shared<UILabel>(CGRectMake(kLeft, 34, 100, 16));
    m_dateLabel->setFont(UIFont::systemFontOfSize(12));
    m_dateLabel->setTextColor(VLColorConfig::colorWithLightGray());
    contentView()->addSubview(m_dateLabel);

    m_pointsLabel = std::make_shared<UILabel>(CGRectMake(width - kButtonWidth - 90, 19, 60, 22));
    m_pointsLabel->setFont(UIFont::systemFontOfSize(14));
    m_pointsLabel->setTextColor(VLColorConfig::colorWithNormalOrange());
    m_pointsLabel->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(m_pointsLabel);

    m_doneButton = std::make_shared<UIButton>(
        CGRectMake(width - kButtonWidth - 15, (kHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
    m_doneButton->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_doneButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    // Half of kButtonHeight, which makes the ends round; change both together.
    m_doneButton->layer()->setCornerRadius(15);
    m_doneButton->layer()->setBorderWidth(1);
    m_doneButton->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_doneButton->layer()->setMasksToBounds(true);
    contentView()->addSubview(m_doneButton);
}

void MyOpusTableViewCell::setOpusInfo(const std::shared_ptr<MyOpusInfo>& opus) {
    // Stored before the null test, so opusInfo() returns null after a null take.
    m_opusInfo = opus;
    if (!opus)
        return;
    m_nameLabel->setText(opus->name.value_or(""));
    CGRect name = m_nameLabel->frame();
    // The mark follows the text, not the label's edge, and min caps a long name at the label's
    // width. Text 80 wide puts the mark at x 15 + 80 + 4 = 99; a mark 16 high gets y 9 + (22 - 16)
    // / 2 = 12.
    const double textWidth = std::min(m_nameLabel->sizeThatFits(name.size).width, name.size.width);
    CGSize mark = m_videoMarkView->frame().size;
    m_videoMarkView->setFrame(CGRectMake(name.origin.x + textWidth + 4,
                                         name.origin.y + (name.size.height - mark.height) / 2, mark.width,
                                         mark.height));
    m_videoMarkView->setHidden(!opus->is_video);
    // Built once and shared by all cells; a take without a date shows an empty label.
    static const NSDateFormatter formatter("yyyy-MM-dd");
    m_dateLabel->setText(
        opus->recordDate ? formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(*opus->recordDate))
                         : "");
    m_pointsLabel->setText(platform::FormatString("%ld分", static_cast<long>(opus->uiPoints)));
    // A take sung freely has no song to be scored against.
    m_pointsLabel->setHidden(opus->rid < 1);
    m_doneButton->setTitle(opus->eumLocalState == MyOpusInfo::kLocalStateUploaded ? "分享" : "上传",
                           UIControlStateNormal);
}
