/*
 * Lists a family's past dividends page by page. The first load, a pull down, a pull up and a tap
 * on the error view all go through fetchDataIsPullDown, whose two flags say which page to ask for
 * and whether the loading view or a refresh control shows progress. Replies end in pageArrived or
 * pageFailed, which must finish the same kind of progress that was started. m_currentPage moves
 * only when a reply arrives, so a failed page is asked for again.
 */
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"

#include "base/model/VLFamilyDividendReocdInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeDividendRecordCell.h"

namespace {

constexpr const char* kRecordCellId = "dividendRecordIdentifier";

} // namespace

VLFamilyHomeDividendRecordViewController::VLFamilyHomeDividendRecordViewController(int64_t familyId)
    : m_familyId(familyId) {}

void VLFamilyHomeDividendRecordViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle("家族分红记录");
    const CGRect bounds = view()->bounds();
    auto table = tableView();
    // Keeps the table between the navigation bar and the bottom bar.
    table->setFrame(CGRectMake(0, kNavBarHeight, bounds.size.width,
                               bounds.size.height - kNavBarHeight - kBottomBarHeight));
    // Registered before the first fetch, whose reply reloads the table.
    table->registerClass(kRecordCellId, [](const std::string& identifier) {
        auto cell =
            std::make_shared<VLFamilyHomeDividendRecordCell>(UITableViewCellStyle::Default, identifier);
        cell->setSeparatorLineHidden(false);
        return cell;
    });
    addBackBottomBtn();
    setEnableHeaderRefresh(true);
    setEnableFooterRefresh(true);
    fetchDataIsPullDown(true, true);
}

void VLFamilyHomeDividendRecordViewController::fetchDataIsPullDown(bool pullDown, bool showLoadingPage) {
    // Pulling down starts again at page 1, while pulling up asks for the page after the last one
    // reached: with m_currentPage at 3 it asks for 4.
    const int64_t page = pullDown ? 1 : m_currentPage + 1;
    if (showLoadingPage)
        showLoadingView();
    // The callbacks hold the page weakly, so a reply after it has closed is ignored.
    std::weak_ptr<VLFamilyHomeDividendRecordViewController> weak =
        std::static_pointer_cast<VLFamilyHomeDividendRecordViewController>(shared_from_this());
    VLHTTPFamilyModel::defaultModel().fetchFamilyDividendRecordWith(
        platform::FormatString("%ld", m_familyId), page, kPageSize,
        [weak, page, pullDown, showLoadingPage](const VLHTTPFamilyModel::Records& records) {
            auto self = weak.lock();
            if (!self)
                return;
            // A reply without a list empties a first page; a later one adds
            // nothing and is no next page: the same one is asked next time.
            self->pageArrived(page, records ? page : (pullDown ? 1 : self->m_currentPage), pullDown,
                              showLoadingPage, records.value_or(Records{}));
        },
        [weak, pullDown, showLoadingPage](const NSErrorPtr&) {
            if (auto self = weak.lock())
                self->pageFailed(pullDown, showLoadingPage);
        });
}

// The page asked for decides whether old rows go, and the page reached is what is remembered.
// After page 3, a reply for page 4 without a list passes asked 4 and reached 3, so the rows stay
// and 4 is asked for again. A list that is present but empty does move on to 4.
void VLFamilyHomeDividendRecordViewController::pageArrived(int64_t asked, int64_t reached, bool pullDown,
                                                           bool showLoadingPage, const Records& records) {
    // Old rows are cleared only now and not when the request starts, so they stay in place if a
    // pull down fails.
    if (asked == 1)
        m_dataArray.clear();
    m_dataArray.insert(m_dataArray.end(), records.begin(), records.end());
    m_currentPage = reached;
    // After a refresh the table is shown even when it is empty; the empty title appears only on a
    // load that began with the loading view.
    if (!showLoadingPage) {
        endRefresh(pullDown);
        showAndReloadTableView();
    } else if (!m_dataArray.empty()) {
        showAndReloadTableView();
    } else {
        showErrorViewWithTitle(kEmptyTitle);
    }
}

// Leaves the rows and m_currentPage unchanged. Only a load with the loading view shows the failure
// page; a failed refresh just ends its control.
void VLFamilyHomeDividendRecordViewController::pageFailed(bool pullDown, bool showLoadingPage) {
    if (showLoadingPage)
        showFailErrorView();
    else
        endRefresh(pullDown);
}

// The direction must be the one the request began with, or the other control would be ended and
// this one left running.
void VLFamilyHomeDividendRecordViewController::endRefresh(bool pullDown) {
    if (pullDown)
        endPullDownRefresh();
    else
        endPullUpRefresh();
}

void VLFamilyHomeDividendRecordViewController::beginToPullDownRefresh() {
    fetchDataIsPullDown(true, false);
}

void VLFamilyHomeDividendRecordViewController::beginToPullUpRefresh() {
    fetchDataIsPullDown(false, false);
}

// Starts over as a first load, with the loading view and page 1.
void VLFamilyHomeDividendRecordViewController::errorViewClicked(UIGestureRecognizer&) {
    fetchDataIsPullDown(true, true);
}

long VLFamilyHomeDividendRecordViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataArray.size());
}

std::shared_ptr<UITableViewCell>
VLFamilyHomeDividendRecordViewController::cellForRowAtIndexPath(UITableView& table, NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kRecordCellId);
    // The row is checked against the current rows, and a cell out of range is returned unfilled.
    // The record travels as std::any, so its type must be exactly the shared pointer that the cell
    // casts to.
    if (auto row = std::dynamic_pointer_cast<VLFamilyHomeDividendRecordCell>(cell);
        row && path.row >= 0 && static_cast<size_t>(path.row) < m_dataArray.size())
        row->updateCellWithData(m_dataArray[static_cast<size_t>(path.row)]);
    return cell;
}

double VLFamilyHomeDividendRecordViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLFamilyHomeDividendRecordCell::kHeight;
}

void VLFamilyHomeDividendRecordViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    // A tap opens nothing and only removes the selection.
    table.deselectRowAtIndexPath(path, true);
}
