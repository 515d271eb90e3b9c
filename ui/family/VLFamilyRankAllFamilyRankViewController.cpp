/*
 * Shows a paged list of families that grows by pull-up and starts again by pull-down. Each load
 * passes its refresh type along the whole path: fetchData gets the user's own family id,
 * fetchFamilyHotOfTotalWithFid chooses the page and sends the request, and takePage merges the
 * reply into m_familyList. The type decides whether the loading view shows, whether old rows are
 * dropped and which refresh indicator ends. m_headerInfo and m_status feed the header, which is
 * rebuilt from them and takes its height from the table.
 */
#include "ui/family/VLFamilyRankAllFamilyRankViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLColorConfig.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/family/VLFamilyMoreRankHeaderView.h"
#include "ui/family/VLFamilyMoreRankTableViewCell.h"
#include "ui/family/VLFamilyRankRelation.h"
#include "ui/family/VLFamilySearchViewController.h"

// Works only once a shared_ptr owns the screen, because shared_from_this throws otherwise.
std::shared_ptr<VLFamilyRankAllFamilyRankViewController> VLFamilyRankAllFamilyRankViewController::self() {
    return std::static_pointer_cast<VLFamilyRankAllFamilyRankViewController>(shared_from_this());
}

void VLFamilyRankAllFamilyRankViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    initTableView();
    setNavBarTitle("所有家族");
    addBackBottomBtn();
    initSearchButton();
    fetchData(kFirstLoad);
    setEnableFooterRefresh(true);
    setEnableHeaderRefresh(true);
}

void VLFamilyRankAllFamilyRankViewController::initTableView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto table = tableView();
    table->setFrame(CGRectMake(0, kNavBarHeight, screen.size.width,
                               screen.size.height - kNavBarHeight - kBottomBarHeight));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // cellForRowAtIndexPath casts what it dequeues under kCellId to this cell type without a
    // check, so the class registered here and that cast must change together.
    table->registerClass(kCellId, [](const std::string& identifier) {
        auto cell =
            std::make_shared<VLFamilyMoreRankTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
}

void VLFamilyRankAllFamilyRankViewController::initSearchButton() {
    // Builds the button once, and not at all while there is no bottom bar to hold it.
    if (m_searchBottomBtn || !bottomBarView())
        return;
    const auto red = VLColorConfig::colorWithSystemHotRed();
    m_searchBottomBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_searchBottomBtn->setFrame(CGRectMake(0, 0, 70, 30));
    m_searchBottomBtn->setTitle("搜索", UIControlStateNormal);
    m_searchBottomBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_searchBottomBtn->setTitleColor(red, UIControlStateNormal);
    // Half the height of 30, which makes the ends of the button round.
    m_searchBottomBtn->layer()->setCornerRadius(15);
    m_searchBottomBtn->layer()->setMasksToBounds(true);
    m_searchBottomBtn->layer()->setBorderWidth(1);
    m_searchBottomBtn->layer()->setBorderColor(red);
    // 35 is half the button's width and 15 the gap to the right edge. On a screen 375 wide the
    // centre is at 325 and the button runs from 290 to 360.
    m_searchBottomBtn->setCenter(CGPointMake(UIScreen::mainScreen().bounds().size.width - 35 - 15, 24));
    // The handler holds a bare this because the screen owns the button; a shared pointer would tie
    // the two into a cycle.
    m_searchBottomBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { searchButtomBtnClick(*m_searchBottomBtn); },
        UIControlEventTouchUpInside);
    bottomBarView()->addSubview(m_searchBottomBtn);
}

void VLFamilyRankAllFamilyRankViewController::fetchData(int refreshType) {
    // Only a first load covers the screen; a pull keeps the present rows in view while it waits.
    if (refreshType == kFirstLoad)
        showLoadingView();
    m_loading = true;
    std::weak_ptr<VLFamilyRankAllFamilyRankViewController> weak = self();
    VLFamilyRankRelation::fetchOwnFamily([weak, refreshType](int64_t fid, int32_t status) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // An answer without a family must not overwrite m_status with the marker -1.
        if (status != VLFamilyRankRelation::kKeepStatus)
            screen->m_status = status;
        screen->fetchFamilyHotOfTotalWithFid(fid, refreshType);
    });
}

void VLFamilyRankAllFamilyRankViewController::fetchFamilyHotOfTotalWithFid(int64_t fid, int refreshType) {
    // A pull-up asks for the page after the current one, anything else for page 1. The number
    // changes before the reply, so from page 1 a pull-up sets 2, and a failure sets it back to 1.
    m_currentPage = refreshType == kPullUp ? m_currentPage + 1 : 1;
    std::weak_ptr<VLFamilyRankAllFamilyRankViewController> weak = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyRankTotalListWithFid(
        fid, m_currentPage, kPageSize,
        [weak, refreshType](const VLHTTPFamilyModel::TotalBoard& board) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_loading = false;
            // Stored before takePage, which reads it to decide on the header.
            screen->m_headerInfo = board.myph;
            // A reply without a list counts as an empty page.
            screen->takePage(board.ph.value_or(VLHTTPFamilyModel::Families{}), refreshType);
        },
        [weak, refreshType](const NSErrorPtr&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_loading = false;
            if (refreshType == kFirstLoad) {
                screen->showFailErrorView();
            } else if (refreshType == kPullDown) {
                screen->endPullDownRefresh();
            } else {
                screen->endPullUpRefresh();
                // The next pull-up asks for the page that failed.
                --screen->m_currentPage;
            }
        });
}

// There is no end mark: a page after the last one is empty and adds nothing.
void VLFamilyRankAllFamilyRankViewController::takePage(const std::vector<std::shared_ptr<VLFamilyInfo>>& page,
                                                       int refreshType) {
    // Old rows go only when the new page has arrived, so a failed pull-down leaves the list as it
    // was.
    if (refreshType == kPullDown)
        m_familyList.clear();
    m_familyList.insert(m_familyList.end(), page.begin(), page.end());
    // The indicator is ended before the check for an empty list, whose early return would
    // otherwise leave it running.
    if (refreshType == kPullDown)
        endPullDownRefresh();
    else if (refreshType == kPullUp)
        endPullUpRefresh();
    // This tests the whole list, not the page: with 100 rows loaded, an empty third page keeps the
    // rows on show, while an empty first page brings up the error view.
    if (m_familyList.empty()) {
        showErrorViewWithTitle(kEmptyTitle);
        return;
    }
    if (m_headerInfo)
        setupHeaderView();
    showAndReloadTableView();
}

void VLFamilyRankAllFamilyRankViewController::setupHeaderView() {
    const CGRect bounds = view()->bounds();
    // Each successful page that carries the user's family comes through here, so the earlier
    // header is removed before a new one takes its place.
    if (m_headerView)
        m_headerView->removeFromSuperview();
    m_headerView = std::make_shared<VLFamilyMoreRankHeaderView>(
        CGRectMake(0, kNavBarHeight, bounds.size.width, VLFamilyMoreRankHeaderView::kHeight));
    auto tap = std::make_shared<UITapGestureRecognizer>();
    // The tap handler reads m_headerInfo when the tap comes, so it opens the family of the latest
    // reply.
    tap->addTarget([this](UIGestureRecognizer&) { gotoMyFamilyHomePage(); });
    m_headerView->addGestureRecognizer(tap);
    m_headerView->updateWithFamilyInfo(m_headerInfo, m_status);
    const double top = kNavBarHeight + VLFamilyMoreRankHeaderView::kHeight;
    // The table starts below the header and ends 44 above the bottom edge, so its last rows stay
    // clear of the bottom bar.
    tableView()->setFrame(CGRectMake(0, top, bounds.size.width, bounds.size.height - top - 44));
    m_headerView->layer()->setShadowOffset(CGSizeMake(1, 1));
    m_headerView->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    // Clipping would cut off the shadow, which is drawn outside the header's bounds.
    m_headerView->setClipsToBounds(false);
    view()->addSubview(m_headerView);
}

// Pushes on the screen's own navigation when asked to and when it has one, otherwise on the root
// navigation. A null screen, or no navigation at all, does nothing.
void VLFamilyRankAllFamilyRankViewController::push(const std::shared_ptr<UIViewController>& screen,
                                                   bool onOwnNavigation) {
    if (!screen)
        return;
    UINavigationController* own = onOwnNavigation ? navigationController() : nullptr;
    if (own)
        own->pushViewController(screen, true);
    else if (auto root = VLAppDelegate::rootNavController())
        root->pushViewController(screen, true);
}

void VLFamilyRankAllFamilyRankViewController::gotoMyFamilyHomePage() {
    if (m_headerInfo)
        push(VLNeighbours::shared().makeFamilyHomeViewController(m_headerInfo->fid), true);
}

void VLFamilyRankAllFamilyRankViewController::searchButtomBtnClick(UIButton&) {
    push(std::make_shared<VLFamilySearchViewController>(), false);
}

long VLFamilyRankAllFamilyRankViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_familyList.size());
}

double VLFamilyRankAllFamilyRankViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLFamilyMoreRankTableViewCell::kRowHeight;
}

std::shared_ptr<UITableViewCell>
VLFamilyRankAllFamilyRankViewController::cellForRowAtIndexPath(UITableView& table, NSIndexPath path) {
    // The total is handed over on every reuse because the list grows with each page. Rows count
    // from 0 and ranks from 1, so row 50, the first of the second full page, passes 51.
    auto cell = std::static_pointer_cast<VLFamilyMoreRankTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellId));
    cell->setTotalNumberOfCell(static_cast<int64_t>(m_familyList.size()));
    if (path.row >= 0 && path.row < static_cast<long>(m_familyList.size()))
        cell->updateCellWithFamily(m_familyList[static_cast<size_t>(path.row)], path.row + 1);
    return cell;
}

void VLFamilyRankAllFamilyRankViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // A row outside the present list is ignored, as a pull-down may have made the list shorter.
    if (path.row >= 0 && path.row < static_cast<long>(m_familyList.size()))
        push(VLNeighbours::shared().makeFamilyHomeViewController(
                 m_familyList[static_cast<size_t>(path.row)]->fid),
             false);
}
