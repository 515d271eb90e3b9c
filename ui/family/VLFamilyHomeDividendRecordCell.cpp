/*
 * Shows one dividend record as a line of receiver, coins and shells with the time below. The
 * constructor makes the labels without frames, updateCellWithData fills in the texts and asks for
 * a new layout, and layoutSubviews measures the texts and places the labels from left to right.
 * Each label's position depends on the one before it, so the order of the frames must be kept.
 */
#include "ui/family/VLFamilyHomeDividendRecordCell.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/model/VLFamilyDividendReocdInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <algorithm>

namespace {

constexpr double kTop = 10;
constexpr double kRecordRowHeight = 30;
constexpr double kIconSide = 15;

std::shared_ptr<VLImageLabel> makeAmount(const char* icon) {
    auto label = std::make_shared<VLImageLabel>();
    label->setImageOnLeft(false);
    label->setImage(UIImage::imageNamed(icon), CGSizeMake(kIconSide, kIconSide));
    label->setFont(UIFont::systemFontOfSize(15));
    return label;
}

// The width a label's text takes on one line.
double textWidth(const UILabel& label) {
    // The width offered is far larger than a row, so the measured text is not held back by it;
    // callers apply their own limits.
    return label.sizeThatFits(CGSizeMake(1e6, kRecordRowHeight)).width;
}

} // namespace

VLFamilyHomeDividendRecordCell::VLFamilyHomeDividendRecordCell(UITableViewCellStyle style,
                                                               const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_introLabel = std::make_shared<UILabel>();
    m_introLabel->setText("分给");
    m_introLabel->setFont(UIFont::systemFontOfSize(15));
    m_userNameLabel = std::make_shared<UILabel>();
    m_userNameLabel->setFont(UIFont::systemFontOfSize(15));
    m_userNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    m_qcImageLabel = makeAmount("yun_coin_big");
    m_shellImageLabel = makeAmount("yun_shell_big");
    m_timeLabel = std::make_shared<UILabel>();
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    m_timeLabel->setFont(UIFont::systemFontOfSize(12));
    m_timeLabel->setTextColor(UIColor::lightGrayColor());
    // Each label is converted to a UIView pointer by hand because a braced list needs a single
    // element type.
    for (const std::shared_ptr<UIView>& view :
         {std::shared_ptr<UIView>(m_introLabel), std::shared_ptr<UIView>(m_userNameLabel),
          std::shared_ptr<UIView>(m_qcImageLabel), std::shared_ptr<UIView>(m_shellImageLabel),
          std::shared_ptr<UIView>(m_timeLabel)})
        contentView()->addSubview(view);
}

void VLFamilyHomeDividendRecordCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing. The held type
    // must match exactly: a shared pointer to a derived class would not be accepted.
    const auto* record = std::any_cast<std::shared_ptr<VLFamilyDividendReocdInfo>>(&data);
    if (!record || !*record)
        return;
    m_userNameLabel->setText((*record)->toUname);
    m_qcImageLabel->setTitle(platform::FormatString("%ld", (*record)->qc));
    m_shellImageLabel->setTitle(platform::FormatString("%ld", (*record)->shell));
    m_timeLabel->setText(VLGlobalFunc::convertTimeToString(static_cast<double>((*record)->time)));
    // The frames depend on the text widths, so new texts need a new layout.
    setNeedsLayout();
}

void VLFamilyHomeDividendRecordCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double screen = UIScreen::mainScreen().bounds().size.width;
    m_introLabel->setFrame(CGRectMake(10, kTop, textWidth(*m_introLabel), kRecordRowHeight));
    const double nameX = CGRectGetMaxX(m_introLabel->frame()) + 5;
    // The name is capped at 95 so that a long one leaves room for the amounts.
    m_userNameLabel->setFrame(
        CGRectMake(nameX, kTop, std::min(textWidth(*m_userNameLabel), kNameLimit), kRecordRowHeight));
    const double nameRight = CGRectGetMaxX(m_userNameLabel->frame());
    // An amount without a title label counts as zero wide.
    const double title = m_qcImageLabel->titleLabel() ? textWidth(*m_qcImageLabel->titleLabel()) : 0;
    // The coins' text gets at most half of what is left after the name, and 30 more points give
    // the icon room. On a 320-point screen with the name ending at 140, the cap is (320 - 20 -
    // 140) / 2 = 80, so the label is at most 110 wide.
    const double qcWidth = std::min(title, (screen - 20 - nameRight) / 2) + 30;
    m_qcImageLabel->setFrame(CGRectMake(nameRight + 20, kTop, qcWidth, kRecordRowHeight));
    const double qcRight = CGRectGetMaxX(m_qcImageLabel->frame());
    // The width cancels qcRight out, so the label ends 10 points before the screen's right edge
    // however long the name and coins are. With the coins ending at 270 on a 320-point screen, it
    // starts at 280 and is 30 wide.
    m_shellImageLabel->setFrame(CGRectMake(qcRight + 10, kTop, screen - 20 - qcRight, kRecordRowHeight));
    const CGRect shell = m_shellImageLabel->frame();
    // Starts at 10 + 30 + 15 = 55 and ends at 75, inside the row height of 85.
    m_timeLabel->setFrame(CGRectMake(10, CGRectGetMaxY(shell) + 15, CGRectGetMaxX(shell) - 10, 20));
}
