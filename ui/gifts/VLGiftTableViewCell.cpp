/*
 * Lays out one table row of gift tiles and passes each slot's gift, tag and tap action on to its
 * tile. The tiles are built once in the constructor and refilled whenever the row is reused.
 */
#include "ui/gifts/VLGiftTableViewCell.h"

#include "platform/graphics/UIScreen.h"
#include "ui/gifts/VLGiftViewItem.h"

VLGiftTableViewCell::VLGiftTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    // On a 320-point screen s is 60, so the tiles start at 10, 90, 170 and 250 and the last ends
    // at 310. The 80 taken off the width is two margins of 10 and three gaps of 20.
    const double side = tileSide(UIScreen::mainScreen().bounds().size.width);
    for (long i = 0; i < kTilesPerRow; ++i) {
        auto tile = std::make_shared<VLGiftViewItem>(
            CGRectMake(10 + static_cast<double>(i) * (side + 20), 0, side, side + 40));
        contentView()->addSubview(tile);
        m_giftItems[static_cast<size_t>(i)] = tile;
    }
}

double VLGiftTableViewCell::tileSide(double screenWidth) {
    return (screenWidth - 80) / 4;
}

std::shared_ptr<VLGiftViewItem> VLGiftTableViewCell::getGiftViewItemWithIndex(long index) const {
    return index >= 0 && index < kTilesPerRow ? m_giftItems[static_cast<size_t>(index)] : nullptr;
}

void VLGiftTableViewCell::updateContentWithInfo(const std::shared_ptr<GiftInfo>& info, long index) {
    auto tile = getGiftViewItemWithIndex(index);
    if (!tile)
        return;
    // With no gift the tile ignores the update and keeps its old content, so hiding it is what
    // stops a reused row from showing a stale gift.
    tile->setHidden(!info);
    tile->updateUIWithGiftInfo(info);
}

void VLGiftTableViewCell::updateContentWithReceiveGiftInfo(const std::shared_ptr<ReceiveGiftInfo>& info,
                                                           long index) {
    auto tile = getGiftViewItemWithIndex(index);
    if (!tile)
        return;
    tile->setHidden(!info);
    tile->updateUIWithReceiveGiftInfo(info);
}

// The tiles share one action, so the tag set through setGiftItemTag is what can tell them apart.
void VLGiftTableViewCell::addTarget(const void* target, UIControl::Action action) {
    for (const auto& tile : m_giftItems)
        tile->addTarget(target, action, UIControlEventTouchUpInside);
}

void VLGiftTableViewCell::setGiftItemTag(long tag, long index) {
    if (auto tile = getGiftViewItemWithIndex(index))
        tile->setTag(tag);
}
