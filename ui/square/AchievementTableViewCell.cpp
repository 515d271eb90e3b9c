/*
 * Draws an achievement card inside the cell's own image view, which serves as the container for
 * the ribbon, badge, tip lines and progress bar. The constructor creates the views without
 * positions, the setters fill in texts and badge, and layoutSubviews() places everything from the
 * screen width. setLevelInfo() keeps the share of the way in m_progress, so the bar's fill can be
 * sized both when the data changes and when the layout runs. The two tip lines are each written by
 * two setters, and the later call wins.
 */
#include "ui/square/AchievementTableViewCell.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/square/AchievementLevel.h"

namespace {

constexpr double kCardCap = 10;
constexpr double kCardHeight = 180;
constexpr double kTrackHeight = 10;

// Only the middle of the card stretches, so its rounded corners keep their shape.
std::shared_ptr<UIImage> cardImage() {
    auto image = UIImage::imageNamed("archivement_bg");
    if (!image)
        return nullptr;
    const CGSize size = image->size();
    // Top and bottom caps add up to the height minus 1, and left and right caps to the width minus
    // 1, so a single point is left to stretch. For an image 100 high the caps are 10 and 89.
    return image->resizableImageWithCapInsets(
        UIEdgeInsetsMake(kCardCap, kCardCap, size.height - kCardCap - 1, size.width - kCardCap - 1),
        UIImageResizingMode::Stretch);
}

// A bar image stretched around its middle, so its rounded ends keep their shape.
std::shared_ptr<UIImage> barImage(const std::string& name) {
    auto image = UIImage::imageNamed(name);
    if (!image)
        return nullptr;
    const CGSize size = image->size();
    return image->resizableImageWithCapInsets(
        UIEdgeInsetsMake(size.height / 2 - 1, size.width / 2 - 1, size.height / 2 + 1, size.width / 2 + 1),
        UIImageResizingMode::Stretch);
}

// Frames the view in its container's coordinates: in a container 345 wide, a view 65 wide starts
// at x 140.
void centreHorizontally(UIView& view, double width, double top, CGSize size) {
    view.setFrame(CGRectMake((width - size.width) / 2, top, size.width, size.height));
}

} // namespace

AchievementTableViewCell::AchievementTableViewCell(UITableViewCellStyle style,
                                                   const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIImageView* card = imageView();
    card->setImage(cardImage());
    // The ribbon and its title reach above the card's top edge, so clipping would cut them off.
    card->setClipsToBounds(false);

    m_fgImageView = std::make_shared<UIImageView>(UIImage::imageNamed("archivement_fg"));
    card->addSubview(m_fgImageView);
    m_levelTitleLabel = std::make_shared<UILabel>();
    m_levelTitleLabel->setFont(UIFont::systemFontOfSize(12));
    m_levelTitleLabel->setTextColor(VLColorConfig::colorWithNormalOrange());
    m_levelTitleLabel->setTextAlignment(NSTextAlignment::Center);
    m_levelTitleLabel->setBackgroundColor(UIColor::clearColor());
    card->addSubview(m_levelTitleLabel);
    m_levelInfoView = std::make_shared<UIImageView>();
    card->addSubview(m_levelInfoView);

    // The placeholder texts leave gaps where the numbers will stand; they show until the setters
    // below replace them.
    m_tipInfoLabel = makeTipLabel(UIColor::colorWithRed(124 / 255.0, 120 / 255.0, 109 / 255.0, 1),
                                  "当前排名为         名");
    m_tipInfoLabel2 = makeTipLabel(UIColor::colorWithRed(159 / 255.0, 155 / 255.0, 145 / 255.0, 1),
                                   "到达下个等级还差              人气值");
    // The track is added before the fill, so that the fill is drawn on top of it.
    m_progressBgView = makeBarView("family_home_archevement_progressBg");
    m_progressFgView = makeBarView("family_home_archevement_progressFg");
}

std::shared_ptr<RichTextLabel> AchievementTableViewCell::makeTipLabel(const UIColor& color,
                                                                      const std::string& placeholder) {
    auto label = std::make_shared<RichTextLabel>();
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(color);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(placeholder);
    imageView()->addSubview(label);
    return label;
}

std::shared_ptr<UIImageView> AchievementTableViewCell::makeBarView(const std::string& imageName) {
    auto bar = std::make_shared<UIImageView>(barImage(imageName));
    imageView()->addSubview(bar);
    return bar;
}

void AchievementTableViewCell::setLevelTitle(const std::string& title) {
    m_levelTitleLabel->setText(title);
}

void AchievementTableViewCell::setLevelInfo(int64_t level, int64_t value, int64_t type) {
    const bool wealth = type == kWealthType;
    // The badge lookups take a long, hence the cast. The type chooses both the badge series and
    // the last word of the tip.
    const long badgeLevel = static_cast<long>(level);
    m_levelInfoView->setImage(wealth ? VLGlobalFunc::getBigImageWithRichlevel(badgeLevel)
                                     : VLGlobalFunc::getBigImageWithHotlevel(badgeLevel));
    const AchievementLevel standing = AchievementLevel::of(level, value);
    // This replaces the second tip line, so a custom text from setTipInfo2() has to be set after
    // this call.
    m_tipInfoLabel2->setText(
        platform::FormatString(wealth ? "到达下个等级还差<font size=15 color='#f97157'> %ld </font>财富值"
                                      : "到达下个等级还差<font size=15 color='#f97157'> %ld </font>人气值",
                               static_cast<long>(standing.missing)));
    m_progress = standing.progress;
    // The fill is resized at once, since new data alone need not trigger a layout pass.
    layoutFill();
}

void AchievementTableViewCell::setWleathRank(int64_t rank) {
    // kRankOutsideBoard is a marker for a place beyond the first hundred, so it gets its own
    // sentence instead of a number. Both branches replace what setTipInfo() may have written.
    if (rank == kRankOutsideBoard)
        m_tipInfoLabel->setText("当前排名为百名之外");
    else
        m_tipInfoLabel->setText(platform::FormatString(
            "当前排名为<font size=15 color='#f97157'> %ld </font>名", static_cast<long>(rank)));
}

void AchievementTableViewCell::setTipInfo(const std::string& markup) {
    m_tipInfoLabel->setText(markup);
}

void AchievementTableViewCell::setTipInfo2(const std::string& markup) {
    m_tipInfoLabel2->setText(markup);
}

void AchievementTableViewCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    UIImageView* card = imageView();
    // Set after the base class has laid out its own views, so that this frame is the one that
    // stays. With the 20 above it, the card's 180 make up the cell's 200 points.
    card->setFrame(CGRectMake(15, 20, screenWidth - 30, kCardHeight));
    const double w = card->frame().size.width;
    const CGSize ribbon = m_fgImageView->image() ? m_fgImageView->image()->size() : CGSizeZero;
    m_fgImageView->setFrame(
        CGRectMake(w / 2 - ribbon.width / 2, 5 - ribbon.height / 2, ribbon.width, ribbon.height));
    centreHorizontally(*m_levelTitleLabel, w, -8, {80, 20});
    centreHorizontally(*m_levelInfoView, w, 30, {65, 65});
    centreHorizontally(*m_tipInfoLabel, w, 105, {200, 25});
    centreHorizontally(*m_tipInfoLabel2, w, 130, {280, 25});
    // The track starts where the second tip ends, at 155, so that label must be placed first. On a
    // screen 375 wide the card is 345 and the track 305.
    centreHorizontally(*m_progressBgView, w, CGRectGetMaxY(m_tipInfoLabel2->frame()), {w - 40, kTrackHeight});
    layoutFill();
}

void AchievementTableViewCell::layoutFill() {
    // The fill copies the track's origin and height and takes its share of the width: at 0.5 a
    // track of 305 gives 152.5. It must therefore run after the track has been placed.
    const CGRect track = m_progressBgView->frame();
    m_progressFgView->setFrame(CGRectMake(track.origin.x, track.origin.y,
                                          static_cast<double>(m_progress) * track.size.width,
                                          track.size.height));
}
