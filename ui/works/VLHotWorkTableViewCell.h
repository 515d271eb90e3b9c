#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "app/neighbours/IVLHotWorkTableViewCell.h"

#include <memory>

class HotWorkConrtentItemDelegate;
class VLHotWorkContentItem;

// A row of three hot-work tiles across the screen, one point apart and from
// the edges, 9 points from the row's top.
class VLHotWorkTableViewCell : public VLBaseTableViewCell, public IVLHotWorkTableViewCell {
public:
    static constexpr double kTop = 9;
    static constexpr double kTextHeight = 50;

    VLHotWorkTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A tile's width and the row's height (a tile's width plus its two lines), in points.
    static double cellWidth();
    static double cellHeight();

    void setContentItemDelegate(const std::weak_ptr<HotWorkConrtentItemDelegate>& delegate) override;
    size_t hotWorkItemCount() const override { return 3; }
    void setHotWorkItemContent(size_t item, const std::shared_ptr<OpusBaseInfo>& work, int64_t index,
                               int64_t section, bool showBadge) override;
    void hideFamilyBadge(bool hide);

    const std::shared_ptr<VLHotWorkContentItem>& leftHotWorkItem() const { return m_leftHotWorkItem; }
    const std::shared_ptr<VLHotWorkContentItem>& midHotWorkItem() const { return m_midHotWorkItem; }
    const std::shared_ptr<VLHotWorkContentItem>& rightHotWorkItem() const { return m_rightHotWorkItem; }
    void setLeftHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item);
    void setMidHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item);
    void setRightHotWorkItem(std::shared_ptr<VLHotWorkContentItem> item);

private:
    void replace(std::shared_ptr<VLHotWorkContentItem>& slot, std::shared_ptr<VLHotWorkContentItem> item,
                 double x);

    std::shared_ptr<VLHotWorkContentItem> m_leftHotWorkItem;
    std::shared_ptr<VLHotWorkContentItem> m_midHotWorkItem;
    std::shared_ptr<VLHotWorkContentItem> m_rightHotWorkItem;
};
