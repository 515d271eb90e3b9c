/*
 * Loads one whole rank list in two steps and shows it in a table. fetchData first asks for the
 * user's own family, and its answer starts fetchDataArrayWithFid, which fills m_dataArray and, for
 * types other than 2, m_headInfo. setupHeaderView then puts the user's family above the list and
 * moves the table down. The table callbacks read m_dataArray alone, and a tap on an error view
 * starts both steps over.
 */
#include "ui/family/VLFamilyMoreRankViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLColorConfig.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyMoreRankHeaderView.h"
#include "ui/family/VLFamilyMoreRankTableViewCell.h"
#include "ui/family/VLFamilyRankRelation.h"

namespace {

// The new families' list comes without the user's own family.
constexpr int32_t kNewFamiliesType = 2;

} // namespace

VLFamilyMoreRankViewController::VLFamilyMoreRankViewController(int32_t type, const std::string& title)
    : m_type(type) {
    setNavBarTitle(title);
}

// shared_from_this needs the screen to be owned by a shared_ptr already, so no load may start from
// the constructor.
std::shared_ptr<VLFamilyMoreRankViewController> VLFamilyMoreRankViewController::self() {
    return std::static_pointer_cast<VLFamilyMoreRankViewController>(shared_from_this());
}

void VLFamilyMoreRankViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    addBackBottomBtn();
    const CGRect bounds = view()->bounds();
    auto table = tableView();
    table->setFrame(CGRectMake(0, kNavBarHeight, bounds.size.width, bounds.size.height - kNavBarHeight - 44));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // The cells must be registered before the first reload, because cellForRowAtIndexPath dequeues
    // by this identifier and casts the result to this cell type.
    table->registerClass(kCellId, [](const std::string& identifier) {
        auto cell =
            std::make_shared<VLFamilyMoreRankTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    fetchData();
}

void VLFamilyMoreRankViewController::fetchData() {
    showLoadingView();
    m_loading = true;
    // The callbacks hold the screen weakly, so a reply that comes after the screen is gone is
    // dropped and a pending request doesn't keep it alive.
    std::weak_ptr<VLFamilyMoreRankViewController> weak = self();
    VLFamilyRankRelation::fetchOwnFamily([weak](int64_t fid, int32_t status) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // kKeepStatus leaves the earlier m_status in place: 0 on a first load, or the value of the
        // last answer that named a family.
        if (status != VLFamilyRankRelation::kKeepStatus)
            screen->m_status = status;
        screen->fetchDataArrayWithFid(fid);
    });
}

void VLFamilyMoreRankViewController::fetchDataArrayWithFid(int64_t fid) {
    // Emptied when the request starts, so a repeated load doesn't append the same families twice
    // and a failed one leaves no rows.
    m_dataArray.clear();
    std::weak_ptr<VLFamilyMoreRankViewController> weak = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyRankWithFid(
        fid, m_type,
        [weak](const VLHTTPFamilyModel::Board& board) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_loading = false;
            screen->m_dataArray.insert(screen->m_dataArray.end(), board.ph.begin(), board.ph.end());
            // Type 2 ignores the reply's own family, so its table keeps the full height set in
            // viewDidLoad.
            if (screen->m_type != kNewFamiliesType) {
                screen->m_headInfo = board.myph;
                if (screen->m_headInfo)
                    screen->setupHeaderView();
            }
            if (!screen->m_dataArray.empty())
                screen->showAndReloadTableView();
            else if (screen->m_type == kNewFamiliesType)
                screen->showErrorViewWithTitle(kNoRankTitle);
            else
                screen->showNoDataErrorView();
        },
        [weak](const NSErrorPtr&) {
            if (auto screen = weak.lock()) {
                screen->m_loading = false;
                screen->showFailErrorView();
            }
        });
}

void VLFamilyMoreRankViewController::setupHeaderView() {
    const CGRect bounds = view()->bounds();
    // Each call builds a new header, so the old one is taken out first or the two would lie on
    // each other.
    if (m_headerView)
        m_headerView->removeFromSuperview();
    m_headerView = std::make_shared<VLFamilyMoreRankHeaderView>(
        CGRectMake(0, kNavBarHeight, bounds.size.width, VLFamilyMoreRankHeaderView::kHeight));
    m_headerView->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    m_headerView->updateWithFamilyInfo(m_headInfo, m_status);
    view()->addSubview(m_headerView);
    // The table gives up the header's height at its top and keeps 44 free at the bottom. With a
    // view 667 high and a top of 150 it gets 667 - 150 - 44 = 473.
    const double top = kNavBarHeight + VLFamilyMoreRankHeaderView::kHeight;
    tableView()->setFrame(CGRectMake(0, top, bounds.size.width, bounds.size.height - top - 44));
}

void VLFamilyMoreRankViewController::errorViewClicked(UIGestureRecognizer&) {
    fetchData();
}

long VLFamilyMoreRankViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataArray.size());
}

double VLFamilyMoreRankViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLFamilyMoreRankTableViewCell::kRowHeight;
}

std::shared_ptr<UITableViewCell> VLFamilyMoreRankViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                       NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLFamilyMoreRankTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellId));
    cell->setTotalNumberOfCell(static_cast<int64_t>(m_dataArray.size()));
    if (path.row >= 0 && path.row < static_cast<long>(m_dataArray.size()))
        cell->updateCellWithFamily(m_dataArray[static_cast<size_t>(path.row)], path.row + 1);
    return cell;
}

void VLFamilyMoreRankViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // The row is checked against the present list, since a new request empties m_dataArray before
    // the table is reloaded.
    if (path.row < 0 || path.row >= static_cast<long>(m_dataArray.size()))
        return;
    auto home =
        VLNeighbours::shared().makeFamilyHomeViewController(m_dataArray[static_cast<size_t>(path.row)]->fid);
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && home)
        navigation->pushViewController(home, true);
}
