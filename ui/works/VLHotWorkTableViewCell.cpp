/*
 * Lays out three tiles across the screen and forwards fills, the delegate and the badge switch to
 * them. The constructor and the setters share replace(), so a tile is held by its slot and shown
 * in the content view at the same time. Tiles are addressed by position from the left, and an
 * empty slot is passed over.
 */
#include "ui/works/VLHotWorkTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIScreen.h"
#include "ui/works/VLHotWorkContentItem.h"

#include <iterator>

VLHotWorkTableViewCell::VLHotWorkTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setLeftHotWorkItem(std::make_shared<VLHotWorkContentItem>());
    setMidHotWorkItem(std::make_shared<VLHotWorkContentItem>());
    setRightHotWorkItem(std::make_shared<VLHotWorkContentItem>());
}

// Four one-point gaps come off the width: two at the edges and two between tiles. On a 320-point
// screen a tile is about 105.33 wide, and the three start at about 1, 107.33 and 213.67.
double VLHotWorkTableViewCell::cellWidth() {
    return (screenWidth() - 4) / 3;
}

double VLHotWorkTableViewCell::cellHeight() {
    return cellWidth() + kTextHeight;
}

// Takes the slot by reference so that one routine serves the three members. The outgoing tile is
// detached first, since the content view would otherwise go on showing it; null leaves the slot
// empty.
void VLHotWorkTableViewCell::replace(std::shared_ptr<VLHotWorkContentItem>& slot,
                                     std::shared_ptr<VLHotWorkContentItem> item, double x) {
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(item);
    if (!slot)
        return;
    slot->setFrame(CGRectMake(x, kTop, cellWidth(), cellHeight()));
    contentView()->addSubview(slot);
}

void VLHotWorkTableViewCell::setLeftHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item) {
    replace(m_leftHotWorkItem, std::move(item), 1);
}

void VLHotWorkTableViewCell::setMidHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item) {
    replace(m_midHotWorkItem, std::move(item), 2 + cellWidth());
}

void VLHotWorkTableViewCell::setRightHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item) {
    replace(m_rightHotWorkItem, std::move(item), screenWidth() - cellWidth() - 1);
}

// Reaches the tiles present now; one set later needs the delegate given again.
void VLHotWorkTableViewCell::setContentItemDelegate(
    const std::weak_ptr<HotWorkConrtentItemDelegate>& delegate) {
    for (const auto& item : {m_leftHotWorkItem, m_midHotWorkItem, m_rightHotWorkItem})
        if (item)
            item->setDelegate(delegate);
}

void VLHotWorkTableViewCell::hideFamilyBadge(bool hide) {
    for (const auto& item : {m_leftHotWorkItem, m_midHotWorkItem, m_rightHotWorkItem})
        if (item)
            item->hideFamilyBadge(hide);
}

void VLHotWorkTableViewCell::setHotWorkItemContent(size_t item, const std::shared_ptr<OpusBaseInfo>& work,
                                                   int64_t index, int64_t section, bool showBadge) {
    // The order here fixes the meaning of the position: 0 left, 1 middle, 2 right. Larger
    // positions are ignored.
    const std::shared_ptr<VLHotWorkContentItem>* items[] = {&m_leftHotWorkItem, &m_midHotWorkItem,
                                                            &m_rightHotWorkItem};
    if (item < std::size(items) && *items[item])
        (*items[item])->setContent(work, index, section, showBadge);
}
