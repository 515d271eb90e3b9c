#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

class UILabel;

// The chooser's first row: the province found from the position (or the
// state of the search) with the grey "GPS定位" beside it, each as wide as
// its text.
class VLRegionPositionCell : public UITableViewCell {
public:
    static constexpr long kGpsLabelTag = 1870152;

    explicit VLRegionPositionCell(const std::string& reuseIdentifier);

    void setPositionText(const std::string& text);
    const std::shared_ptr<UILabel>& gpsLabel() const { return m_gpsLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> m_gpsLabel;
};
