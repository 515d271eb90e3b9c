/*
 * Lays out two tiles side by side and passes content and delegate on to them. Both tiles enter
 * through replace(), which keeps the member and the view tree in step, and either slot may be
 * empty, so each forwarding method checks for null. Frames are worked out from the screen width
 * when a tile is set, not on later layouts.
 */
#include "ui/works/VLHotWorkSpecialTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIScreen.h"
#include "ui/works/VLHotWorkContentItem.h"

#include <iterator>

VLHotWorkSpecialTableViewCell::VLHotWorkSpecialTableViewCell(UITableViewCellStyle style,
                                                             const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setLeftHotWorkItem(std::make_shared<VLHotWorkContentItem>());
    setRightHotWorkItem(std::make_shared<VLHotWorkContentItem>());
}

// Three one-point gaps are taken off first. On a 320-point screen a tile is 158.5 wide: the left
// one spans 1 to 159.5, the right one 160.5 to 319.
double VLHotWorkSpecialTableViewCell::cellWidth() {
    return (screenWidth() - 3) / 2;
}

double VLHotWorkSpecialTableViewCell::cellHeight() {
    return cellWidth() + kTextHeight;
}

// The old tile must leave its superview before the slot lets go of it, or it would stay visible
// under the new one. A null item just empties the slot. Content and delegate are not carried over,
// so set them again after a swap.
void VLHotWorkSpecialTableViewCell::replace(std::shared_ptr<VLHotWorkContentItem>& slot,
                                            std::shared_ptr<VLHotWorkContentItem> item, double x) {
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(item);
    if (!slot)
        return;
    slot->setFrame(CGRectMake(x, 0, cellWidth(), cellHeight()));
    contentView()->addSubview(slot);
}

void VLHotWorkSpecialTableViewCell::setLeftHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item) {
    replace(m_leftHotWorkItem, std::move(item), 1);
}

void VLHotWorkSpecialTableViewCell::setRightHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item) {
    replace(m_rightHotWorkItem, std::move(item), screenWidth() - cellWidth() - 1);
}

void VLHotWorkSpecialTableViewCell::setContentItemDelegate(
    const std::weak_ptr<HotWorkConrtentItemDelegate>& delegate) {
    for (const auto& item : {m_leftHotWorkItem, m_rightHotWorkItem})
        if (item)
            item->setDelegate(delegate);
}

void VLHotWorkSpecialTableViewCell::hideFamilyBadge(bool hide) {
    for (const auto& item : {m_leftHotWorkItem, m_rightHotWorkItem})
        if (item)
            item->hideFamilyBadge(hide);
}

void VLHotWorkSpecialTableViewCell::setHotWorkItemContent(size_t item,
                                                          const std::shared_ptr<OpusBaseInfo>& work,
                                                          int64_t index, int64_t section, bool showBadge) {
    const std::shared_ptr<VLHotWorkContentItem>* items[] = {&m_leftHotWorkItem, &m_rightHotWorkItem};
    // The range test comes first because it guards the array access; an index of 2 or more, or an
    // empty slot, is ignored.
    if (item < std::size(items) && *items[item])
        (*items[item])->setContent(work, index, section, showBadge);
}
