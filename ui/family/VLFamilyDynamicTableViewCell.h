#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class UIImageView;
class UILabel;
class VLFamilyDynamicInfo;
class VLFamilyDynamicTableViewCell;
class VLWebImageView;

class VLFamilyDynamicTableViewCellDelegate {
public:
    virtual ~VLFamilyDynamicTableViewCellDelegate() = default;
    // The row's work box was tapped.
    virtual void familyDynamicCell(VLFamilyDynamicTableViewCell& cell, int64_t opusId) = 0;
};

// One item of the families' feed: the family's picture and name with what
// happened to it: a member's new work (1), a new level (2), a featured work
// (3) or a day's wealth record (4). Each kind hides the views it does not use.
class VLFamilyDynamicTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kRowHeight = 105;

    VLFamilyDynamicTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void updateCellWithData(const std::shared_ptr<VLFamilyDynamicInfo>& info);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    void setDelegate(std::weak_ptr<VLFamilyDynamicTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    const std::shared_ptr<UIImageView>& publishBadgeView() const { return m_publishBadgeView; }
    const std::shared_ptr<VLWebImageView>& familyImageView() const { return m_familyImageView; }
    const std::shared_ptr<VLWebImageView>& memberImageView() const { return m_memberImageView; }
    const std::shared_ptr<UIView>& verticalLine() const { return m_verticalLine; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& levelImageView() const { return m_levelImageView; }
    const std::shared_ptr<UILabel>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<UILabel>& promotionLabel() const { return m_promotionLabel; }
    const std::shared_ptr<UIView>& opusView() const { return m_opusView; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }

    void layoutSubviews() override;

private:
    void setupSubViews();
    void hideViewsOfType(int64_t type);
    void opusTapped();

    std::weak_ptr<VLFamilyDynamicTableViewCellDelegate> m_delegate;
    std::shared_ptr<VLFamilyDynamicInfo> m_info;
    std::shared_ptr<UIImageView> m_publishBadgeView;
    std::shared_ptr<VLWebImageView> m_familyImageView;
    std::shared_ptr<VLWebImageView> m_memberImageView;
    std::shared_ptr<UIView> m_verticalLine;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_levelImageView;
    std::shared_ptr<UILabel> m_countLabel;
    std::shared_ptr<UILabel> m_promotionLabel;
    std::shared_ptr<UIView> m_opusView;
    std::shared_ptr<UILabel> m_timeLabel;
};
