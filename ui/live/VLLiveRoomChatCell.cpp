/*
 * Draws one row of the room's messages as an event line, a chat line or a gift line, chosen from
 * the record's kind. updateCellWithData stores the record and the type, hides all views, fills
 * those the type needs and asks for layout; layoutSubviews then works from what was stored.
 * heightWithCellType finds the row's height without a cell, so its widths and margins must change
 * together with those of the layout methods. Texts of the service are decoded before use, and
 * escaped as well where they enter mark-up.
 */
#include "ui/live/VLLiveRoomChatCell.h"

#include "app/neighbours/IVLGiftManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLChatMsgInfo.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/live/VLLiveRoomColors.h"

#include <algorithm>
#include <atomic>
#include <climits>

using platform::FormatString;

namespace {

constexpr double kFontSize = 12;
constexpr double kEventTitleLeft = 30;
constexpr double kEventTitleTop = 11;
constexpr double kChatTitleLeft = 53;
// An event line shows at most two lines of this height.
constexpr double kTwoLines = 32;
// The 32 of two lines plus the 22 that heightWithCellType adds around an event's text.
constexpr double kTwoLineEventHeight = 54;
// The height for a cell type that has no layout: next to nothing, yet above zero.
constexpr double kLowestHeight = 0.1;
constexpr double kChatPhotoSize = 30;
constexpr double kTipSize = 15;
constexpr int32_t kMaxGiftCount = 9999;

// Counts the texts measured by heightWithCellType. Being atomic, it can be raised and read on
// different threads.
std::atomic<uint64_t> s_measured{0};

UIFont titleFont() {
    return UIFont::systemFontOfSize(kFontSize);
}

// A text of the service as it may stand in mark-up: decodedText, then escaped.
std::string shown(std::string_view encoded) {
    // The order matters: decoding can bring out characters such as '<', which have to be escaped
    // afterwards so that a name holding one is shown as text and does not open a tag.
    return RichTextLabel::escape(stringDecode(encoded).value_or(""));
}

std::string decodedText(std::string_view encoded) {
    return stringDecode(encoded).value_or("");
}

// These kinds are exempt from the two-line limit, in heightWithCellType and layoutEventLine alike;
// the two must agree or the text would not fit its row.
bool isNotice(int64_t kind) {
    return kind == VLChatMsgKindRoomInfo || kind == VLChatMsgKindRoomNotice;
}

std::string noticeTitle(const VLChatMsgInfo& data) {
    const std::string notice = decodedText(data.chatContent());
    // Content that fails to decode arrives here as empty too, and the row then says that there is
    // no notice.
    if (notice.empty())
        return "本房间暂无公告";
    return FormatString("<font color='#e13138'>房间公告:</font>%@", RichTextLabel::escape(notice));
}

// Lines about the user acted on alone (and the song, for two of them).
std::string oneUserTitle(const VLChatMsgInfo& data) {
    const std::string name = shown(data.nickName());
    switch (data.type()) {
    case VLChatMsgKindEnter:
        return FormatString("<font color='#f97157'> %@ </font>进入了房间", name);
    case VLChatMsgKindExit:
        return FormatString("<font color='#83a2c1'> %@ </font>离开了房间", name);
    case VLChatMsgKindMicOff:
        return FormatString("<font color='#f97157'> %@ </font> 下麦了", name);
    case VLChatMsgKindMicQueued:
        return FormatString(
            "<font color='#f97157'> %@ </font> 点了一首歌曲： <font color='#83a2c1'>%@</font>", name,
            shown(data.chatContent()));
    case VLChatMsgKindMicCancelled:
        return FormatString("<font color='#f97157'> %@ </font> 取消演唱 %@", name, shown(data.chatContent()));
    case VLChatMsgKindMicFinished:
        return FormatString("<font color='#f97157'> %@ </font> 演唱结束", name);
    case VLChatMsgKindPublishNow:
    case VLChatMsgKindNewSinger:
        return FormatString("<font color='#f97157'> %@ </font> 开始演唱", name);
    // Empty tells buildMsgTitleWithData to try twoUserTitle.
    default:
        return "";
    }
}

// Lines about one user acting on another.
std::string twoUserTitle(const VLChatMsgInfo& data) {
    // nickName is the one acted on and fnickName the one who acts, so a kick-out reads "name 被
    // actor 踢出了房间".
    const std::string name = shown(data.nickName());
    const std::string actor = shown(data.fnickName());
    switch (data.type()) {
    case VLChatMsgKindKickOut:
        return FormatString("<font color='#f97157'> %@ </font>被<font color='#f97157'> %@ </font>踢出了房间",
                            name, actor);
    case VLChatMsgKindMute:
        return FormatString(
            "<font color='#f97157'> %@ </font> 被 <font color='#f97157'> %@ </font> 禁言5分钟", name, actor);
    case VLChatMsgKindUnmute:
        return FormatString("<font color='#f97157'> %@ </font> 被 <font color='#f97157'> %@ </font> 恢复发言",
                            name, actor);
    case VLChatMsgKindAddAdmin:
        return FormatString(
            "<font color='#f97157'> %@ </font> 被 <font color='#f97157'> %@ </font> 设为管理员", name, actor);
    case VLChatMsgKindRemoveAdmin:
        return FormatString(
            "<font color='#f97157'> %@ </font> 被 <font color='#f97157'> %@ </font>撤销管理员", name, actor);
    // The sentence is active here, so the actor comes first in the arguments, the reverse of the
    // cases above.
    case VLChatMsgKindMicToFront:
        return FormatString("<font color='#f97157'> %@ </font> 将 <font color='#f97157'>%@</font> 的麦序优先",
                            actor, name);
    // A kind that neither function handles ends up with an empty event title.
    default:
        return "";
    }
}

} // namespace

VLLiveRoomChatCell::VLLiveRoomChatCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLLiveRoomBaseTableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLLiveRoomChatCell::initViews() {
    m_bgView = std::make_shared<UIView>(CGRectZero);
    m_bgView->setBackgroundColor(colorWithRGBHex(kRoomRowStripe));
    // Added before the title, so that the stripe lies behind it.
    contentView()->addSubview(m_bgView);

    m_msgTitleLabel = std::make_shared<RichTextLabel>(CGRectZero);
    m_msgTitleLabel->setFont(titleFont());
    m_msgTitleLabel->setTextColor(VLColorConfig::colorWithFont());
    m_msgTitleLabel->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
    m_msgTitleLabel->setClipsToBounds(true);
    contentView()->addSubview(m_msgTitleLabel);

    m_userImageBtn = std::make_shared<UIButton>(CGRectMake(12, 8, kChatPhotoSize, kChatPhotoSize));
    m_userImageBtn->layer()->setCornerRadius(kChatPhotoSize / 2);
    m_userImageBtn->layer()->setBorderWidth(2);
    m_userImageBtn->layer()->setBorderColor(UIColor::whiteColor());
    m_userImageBtn->setClipsToBounds(true);
    m_userImageBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { reportUserPhotoClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_userImageBtn);

    m_giftImageView = std::make_shared<UIImageView>(CGRectMake(0, 8, kChatPhotoSize, kChatPhotoSize));
    contentView()->addSubview(m_giftImageView);
    // Sits in the picture's top right corner, 30 - 15 = 15 from its left. As a subview of the
    // picture it moves and hides with it, which is why hideAll does not mention it.
    m_tipView = std::make_shared<VLMessageTipView>(CGRectMake(kChatPhotoSize - kTipSize, 0, kTipSize, kTipSize));
    m_tipView->setMaxCount(kMaxGiftCount);
    m_giftImageView->addSubview(m_tipView);

    m_msgContentLabel = std::make_shared<EmojiLabel>(CGRectZero);
    m_msgContentLabel->setFont(titleFont());
    m_msgContentLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_msgContentLabel);
    hideAll();
}

void VLLiveRoomChatCell::hideAll() {
    m_msgTitleLabel->setHidden(true);
    m_userImageBtn->setHidden(true);
    m_giftImageView->setHidden(true);
    m_msgContentLabel->setHidden(true);
    m_bgView->setHidden(true);
}

int VLLiveRoomChatCell::convertDataTypeToCellType(int64_t kind) {
    switch (kind) {
    case VLChatMsgKindPublicToAll:
    case VLChatMsgKindPublicToOne:
    case VLChatMsgKindPrivate:
        return kChatCell;
    case VLChatMsgKindGift:
        return kGiftCell;
    // Every kind not named above counts as an event, so a new kind needs a title in one of the
    // event builders or its line stays empty.
    default:
        return kEventCell;
    }
}

std::string VLLiveRoomChatCell::buildMsgTitleWithData(const VLChatMsgInfo& data) {
    if (isNotice(data.type()))
        return noticeTitle(data);
    // Handled apart because it names fnickName, where oneUserTitle names nickName. The counts are
    // cast to long to match %ld.
    if (data.type() == VLChatMsgKindTotalGift)
        return FormatString("<font color='#f97157'> %@ </font> "
                            "结束了演唱，本次演唱共获得了%ld个免费礼物，%ld个收费礼物，合计%ld祖币",
                            shown(data.fnickName()), static_cast<long>(data.gfreecnt()),
                            static_cast<long>(data.gnoFreecnt()), static_cast<long>(data.totalbi()));
    // Each title that is built contains fixed words, so an empty result means an unhandled kind
    // and never just a blank name.
    std::string title = oneUserTitle(data);
    return title.empty() ? twoUserTitle(data) : title;
}

// The closing quotes of the first colour are missing as the room has always
// written them; the mark-up reader forgives it.
std::string VLLiveRoomChatCell::buildChatTitleWithData(const VLChatMsgInfo& data) {
    switch (data.type()) {
    case VLChatMsgKindPublicToAll:
        return FormatString("<font size=12 color='#f97157>%@ </font> 说:", shown(data.fnickName()));
    case VLChatMsgKindPublicToOne:
        return FormatString(
            "<font size=12 color='#f97157>%@</font> 对 <font size=12 color='#83a2c1'>%@说: </font>",
            shown(data.fnickName()), shown(data.nickName()));
    case VLChatMsgKindPrivate: {
        // The signed-in user may stand at either end, and is recognised by uid rather than by
        // name: a line they sent begins with 我, one sent to them has 我 after 对.
        const std::string self = LoginManager::defaultManager().getUID();
        const std::string sender = data.fUid() == self ? "我" : shown(data.fnickName());
        const std::string addressee = data.uid() == self ? "我" : shown(data.nickName());
        return FormatString(
            "<font size=12 color='#f97157>%@</font> 对 <font size=12 color='#f97157'> %@ </font> 说", sender,
            addressee);
    }
    // Empty makes fillChatLine leave both labels hidden.
    default:
        return "";
    }
}

std::string VLLiveRoomChatCell::buildGiftTitleWithData(const VLChatMsgInfo& data) {
    auto manager = VLNeighbours::shared().defaultGiftManager();
    // With no manager, or an id it has no name for, the line falls back to the general word 礼物.
    // The name is escaped below but not decoded, unlike the two nicknames.
    const std::string gift = manager ? manager->getGiftNameByID(data.gid()).value_or("礼物") : "礼物";
    return FormatString("<font color='#f97157'>%@</font>送给 <font size=12 color='#83a2c1'>%@</font> %ld个%@",
                        shown(data.fnickName()), shown(data.nickName()), static_cast<long>(data.gcnt()),
                        RichTextLabel::escape(gift));
}

double VLLiveRoomChatCell::heightWithCellType(int cellType, const VLChatMsgInfo& data) {
    const double width = screenWidth();
    switch (cellType) {
    case kEventCell: {
        ++s_measured;
        // Same text, font, wrapping and width as in layoutEventLine, so that the lines break at
        // the same places in both.
        const double height = RichTextLabel::sizeForText(buildMsgTitleWithData(data), width - 60, titleFont(),
                                                         0, NSLineBreakMode::ByCharWrapping)
                                  .height;
        // A text 48 high gives a row of 54 for an ordinary event, but 48 + 22 = 70 for a notice,
        // which is shown whole.
        if (height > kTwoLines && !isNotice(data.type()))
            return kTwoLineEventHeight;
        // The 22 is the stripe's 14 of padding plus a margin of 4 above and below the stripe.
        return height + 22;
    }
    case kChatCell:
        ++s_measured;
        // Only the content is measured. The 30 has to hold the 8 above the title, the title
        // itself, the 2 beneath it and the margin at the bottom. The 63 is the left inset of 53
        // plus 10 at the right, as in layoutChatLine.
        return EmojiLabel::sizeForText(decodedText(data.chatContent()), width - 63, titleFont()).height + 30;
    case kGiftCell:
        // Fixed, so nothing is measured; layoutGiftLine limits the title to two lines and centres
        // it in this height.
        return kGiftCellHeight;
    default:
        return kLowestHeight;
    }
}

uint64_t VLLiveRoomChatCell::measuredCount() {
    return s_measured.load();
}

void VLLiveRoomChatCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast yields null for another type instead of throwing. Such data,
    // like a null record, leaves the row as it was.
    if (const auto* record = std::any_cast<std::shared_ptr<VLChatMsgInfo>>(&data); record && *record)
        updateCellWithData(*record, convertDataTypeToCellType((*record)->type()));
}

void VLLiveRoomChatCell::updateCellWithData(const std::shared_ptr<VLChatMsgInfo>& data, int cellType) {
    // Stored even when data is null, since layoutSubviews reads both later; the layout methods
    // cope with a null record.
    setChatMsgInfo(data);
    m_cellType = cellType;
    // A reused cell may still show the views of its former kind; the code below reveals only what
    // it has filled.
    hideAll();
    if (data) {
        if (cellType == kGiftCell)
            fillGiftLine(*data);
        else if (cellType == kChatCell)
            fillChatLine(*data);
        else if (cellType == kEventCell) {
            m_bgView->setHidden(false);
            m_msgTitleLabel->setText(buildMsgTitleWithData(*data));
            m_msgTitleLabel->setHidden(false);
        }
    }
    // The frames depend on the texts just set, and a reused cell whose size has not changed might
    // otherwise keep its old ones.
    setNeedsLayout();
}

void VLLiveRoomChatCell::fillGiftLine(const VLChatMsgInfo& data) {
    m_userImageBtn->setHidden(false);
    m_giftImageView->setHidden(false);
    m_msgTitleLabel->setText(buildGiftTitleWithData(data));
    m_msgTitleLabel->setHidden(false);
    sd_setImageWithURL(m_userImageBtn, decodedText(data.fphoto()), UIControlStateNormal,
                       imageFromCacheWithName("defaultImage"));
    // Set first because updateGiftImageWithGiftID returns early when there is no gift manager; a
    // reused cell would then keep the picture of its former gift.
    m_giftImageView->setImage(imageFromCacheWithName("defaultImage"));
    updateGiftImageWithGiftID(data.gid());
    // Clamped before the narrowing cast: 3000000000 becomes INT32_MAX instead of wrapping to a
    // negative number, and a count below zero becomes 0.
    m_tipView->setCount(static_cast<int32_t>(std::clamp<int64_t>(data.gcnt(), 0, INT32_MAX)));
}

void VLLiveRoomChatCell::fillChatLine(const VLChatMsgInfo& data) {
    m_userImageBtn->setHidden(false);
    sd_setImageWithURL(m_userImageBtn, decodedText(data.fphoto()), UIControlStateNormal,
                       imageFromCacheWithName("defaultImage"));
    const std::string title = buildChatTitleWithData(data);
    // Reached when a caller passes kChatCell for a record that is not one of the three chat kinds.
    // The photo is shown by then, the texts stay hidden.
    if (title.empty())
        return;
    m_msgTitleLabel->setText(title);
    // Decoded but not escaped, the same text that heightWithCellType measures.
    m_msgContentLabel->setText(decodedText(data.chatContent()));
    m_msgTitleLabel->setHidden(false);
    m_msgContentLabel->setHidden(false);
}

// Tries the picture on disk first and downloads it only if that fails; a finished download is
// written to the same path.
void VLLiveRoomChatCell::updateGiftImageWithGiftID(int64_t giftId) {
    m_giftId = giftId;
    auto manager = VLNeighbours::shared().defaultGiftManager();
    if (!manager)
        return;
    const std::string path = manager->getGiftPathByID(giftId);
    if (manager->isGiftExist(giftId)) {
        // A download begun for the row's former gift could otherwise finish later and replace the
        // picture taken from disk.
        sd_cancelCurrentImageLoad(*m_giftImageView);
        // A file that exists may still not load as a picture; the code then goes on to the
        // download.
        if (auto picture = UIImage::imageWithContentsOfFile(path)) {
            m_giftImageView->setImage(picture);
            return;
        }
    }
    const std::string address =
        VLUrlUtilFactory::defaultGiftUrlUtil().buildGetGiftURLStringWithID(std::to_string(giftId));
    // The callback holds copies of manager and path and nothing of the cell, so it does not depend
    // on the row still existing. It saves only an image that came without an error.
    sd_setImageWithURL(m_giftImageView, address, imageFromCacheWithName("defaultImage"),
                       [manager, path](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                                       platform::WebImageCacheType, const std::string&) {
                           if (!error && image)
                               manager->saveGiftImageToDisk(image, path);
                       });
}

void VLLiveRoomChatCell::layoutSubviews() {
    VLLiveRoomBaseTableViewCell::layoutSubviews();
    // The screen's width and not the cell's, because heightWithCellType has no cell to ask and
    // must get the same line breaks.
    const double width = screenWidth();
    if (m_cellType == kEventCell)
        layoutEventLine(width);
    else if (m_cellType == kChatCell)
        layoutChatLine(width);
    else if (m_cellType == kGiftCell)
        layoutGiftLine(width);
}

void VLLiveRoomChatCell::layoutEventLine(double width) {
    const double titleWidth = width - 60;
    double height = m_msgTitleLabel->sizeThatFits(CGSizeMake(titleWidth, 0)).height;
    const auto& data = chatMsgInfo();
    // Without a record the limit applies too. What exceeds 32 is cut off by the clipping set in
    // initViews.
    if (!(data && isNotice(data->type())))
        height = std::min(height, kTwoLines);
    m_msgTitleLabel->setFrame(CGRectMake(kEventTitleLeft, kEventTitleTop, titleWidth, height));
    // Leaves 7 above and below the text and 12 at each side. A text 32 high gives a stripe from 4
    // to 50, in a row of 54.
    m_bgView->setFrame(CGRectMake(18, 4, width - 36, height + 14));
}

void VLLiveRoomChatCell::layoutChatLine(double width) {
    const double textWidth = width - 63;
    const double titleHeight = m_msgTitleLabel->sizeThatFits(CGSizeMake(textWidth, 0)).height;
    m_msgTitleLabel->setFrame(CGRectMake(kChatTitleLeft, 8, textWidth, titleHeight));
    const double contentHeight = m_msgContentLabel->sizeThatFits(CGSizeMake(textWidth, 0)).height;
    // The content follows the title's real height: under a title 15 high it starts at 8 + 15 + 2 =
    // 25.
    m_msgContentLabel->setFrame(CGRectMake(kChatTitleLeft, 8 + titleHeight + 2, textWidth, contentHeight));
}

// The badge grows to the right with its digits; the picture steps left to keep it on screen.
void VLLiveRoomChatCell::layoutGiftLine(double width) {
    const int64_t count = chatMsgInfo() ? chatMsgInfo()->gcnt() : 0;
    // On a screen 320 wide the picture's left edge is 280 up to a count of 99, 271 up to 999 and
    // 260 beyond, which leaves 10, 19 or 30 to its right for the badge.
    const double pictureLeft = count < 100 ? width - 40 : count < 1000 ? width - 49 : width - 60;
    m_giftImageView->setFrame(CGRectMake(pictureLeft, 8, kChatPhotoSize, kChatPhotoSize));
    // The 63 is the title's left inset of 53 and a gap of 10 before the picture: with the picture
    // at 280 the title is 217 wide and ends at 270.
    const double titleWidth = std::max(0.0, pictureLeft - 63);
    const double height =
        std::min(m_msgTitleLabel->sizeThatFits(CGSizeMake(titleWidth, 0)).height, kTwoLines);
    // Placed by its middle, so a second line makes the title grow up and down equally.
    m_msgTitleLabel->setFrame(
        CGRectMake(kChatTitleLeft, kGiftCellHeight / 2 - height / 2, titleWidth, height));
}
