/*
 * Shows one found family as a picture with four lines of text beside it. The constructor creates
 * the views with placeholder content, layoutSubviews places them from the current width, and
 * updateUIWithData replaces the content, so filling and sizing can happen in either order.
 */
#include "ui/family/VLFamilySearchResultTableViewCell.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kPictureSide = 100;
constexpr double kMargin = 20;
constexpr double kResultLineHeight = 40;
constexpr double kResultLineGap = 10;

} // namespace

VLFamilySearchResultTableViewCell::VLFamilySearchResultTableViewCell(UITableViewCellStyle style,
                                                                     const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    m_headImageView = std::make_shared<VLWebImageView>();
    m_headImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    contentView()->addSubview(m_headImageView);
    m_nameLabel = addLabel("家族名称");
    m_memberCountLabel = addLabel("成员数量");
    m_opusCountLabel = addLabel("作品数量");
    m_richLabel = addLabel("家族财富值");
}

std::shared_ptr<UILabel> VLFamilySearchResultTableViewCell::addLabel(const std::string& text) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    contentView()->addSubview(label);
    return label;
}

// Frames are worked out here because the final width is not known at construction. The text starts
// at 140; in a cell 320 wide each line is 160 wide, leaving 20 at the right.
void VLFamilySearchResultTableViewCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    m_headImageView->setFrame(CGRectMake(kMargin, kMargin, kPictureSide, kPictureSide));
    const double x = kMargin + kPictureSide + kMargin;
    CGRect line = CGRectMake(x, kMargin, bounds().size.width - kMargin - x, kResultLineHeight);
    // The tops fall at 20, 70, 120 and 170, so the last line ends at 210 and the row must be at
    // least that high to hold it.
    for (const auto& label : {m_nameLabel, m_memberCountLabel, m_opusCountLabel, m_richLabel}) {
        label->setFrame(line);
        line.origin.y += kResultLineHeight + kResultLineGap;
    }
}

void VLFamilySearchResultTableViewCell::updateUIWithData(const std::shared_ptr<VLFamilyInfo>& family) {
    // Without a family the cell keeps what it showed before, be it the placeholders or an earlier
    // result.
    if (!family)
        return;
    m_headImageView->sd_setImageWithURL(family->fpic.value_or(""));
    // A family named Abc with fid 12 reads "Abc(12)"; without a name only the number in brackets
    // remains.
    m_nameLabel->setText(platform::FormatString("%@(%ld)", family->fname.value_or(""), family->fid));
    m_memberCountLabel->setText(VLGlobalFunc::formatNumberStringWithNumber(family->fmembers));
    m_opusCountLabel->setText(VLGlobalFunc::formatNumberStringWithNumber(family->fworks));
    m_richLabel->setText(platform::FormatString("%ld", family->fwealthcount));
}
