/*
 * Builds the family header once at the screen's width and later only changes its texts and
 * picture. The constructor sets the frame and then calls setupSubViews, which fixes the position
 * of each view and writes loading texts. updateWithData replaces those texts with the family's
 * own, and can be called again for each new reply.
 */
#include "ui/family/VLFamilyDynamicHeaderView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// The title strip's height; the rows below it add their offsets to this, so changing it moves them
// all together.
constexpr double kTitleHeight = 19;
// How far the arrow's left edge is from the right side. The arrow is 7 wide, so 14 points stay
// free beyond it.
constexpr double kArrowRight = 21;

// Text that cannot be decoded is shown as it came instead of being lost.
std::string decoded(const nlohmann::json& data, std::string_view key) {
    const std::string text = platform::Json::getString(data, key);
    return stringDecode(text).value_or(text);
}

} // namespace

VLFamilyDynamicHeaderView::VLFamilyDynamicHeaderView(const std::string& reuseIdentifier)
    : UITableViewHeaderFooterView(reuseIdentifier) {
    // The frame must be set before setupSubViews, which reads its width from bounds.
    setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kHeight));
    setupSubViews();
}

void VLFamilyDynamicHeaderView::setupSubViews() {
    const double width = bounds().size.width;
    setBackgroundColor(VLColorConfig::colorWithCellBackground());
    layer()->setShadowColor(HexColor(0x8E8E8E));
    layer()->setShadowOffset(CGSizeMake(0, 3));
    layer()->setShadowOpacity(0.5);
    // The panel starts one point outside the view and is two points wider, so its left, top and
    // right borders fall beyond the edges and the lower one, at 21, is the line seen under the
    // title.
    auto panel = std::make_shared<UIView>(CGRectMake(-1, -1, width + 2, kTitleHeight + 3));
    panel->layer()->setBorderWidth(0.5);
    panel->layer()->setBorderColor(HexColor(0xC0BBA7));
    panel->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    addSubview(panel);
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(8, 0, width - 8, kTitleHeight));
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(11));
    m_titleLabel->setTextColor(HexColor(0x6B675B));
    m_titleLabel->setText("我的家族(加载中...)");
    addSubview(m_titleLabel);
    m_familyImageView = std::make_shared<VLWebImageView>(CGRectMake(19, kTitleHeight + 6, 34, 34));
    m_familyImageView->layer()->setCornerRadius(2);
    m_familyImageView->layer()->setMasksToBounds(true);
    addSubview(m_familyImageView);
    auto arrow = std::make_shared<UIImageView>(CGRectMake(width - kArrowRight, kTitleHeight + 16, 7, 14));
    arrow->setImage(UIImage::imageNamed("family_dynamic_RightArrow"));
    addSubview(arrow);
    // The text begins at 19 + 34 + 8 = 61 and stops 8 points before the arrow. On a screen 320
    // wide that leaves 320 - 21 - 8 - 61 = 230 points.
    const double textX = CGRectGetMaxX(m_familyImageView->frame()) + 8;
    const double textWidth = width - kArrowRight - 8 - textX;
    m_nameLabel = std::make_shared<UILabel>(CGRectMake(textX, kTitleHeight + 8, textWidth, 12));
    m_nameLabel->setFont(UIFont::systemFontOfSize(12));
    m_nameLabel->setTextColor(HexColor(0xF97157));
    m_nameLabel->setText("家族名称(加载中...)");
    addSubview(m_nameLabel);
    m_levelLabel =
        std::make_shared<UILabel>(CGRectMake(textX, CGRectGetMaxY(m_nameLabel->frame()) + 5, textWidth, 12));
    m_levelLabel->setFont(UIFont::systemFontOfSize(12));
    m_levelLabel->setTextColor(VLColorConfig::colorWithLightGray());
    m_levelLabel->setText("家族等级(加载中...)");
    addSubview(m_levelLabel);
}

void VLFamilyDynamicHeaderView::updateWithData(const nlohmann::json& data) {
    m_familyImageView->sd_setImageWithURL(decoded(data, "pic"));
    m_nameLabel->setText(decoded(data, "name"));
    m_levelLabel->setText("家族等级：" +
                          VLFamilyInfo::getFamilyLevelNameWithLevel(platform::Json::getInt64(data, "level")));
    // The title changes only for a status of 1 or 0. With any other value, or with none, it keeps
    // its last text, which at first is the loading one.
    if (const nlohmann::json* status = platform::Json::find(data, "status")) {
        const auto value = platform::Json::int64Value(*status);
        if (value == 1)
            m_titleLabel->setText("我的家族");
        else if (value == 0)
            m_titleLabel->setText("正在申请加入的家族");
    }
}
