/*
 * Shows one event from the families' feed, in one of four layouts chosen by the record's type. The
 * views for all the types are made once, some of them in the same place, and hideViewsOfType
 * leaves visible those that the type needs. updateCellWithData stores the record, picks the layout
 * and then fills every view, hidden ones too. The stored record is also what opusTapped reads when
 * it tells the delegate which work was tapped.
 */
#include "ui/family/VLFamilyDynamicTableViewCell.h"

#include "app/neighbours/IVLOpusView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// Ten points to the right of the vertical line, which stands at 78 and is 0.5 wide.
constexpr double kTextX = 88.5;
constexpr uint32_t kTitleColor = 0x8D8D8D;
constexpr uint32_t kPromotionColor = 0xE13138;
constexpr uint32_t kTimeColor = 0x929292;

// What the title says after the family's name, by kind.
std::string eventText(int64_t type) {
    // Types 2 and 4 get no text here, because their event is told by the promotion label; their
    // title is the family's name alone.
    switch (type) {
    case 1:
        return "发布了一首新作品";
    case 3:
        return "作品被祖沃荣耀发布";
    default:
        return "";
    }
}

} // namespace

VLFamilyDynamicTableViewCell::VLFamilyDynamicTableViewCell(UITableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setupSubViews();
}

// Lays everything out from the screen's width, as the cell has no final size yet. The promotion
// label and the work's box share the space right of the line, as the level picture and the count
// do further right, so a record must go through hideViewsOfType before the cell reads properly.
void VLFamilyDynamicTableViewCell::setupSubViews() {
    const double width = screenWidth();
    auto* content = contentView();
    m_publishBadgeView = std::make_shared<UIImageView>(CGRectMake(10, 0, 57, 26));
    m_publishBadgeView->setImage(UIImage::imageNamed("family_dynamic_publish"));
    m_familyImageView = std::make_shared<VLWebImageView>(CGRectMake(8, 28, 60, 60));
    m_familyImageView->layer()->setCornerRadius(4);
    m_familyImageView->layer()->setMasksToBounds(true);
    m_familyImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    // A radius of half the side makes this a circle. It covers the lower right corner of the
    // family picture, which spans 8 to 68 across and 28 to 88 down.
    m_memberImageView = std::make_shared<VLWebImageView>(CGRectMake(43, 63, 30, 30));
    m_memberImageView->layer()->setCornerRadius(15);
    m_memberImageView->layer()->setMasksToBounds(true);
    m_memberImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_memberImageView->layer()->setBorderWidth(1);
    m_verticalLine = std::make_shared<UIView>(CGRectMake(78, 28, 0.5, 60));
    m_verticalLine->setBackgroundColor(VLColorConfig::colorWithLine());
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(kTextX, 14, width - kTextX, 12));
    m_titleLabel->setFont(UIFont::systemFontOfSize(10));
    m_titleLabel->setTextColor(HexColor(kTitleColor));
    m_titleLabel->setText("家族名称");
    m_levelImageView = std::make_shared<UIImageView>(CGRectMake(width - 85, 26, 60, 60));
    m_levelImageView->setContentMode(UIViewContentMode::Center);
    m_countLabel = std::make_shared<UILabel>(CGRectMake(width - 105, 35, 100, 30));
    m_countLabel->setText("晋升数量");
    m_promotionLabel = std::make_shared<UILabel>(CGRectMake(kTextX, 35, width - 85 - kTextX, 30));
    m_promotionLabel->setFont(UIFont::systemFontOfSize(15));
    m_promotionLabel->setTextColor(HexColor(kPromotionColor));
    m_promotionLabel->setText("家族晋升");
    // The box ends 13 points from the right edge; on a screen 320 wide it is 320 - 13 - 88.5 =
    // 218.5 wide. The time label below takes the same width, so their right edges line up.
    const CGRect box = CGRectMake(kTextX, 31, width - 13 - kTextX, 54);
    m_opusView = VLNeighbours::shared().makeOpusView(box, 0);
    m_opusView->setUserInteractionEnabled(true);
    m_opusView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { opusTapped(); }));
    m_timeLabel = std::make_shared<UILabel>(CGRectMake(kTextX, 90, box.size.width, 10));
    m_timeLabel->setFont(UIFont::systemFontOfSize(10));
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    m_timeLabel->setTextColor(HexColor(kTimeColor));
    m_timeLabel->setText("时间");
    // Later views are drawn over earlier ones, so the member's picture has to come after the
    // family's.
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             m_publishBadgeView, m_familyImageView, m_memberImageView, m_verticalLine, m_titleLabel,
             m_levelImageView, m_countLabel, m_promotionLabel, m_opusView, m_timeLabel})
        content->addSubview(view);
}

// The count label is placed again from the cell's real width; the other views made here keep the
// frames from setupSubViews.
void VLFamilyDynamicTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    m_countLabel->setFrame(CGRectMake(bounds().size.width - 105, 35, 100, 30));
}

// Chooses what is seen for a type. Type 1 keeps the member, the line and the work; type 3 the same
// and the publish badge; type 2 the level picture and the promotion text; type 4 the line, the
// count and the promotion text. The family picture, title and time are in no list, as each type
// shows them.
void VLFamilyDynamicTableViewCell::hideViewsOfType(int64_t type) {
    const std::vector<std::shared_ptr<UIView>> all = {m_publishBadgeView, m_memberImageView, m_verticalLine,
                                                      m_levelImageView,   m_countLabel,      m_promotionLabel,
                                                      m_opusView};
    // Everything is shown first, because a reused cell still carries what its last type had
    // hidden. A type outside 1 to 4 hides nothing, so all seven views stay visible.
    for (const auto& view : all)
        view->setHidden(false);
    std::vector<std::shared_ptr<UIView>> hidden;
    switch (type) {
    case 1:
        hidden = {m_publishBadgeView, m_levelImageView, m_countLabel, m_promotionLabel};
        break;
    case 2:
        hidden = {m_verticalLine, m_publishBadgeView, m_memberImageView, m_opusView, m_countLabel};
        break;
    case 3:
        hidden = {m_levelImageView, m_countLabel, m_promotionLabel};
        break;
    case 4:
        hidden = {m_publishBadgeView, m_memberImageView, m_opusView, m_levelImageView};
        break;
    default:
        break;
    }
    for (const auto& view : hidden)
        view->setHidden(true);
}

void VLFamilyDynamicTableViewCell::updateCellWithData(const std::any& data) {
    // The cast matches this exact pointer type; data of another type is ignored and the cell keeps
    // its last record.
    if (const auto* record = std::any_cast<std::shared_ptr<VLFamilyDynamicInfo>>(&data))
        updateCellWithData(*record);
}

void VLFamilyDynamicTableViewCell::updateCellWithData(const std::shared_ptr<VLFamilyDynamicInfo>& info) {
    // A null record returns before m_info is replaced, so a tap still speaks of the record on
    // show.
    if (!info)
        return;
    // The cell shares ownership of the record, so it is still there when a tap comes later.
    m_info = info;
    hideViewsOfType(info->type);
    m_familyImageView->sd_setImageWithURL(info->fpic.value_or(""));
    m_memberImageView->sd_setImageWithURL(info->upic.value_or(""));
    // The family's name stands out in its own colour before the kind's text.
    const std::string name = info->fname.value_or("");
    NSMutableAttributedString title(name,
                                    {{NSFontAttributeName, UIFont::systemFontOfSize(12)},
                                     {NSForegroundColorAttributeName, VLColorConfig::colorWithFamilyName()}});
    title.appendAttributedString(
        NSAttributedString(eventText(info->type), {{NSFontAttributeName, UIFont::systemFontOfSize(10)},
                                                   {NSForegroundColorAttributeName, HexColor(kTitleColor)}}));
    m_titleLabel->setAttributedText(title);
    // Types 1 and 3 also pass through the else branch, but their label is hidden, so its text is
    // not seen.
    if (info->type == 4)
        m_promotionLabel->setText("日财富值破历史记录");
    else
        m_promotionLabel->setText(platform::FormatString("晋升为%@", info->nick.value_or("")));
    // The picture is found by its number: level 3 asks for "family_level_3".
    m_levelImageView->setImage(UIImage::imageNamed(platform::FormatString("family_level_%ld", info->level)));
    m_countLabel->setText(platform::FormatString("%ld", info->wealth));
    // The box is held as a plain UIView, so it is cast to the interface that takes the record; a
    // view without that interface is left as it is.
    if (auto box = std::dynamic_pointer_cast<IVLOpusView>(m_opusView))
        box->updateWithFamilyDynamicInfo(info);
    m_timeLabel->setText(TimeAgoString(info->tm));
}

// Does nothing when the delegate is gone or no record has been set yet. The lock keeps the
// delegate alive until the call returns.
void VLFamilyDynamicTableViewCell::opusTapped() {
    auto delegate = m_delegate.lock();
    if (delegate && m_info)
        delegate->familyDynamicCell(*this, m_info->wid);
}
