#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "app/neighbours/VLFamilyRankTableViewCellDelegate.h"
#include "http/rank/VLHTTPRankModel.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"

#include <cstdint>
#include <memory>
#include <vector>

class VLSegmentedControl;

// The rank boards: a switch between the wealth, popularity and works boards,
// each shown as four periods (24 hours, 7 days, 30 days, all time) of five
// picture tiles under a header whose "更多" opens the period's whole list.
// The wealth board is fetched at load and by pull-down; the other two on
// their first selection, again after a failed fetch, and by pull-down. A
// switch shows the board's stored periods at once; an answer for a board no
// longer shown reaches only the stored copies. Main thread.
class VLRankViewController : public VLBaseTableViewController,
                             public VLTableViewCellHeaderDelegate,
                             public VLFamilyRankTableViewCellDelegate {
public:
    static constexpr long kWealthBoard = 0;
    static constexpr long kPointBoard = 1;
    static constexpr long kWorkBoard = 2;
    static constexpr long kPeriodCount = 4;
    static constexpr double kSegmentHeight = 40;
    static constexpr const char* kHeaderIdentifier = "VLTableViewCellHeaderIdentify";
    static constexpr const char* kCellIdentifier = "familyHomeContributionCellId";

    VLRankViewController();

    void viewDidLoad() override;

    // The full list's kind of a section of the board shown; 0 outside the four sections.
    int32_t rankTypeInSection(long section) const;
    void segmentAction(VLSegmentedControl& control);
    void beginToPullDownRefresh() override;

    void moreBtnClicked(VLTableViewCellHeader& header) override;
    void familyRankTableViewCell(UITableViewCell& cell, int64_t index) override;

    long numberOfSectionsInTableView(UITableView&) override { return kPeriodCount; }
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override;
    double heightForHeaderInSection(UITableView&, long) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;

    const std::shared_ptr<VLSegmentedControl>& segmentedControl() const { return m_segmentedControl; }
    long selectedBoard() const;
    bool canLoadWealthRank() const { return m_canLoadWealthRank; }
    bool canLoadPointRank() const { return m_canLoadPointRank; }
    bool canLoadWorkRank() const { return m_canLoadWorkRank; }
    // The periods shown, in section order; only the works board fills the works.
    const VLHTTPRankModel::UserBoardHome& userPeriods() const { return m_userPeriods; }
    const VLHTTPRankModel::WorkBoardHome& workPeriods() const { return m_workPeriods; }

private:
    void initSegmentedControl();
    void initTableView();
    void readStoredPeriods(long board);
    // Fetches a board; a pull-down's fetch also closes the refresh header.
    void fetchBoard(long board, bool fromPullDown);
    template <class Home> void showFetched(long board, const Home& home, bool fromPullDown);
    void fetchFailed(long board, bool fromPullDown);
    void closeRefreshHeader();
    bool& canLoadFlag(long board);
    std::shared_ptr<VLRankViewController> selfPointer();

    std::shared_ptr<VLSegmentedControl> m_segmentedControl;
    VLHTTPRankModel::UserBoardHome m_userPeriods;
    VLHTTPRankModel::WorkBoardHome m_workPeriods;
    bool m_canLoadWealthRank = true;
    bool m_canLoadPointRank = true;
    bool m_canLoadWorkRank = true;
};
