/*
 * Fills and lays out the rows of the microphone queue. The constructor builds the views of all
 * three looks at once and hides them; each updateCellWithData hides them again and shows just what
 * its cell type needs, so a reused row keeps no view from its former type. The head row reads a
 * JSON object, the two singer rows a shared VLMicOrderInfo, both out of a std::any. Most frames
 * are fixed when the views are built; layoutSubviews places the name and song labels.
 */
#include "ui/live/VLLiveRoomMicSortCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLMicOrderInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLLiveRoomColors.h"

#include <nlohmann/json.hpp>

using platform::FormatString;

namespace {

constexpr double kLineTop = 8.5;
constexpr double kLineHeight = 20;
constexpr double kMicPhotoLeft = 40;
constexpr double kMicPhotoTop = 12;
constexpr double kMicPhotoSize = 41;
constexpr double kTextLeft = kMicPhotoLeft + kMicPhotoSize + 9;
constexpr const char* kEveryoneMayQueue = "<font size=11 color='#848484>所有人都可以排麦</font>";

// A missing text and one that fails to decode both come out as "", so the labels and the photo's
// address need no check of their own.
std::string decodedOrEmpty(const std::optional<std::string>& text) {
    return stringDecode(text.value_or("")).value_or("");
}

} // namespace

VLLiveRoomMicSortCell::VLLiveRoomMicSortCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLLiveRoomBaseTableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLLiveRoomMicSortCell::initViews() {
    // Two columns that meet at the middle with 13 points free on the outer sides: on a 320 wide
    // screen each is 147 wide, from 13 to 160 and from 160 to 307.
    const double half = screenWidth() / 2 - 13;
    m_downMicTimeLabel = std::make_shared<UILabel>(CGRectMake(13, kLineTop, half, kLineHeight));
    m_downMicTimeLabel->setFont(UIFont::systemFontOfSize(12));
    m_downMicTimeLabel->setTextColor(VLColorConfig::colorWithFont());
    m_downMicTimeLabel->setTextAlignment(NSTextAlignment::Left);
    contentView()->addSubview(m_downMicTimeLabel);

    m_sortLabel = std::make_shared<RichTextLabel>(CGRectMake(screenWidth() / 2, kLineTop, half, kLineHeight));
    m_sortLabel->setFont(UIFont::systemFontOfSize(11));
    contentView()->addSubview(m_sortLabel);

    m_sortImageView = std::make_shared<UIImageView>(CGRectMake(13, 25, 15, 15));
    std::vector<std::shared_ptr<UIImage>> frames;
    for (int i = 1; i <= 4; ++i)
        frames.push_back(imageFromCacheWithName(FormatString("main_playing_red_animation%d", i)));
    m_sortImageView->setAnimationImages(std::move(frames));
    // One second is the whole cycle, so each of the four pictures stands for a quarter of a
    // second.
    m_sortImageView->setAnimationDuration(1.0);
    contentView()->addSubview(m_sortImageView);

    // The number lies over the same spot as the animation, so a row may show one of the two but
    // not both.
    m_sortNumLabel = std::make_shared<UILabel>(CGRectMake(10, 25, 20, 15));
    m_sortNumLabel->setFont(UIFont::systemFontOfSize(13));
    m_sortNumLabel->setTextColor(VLColorConfig::colorWithFont());
    m_sortNumLabel->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(m_sortNumLabel);

    m_userImageView =
        std::make_shared<VLWebImageView>(CGRectMake(kMicPhotoLeft, kMicPhotoTop, kMicPhotoSize, kMicPhotoSize));
    // Half the side makes the square photo a circle; it takes the clipping below for the picture
    // itself to be cut to it.
    m_userImageView->layer()->setCornerRadius(kMicPhotoSize / 2);
    m_userImageView->setClipsToBounds(true);
    // An image view ignores touches by default, so without this the tap recognizer would get none.
    m_userImageView->setUserInteractionEnabled(true);
    m_userImageView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { reportUserPhotoClick(); }));
    contentView()->addSubview(m_userImageView);

    // The name and song labels start without a size and get their frames in layoutSubviews.
    m_userNameLabel = std::make_shared<UILabel>(CGRectZero);
    m_userNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_userNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_userNameLabel);
    m_songNameLabel = std::make_shared<UILabel>(CGRectZero);
    m_songNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_songNameLabel->setTextColor(colorWithRGBHex(0x818181));
    contentView()->addSubview(m_songNameLabel);
    // Must come last, as hideAll reaches through every view pointer built above.
    hideAll();
}

double VLLiveRoomMicSortCell::cellHeightWithType(int cellType) {
    switch (cellType) {
    case kHeadCell:
        return 32;
    case kSingerCell:
    case kQueuedCell:
        return 65;
    default:
        // A type without a look gets no height, in step with updateCellWithData, which shows no
        // view for it.
        return 0;
    }
}

// Leaves out the larger units while they are zero, but keeps the smaller ones: 59 gives "59秒", 60
// gives "1分0秒", and 3725 gives "1时2分5秒".
std::string VLLiveRoomMicSortCell::convertSecondToString(int64_t s) {
    if (s < 60)
        return FormatString("%ld秒", static_cast<long>(s));
    if (s < 3600)
        return FormatString("%ld分%ld秒", static_cast<long>(s / 60), static_cast<long>(s % 60));
    return FormatString("%ld时%ld分%ld秒", static_cast<long>(s / 3600), static_cast<long>((s % 3600) / 60),
                        static_cast<long>(s % 60));
}

std::string VLLiveRoomMicSortCell::buildOrderTitleWithOrder(int64_t order) {
    if (order <= 0)
        return kEveryoneMayQueue;
    // The three pieces differ in colour only, so the number stands out from the grey words around
    // it.
    return FormatString("<font size=11 color='#848484'>你当前排在第</font><font size=11 color='#e13138'> %ld "
                        "</font><font size=11 color='#848484'>位</font>",
                        static_cast<long>(order));
}

void VLLiveRoomMicSortCell::hideAll() {
    m_downMicTimeLabel->setHidden(true);
    m_sortLabel->setHidden(true);
    m_sortNumLabel->setHidden(true);
    m_sortImageView->setHidden(true);
    // Hiding alone would not stop the animation, so it is stopped here and started again for a
    // singer row.
    m_sortImageView->stopAnimating();
    m_userImageView->setHidden(true);
    m_userNameLabel->setHidden(true);
    m_songNameLabel->setHidden(true);
}

void VLLiveRoomMicSortCell::updateCellWithData(const std::any& data, int cellType,
                                               const std::string& orderString) {
    m_cellType = cellType;
    // showHead writes a time only when it is above 0, so the text of the row's former use has to
    // go first.
    m_downMicTimeLabel->setText("");
    hideAll();
    if (cellType == kHeadCell) {
        showHead(data);
    } else if (cellType == kSingerCell || cellType == kQueuedCell) {
        if (cellType == kSingerCell) {
            m_sortImageView->setHidden(false);
            m_sortImageView->startAnimating();
        } else {
            m_sortNumLabel->setText(orderString);
            m_sortNumLabel->setHidden(false);
        }
        showEntry(data);
    }
    setNeedsLayout();
}

void VLLiveRoomMicSortCell::showHead(const std::any& data) {
    m_downMicTimeLabel->setHidden(false);
    m_sortLabel->setHidden(false);
    // The pointer form of any_cast gives null for an empty any or another type instead of
    // throwing, so "nothing" is a valid head and reads as not queued.
    const auto* head = std::any_cast<nlohmann::json>(&data);
    if (!head || !head->is_object() || head->empty()) {
        m_sortLabel->setText(kEveryoneMayQueue);
        return;
    }
    const int64_t time = platform::Json::getInt64(*head, "time");
    if (time > 0) {
        m_timeOnMic = time;
        m_downMicTimeLabel->setText(convertSecondToString(time));
    }
    m_sortLabel->setText(buildOrderTitleWithOrder(platform::Json::getInt64(*head, "order")));
}

void VLLiveRoomMicSortCell::showEntry(const std::any& data) {
    m_userImageView->setHidden(false);
    m_userNameLabel->setHidden(false);
    m_songNameLabel->setHidden(false);
    // Two cases end here: an any that holds something else, and a shared pointer that is itself
    // null.
    const auto* entry = std::any_cast<std::shared_ptr<VLMicOrderInfo>>(&data);
    if (!entry || !*entry)
        return;
    // Kept as a weak pointer: the row does not own the entry, and micOrderInfo() gives null once
    // its owners let go.
    m_micOrderInfo = *entry;
    m_userImageView->sd_setImageWithURL(decodedOrEmpty((*entry)->photo));
    m_userNameLabel->setText(decodedOrEmpty((*entry)->nickName));
    m_songNameLabel->setText(decodedOrEmpty((*entry)->songName));
}

void VLLiveRoomMicSortCell::layoutSubviews() {
    VLLiveRoomBaseTableViewCell::layoutSubviews();
    const double width = screenWidth();
    const double textWidth = width - 10 - kTextLeft;
    m_userNameLabel->setFrame(CGRectMake(kTextLeft, kMicPhotoTop, textWidth, 20));
    // Lines the song's lower edge up with the photo's: 12 + 41 - 20 puts its top at 33 and its
    // bottom at 53.
    m_songNameLabel->setFrame(CGRectMake(kTextLeft, kMicPhotoTop + kMicPhotoSize - 20, textWidth, 20));
}
