#pragma once

#include "app/Base/VLBaseTableViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

class VLFamilyDividendReocdInfo;

// The family's past dividends, newest first, twenty a page: pull down for the
// first page, pull up for the next. A page counts as read only once its
// records have come, so a failed pull-up is asked for again.
class VLFamilyHomeDividendRecordViewController : public VLBaseTableViewController {
public:
    static constexpr int64_t kPageSize = 20;
    static constexpr const char* kEmptyTitle = "记录为空";

    explicit VLFamilyHomeDividendRecordViewController(int64_t familyId);

    void viewDidLoad() override;

    void fetchDataIsPullDown(bool pullDown, bool showLoadingPage);
    void beginToPullDownRefresh() override;
    void beginToPullUpRefresh() override;
    void errorViewClicked(UIGestureRecognizer& recognizer) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    int64_t familyId() const { return m_familyId; }
    // The last page whose records came.
    int64_t currentPage() const { return m_currentPage; }
    const std::vector<std::shared_ptr<VLFamilyDividendReocdInfo>>& dataArray() const { return m_dataArray; }

private:
    using Records = std::vector<std::shared_ptr<VLFamilyDividendReocdInfo>>;
    // The records of the page asked for; reached is the page read so far.
    void pageArrived(int64_t asked, int64_t reached, bool pullDown, bool showLoadingPage,
                     const Records& records);
    void pageFailed(bool pullDown, bool showLoadingPage);
    void endRefresh(bool pullDown);

    int64_t m_familyId = 0;
    int64_t m_currentPage = 1;
    Records m_dataArray;
};
