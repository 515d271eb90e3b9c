#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class VLFamilyHomeContributionViewController;

// The family home's contributions row: it holds the contributions list and
// shows its table, sized to the row.
class VLFamilyHomeContributionTableViewCell : public VLBaseTableViewCell {
public:
    VLFamilyHomeContributionTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier,
                                          int64_t familyId);

    // The list fills itself; the row takes no record.
    void updateCellWithData(const std::any&) override {}

    const std::shared_ptr<VLFamilyHomeContributionViewController>& familyContributionVC() const {
        return m_familyContributionVC;
    }

    void layoutSubviews() override;

private:
    std::shared_ptr<VLFamilyHomeContributionViewController> m_familyContributionVC;
};
