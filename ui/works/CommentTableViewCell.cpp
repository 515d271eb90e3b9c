/*
 * Measures and fills comment rows from JSON entries. heightForComment gives the row's height, and
 * updateCellWithData takes the text's height back out of that value, so the two must agree on font
 * size, kTextInset and kExtraHeight. initViews sets what stays the same for every entry; each fill
 * then places the text and moves the time line below it.
 */
#include "ui/works/CommentTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RichTextMarkup.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

// The text starts at 2 * 5 + 33 = 43 and is 48 narrower than the screen, which leaves 5 at the
// right. The message starts at 5 + 20 + 3 = 28.
constexpr double kTextLeft = CommentTableViewCell::kMargin * 2 + CommentTableViewCell::kAvatarSize;
constexpr double kMessageTop = CommentTableViewCell::kMargin + CommentTableViewCell::kNameHeight + 3;
constexpr double kTimeHeight = 15;
constexpr double kMessageFontSize = 15;
constexpr unsigned kMessageColor = 0x484848;
constexpr unsigned kOddRowColor = 0xF2F2F2;
constexpr const char* kReplyMarkup = "%@<font color='#484848'> 回复 </font><font color='#83a2c1'>%@</font>"
                                     "<font color='#484848'>:</font>";

} // namespace

CommentTableViewCell::CommentTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    initViews();
}

void CommentTableViewCell::initViews() {
    const double textWidth = screenWidth() - kTextInset;
    m_avatarImageView = std::make_shared<UIImageView>(CGRectMake(kMargin, kMargin, kAvatarSize, kAvatarSize));
    m_avatarImageView->layer()->setCornerRadius(5);
    m_avatarImageView->setClipsToBounds(true);
    contentView()->addSubview(m_avatarImageView);

    m_nameLabel = std::make_shared<RichTextLabel>(CGRectMake(kTextLeft, kMargin, textWidth, kNameHeight));
    m_nameLabel->setFont(UIFont::systemFontOfSize(14));
    m_nameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_nameLabel);

    // The height stays 0 until updateCellWithData knows the row's height. A line count of 0 means
    // no limit, so long comments wrap in full.
    m_messageLabel = std::make_shared<EmojiLabel>(CGRectMake(kTextLeft, kMessageTop, textWidth, 0));
    m_messageLabel->setFont(UIFont::systemFontOfSize(kMessageFontSize));
    m_messageLabel->setTextColor(HexColor(kMessageColor));
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    contentView()->addSubview(m_messageLabel);

    m_timeLabel = std::make_shared<UILabel>(CGRectMake(kTextLeft, kMessageTop, textWidth, kTimeHeight));
    m_timeLabel->setFont(UIFont::systemFontOfSize(10));
    m_timeLabel->setTextColor(VLColorConfig::colorWithLightGray());
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(m_timeLabel);
}

std::string CommentTableViewCell::decodedText(const nlohmann::json& entry, const char* key) {
    const std::string text = platform::Json::getString(entry, key);
    return stringDecode(text).value_or(text);
}

std::string CommentTableViewCell::nameMarkup(const nlohmann::json& entry) {
    // Decoding comes before escaping: a name sent with %3C holds an angle bracket only once
    // decoded, and escaping first would let it into the mark-up.
    const std::string nick = RichTextMarkup::escape(decodedText(entry, "nick"));
    // A touid above 0 marks a reply; otherwise the line is the nick alone.
    if (platform::Json::getInt64(entry, "touid") <= 0)
        return nick;
    return platform::FormatString(kReplyMarkup, nick, RichTextMarkup::escape(decodedText(entry, "touname")));
}

// The width has to be the screen width that updateCellWithData uses, or the text would wrap
// differently from how it was measured.
double CommentTableViewCell::heightForComment(const nlohmann::json& entry, double width) {
    const double textHeight = EmojiLabel::sizeForText(decodedText(entry, "content"), width - kTextInset,
                                                      UIFont::systemFontOfSize(kMessageFontSize))
                                  .height;
    // Rounding up keeps a fraction of a point from cutting off the last line: a text of 35.2 gives
    // 36 + 55 = 91.
    return std::ceil(textHeight) + kExtraHeight;
}

void CommentTableViewCell::updateCellWithData(const nlohmann::json& entry, long row, double rowHeight) {
    const double textWidth = screenWidth() - kTextInset;
    setBackgroundColor(row % 2 == 1 ? HexColor(kOddRowColor) : UIColor::whiteColor());
    sd_setImageWithURL(m_avatarImageView, decodedText(entry, "avatar"), imageFromCacheWithName("defaultImage"));
    m_nameLabel->setText(nameMarkup(entry));
    m_messageLabel->setText(decodedText(entry, "content"));
    // Undoes heightForComment: a row of 91 leaves 36 for the text, so the time line starts at 28 +
    // 36 + 5 = 69 and ends at 84, 7 above the row's end. A rowHeight below 55 gives 0 instead of a
    // negative height.
    const double textHeight = std::max(0.0, rowHeight - kExtraHeight);
    m_messageLabel->setFrame(CGRectMake(kTextLeft, kMessageTop, textWidth, textHeight));
    m_timeLabel->setFrame(CGRectMake(kTextLeft, kMessageTop + textHeight + kMargin, textWidth, kTimeHeight));
    m_timeLabel->setText(TimeAgoString(platform::Json::getInt64(entry, "tm")));
}
