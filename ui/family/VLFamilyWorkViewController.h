#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "app/neighbours/HotWorkConrtentItemDelegate.h"

#include <memory>
#include <vector>

class OpusBaseInfo;

// The families tab's works: one grid of the families' works from one request,
// a first row of two large tiles and then rows of three, each tile with the
// singer's family badge. A tile plays the whole list from its work.
class VLFamilyWorkViewController : public VLBaseTableViewController, public HotWorkConrtentItemDelegate {
public:
    static constexpr const char* kSpecialCellReuseID = "s_specialCellReuseID";
    static constexpr const char* kCommonCellReuseID = "s_commonCellReuseID";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kFailText = "获取数据失败！";

    void viewDidLoad() override;
    void beginToPullDownRefresh() override { fetchFamilyWorkList(); }
    void fetchFamilyWorkList();

    // The grid's rows for n works: none, one row of two, then rows of three.
    static long rowCountForWorkCount(long n);
    // The work a tile of a row shows; -1 for an empty tile.
    static long workIndexForTile(long row, long tile);

    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    void didSelectWithIndex(int64_t index, int64_t section) override;

    const std::vector<std::shared_ptr<OpusBaseInfo>>& workList() const { return m_workList; }
    bool hasLoaded() const { return m_hasLoaded; }

private:
    void initTableView();
    void fillRow(UITableViewCell& cell, NSIndexPath path);

    std::vector<std::shared_ptr<OpusBaseInfo>> m_workList;
    bool m_hasLoaded = false;
};
