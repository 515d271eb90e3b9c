#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/family/VLFamilyRankTableViewCell.h"

#include <cstdint>
#include <memory>
#include <vector>

class VLMoreRankInfo;

// The family's seven-day contributors in two sections of member pictures,
// popularity (rank type 15) over wealth (14), both from one request. A
// picture opens the member's home page, a section's "more" the whole list.
class VLFamilyHomeContributionViewController : public VLBaseTableViewController,
                                               public VLTableViewCellHeaderDelegate,
                                               public VLFamilyRankTableViewCellDelegate {
public:
    static constexpr int32_t kPointRankType = 15;
    static constexpr int32_t kWealthRankType = 14;

    explicit VLFamilyHomeContributionViewController(int64_t familyId);

    void viewDidLoad() override;
    void fetchFamilyUserContributionRankList();
    static int32_t rankTypeWithSection(long section);
    // Both sections' headers and rows, for the holder's row height.
    static double contentHeight();

    int64_t familyId() const { return m_familyId; }
    const std::vector<std::shared_ptr<VLMoreRankInfo>>& pointList() const { return m_pointList; }
    const std::vector<std::shared_ptr<VLMoreRankInfo>>& wealthList() const { return m_wealthList; }

    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override;
    double heightForHeaderInSection(UITableView&, long) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;

    void moreBtnClicked(VLTableViewCellHeader& header) override;
    void familyRankTableViewCell(UITableViewCell& cell, int64_t index) override;

private:
    const std::vector<std::shared_ptr<VLMoreRankInfo>>* listOfSection(long section) const;

    int64_t m_familyId = 0;
    std::vector<std::shared_ptr<VLMoreRankInfo>> m_wealthList;
    std::vector<std::shared_ptr<VLMoreRankInfo>> m_pointList;
};
