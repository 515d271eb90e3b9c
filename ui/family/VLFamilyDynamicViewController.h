#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/ui/UISearchBar.h"
#include "ui/family/VLFamilyDynamicTableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class VLFamilyDynamicInfo;

// The families' feed: who rose a level, whose members published works,
// who broke a day's wealth record, twenty a page. The last first page is kept
// in the family-feed table and shown at once; a search row opens the family
// search; the viewer's own family heads the feed. A row opens the family's
// home and its work plays the feed's works from it.
class VLFamilyDynamicViewController : public VLBaseTableViewController,
                                      public VLFamilyDynamicTableViewCellDelegate,
                                      public UISearchBarDelegate {
public:
    static constexpr const char* kCellId = "familyDynamicTableViewCell";
    static constexpr const char* kSearchCellId = "searchCellIdentify";
    static constexpr const char* kHeaderId = "VLTableViewCellHeaderIdentify";
    static constexpr size_t kPageSize = 20;
    static constexpr double kSearchRowHeight = 44;
    static constexpr int64_t kPlaySource = 8;

    VLFamilyDynamicViewController() = default;
    ~VLFamilyDynamicViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void beginToPullDownRefresh() override { loadDataWithTime(m_time, 1, false); }
    void beginToPullUpRefresh() override { loadDataWithTime(m_time, m_currentPage, true); }
    void loadDataWithTime(int64_t time, int64_t page, bool pullUpRefresh);

    void familyDynamicCell(VLFamilyDynamicTableViewCell& cell, int64_t opusId) override;
    void headerViewClick();
    bool searchBarShouldBeginEditing(UISearchBar& searchBar) override;

    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    // The work the play centre starts at when opusId is tapped: its last place in the feed.
    static long playIndexForOpus(const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& feed,
                                 int64_t opusId);

    const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& dataArr() const { return m_dataArr; }
    const std::optional<nlohmann::json>& headerDataDic() const { return m_headerDataDic; }
    int64_t currentPage() const { return m_currentPage; }
    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    // Loads answered so far, either way (tests).
    int answers() const { return m_answers; }

private:
    void takeFeed(const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& list, bool pullUpRefresh);
    std::shared_ptr<UITableViewCell> searchCell();
    void push(const std::shared_ptr<UIViewController>& screen);
    std::shared_ptr<VLFamilyDynamicViewController> self();

    std::vector<std::shared_ptr<VLFamilyDynamicInfo>> m_dataArr;
    std::optional<nlohmann::json> m_headerDataDic;
    int64_t m_currentPage = 1;
    // Never changed, so the request never carries a time.
    int64_t m_time = 0;
    std::shared_ptr<UISearchBar> m_searchBar;
    std::shared_ptr<UITableViewCell> m_searchCell;
    int m_answers = 0;
};
