/*
 * Shows the current microphone entry; all routes end in updateUIWithMicOrderInfo, which stores the
 * entry and rewrites name, photo and song together. The enter reply is first turned into a
 * VLMicOrderInfo whose texts stay encoded until they are shown. The focus button does not depend
 * on the entry: its state, title and images change only through its own methods. Frames are
 * computed in layoutSubviews from the bar's width.
 */
#include "ui/live/VLLiveRoomBottomControlBar.h"

#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLMicOrderInfo.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIFont.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

using platform::Json;

namespace {
constexpr double kPhotoSide = 49;
constexpr double kBarPhotoLeft = 7;
constexpr double kLabelLeft = 65;
constexpr double kNameTop = 17;
constexpr double kLabelHeight = 13;
constexpr double kSongGap = 7;
// Comes to 80. Together with the left inset the labels give up 145 of the bar's width.
constexpr double kLabelsRightMargin = 145 - kLabelLeft;
constexpr double kFocusWidth = 60;
constexpr double kFocusHeight = 48;
constexpr double kFocusCentreFromRight = 40;
constexpr double kShadeTop = 10;

// A missing text and one that cannot be decoded both come out empty.
std::string decoded(const std::optional<std::string>& text) {
    return text ? stringDecode(*text).value_or("") : std::string();
}

std::optional<std::string> textIfAny(const nlohmann::json& dict, const char* key) {
    const auto* value = Json::find(dict, key);
    return value ? Json::stringValue(*value) : std::nullopt;
}
} // namespace

VLLiveRoomBottomControlBar::VLLiveRoomBottomControlBar(CGRect frame) : VLLiveRoomBaseControlBar(frame) {
    // Comes before the controls are added, so that the shade stays behind them.
    addGradient(kShadeTop, UIColor::clearColor(), UIColor::blackColor());

    m_userPhotoBtn = std::make_shared<UIButton>();
    m_userPhotoBtn->setBackgroundColor(UIColor::grayColor());
    // Half the side, 24.5, turns the square into a circle; the clipping makes the photo follow it.
    m_userPhotoBtn->layer()->setCornerRadius(kPhotoSide / 2);
    m_userPhotoBtn->setClipsToBounds(true);
    reportTaps(*m_userPhotoBtn, &VLLiveRoomControlBarDelegate::userPhotoBtnClick);
    addSubview(m_userPhotoBtn);

    m_userNameLabel = shadowedLabel(CGRectZero, 13, false);
    addSubview(m_userNameLabel);
    m_songNameLabel = shadowedLabel(CGRectZero, 13, false);
    addSubview(m_songNameLabel);

    m_focusBtn = std::make_shared<UIButton>();
    m_focusBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    castShadow(*m_focusBtn, 0.5);
    updateFocusBtnFocusImage();
    reportTaps(*m_focusBtn, &VLLiveRoomControlBarDelegate::focusBtnClick);
    addSubview(m_focusBtn);

    updateUIWithMicOrderInfo(nullptr);
    // Uses all four controls without a null check, so it must stay after their creation.
    layoutSubviews();
}

void VLLiveRoomBottomControlBar::layoutSubviews() {
    VLLiveRoomBaseControlBar::layoutSubviews();
    const double width = bounds().size.width;
    m_userPhotoBtn->setFrame(CGRectMake(kBarPhotoLeft, 0, kPhotoSide, kPhotoSide));
    // At a width of 320 the labels are 320 - 65 - 80 = 175 wide and end at 240, 10 before the
    // focus button.
    const double labelWidth = std::max(0.0, width - kLabelLeft - kLabelsRightMargin);
    m_userNameLabel->setFrame(CGRectMake(kLabelLeft, kNameTop, labelWidth, kLabelHeight));
    m_songNameLabel->setFrame(
        CGRectMake(kLabelLeft, kNameTop + kLabelHeight + kSongGap, labelWidth, kLabelHeight));
    // At a width of 320 the left edge is 320 - 40 - 30 = 250. The top is (60 - 48) / 2 = 6, taken
    // from the fixed viewHeight and not from the actual bounds.
    m_focusBtn->setFrame(CGRectMake(width - kFocusCentreFromRight - kFocusWidth / 2,
                                    (viewHeight() - kFocusHeight) / 2, kFocusWidth, kFocusHeight));
}

void VLLiveRoomBottomControlBar::showPhoto(const std::string& address) {
    sd_setImageWithURL(m_userPhotoBtn, address, UIControlStateNormal, imageFromCacheWithName("defaultImage"));
}

void VLLiveRoomBottomControlBar::updateUIWithMicOrderInfo(std::shared_ptr<VLMicOrderInfo> info) {
    m_micOrderInfo = std::move(info);
    if (!m_micOrderInfo) {
        m_userNameLabel->setText(kNobodyText);
        showPhoto({});
        m_songNameLabel->setText(kNoSongText);
        return;
    }
    m_userNameLabel->setText(decoded(m_micOrderInfo->nickName));
    showPhoto(decoded(m_micOrderInfo->photo));
    m_songNameLabel->setText(decoded(m_micOrderInfo->songName));
}

void VLLiveRoomBottomControlBar::updateUIWithMicInfoDict(const nlohmann::json& dict) {
    if (!dict.is_object() || dict.empty()) {
        updateUIWithMicOrderInfo(nullptr);
        return;
    }
    auto info = std::make_shared<VLMicOrderInfo>();
    // Without a usable user the entry is still shown: name and photo are blank but the song
    // remains. kNobodyText is kept for a null entry.
    if (const auto* user = Json::find(dict, "user"); user && user->is_object() && !user->empty()) {
        info->uid = textIfAny(*user, "uid");
        info->nickName = textIfAny(*user, "nickname");
        info->photo = textIfAny(*user, "photo");
        info->chatid = textIfAny(*user, "chatid");
    }
    info->songid = textIfAny(dict, "songid");
    info->songName = textIfAny(dict, "songname");
    info->idx = Json::getInt64(dict, "idx");
    updateUIWithMicOrderInfo(std::move(info));
}

void VLLiveRoomBottomControlBar::setMicOrderInfo(std::shared_ptr<VLMicOrderInfo> info) {
    // Compares the pointers, not the contents. An entry changed in place is not redrawn through
    // here; updateUIWithMicOrderInfo redraws it regardless.
    if (info == m_micOrderInfo)
        return;
    updateUIWithMicOrderInfo(std::move(info));
}

bool VLLiveRoomBottomControlBar::focusBtnState() const {
    return m_focusBtn->isSelected();
}

void VLLiveRoomBottomControlBar::updateFocusBtnWithState(bool selected) {
    m_focusBtn->setSelected(selected);
}

void VLLiveRoomBottomControlBar::updateFocusBtnTitle(const std::string& title, unsigned state) {
    m_focusBtn->setTitle(title, state);
    // Both images go, whichever state the title is for, since an image left behind would appear
    // beside the title.
    m_focusBtn->setImage(nullptr, UIControlStateNormal);
    m_focusBtn->setImage(nullptr, UIControlStateSelected);
}

void VLLiveRoomBottomControlBar::updateFocusBtnFocusImage() {
    m_focusBtn->setImage(imageFromCacheWithName("bf_live_focus_normal"), UIControlStateNormal);
    m_focusBtn->setImage(imageFromCacheWithName("bf_live_focus_selected"), UIControlStateSelected);
    m_focusBtn->setTitle("", UIControlStateNormal);
}

void VLLiveRoomBottomControlBar::setFocusBtnHidden(bool hidden) {
    m_focusBtn->setHidden(hidden);
}
