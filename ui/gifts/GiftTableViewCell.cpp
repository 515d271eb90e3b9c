/*
 * Lays out five avatars over a stretched background, one large on the left and four small in a
 * two-by-two block. The views are built once in the constructor, and their order in m_avatarArray
 * decides which list entry each one shows when updateUIWithArray runs.
 */
#include "ui/gifts/GiftTableViewCell.h"

#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>

GiftTableViewCell::GiftTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The frames below are drawn for a width of 320 and scaled: at 640 the factor is 2, and the
    // large avatar becomes 290 wide.
    const double scale = width / 320;
    // Ten points wider than the screen on either side.
    m_background = std::make_shared<UIImageView>(CGRectMake(-10, 0, width + 20, width * 185 / 320));
    if (auto picture = imageFromCacheWithName("ml_background"))
        m_background->setImage(picture->stretchableImageWithLeftCapWidth(150, 25));
    contentView()->addSubview(m_background);
    // Large one first, then the small ones row by row. Both columns end at 160 (15 + 145 and 100 +
    // 60).
    const CGRect frames[] = {CGRectMake(15, 15, 145, 145), CGRectMake(175, 15, 60, 60),
                             CGRectMake(245, 15, 60, 60), CGRectMake(175, 100, 60, 60),
                             CGRectMake(245, 100, 60, 60)};
    for (const CGRect& frame : frames) {
        auto avatar =
            std::make_shared<VLWebImageView>(CGRectMake(frame.origin.x * scale, frame.origin.y * scale,
                                                        frame.size.width * scale, frame.size.height * scale));
        avatar->setPlaceholder(imageFromCacheWithName("defaultImage"));
        avatar->layer()->setCornerRadius(4);
        // Without clipping, the picture would cover the rounded corners.
        avatar->setClipsToBounds(true);
        contentView()->addSubview(avatar);
        m_avatarArray.push_back(avatar);
    }
}

void GiftTableViewCell::updateUIWithArray(const std::vector<nlohmann::json>& list) {
    // Bounds the loop by both sizes, so neither a short nor a long list is read past its end.
    const size_t shown = std::min(list.size(), m_avatarArray.size());
    for (size_t i = 0; i < shown; ++i)
        m_avatarArray[i]->sd_setImageWithURL(ModelReader::text(list[i], "HEAD_PIC_PATH").value_or(""),
                                             imageFromCacheWithName("defaultImage"), 0, nullptr, nullptr);
}
