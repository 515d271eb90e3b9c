/*
 * Lays out a family row with a fixed upper part and an optional introduction block, and works out
 * how high such a row must be. The constructor builds the views, updateCellWithData fills them
 * from a record, and setHideIntroLabel switches the block on a cell that is reused.
 * heightWithIntro needs no cell, so a table can ask for the height first; it shares the text and
 * measuring helpers with the filling code, which keeps row and block in step.
 */
#include "ui/family/VLFamilySearchTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Controls/VLLabelEdgeInsets.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <cmath>

namespace {

// The picture's left margin of 20, its width of 80 and a gap of 20.
constexpr double kSearchTextX = 120;
constexpr double kSearchLineHeight = 18;
constexpr double kIntroInset = 10;
constexpr double kMeasureLimit = 999;
// Everything in the row but the text itself: the block's top at 130, two insets of 10 and 15
// points left below the frame.
constexpr double kIntroRowExtra = 165;
constexpr uint32_t kSearchNameColor = 0xF97157;
constexpr uint32_t kSearchTextColor = 0x7C786D;

// Used for measuring and for filling alike, so a family without an introduction gets a row high
// enough for the substitute text.
std::string introText(const std::string& intro) {
    return intro.empty() ? VLFamilySearchTableViewCell::kNoIntro : intro;
}

double searchTextHeight(const std::string& text, double width) {
    return std::trunc(
        boundingRectWithSize(text, CGSizeMake(width, kMeasureLimit), UIFont::systemFontOfSize(12), 0)
            .size.height);
}

} // namespace

VLFamilySearchTableViewCell::VLFamilySearchTableViewCell(UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier,
                                                         bool showIntroLabel)
    : VLBaseTableViewCell(style, reuseIdentifier), m_showIntro(showIntroLabel) {
    initSubViews();
}

double VLFamilySearchTableViewCell::heightWithIntro(const std::string& intro, bool showIntro) {
    if (!showIntro)
        return kPlainHeight;
    // The text is measured 20 points narrower than in the label (240 against 260 on a 320-point
    // screen), so it wraps at least as early here and the row does not come out too short for the
    // block.
    return searchTextHeight(introText(intro), screenWidth() - 80) + kIntroRowExtra;
}

// Lines start 20 points apart and are 18 high, so the four made by initSubViews cover 20 to 98,
// beside the picture's 20 to 100.
std::shared_ptr<UILabel> VLFamilySearchTableViewCell::addLine(double y, uint32_t color) {
    auto label = std::make_shared<UILabel>(CGRectMake(kSearchTextX, y, screenWidth() - kSearchTextX, kSearchLineHeight));
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(HexColor(color));
    contentView()->addSubview(label);
    return label;
}

void VLFamilySearchTableViewCell::initSubViews() {
    const auto placeholder = imageFromCacheWithName("defaultImage");
    m_headImageView = std::make_shared<VLWebImageView>(CGRectMake(20, 20, 80, 80));
    m_headImageView->layer()->setCornerRadius(3);
    // Without masking, the corner radius would round the layer but not cut the picture's corners.
    m_headImageView->layer()->setMasksToBounds(true);
    m_headImageView->setPlaceholder(placeholder);
    contentView()->addSubview(m_headImageView);
    m_familyNameLabel = addLine(20, kSearchNameColor);
    m_memberCountLabel = addLine(40, kSearchTextColor);
    m_opusCountLabel = addLine(60, kSearchTextColor);
    m_familyGradeLabel = addLine(80, kSearchTextColor);
    m_familyGradeImageView = std::make_shared<UIImageView>(CGRectMake(screenWidth() - 80, 30, 60, 60));
    m_familyGradeImageView->setImage(placeholder);
    contentView()->addSubview(m_familyGradeImageView);
    // m_showIntro is set in the constructor's initializer list, before initSubViews runs.
    if (m_showIntro)
        makeIntroBlock();
}

// Makes the title and the framed text together, so a test of m_introLabel answers for both. Call
// it once per cell, as a second call would add a second pair of views.
void VLFamilySearchTableViewCell::makeIntroBlock() {
    const double width = screenWidth() - 40;
    m_introTitleLabel = std::make_shared<UILabel>(CGRectMake(20, 110, width, 18));
    m_introTitleLabel->setFont(UIFont::systemFontOfSize(13));
    m_introTitleLabel->setText("简介");
    contentView()->addSubview(m_introTitleLabel);
    // The height of 34 is provisional; updateCellWithData sets the real one once the text is
    // known.
    m_introLabel = std::make_shared<VLLabelEdgeInsets>(
        CGRectMake(20, 130, width, 34), UIEdgeInsets{kIntroInset, kIntroInset, kIntroInset, kIntroInset});
    // Zero means no limit on the number of lines.
    m_introLabel->setNumberOfLines(0);
    m_introLabel->setTextAlignment(NSTextAlignment::Left);
    m_introLabel->setFont(UIFont::systemFontOfSize(12));
    m_introLabel->layer()->setBorderWidth(0.5);
    m_introLabel->layer()->setBorderColor(HexColor(0xC0BBA7));
    m_introLabel->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    contentView()->addSubview(m_introLabel);
}

void VLFamilySearchTableViewCell::setHideIntroLabel(bool hide) {
    // A cell made for plain results has no block yet, so it is built the first time it is needed
    // and from then on only hidden or shown.
    if (!hide && !m_introLabel)
        makeIntroBlock();
    m_showIntro = !hide;
    if (m_introLabel) {
        m_introTitleLabel->setHidden(hide);
        m_introLabel->setHidden(hide);
    }
    contentView()->setFrame(frame());
    setNeedsLayout();
}

void VLFamilySearchTableViewCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing. The held type
    // must match exactly: a raw pointer to a record is not accepted.
    if (const auto* record = std::any_cast<std::shared_ptr<VLFamilyInfo>>(&data))
        updateCellWithData(*record);
}

void VLFamilySearchTableViewCell::updateCellWithData(const std::shared_ptr<VLFamilyInfo>& family) {
    if (!family)
        return;
    m_headImageView->sd_setImageWithURL(family->fpic.value_or(""));
    // A family called Star with number 42 reads "Star(42)"; without a name only "(42)" is left.
    m_familyNameLabel->setText(platform::FormatString("%@(%ld)", family->fname.value_or(""), family->fid));
    m_memberCountLabel->setText("成员数：" + VLGlobalFunc::formatNumberStringWithNumber(family->fmembers));
    m_opusCountLabel->setText("作品数：" + VLGlobalFunc::formatNumberStringWithNumber(family->fworks));
    m_familyGradeLabel->setText("家族等级：" + family->familyLevelName());
    m_familyGradeImageView->setImage(UIImage::imageNamed(family->familyLevelImageName()));
    // While the block is hidden its text is not refreshed, so setHideIntroLabel has to come before
    // this call when a cell changes form.
    if (!m_showIntro || !m_introLabel)
        return;
    const std::string text = introText(family->intro.value_or(""));
    m_introLabel->setText(text);
    CGRect frame = m_introLabel->frame();
    // On a 320-point screen the label is 280 wide and the text is measured at 260. Text 28 high
    // gives a frame of 48, from 130 to 178; a row measured for the same 28 is 193 high.
    frame.size.height = searchTextHeight(text, frame.size.width - 2 * kIntroInset) + 2 * kIntroInset;
    m_introLabel->setFrame(frame);
}
