#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "app/neighbours/HotWorkConrtentItemDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OpusBaseInfo;

// One list of published works as a grid of tiles: the newest works of the
// whole service (type 10) or the works of one type in one region. Row 0
// holds works 0 and 1 in two large tiles, row r ≥ 1 works 3r − 1 to 3r + 1.
// A tap opens the play centre on the whole list at the tapped work. The
// list is fetched once when the screen loads. Main thread.
class VLWorkPublicViewController : public VLBaseTableViewController, public HotWorkConrtentItemDelegate {
public:
    static constexpr int64_t kNewestWorksType = 10;
    static constexpr int64_t kNewestPageSize = 100;
    static constexpr const char* kSpecialCellReuseID = "s_specialCellReuseID";
    static constexpr const char* kCommonCellReuseID = "s_commonCellReuseID";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kFailedText = "获取数据失败！";

    VLWorkPublicViewController(int64_t workType, int64_t regionID, const std::string& navTitle);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The number of grid rows for n works.
    static long rowCountForWorks(size_t works);

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    void didSelectWithIndex(int64_t index, int64_t section) override;

    int64_t workType() const { return m_workType; }
    int64_t regionID() const { return m_regionID; }
    const std::optional<std::vector<std::shared_ptr<OpusBaseInfo>>>& workList() const { return m_workList; }

protected:
    // Asks the service for the list once; showWorkList shows its answer.
    virtual void fetchWorkList();
    void showWorkList(std::vector<std::shared_ptr<OpusBaseInfo>> list);

private:
    std::shared_ptr<OpusBaseInfo> workAt(size_t index) const;
    std::weak_ptr<HotWorkConrtentItemDelegate> selfAsTileDelegate();

    int64_t m_workType;
    int64_t m_regionID;
    std::string m_navTitle;
    std::optional<std::vector<std::shared_ptr<OpusBaseInfo>>> m_workList;
};
