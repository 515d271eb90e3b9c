/*
 * Reduces four kinds of work data, raw JSON and three model types, to a title and a cover address,
 * and passes both to show(), which fills the label and starts the image load. Layout is separate
 * and depends only on the bounds.
 */
#include "app/neighbours/VLPlaceholderOpusView.h"

#include "base/category/NSStringExtended.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "platform/foundation/Json.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

VLPlaceholderOpusView::VLPlaceholderOpusView(CGRect frame)
    : UIView(frame), m_coverView(std::make_shared<VLWebImageView>()),
      m_titleLabel(std::make_shared<UILabel>()) {
    m_titleLabel->setFont(UIFont::systemFontOfSize(14));
    addSubview(m_coverView);
    addSubview(m_titleLabel);
}

void VLPlaceholderOpusView::show(const std::string& title, const std::string& cover) {
    m_titleLabel->setText(title);
    m_coverView->sd_setImageWithURL(cover);
}

void VLPlaceholderOpusView::updateWithData(const nlohmann::json& data) {
    show(platform::Json::getString(data, "opusname"), platform::Json::getString(data, "opusImageUrl"));
}

// A null info leaves the earlier title and cover in place, here and in the two methods below;
// missing fields become empty strings.
void VLPlaceholderOpusView::updateWithOpusInfo(const std::shared_ptr<OpusInfo>& info) {
    if (info)
        show(info->title.value_or(""), info->userpic.value_or(""));
}

void VLPlaceholderOpusView::updateWithFamilyDynamicInfo(const std::shared_ptr<VLFamilyDynamicInfo>& info) {
    if (info)
        show(info->wname.value_or(""), info->wpic.value_or(""));
}

void VLPlaceholderOpusView::updateWithFriendDynamic(const std::shared_ptr<FriendsDynamicInfo>& info) {
    if (info)
        show(info->name.value_or(""), info->pic.value_or(""));
}

void VLPlaceholderOpusView::layoutSubviews() {
    // The cover is a square as tall as the view. At 200 by 60 it is 60 wide, and the title starts
    // at 68 with 132 left. At 50 by 60 the rest would be -18, so the width is held at 0.
    const double H = bounds().size.height;
    m_coverView->setFrame(CGRectMake(0, 0, H, H));
    m_titleLabel->setFrame(CGRectMake(H + 8, 0, std::max(0.0, bounds().size.width - H - 8), H));
}
