#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"

#include <cstdint>
#include <memory>

class VLFamilyInfo;

// A family's home page, made for the family's id: the family's card at the
// top of its table, with the edit button for the leader, over the base
// screen's bottom bar with the back button.
class VLFamilyHomeViewController : public VLBaseTableViewController,
                                   public VLFamilyHomeHeaderViewCellDelegate {
public:
    static constexpr double kCardHeight = 180;

    explicit VLFamilyHomeViewController(int64_t familyId);

    void viewDidLoad() override;
    // Loads the family record with the viewer's relation; a failure keeps the earlier one.
    void fetchFamilyInfo();

    int64_t familyId() const { return m_familyId; }
    const std::shared_ptr<VLFamilyInfo>& familyInfo() const { return m_familyInfo; }

    // The viewer's rights, from the office the family record gives the viewer.
    bool isLeaderInThisFamily() const;
    bool isAdminInThisFamily() const;
    bool canGroupSending() const;
    bool canRecHomeOpus() const;
    bool canReadDividendRecord() const;
    bool canReadDividendRemaining() const;

    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kCardHeight; }

private:
    int64_t role() const;

    int64_t m_familyId = 0;
    std::shared_ptr<VLFamilyInfo> m_familyInfo;
};
