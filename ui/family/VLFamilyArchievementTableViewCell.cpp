/*
 * Builds a family's achievement card inside one bordered panel and fills it from two separate
 * calls. The constructor makes each view and leaves the dividend part hidden. updateCellWithData
 * writes the level lines, the emblem and the bar, while setQc writes the two amounts and shows or
 * hides the dividend part, so either call may come first. The bar's fill is kept in m_progress,
 * because both new data and a new layout have to size it again through fitFill.
 */
#include "ui/family/VLFamilyArchievementTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/family/VLFamilyImages.h"

#include <algorithm>

namespace {

// The record's values stand out in this colour against the line's own text colour, which the label
// is given in makeLine.
constexpr const char* kMarkOpen = "<font color='#f97157'>";
constexpr const char* kMarkClose = "</font>";

// A value of the record as the card writes it, made safe for the mark-up;
// a missing or null value writes nothing.
std::string marked(const nlohmann::json& record, const char* key) {
    // A missing key and a stored null are tested apart, so that neither is written on the card as
    // a word. The font tags still go round an empty text. Escaping touches the value alone; if it
    // ran over the whole result, it would spoil the tags added here.
    const nlohmann::json* value = platform::Json::find(record, key);
    const std::string text = value && !value->is_null() ? platform::Json::description(*value) : std::string();
    return kMarkOpen + RichTextLabel::escape(text) + kMarkClose;
}

} // namespace

// The parts hang on m_bgImageView, so their frames count from the panel's corner and not from the
// cell's. The panel therefore has to exist before makeLine, makeAmount or buildDividendPart runs,
// since each of them adds to it.
VLFamilyArchievementTableViewCell::VLFamilyArchievementTableViewCell(UITableViewCellStyle style,
                                                                     const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    m_bgImageView = std::make_shared<UIImageView>();
    m_bgImageView->setBackgroundColor(HexColor(0xF6F1E2));
    m_bgImageView->layer()->setBorderColor(HexColor(0xD4BAA8));
    m_bgImageView->layer()->setBorderWidth(0.5);
    m_bgImageView->layer()->setCornerRadius(3);
    contentView()->addSubview(m_bgImageView);

    m_badgeImageView = std::make_shared<UIImageView>();
    m_badgeImageView->setContentMode(UIViewContentMode::Center);
    m_badgeImageView->setClipsToBounds(true);
    m_bgImageView->addSubview(m_badgeImageView);

    // Until a record arrives, both lines show their fixed words with blanks where the values will
    // go.
    m_gradeLabel = makeLine(0x7C786D, "当前家族等级为 <font color='#7c786d'>    </font>");
    m_insuffLabel = makeLine(0x9F9B91, "还差 <font color='#7c786d'>     </font> 公积金即可升级为 "
                                       "<font color='#7c786d'>    </font>");

    m_progressBgView = std::make_shared<UIImageView>(
        VLFamilyImages::stretchedAboutCentre("family_home_archevement_progressBg"));
    m_progressFgView = std::make_shared<UIImageView>(
        VLFamilyImages::stretchedAboutCentre("family_home_archevement_progressFg"));
    // The fill is a child of the track, so its frame starts at 0,0 and its width is a plain share
    // of the track's.
    m_progressBgView->addSubview(m_progressFgView);
    m_bgImageView->addSubview(m_progressBgView);

    buildDividendPart();
    // This must follow buildDividendPart, because it calls all four dividend views without a null
    // check. They stay hidden until setQc is called for a leader.
    setDividendHidden(true);
}

std::shared_ptr<RichTextLabel> VLFamilyArchievementTableViewCell::makeLine(unsigned color,
                                                                           const std::string& placeholder) {
    auto line = std::make_shared<RichTextLabel>();
    line->setTextColor(HexColor(color));
    line->setTextAlignment(NSTextAlignment::Center);
    line->setBackgroundColor(UIColor::clearColor());
    line->setText(placeholder);
    m_bgImageView->addSubview(line);
    return line;
}

// Makes one amount with its 15 by 15 icon, not on the left of the number. The text comes later,
// from setQc.
std::shared_ptr<VLImageLabel> VLFamilyArchievementTableViewCell::makeAmount(const std::string& icon,
                                                                            int32_t alignment) {
    auto amount = std::make_shared<VLImageLabel>();
    amount->setImageOnLeft(false);
    amount->setImage(imageFromCacheWithName(icon), CGSizeMake(15, 15));
    amount->setFont(UIFont::systemFontOfSize(15));
    amount->setAlignment(alignment);
    m_bgImageView->addSubview(amount);
    return amount;
}

void VLFamilyArchievementTableViewCell::buildDividendPart() {
    m_seperatorLineView = std::make_shared<UIView>();
    m_seperatorLineView->setBackgroundColor(VLColorConfig::colorWithLine());
    m_bgImageView->addSubview(m_seperatorLineView);

    m_dividendIntroLabel = std::make_shared<UILabel>();
    m_dividendIntroLabel->setText("当前家族红利为：");
    m_dividendIntroLabel->setFont(UIFont::systemFontOfSize(15));
    m_dividendIntroLabel->setTextColor(HexColor(0x7C786D));
    m_dividendIntroLabel->setTextAlignment(NSTextAlignment::Center);
    m_bgImageView->addSubview(m_dividendIntroLabel);

    m_qcImageLabel = makeAmount("yun_coin_big", 2);
    m_shellImageLabel = makeAmount("yun_shell_big", 0);
}

// The share of the fund already gathered. With totalleave 1000 and leave 250 it is 1 - 0.25 =
// 0.75. With leave 1000 it would be 0 and is raised to 0.05, so a sliver of the bar still shows. A
// negative leave would give more than 1 and is cut to 1.
double VLFamilyArchievementTableViewCell::progressFor(const nlohmann::json& achievement) {
    // A total below 1 returns early, which also keeps the division below from dividing by zero.
    const int64_t total = platform::Json::getInt64(achievement, "totalleave");
    if (total < 1)
        return kMinimumProgress;
    // Leave becomes a double before the division; as whole numbers 250 / 1000 would be 0 and the
    // bar would look full.
    const double leave = static_cast<double>(platform::Json::getInt64(achievement, "leave"));
    const double progress = 1 - leave / static_cast<double>(total);
    return std::clamp(progress, kMinimumProgress, 1.0);
}

void VLFamilyArchievementTableViewCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing. On such data,
    // or on json that is not an object, the cell keeps what it showed before.
    const auto* record = std::any_cast<nlohmann::json>(&data);
    if (!record || !record->is_object())
        return;
    m_gradeLabel->setText(std::string("当前家族等级为 ") + marked(*record, "nick"));
    m_insuffLabel->setText("还差 " + marked(*record, "leave") + " 公积金即可升级为 " +
                           marked(*record, "nextnick"));
    // The share is stored before fitFill, which reads it. The bar is fitted here as well as in
    // layoutSubviews, so new data shows without waiting for another layout.
    m_progress = progressFor(*record);
    fitFill();
    m_badgeImageView->setImage(imageFromCacheWithName(
        VLFamilyInfo::getFamilyLevelImageNameWithLevel(platform::Json::getInt64(*record, "level"))));
}

// Both amounts are written even when the part is hidden; isLeader alone decides whether they can
// be seen.
void VLFamilyArchievementTableViewCell::setQc(int64_t qc, int64_t shell, bool isLeader) {
    m_qcImageLabel->setTitle(platform::FormatString("%ld", qc));
    m_shellImageLabel->setTitle(platform::FormatString("%ld", shell));
    setDividendHidden(!isLeader);
}

// The four views are of different classes, so the list holds them as UIView pointers to go through
// one loop.
void VLFamilyArchievementTableViewCell::setDividendHidden(bool hidden) {
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             m_seperatorLineView, m_dividendIntroLabel, m_qcImageLabel, m_shellImageLabel})
        view->setHidden(hidden);
}

// The panel is 20 points shorter than the cell: 160 for a member, 230 for the leader. The bar ends
// at 138 and the amounts at 208.5, which leaves about 22 points below either. A change to the rows
// in layoutSubviews needs the same change here.
double VLFamilyArchievementTableViewCell::heightForCell(bool isLeader) {
    return isLeader ? 250 : 180;
}

// Sizes the fill from the track's present bounds, so it has to run again whenever either the track
// or m_progress changes. On a track 260 wide, a progress of 0.05 gives a fill of 13.
void VLFamilyArchievementTableViewCell::fitFill() {
    const CGRect track = m_progressBgView->bounds();
    m_progressFgView->setFrame(CGRectMake(0, 0, m_progress * track.size.width, track.size.height));
}

// Places the rows from top to bottom, each reckoned from the frame of the one above, so the order
// of these lines matters. The dividend rows are placed even while hidden, so showing them later
// needs no new layout.
void VLFamilyArchievementTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    const double cw = W - 20;
    m_bgImageView->setFrame(CGRectMake(10, 10, cw, H - 20));
    m_badgeImageView->setFrame(CGRectMake(0, 5, cw, 60));
    m_gradeLabel->setFrame(RectBelow(m_badgeImageView->frame(), 25, 5));
    m_insuffLabel->setFrame(RectBelow(m_gradeLabel->frame(), 25, 0));
    const CGRect track = RectBelow(m_insuffLabel->frame(), 10, 8);
    // The x works out as 20 whatever the width, so the track stands 20 points in from both sides
    // of the panel.
    m_progressBgView->setFrame(CGRectMake((cw - (cw - 40)) / 2, track.origin.y, cw - 40, 10));
    // Only after the track has its new frame can the fill take its share of it.
    fitFill();
    m_seperatorLineView->setFrame(RectBelow(m_progressBgView->frame(), 0.5, 10));
    m_dividendIntroLabel->setFrame(RectBelow(m_seperatorLineView->frame(), 20, 10));
    const CGRect row = RectBelow(m_dividendIntroLabel->frame(), 20, 10);
    // The 70 is a margin of 10 on both sides and a gap of 50 between the amounts. In a cell 320
    // wide, cw is 300 and each amount 115: the coins run from 10 to 125, the shells from 175 to
    // 290.
    const double amountWidth = (cw - 70) / 2;
    m_qcImageLabel->setFrame(CGRectMake(10, row.origin.y, amountWidth, 20));
    m_shellImageLabel->setFrame(
        CGRectMake(CGRectGetMaxX(m_qcImageLabel->frame()) + 50, row.origin.y, amountWidth, 20));
}
