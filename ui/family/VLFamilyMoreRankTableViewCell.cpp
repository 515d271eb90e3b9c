/*
 * Draws one row of a family ranking as a stop on a vertical line: a numbered circle, then the
 * family's picture, name, figures and level emblem. The constructor creates the views without
 * frames, layoutSubviews places them and updateCellWithFamily fills them. Both of the latter run
 * placeRankLine, which depends on the stored rank and the total number of rows, so the total has
 * to be current by then.
 */
#include "ui/family/VLFamilyMoreRankTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/family/VLFamilyHeaderImageView.h"

namespace {

constexpr double kLineX = 15;
constexpr double kCircleY = 47;
constexpr double kCircleSide = 20;
// The picture ends at 30 + 90 = 120, so the texts start 12 points after it.
constexpr double kRankTextX = 132;
constexpr double kLineGap = 3;
constexpr double kLineHeight = 15;
constexpr uint32_t kTextColor = 0x7C786D;

} // namespace

VLFamilyMoreRankTableViewCell::VLFamilyMoreRankTableViewCell(UITableViewCellStyle style,
                                                             const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setupSubViews();
    setSelectionStyle(UITableViewCellSelectionStyle::Default);
    setBackgroundColor(UIColor::clearColor());
}

void VLFamilyMoreRankTableViewCell::setupSubViews() {
    // The line and its circle lie on the row itself, so that they may reach
    // past the content view into the rows above and below.
    m_lineView = std::make_shared<UIView>();
    m_lineView->setBackgroundColor(HexColor(kLineColor));
    addSubview(m_lineView);
    // Added after the line, so the circle covers the stretch of line behind it.
    m_rankLabel = std::make_shared<UILabel>();
    m_rankLabel->setFont(UIFont::systemFontOfSize(10));
    m_rankLabel->setTextColor(UIColor::whiteColor());
    m_rankLabel->setTextAlignment(NSTextAlignment::Center);
    // Half the side as radius turns the square label into a circle, and masking clips its
    // background to that shape.
    m_rankLabel->layer()->setCornerRadius(kCircleSide / 2);
    m_rankLabel->layer()->setMasksToBounds(true);
    addSubview(m_rankLabel);

    m_headerView = std::make_shared<VLFamilyHeaderImageView>();
    // Touches pass through the picture to the row, so a tap there still selects it.
    m_headerView->setUserInteractionEnabled(false);
    // The header's own badge and name stay hidden because the cell shows the name and badge in a
    // separate view.
    m_headerView->badgeImageView()->setHidden(true);
    m_headerView->nameLabel()->setHidden(true);
    contentView()->addSubview(m_headerView);

    m_familyNameImageLabel = std::make_shared<VLFamilyBadgeView>();
    m_familyNameImageLabel->setImageOnLeft(false);
    m_familyNameImageLabel->setTitleColor(VLColorConfig::colorWithFamilyName());
    m_familyNameImageLabel->setFont(UIFont::systemFontOfSize(13));
    contentView()->addSubview(m_familyNameImageLabel);

    m_familyIDLabel = addTextLine();
    m_memberCountLabel = addTextLine();
    m_opusCountLabel = addTextLine();
    m_familyGradeLabel = addTextLine();
    m_familyGradeImageView = std::make_shared<UIImageView>();
    contentView()->addSubview(m_familyGradeImageView);
}

std::shared_ptr<UILabel> VLFamilyMoreRankTableViewCell::addTextLine() {
    auto label = std::make_shared<UILabel>();
    label->setTextColor(HexColor(kTextColor));
    label->setFont(UIFont::systemFontOfSize(12));
    contentView()->addSubview(label);
    return label;
}

// First place shares the line's colour, second and third have their own, and every other rank
// falls to the default.
uint32_t VLFamilyMoreRankTableViewCell::circleColorForRank(int64_t rank) {
    switch (rank) {
    case 1:
        return kLineColor;
    case 2:
        return 0x07D37F;
    case 3:
        return 0xFD8108;
    default:
        return 0x007AFF;
    }
}

// The line runs a screen height further up from the first rank and further
// down from the last row.
void VLFamilyMoreRankTableViewCell::placeRankLine() {
    CGRect line = CGRectMake(kLineX, 0, 1, kRowHeight);
    if (m_rank == 1) {
        // Moving the top up and adding the same amount to the height keeps the lower end at the
        // row's bottom edge.
        line.origin.y -= screenSize().height;
        line.size.height += screenSize().height;
    }
    // The last row is known by its rank being equal to the total. In a list of one row both
    // conditions hold and the line grows both ways.
    if (m_rank == m_totalNumberOfCell)
        line.size.height += screenSize().height;
    m_lineView->setFrame(line);
    CGRect circle = CGRectMake(kLineX, kCircleY, kCircleSide, kCircleSide);
    // Centres the circle on the one-point line: 15 + 0.5 - 10 = 5.5, so it spans 5.5 to 25.5
    // around the line's middle at 15.5.
    circle.origin.x = kLineX + 0.5 - kCircleSide / 2;
    m_rankLabel->setFrame(circle);
}

void VLFamilyMoreRankTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    placeRankLine();
    // The name's width comes from the screen, the emblem's place from the cell. With both 320
    // wide, the name gets 320 - 132 - 10 = 178 points and the emblem starts at 250.
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double cellWidth = bounds().size.width;
    m_headerView->setFrame(CGRectMake(30, 12, 90, 90));
    const CGRect name = CGRectMake(kRankTextX, 10, width - kRankTextX - 10, 20);
    m_familyNameImageLabel->setFrame(name);
    const CGRect id = CGRectMake(kRankTextX, CGRectGetMaxY(name) + kLineGap, name.size.width, kLineHeight);
    m_familyIDLabel->setFrame(id);
    const CGRect grade = CGRectMake(cellWidth - 70, CGRectGetMaxY(name) + 5, 60, 60);
    m_familyGradeImageView->setFrame(grade);
    // These lines stop 10 points short of the emblem: with it at 250 they are 250 - 132 - 10 = 108
    // wide.
    CGRect line =
        CGRectMake(kRankTextX, CGRectGetMaxY(id) + kLineGap, grade.origin.x - name.origin.x - 10, kLineHeight);
    // The order in this list is the order on screen; each step moves down 18 points, giving tops
    // of 51, 69 and 87.
    for (const auto& label : {m_memberCountLabel, m_opusCountLabel, m_familyGradeLabel}) {
        label->setFrame(line);
        line.origin.y += kLineHeight + kLineGap;
    }
}

void VLFamilyMoreRankTableViewCell::updateCellWithFamily(const std::shared_ptr<VLFamilyInfo>& data,
                                                         int64_t rowNumber) {
    if (!data)
        return;
    // A family without a positive place takes the row number given by the caller: place 0 in row 7
    // shows 7. This must be stored before placeRankLine reads it.
    m_rank = data->fsort > 0 ? data->fsort : rowNumber;
    m_rankLabel->setText(platform::FormatString("%ld", m_rank));
    // The transform goes back to identity before placeRankLine sets the label's frame, since UIKit
    // leaves a view's frame undefined under any other transform.
    m_rankLabel->setTransform(CGAffineTransformIdentity);
    placeRankLine();
    m_rankLabel->setBackgroundColor(HexColor(circleColorForRank(m_rank)));
    // The default picture replaces whatever a reused row showed until the new one arrives.
    m_headerView->webImageView()->sd_setImageWithURL(
        data->fpic.value_or(""), imageFromCacheWithName("defaultImage"), {}, nullptr, nullptr);
    // Missing name or badge is passed on as empty text, overwriting the values of the row's
    // previous family.
    m_familyNameImageLabel->setTitle(data->fname.value_or(""), data->fbadge.value_or(""));
    m_familyIDLabel->setText(platform::FormatString("ID：%ld", data->fid));
    m_memberCountLabel->setText("成员数：" + VLGlobalFunc::formatNumberStringWithNumber(data->fmembers));
    m_opusCountLabel->setText("作品数：" + VLGlobalFunc::formatNumberStringWithNumber(data->fworks));
    m_familyGradeLabel->setText("等级：" + data->familyLevelName());
    m_familyGradeImageView->setImage(UIImage::imageNamed(data->familyLevelImageName()));
}
