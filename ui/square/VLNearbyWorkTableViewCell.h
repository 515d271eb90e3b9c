#pragma once

#include "ui/square/VLNearbyTableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;
class UIView;
class VLWorkNearbyInfo;

// A work published nearby: its cover with a play mark, its title, the
// singer's name, gender and distance on one line, and the work's counters.
class VLNearbyWorkTableViewCell : public VLNearbyTableViewCell {
public:
    VLNearbyWorkTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void updateCellWithData(const std::shared_ptr<VLWorkNearbyInfo>& info);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    void layoutSubviews() override;

    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UIImageView>& genderImageView() const { return m_genderImageView; }
    const std::shared_ptr<UILabel>& distanceLabel() const { return m_distanceLabel; }
    // The counters strip; an IVLWorkPopularView.
    const std::shared_ptr<UIView>& workPopularView() const { return m_workPopularView; }

private:
    std::shared_ptr<UIView> m_workPopularView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UIImageView> m_genderImageView;
    std::shared_ptr<UILabel> m_distanceLabel;
};
