/*
 * Builds its views once in the constructor and refills them for each work. Filling sets the texts,
 * measures the introduction and notes whether the row is the last; that height and that flag stay
 * in the cell until layoutSubviews turns them into frames. Filling therefore ends by asking for a
 * layout, since no frame is set before then.
 */
#include "ui/works/OpusTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/model/ModelReader.h"
#include "platform/foundation/Readings.h"
#include "platform/foundation/ReplyCensus.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/works/VLOpusView.h"

namespace {

constexpr double kOpusTop = 10;
constexpr double kOpusHeight = 70;
// Comes to 85: the work view spans 10 to 80, then a gap of 5.
constexpr double kIntroTop = kOpusTop + kOpusHeight + 5;
constexpr double kIntroPadding = 5;
constexpr double kCircleSide = 10;
constexpr double kCircleTop = 20;
constexpr double kTimeTop = 34;
constexpr double kOpusTimeHeight = 20;
constexpr double kDeleteWidth = 50;
constexpr double kDeleteHeight = 20;
constexpr double kDeleteGap = 5;
constexpr double kRightMargin = 10;
// The line's length beyond the introduction, with and without the delete button.
constexpr double kLineExtra = 115;
// Equals kIntroTop (85) plus the padding above and below the text (2 * 5), so without the button
// the line ends at the grey box's bottom edge. Change it together with those constants.
constexpr double kLineExtraWithoutDelete = 95;

} // namespace

OpusTableViewCell::OpusTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const UIColor red = VLColorConfig::colorWithSystemHotRed();

    // Later subviews draw over earlier ones, so the line goes in first, with the dot and the
    // white-backed time label covering it where they cross.
    m_lineView = std::make_shared<UIView>();
    m_lineView->setBackgroundColor(red);
    contentView()->addSubview(m_lineView);
    m_circleView = std::make_shared<UIView>();
    m_circleView->setBackgroundColor(red);
    m_circleView->layer()->setCornerRadius(kCircleSide / 2);
    contentView()->addSubview(m_circleView);
    m_timeLabel = std::make_shared<UILabel>();
    m_timeLabel->setFont(UIFont::systemFontOfSize(11));
    m_timeLabel->setTextColor(red);
    m_timeLabel->setBackgroundColor(UIColor::whiteColor());
    m_timeLabel->setTextAlignment(NSTextAlignment::Center);
    m_timeLabel->setNumberOfLines(0);
    contentView()->addSubview(m_timeLabel);

    m_opusView = std::make_shared<VLOpusView>(CGRectZero, VLOpusView::kStyleCounters);
    contentView()->addSubview(m_opusView);

    // Added before the label so that the grey lies behind the text; only its background colour is
    // used.
    m_introBGImg = std::make_shared<UIImageView>();
    m_introBGImg->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    contentView()->addSubview(m_introBGImg);
    m_introLabel = std::make_shared<UILabel>();
    m_introLabel->setFont(UIFont::systemFontOfSize(kIntroFontSize));
    m_introLabel->setTextColor(VLColorConfig::colorWithFont());
    m_introLabel->setNumberOfLines(0);
    contentView()->addSubview(m_introLabel);

    m_deleteButton = std::make_shared<UIButton>();
    m_deleteButton->setTitle("删除", UIControlStateNormal);
    m_deleteButton->setTitleColor(red, UIControlStateNormal);
    m_deleteButton->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    contentView()->addSubview(m_deleteButton);

    setSeparatorLeft(static_cast<float>(kContentLeft));
    setSeparatorLineHidden(false);
}

double OpusTableViewCell::introHeight(const std::string& intro) {
    // Must match the introduction label's width in layoutSubviews: 80 on the left, 10 on the right
    // and 5 of padding on each side make 100. A different width would wrap the text differently
    // and give a wrong height.
    const double width = screenSize().width - 100;
    // The 1e6 height leaves the text practically unbounded, so long introductions are measured in
    // full.
    return boundingRectWithSize(intro, CGSizeMake(width, 1e6), UIFont::systemFontOfSize(kIntroFontSize), 0)
        .size.height;
}

std::string OpusTableViewCell::timeTextOf(const nlohmann::json& data) {
    platform::ReplyCensus::noteTime(data, "tm", platform::ReplyCensus::TimeUnit::Milliseconds);
    const std::string milliseconds = ModelReader::text(data, "tm").value_or("");
    if (milliseconds.size() <= 3)
        return {};
    // Dropping three digits divides by 1000 without parsing the longer number: "1500000000000"
    // becomes "1500000000". The view points into the local string, which outlives its use here.
    std::string_view seconds = milliseconds;
    seconds.remove_suffix(3);
    return TimeAgoString(platform::Readings::integerValue(seconds));
}

void OpusTableViewCell::updateUIWithData(const nlohmann::json& data, long currentIndex, long dataCount) {
    if (ModelReader::isEmptyDictionary(data))
        return;
    m_opusView->updateWithData(data);
    std::string intro = ModelReader::decoded(data, "intro").value_or("");
    // Substituted before measuring, so the box is sized for the placeholder and not for empty
    // text.
    if (intro.empty())
        intro = kEmptyIntro;
    m_introLabel->setText(intro);
    m_introHeight = introHeight(intro);
    m_timeLabel->setText(timeTextOf(data));
    // Indexes start at zero: with 5 rows, index 4 is the last.
    m_isLastRow = currentIndex == dataCount - 1;
    setNeedsLayout();
}

void OpusTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double width = screenSize().width;
    const double contentWidth = width - kContentLeft - kRightMargin;
    m_opusView->setFrame(CGRectMake(kContentLeft, kOpusTop, contentWidth, kOpusHeight));
    m_introBGImg->setFrame(
        CGRectMake(kContentLeft, kIntroTop, contentWidth, m_introHeight + 2 * kIntroPadding));
    m_introLabel->setFrame(
        CGRectMake(kContentLeft + kIntroPadding, kIntroTop + kIntroPadding, width - 100, m_introHeight));
    // Reads the frame set just above, so the box must be placed before the button. It equals
    // m_introHeight + 95.
    const double introBottom = CGRectGetMaxY(m_introBGImg->frame());
    m_deleteButton->setFrame(CGRectMake(width - kRightMargin - kDeleteWidth, introBottom + kDeleteGap,
                                        kDeleteWidth, kDeleteHeight));

    // The button's hidden state is read at layout time. For a text 16 high the line is 131 long
    // with the button and 111 without.
    double lineLength = m_introHeight + (m_deleteButton->isHidden() ? kLineExtraWithoutDelete : kLineExtra);
    // The last row's line runs on for a whole screen height, whatever the introduction's height.
    if (m_isLastRow)
        lineLength = screenSize().height;
    // Half a point left of kLineLeft centres the 1-point line on x = 40, which is also the centre
    // of the dot (35 to 45) and of the time label (0 to 80).
    m_lineView->setFrame(CGRectMake(kLineLeft - 0.5, 0, 1, lineLength));
    m_circleView->setFrame(CGRectMake(kLineLeft - kCircleSide / 2, kCircleTop, kCircleSide, kCircleSide));
    m_timeLabel->setFrame(CGRectMake(0, kTimeTop, kContentLeft, kOpusTimeHeight));
    setSeparatorTop(static_cast<float>(lineLength - 0.5));
}
