#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/family/VLFamilyHomeManageApplyCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The users waiting to join one family, in the service's order, each accepted
// ("同意") or refused ("拒绝") through a sheet. The whole list comes in one
// reply and comes again on every visit and login change. A decision removes
// the application of the user decided on, wherever a reload meanwhile has
// put it. Main thread.
class VLFamilyHomeManageApplyViewController : public VLBaseTableViewController,
                                              public VLFamilyHomeManageApplyDelegate,
                                              public UIActionSheetDelegate {
public:
    static constexpr const char* kEmptyTitle = "暂无申请信息";

    VLFamilyHomeManageApplyViewController();
    ~VLFamilyHomeManageApplyViewController() override;

    void setFamilyId(int64_t familyId) { m_familyId = familyId; }
    int64_t familyId() const { return m_familyId; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void fetchApplyList();
    void manageMembersAction(const std::string& act, int64_t manageUid);
    void errorViewClicked(UIGestureRecognizer& recognizer) override;

    void familyHomeCellClickAtUser(VLFamilyHomeManageApplyCell& cell, int64_t uid) override;
    void familyHomeCellManageUser(VLFamilyHomeManageApplyCell& cell, int64_t uid) override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::vector<nlohmann::json>& dataArr() const { return m_dataArr; }
    int64_t cellIndexRow() const { return m_cellIndexRow; }
    const std::shared_ptr<UIActionSheet>& sheet() const { return m_sheet; }

private:
    std::shared_ptr<VLFamilyHomeManageApplyViewController> self();
    void listArrived(const nlohmann::json& list);
    void decided(const std::string& act, int64_t uid, const nlohmann::json& reply);

    int64_t m_familyId = 0;
    std::vector<nlohmann::json> m_dataArr;
    int64_t m_cellIndexRow = -1;
    std::shared_ptr<UIActionSheet> m_sheet;
};
