/*
 * Shows one feed item in a reusable table row and works out how tall that row must be. The
 * constructor builds the views once; setContentsWithFriendDynamicInfo fills them for an item,
 * notes its type and asks for a layout pass, in which layoutSubviews places a publication itself
 * and hands a share to changeLayoutSubviews. The height methods are static, so a table can ask
 * before a cell exists, and the layout measures text through the same method, which keeps row
 * height and frames in step. Taps end in userClick, which reports to a weakly held delegate.
 */
#include "ui/square/VLFriendsTableViewCell.h"

#include "app/neighbours/IVLOpusView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/FriendsDynamicInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <cmath>

namespace {

constexpr double kEdge = 5;
constexpr double kNameLeft = 40;
constexpr double kNameTop = 15;
// This is 205 / 320: on a screen 320 points wide the name runs from 40 to 245, which leaves 320 -
// 245 - 5 = 70 points for the time.
constexpr double kNameWidthShare = 0.640625;
constexpr double kContentLeft = 35;
// Comes off the screen width for the text and the work: 35 points on the left and 5 on the right.
constexpr double kContentInset = 40;
constexpr double kGap = 10;
constexpr double kTextHeightLimit = 999;

// Serves both the label and the height measurement, so the two work on the same text. A missing
// text yields the static empty string, which must outlive the call because a reference is
// returned.
const std::string& textOf(const FriendsDynamicInfo& info) {
    static const std::string none;
    const auto& text = info.type == VLFriendsTableViewCell::kTypePublished ? info.intro : info.comment;
    return text ? *text : none;
}

} // namespace

VLFriendsTableViewCell::VLFriendsTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    m_friendsHeaderImgView = std::make_shared<VLWebImageView>();
    // Half of the side 30 gives a radius of 15, a full circle, and the clipping cuts the picture
    // to it.
    m_friendsHeaderImgView->layer()->setCornerRadius(kAvatarSide / 2);
    m_friendsHeaderImgView->setClipsToBounds(true);
    addUserTap(*m_friendsHeaderImgView);
    contentView()->addSubview(m_friendsHeaderImgView);

    m_friendsNameLabel = std::make_shared<RichTextLabel>();
    m_friendsNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_friendsNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    addUserTap(*m_friendsNameLabel);
    contentView()->addSubview(m_friendsNameLabel);

    m_timeLabel = std::make_shared<UILabel>();
    m_timeLabel->setBackgroundColor(UIColor::clearColor());
    m_timeLabel->setFont(UIFont::systemFontOfSize(10));
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    m_timeLabel->setTextColor(VLColorConfig::colorWithLightGray());
    contentView()->addSubview(m_timeLabel);

    // The result can be null, so each use of m_opusView checks it; the layouts keep its 54 points
    // of space either way.
    m_opusView = VLNeighbours::shared().makeOpusView(CGRectZero, 1);
    if (m_opusView)
        contentView()->addSubview(m_opusView);

    m_introBGImgView = std::make_shared<UIImageView>();
    m_introBGImgView->setBackgroundColor(UIColor::clearColor());
    m_introLabel = std::make_shared<UILabel>();
    m_introLabel->setFont(UIFont::systemFontOfSize(14));
    // Zero lifts the limit on lines, which the measured text height relies on.
    m_introLabel->setNumberOfLines(0);
    m_introLabel->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    m_introLabel->setTextAlignment(NSTextAlignment::Left);
    m_introLabel->setTextColor(HexColor(kTextColor));
    // The label is a child of the background view, so its frame is given in that view's own
    // coordinates.
    m_introBGImgView->addSubview(m_introLabel);
    contentView()->addSubview(m_introBGImgView);

    m_fromLabel = std::make_shared<RichTextLabel>();
    m_fromLabel->setTextAlignment(NSTextAlignment::Left);
    m_fromLabel->setFont(UIFont::systemFontOfSize(13));
    m_fromLabel->setHidden(true);
    contentView()->addSubview(m_fromLabel);
    m_shareToLabel = std::make_shared<RichTextLabel>();
    m_shareToLabel->setTextAlignment(NSTextAlignment::Right);
    m_shareToLabel->setFont(UIFont::systemFontOfSize(13));
    m_shareToLabel->setHidden(true);
    contentView()->addSubview(m_shareToLabel);

    setSeparatorLineHidden(false);
}

// Image views and labels ignore touches until interaction is switched on. The handler holds a bare
// this, so a view passed here must not outlive the cell.
void VLFriendsTableViewCell::addUserTap(UIView& view) {
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { userClick(); }));
}

std::string VLFriendsTableViewCell::shareToStringWithType(int64_t type) {
    switch (type) {
    case 1:
        return "微信朋友圈";
    case 2:
        return "微信好友";
    case 3:
        return "qq空间";
    case 4:
        return "qq好友";
    case 5:
        return "新浪微博";
    default:
        return "未知";
    }
}

std::string VLFriendsTableViewCell::nameMarkup(const FriendsDynamicInfo& info) {
    const std::string action = info.type == kTypePublished ? "发表了作品" : "分享了作品";
    // Only the nick is escaped, since the font tag around the action has to stay mark-up. A
    // missing nick leaves just the action.
    return RichTextLabel::escape(info.nick.value_or("")) + "<font color='#8d8d8d'>" + action + "</font>";
}

std::string VLFriendsTableViewCell::fromMarkup(const FriendsDynamicInfo& info) {
    return "<font color='#848484'>by：</font><font color='#F97157'>" +
           RichTextLabel::escape(info.onick.value_or("")) + "</font>";
}

std::string VLFriendsTableViewCell::shareToMarkup(const FriendsDynamicInfo& info) {
    return "<font color='#848484'>to：</font>" + RichTextLabel::escape(shareToStringWithType(info.oType));
}

void VLFriendsTableViewCell::setContentsWithFriendDynamicInfo(
    const std::shared_ptr<FriendsDynamicInfo>& info) {
    // Kept even when null: userClick then finds no user, and the text height becomes 0. The views
    // themselves hold their former contents in that case.
    m_dataInfo = info;
    if (!info)
        return;
    sd_setImageWithURL(m_friendsHeaderImgView, info->avatar.value_or(""),
                       imageFromCacheWithName("defaultImage"));
    const bool published = info->type == kTypePublished;
    // Set on each fill, in both directions, because a reused cell may have shown the other type
    // before.
    m_fromLabel->setHidden(published);
    m_shareToLabel->setHidden(published);
    if (!published) {
        m_fromLabel->setText(fromMarkup(*info));
        m_shareToLabel->setText(shareToMarkup(*info));
    }
    m_friendsNameLabel->setText(nameMarkup(*info));
    m_introLabel->setText(textOf(*info));
    if (auto opus = std::dynamic_pointer_cast<IVLOpusView>(m_opusView))
        opus->updateWithFriendDynamic(info);
    m_type = info->type;
    m_timeLabel->setText(TimeAgoString(info->tm));
    // The separator goes to the row's full height, taken from the same calculation the table uses.
    setSeparatorTop(static_cast<float>(heightForCellWithFriendDynamicInfo(info)));
    setNeedsLayout();
}

double
VLFriendsTableViewCell::heightForIntroWithFriendDynamicInfo(const std::shared_ptr<FriendsDynamicInfo>& info) {
    if (!info)
        return 0;
    // Width and font must match those of m_introLabel, or the wrapped lines would not fit the
    // measured height. Text taller than 999 points is measured as 999.
    return boundingRectWithSize(textOf(*info), CGSizeMake(screenWidth() - kContentInset, kTextHeightLimit),
                                UIFont::systemFontOfSize(14), 0)
        .size.height;
}

double
VLFriendsTableViewCell::heightForCellWithFriendDynamicInfo(const std::shared_ptr<FriendsDynamicInfo>& info) {
    // A text 33.4 points high gives trunc(143.4) = 143 for a publication and 163 for a share.
    double height = std::trunc(heightForIntroWithFriendDynamicInfo(info) + kBaseHeight);
    if (info && info->type == kTypeShared)
        height += kShareExtraHeight;
    return height;
}

void VLFriendsTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double W = screenWidth();
    m_friendsHeaderImgView->setFrame(CGRectMake(kEdge, kEdge, kAvatarSide, kAvatarSide));
    const CGRect name = CGRectMake(kNameLeft, kNameTop, W * kNameWidthShare, kLabelHeight);
    m_friendsNameLabel->setFrame(name);
    const double nameRight = CGRectGetMaxX(name);
    m_timeLabel->setFrame(CGRectMake(nameRight, kNameTop, W - nameRight - kEdge, kLabelHeight));
    // Measured again on each pass, so the frames follow the current screen width and item.
    const double textHeight = heightForIntroWithFriendDynamicInfo(m_dataInfo);
    if (m_type == kTypeShared)
        return changeLayoutSubviews(textHeight);
    const double timeBottom = kNameTop + kLabelHeight;
    // The work spans 40 to 94 and the text starts at 104, so a text of height h ends at 104 + h,
    // within the h + 110 of the row.
    const CGRect opus = CGRectMake(kContentLeft, timeBottom + kEdge, W - kContentInset, kOpusHeight);
    if (m_opusView)
        m_opusView->setFrame(opus);
    m_introBGImgView->setFrame(
        CGRectMake(kContentLeft, CGRectGetMaxY(opus) + kGap, W - kContentInset, textHeight));
    m_introLabel->setFrame(m_introBGImgView->bounds());
}

// A share: the friend's words first, then the work, then who made it and where it went.
void VLFriendsTableViewCell::changeLayoutSubviews(double textHeight) {
    const double W = screenWidth();
    const double timeBottom = kNameTop + kLabelHeight;
    // With a text of height h, the work starts at 45 + h and the last line runs from 109 + h to
    // 129 + h, just inside the share's row height.
    const CGRect text = CGRectMake(kContentLeft, timeBottom, W - kContentInset, textHeight);
    m_introBGImgView->setFrame(text);
    m_introLabel->setFrame(m_introBGImgView->bounds());
    const CGRect opus = CGRectMake(kContentLeft, CGRectGetMaxY(text) + kGap, W - kContentInset, kOpusHeight);
    if (m_opusView)
        m_opusView->setFrame(opus);
    const CGRect by = CGRectMake(kContentLeft, CGRectGetMaxY(opus) + kGap, W - kContentInset, kLabelHeight);
    // Both labels take the same frame: one is aligned left and the other right, so they share a
    // single line.
    m_fromLabel->setFrame(by);
    m_shareToLabel->setFrame(by);
}

void VLFriendsTableViewCell::userClick() {
    const int64_t uid = m_dataInfo ? m_dataInfo->uid : 0;
    VLLOG("select user:%ld", uid);
    // Zero stands for no item as well as no user, so past this check m_dataInfo is known to be
    // set.
    if (uid == 0)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectUser(std::to_string(uid), m_dataInfo->nick);
}
