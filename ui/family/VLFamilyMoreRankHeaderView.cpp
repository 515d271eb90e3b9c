/*
 * Builds a banner for one family whose views are created and placed once, in the constructor, and
 * afterwards only refilled by updateWithFamilyInfo. Positions come from the height at construction
 * and nothing here lays them out again, so the frame passed in must already have its final height.
 * A refill without a family leaves the earlier content standing.
 */
#include "ui/family/VLFamilyMoreRankHeaderView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

VLFamilyMoreRankHeaderView::VLFamilyMoreRankHeaderView(CGRect frame) : UIView(frame) {
    setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    // The shadow falls outside the view's bounds, so this layer must not clip to them; only the
    // picture's layer masks its corners.
    layer()->setShadowOffset(CGSizeMake(1, 1));
    layer()->setShadowColor(HexColor(0x6B675B));
    layer()->setShadowRadius(2);
    layer()->setShadowOpacity(1);
    setupSubViews();
}

std::shared_ptr<UILabel> VLFamilyMoreRankHeaderView::addLabel(CGRect frame, double fontSize, uint32_t color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(HexColor(color));
    addSubview(label);
    return label;
}

void VLFamilyMoreRankHeaderView::setupSubViews() {
    // At a height of 84 the picture leaves 12 points above and below, the name starts at (84 - 30)
    // / 2 = 27 and the rank at 84 - 12 - 20 = 52.
    const double height = bounds().size.height;
    m_userHeadImageView = std::make_shared<VLWebImageView>(CGRectMake(12, 12, 60, 60));
    m_userHeadImageView->layer()->setCornerRadius(3);
    m_userHeadImageView->layer()->setMasksToBounds(true);
    m_userHeadImageView->layer()->setBorderWidth(1);
    m_userHeadImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_userHeadImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    addSubview(m_userHeadImageView);
    m_myFamilyLabel = addLabel(CGRectMake(84, 12, 150, 20), 12, 0x262626);
    m_myFamilyLabel->setText("我的家族");
    m_myFamilyNameLabel = addLabel(CGRectMake(84, (height - 30) / 2, 150, 30), 15, 0xF97157);
    m_myFamilyRankLabel = addLabel(CGRectMake(84, height - 12 - 20, 150, 20), 12, 0x8D8D8D);
    m_myFamilyGradeImageView = std::make_shared<UIImageView>(CGRectMake(234, (height - 65) / 2, 65, 65));
    m_myFamilyGradeImageView->layer()->setCornerRadius(3);
    addSubview(m_myFamilyGradeImageView);
}

void VLFamilyMoreRankHeaderView::updateWithFamilyInfo(const std::shared_ptr<VLFamilyInfo>& info,
                                                      int32_t status) {
    if (!info)
        return;
    if (status == 1)
        m_myFamilyLabel->setText("我的家族");
    else if (status == 3)
        m_myFamilyLabel->setText("正在申请加入的家族");
    // A missing name becomes empty text, so the previous family's name does not linger.
    m_myFamilyNameLabel->setText(info->fname.value_or(""));
    // Only a positive place counts as ranked; zero or less shows the unranked text.
    m_myFamilyRankLabel->setText(info->fsort > 0 ? platform::FormatString("当前排名： %ld", info->fsort)
                                                 : "暂无排名");
    // The default picture stays until the family's arrives.
    m_userHeadImageView->sd_setImageWithURL(info->fpic.value_or(""), imageFromCacheWithName("defaultImage"),
                                            {}, nullptr, nullptr);
    // The level picks the picture by name: level 3 asks for "family_level_3".
    m_myFamilyGradeImageView->setImage(
        UIImage::imageNamed(platform::FormatString("family_level_%ld", info->flevel)));
}
