/*
 * Declares a grid row that owns two replaceable tiles and is filled through the shared hot-work
 * row interface, one tile at a time by position.
 */
#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "app/neighbours/IVLHotWorkTableViewCell.h"

#include <memory>

class HotWorkConrtentItemDelegate;
class VLHotWorkContentItem;

// The first row of a works grid: two large hot-work tiles across the screen,
// one point apart and from the edges, at the row's top.
class VLHotWorkSpecialTableViewCell : public VLBaseTableViewCell, public IVLHotWorkTableViewCell {
public:
    // Room below the square picture: the tile's two text lines end 43 points under it, which
    // leaves 7 spare.
    static constexpr double kTextHeight = 50;

    VLHotWorkSpecialTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellWidth();
    static double cellHeight();

    void setContentItemDelegate(const std::weak_ptr<HotWorkConrtentItemDelegate>& delegate) override;
    // Must agree with the slots setHotWorkItemContent() accepts: 0 is left, 1 is right.
    size_t hotWorkItemCount() const override { return 2; }
    void setHotWorkItemContent(size_t item, const std::shared_ptr<OpusBaseInfo>& work, int64_t index,
                               int64_t section, bool showBadge) override;
    void hideFamilyBadge(bool hide);

    const std::shared_ptr<VLHotWorkContentItem>& leftHotWorkItem() const { return m_leftHotWorkItem; }
    const std::shared_ptr<VLHotWorkContentItem>& rightHotWorkItem() const { return m_rightHotWorkItem; }
    // Passing null removes the tile and leaves the slot empty, so the getters above can return
    // null.
    void setLeftHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item);
    void setRightHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item);

private:
    void replace(std::shared_ptr<VLHotWorkContentItem>& slot, std::shared_ptr<VLHotWorkContentItem> item,
                 double x);

    std::shared_ptr<VLHotWorkContentItem> m_leftHotWorkItem;
    std::shared_ptr<VLHotWorkContentItem> m_rightHotWorkItem;
};
