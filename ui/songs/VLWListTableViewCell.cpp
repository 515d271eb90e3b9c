/*
 * Draws a table row of two tappable boards and reports which half was tapped. Both halves are
 * built once in the constructor; setLeftListInfo() then fills them for each row and hides the
 * right one when there is no second board. The image tags link the two steps: a tap carries its
 * tag to imageViewClick(), which turns it into left or right for the delegate.
 */
#include "ui/songs/VLWListTableViewCell.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

VLWListTableViewCell::VLWListTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    initViews();
    setBackgroundColor(UIColor::clearColor());
}

void VLWListTableViewCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double half = (width - 20) * 0.5;
    for (long i = 0; i < 2; ++i) {
        // At width 375 half is 177.5, so the boards start at 8 and 190.5 with a gap of 5 and the
        // right one ends at 368. The picture is 88.75 high and its label ends at 111.75, just
        // inside the 113.75 that heightForWidth() gives; change these sizes together.
        const double x = 8 + i * (half + 5);
        auto image = std::make_shared<VLWebImageView>(CGRectMake(x, 3, half, (width - 20) * 0.25));
        image->setBackgroundColor(UIColor::whiteColor());
        // UIKit image views ignore touches by default, so the tap recognizer needs this. Exclusive
        // touch keeps both boards from being pressed at the same time.
        image->setUserInteractionEnabled(true);
        image->setExclusiveTouch(true);
        image->setTag(kLeftImageTag + i);
        const long tag = kLeftImageTag + i;
        image->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
            [this, tag](UIGestureRecognizer&) { imageViewClick(tag); }));
        auto label = std::make_shared<UILabel>(CGRectMake(x, CGRectGetMaxY(image->frame()), half, 20));
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(VLColorConfig::colorWithFont());
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTag(10 + i);
        contentView()->addSubview(image);
        contentView()->addSubview(label);
        (i == 0 ? m_leftImageView : m_rightImageView) = image;
        (i == 0 ? m_LefttitleLabel : m_rightTitleLabel) = label;
    }
}

void VLWListTableViewCell::show(VLWebImageView& image, UILabel& label, const ListInfo& info) {
    image.sd_setImageWithURL(info.imageUrl.value_or(""),
                             UIImage::imageNamed("s_music_library_typemenu_default"),
                             platform::kWebImageRetryFailed, nullptr, nullptr);
    label.setText(info.name.value_or(""));
}

void VLWListTableViewCell::setLeftListInfo(const std::shared_ptr<ListInfo>& left,
                                           const std::shared_ptr<ListInfo>& right) {
    if (left)
        show(*m_leftImageView, *m_LefttitleLabel, *left);
    // Set on every call, not only when the right board is missing, because a reused cell may have
    // hidden its right half for an earlier row.
    m_rightImageView->setHidden(!right);
    m_rightTitleLabel->setHidden(!right);
    if (right)
        show(*m_rightImageView, *m_rightTitleLabel, *right);
}

void VLWListTableViewCell::imageViewClick(long tag) {
    auto delegate = m_delegate.lock();
    VLWebImageView& tapped = tag == kLeftImageTag ? *m_leftImageView : *m_rightImageView;
    // A hidden right board has no entry behind it, so a tap on it must not reach the delegate.
    if (delegate && !tapped.isHidden())
        delegate->didSelectLeftInfo(*this, tag == kLeftImageTag);
}
