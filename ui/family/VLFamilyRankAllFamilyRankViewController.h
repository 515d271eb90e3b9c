/*
 * Declares a table screen whose loads share one path, told apart by a RefreshType. The base
 * class's hooks for error taps and pulls all lead into fetchData, which goes on to
 * fetchFamilyHotOfTotalWithFid and then takePage. Page number, rows and header data live in the
 * members and carry over from one load to the next.
 */
#pragma once

#include "app/Base/VLBaseTableViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

class UIButton;
class VLFamilyInfo;
class VLFamilyMoreRankHeaderView;

// "所有家族": every family by its wealth, fifty a page, pulled down to start
// again and up for the next page; the user's own family above the list opens
// its home, and a search button in the bottom bar opens the family search.
class VLFamilyRankAllFamilyRankViewController : public VLBaseTableViewController {
public:
    static constexpr const char* kCellId = "familyRankAllCellId";
    static constexpr const char* kEmptyTitle = "列表信息为空";
    // The page size goes out with every request, so changing it also shifts which families a page
    // number covers.
    static constexpr int64_t kPageSize = 50;
    // What started a load.
    enum RefreshType : int { kFirstLoad = 0, kPullDown = 1, kPullUp = 2 };

    VLFamilyRankAllFamilyRankViewController() = default;

    void viewDidLoad() override;
    void fetchData(int refreshType);
    // Second step of a load, run by fetchData's answer; called directly it skips the loading view
    // and the loading flag.
    void fetchFamilyHotOfTotalWithFid(int64_t fid, int refreshType);
    void setupHeaderView();
    void gotoMyFamilyHomePage();
    void searchButtomBtnClick(UIButton& button);

    // Error views appear over an empty list, so a retry runs as a first load.
    void errorViewClicked(UIGestureRecognizer&) override { fetchData(kFirstLoad); }
    void beginToPullDownRefresh() override { fetchData(kPullDown); }
    void beginToPullUpRefresh() override { fetchData(kPullUp); }

    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::vector<std::shared_ptr<VLFamilyInfo>>& familyList() const { return m_familyList; }
    const std::shared_ptr<VLFamilyInfo>& headerInfo() const { return m_headerInfo; }
    const std::shared_ptr<VLFamilyMoreRankHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<UIButton>& searchBottomBtn() const { return m_searchBottomBtn; }
    int32_t status() const { return m_status; }
    int64_t currentPage() const { return m_currentPage; }
    bool isLoading() const { return m_loading; }

private:
    void initTableView();
    void initSearchButton();
    void takePage(const std::vector<std::shared_ptr<VLFamilyInfo>>& page, int refreshType);
    void push(const std::shared_ptr<UIViewController>& screen, bool onOwnNavigation);
    std::shared_ptr<VLFamilyRankAllFamilyRankViewController> self();

    std::vector<std::shared_ptr<VLFamilyInfo>> m_familyList;
    // Keeps its value when an answer names no family; handed to the header with m_headerInfo.
    int32_t m_status = 0;
    // Replaced by every successful reply, and null when that reply carries no family of the
    // user's.
    std::shared_ptr<VLFamilyInfo> m_headerInfo;
    std::shared_ptr<VLFamilyMoreRankHeaderView> m_headerView;
    std::shared_ptr<UIButton> m_searchBottomBtn;
    // Counts from 1 and names the page last asked for, which may still be on its way.
    int64_t m_currentPage = 1;
    // Covers both requests of a load, from fetchData until the list's success or failure.
    bool m_loading = false;
};
