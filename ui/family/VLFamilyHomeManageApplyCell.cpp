/*
 * Builds a table row for one applicant and passes its taps to a delegate. The constructor places
 * the views once, with fixed frames taken from the screen width, and updateCellWithData then fills
 * them from a JSON object that it copies into m_dataDic. Taps read the user's id back out of that
 * copy, so a reused row reports whoever it shows at the moment. The level badges are placed last,
 * in layoutSubviewsDidFinished, which the two labels reach through the delegate link made in
 * updateCellWithData.
 */
#include "ui/family/VLFamilyHomeManageApplyCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// The avatar spans x 10 to 74, so text starts 10 points after it; a new avatar size needs a new
// value here.
constexpr double kNameX = 84;
constexpr double kNameHeight = 23;
constexpr double kLevelHeight = 20;

} // namespace

VLFamilyHomeManageApplyCell::VLFamilyHomeManageApplyCell(UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    const double width = screenWidth();
    // Makes a fresh recognizer per call, because a UIKit gesture recognizer belongs to one view at
    // a time and both the picture and the name need one.
    auto tap = [this] {
        return std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { userClicked(); });
    };
    m_avatar = std::make_shared<VLWebImageView>(CGRectMake(10, 10, 64, 64));
    m_avatar->layer()->setCornerRadius(32);
    m_avatar->setClipsToBounds(true);
    m_avatar->setImage(imageFromCacheWithName("defaultImage"));
    m_avatar->setUserInteractionEnabled(true);
    m_avatar->addGestureRecognizer(tap());
    contentView()->addSubview(m_avatar);

    // The 164 is 84 points before the text and 80 after it. On a 375-point screen the label is 211
    // wide and ends at 295, 10 points before the button's left edge at 305.
    m_nameLabel = std::make_shared<UILabel>(CGRectMake(kNameX, 10, width - 164, kNameHeight));
    m_nameLabel->setFont(UIFont::systemFontOfSize(15));
    m_nameLabel->setTextColor(UIColor::blackColor());
    m_nameLabel->setText("我的名字");
    m_nameLabel->setUserInteractionEnabled(true);
    m_nameLabel->addGestureRecognizer(tap());
    contentView()->addSubview(m_nameLabel);

    // The lines stack from the name's lower edge: 10 + 23 puts wealth at y 33, and 20 more puts
    // popularity at 53.
    m_richLevelImageLabel = makeLevel(10 + kNameHeight, "财富等级：");
    m_hotLevelImageLabel = makeLevel(10 + kNameHeight + kLevelHeight, "人气等级：");

    m_manageBtn = UIButton::buttonWithType(UIButtonType::System);
    m_manageBtn->setFrame(CGRectMake(width - 70, 27, 60, 30));
    m_manageBtn->setTitle("管理", UIControlStateNormal);
    m_manageBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    m_manageBtn->setTitleColor(red, UIControlStateNormal);
    m_manageBtn->layer()->setBorderColor(red);
    m_manageBtn->layer()->setBorderWidth(1);
    m_manageBtn->layer()->setCornerRadius(15);
    m_manageBtn->setClipsToBounds(true);
    m_manageBtn->setExclusiveTouch(false);
    m_manageBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto delegate = m_delegate.lock())
                delegate->familyHomeCellManageUser(*this, uid());
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(m_manageBtn);
}

std::shared_ptr<VLImageLabel> VLFamilyHomeManageApplyCell::makeLevel(double y, const char* title) {
    auto label = std::make_shared<VLImageLabel>(CGRectMake(kNameX, y, screenWidth() - 164, kLevelHeight));
    label->setTitle(std::string(title));
    label->setImageOnLeft(false);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTitleColor(HexColor(0x848484));
    contentView()->addSubview(label);
    return label;
}

int64_t VLFamilyHomeManageApplyCell::uid() const {
    return platform::Json::getInt64(m_dataDic, "uid");
}

void VLFamilyHomeManageApplyCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing. On that or a
    // non-object the row keeps what it showed before.
    const auto* dictionary = std::any_cast<nlohmann::json>(&data);
    if (!dictionary || !dictionary->is_object())
        return;
    m_dataDic = *dictionary;
    // The badges are placed once their labels have measured their titles.
    std::weak_ptr<VLImageLabelDelegate> self =
        std::static_pointer_cast<VLFamilyHomeManageApplyCell>(shared_from_this());
    // This link cannot be made in the constructor, since shared_from_this needs a shared_ptr that
    // already owns the cell.
    m_richLevelImageLabel->setDelegate(self);
    m_hotLevelImageLabel->setDelegate(self);
    m_avatar->sd_setImageWithURL(platform::Json::getString(m_dataDic, "pic"));
    const std::string name = platform::Json::getString(m_dataDic, "nickName");
    // Falls back to the raw nickname when stringDecode yields no value.
    m_nameLabel->setText(stringDecode(name).value_or(name));
    m_richLevelImageLabel->setImage(VLGlobalFunc::getImageWithRichlevel(
        static_cast<long>(platform::Json::getInt64(m_dataDic, "rickLevel"))));
    m_hotLevelImageLabel->setImage(VLGlobalFunc::getImageWithHotlevel(
        static_cast<long>(platform::Json::getInt64(m_dataDic, "hotLevel"))));
}

// The badges follow the measured titles: as high as the title less 6 points,
// just after it.
void VLFamilyHomeManageApplyCell::layoutSubviewsDidFinished() {
    for (const auto& level : {m_richLevelImageLabel, m_hotLevelImageLabel}) {
        if (!level || !level->titleLabel() || !level->imgView())
            continue;
        const CGRect title = level->titleLabel()->frame();
        // With a title frame 18 high at y 1 and ending at x 65, the badge is 12 by 12 at x 57, y
        // 4, which centres it on the title's height.
        const double side = title.size.height - 6;
        level->imgView()->setContentMode(UIViewContentMode::ScaleToFill);
        level->imgView()->setFrame(CGRectMake(CGRectGetMaxX(title) - 8, title.origin.y + 3, side, side));
    }
}

void VLFamilyHomeManageApplyCell::userClicked() {
    if (auto delegate = m_delegate.lock())
        delegate->familyHomeCellClickAtUser(*this, uid());
}
