#pragma once

#include "app/Base/VLBaseTableViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VLFamilyInfo;
class VLFamilyMoreRankHeaderView;

// The whole of one list of the rank page, one family a row: 0 the day's hot
// families, 1 the week's, 2 the new ones. One request, no paging; the user's
// own family, when the reply carries it, stands above the list.
class VLFamilyMoreRankViewController : public VLBaseTableViewController {
public:
    static constexpr const char* kCellId = "familyMoreRankCellId";
    static constexpr const char* kNoRankTitle = "暂无排行信息";

    VLFamilyMoreRankViewController(int32_t type, const std::string& title);

    void viewDidLoad() override;
    void fetchData();
    void fetchDataArrayWithFid(int64_t fid);
    void setupHeaderView();
    void errorViewClicked(UIGestureRecognizer& recognizer) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    int32_t type() const { return m_type; }
    int32_t status() const { return m_status; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<VLFamilyInfo>& headInfo() const { return m_headInfo; }
    const std::shared_ptr<VLFamilyMoreRankHeaderView>& headerView() const { return m_headerView; }
    // Whether a request is out (tests).
    bool isLoading() const { return m_loading; }

private:
    std::shared_ptr<VLFamilyMoreRankViewController> self();

    int32_t m_type = 0;
    int32_t m_status = 0;
    std::vector<std::shared_ptr<VLFamilyInfo>> m_dataArray;
    std::shared_ptr<VLFamilyInfo> m_headInfo;
    std::shared_ptr<VLFamilyMoreRankHeaderView> m_headerView;
    bool m_loading = false;
};
