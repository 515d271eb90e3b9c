#pragma once

#include "app/Base/VLBaseTableViewController.h"

#include <memory>
#include <vector>

class VLSuperStarInfo;

// The service's super stars in one list, fetched once when the screen loads;
// a row opens the star's home page. Main thread.
class VLSuperStarViewController : public VLBaseTableViewController {
public:
    static constexpr const char* kCellReuseID = "s_superStarCellReuseId";
    static constexpr const char* kFailedText = "获取数据失败！";

    void viewDidLoad() override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::vector<std::shared_ptr<VLSuperStarInfo>>& dataList() const { return m_dataList; }

protected:
    // Asks the service once; showDataList takes the answer.
    virtual void fetchSuperStarDataList();
    void showDataList(std::vector<std::shared_ptr<VLSuperStarInfo>> list);

private:
    void initTableView();

    std::vector<std::shared_ptr<VLSuperStarInfo>> m_dataList;
};
