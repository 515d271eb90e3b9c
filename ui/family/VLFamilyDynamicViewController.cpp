/*
 * Drives a two-section table: one fixed search row, then the feed rows held in m_dataArr. Loading
 * shows the stored rows first and then asks for page one; pulls and the reload notifications go
 * through loadDataWithTime as well. A successful reply passes through takeFeed, which updates
 * rows, page counter and footer, then sets the header data, and the table is reloaded last because
 * its callbacks read those members. Taps leave the screen through push or hand the feed's works to
 * the main controller's play centre.
 */
#include "ui/family/VLFamilyDynamicViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLFamilyDBManager.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/family/VLFamilyDynamicHeaderView.h"
#include "ui/family/VLFamilySearchViewController.h"

namespace {

// Each of these starts the feed again from its first page.
constexpr const char* kReloadNotifications[] = {
    VLShellNotifications::kLoginStateChanged,
    "vlNotificationFamilyInfoChanged",
    "vlNotificationFamilyUserRelationChanged",
    "vlNotificationUserApplyFamilyStatusChanged",
};

// The values are the table's section indices and must stay in step with the 2 returned by
// numberOfSectionsInTableView.
enum Section : long { kSearchSection = 0, kFeedSection = 1 };

} // namespace

VLFamilyDynamicViewController::~VLFamilyDynamicViewController() {
    // The observers added in viewDidLoad capture a bare this, so a notification posted after
    // destruction would call into a dead screen if they stayed registered.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLFamilyDynamicViewController> VLFamilyDynamicViewController::self() {
    // Needs a shared_ptr that already owns the screen, so it can't be used from the constructor or
    // destructor.
    return std::static_pointer_cast<VLFamilyDynamicViewController>(shared_from_this());
}

void VLFamilyDynamicViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    auto table = tableView();
    // cellForRowAtIndexPath casts whatever this identifier yields without a check, so the
    // identifier and the class made here must change together.
    table->registerClass(kCellId, [](const std::string& identifier) {
        return std::make_shared<VLFamilyDynamicTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    table->registerHeaderFooterClass(kHeaderId, [](const std::string& identifier) {
        return std::make_shared<VLFamilyDynamicHeaderView>(identifier);
    });
    // These rows stay on screen if the first load fails, since m_dataArr is replaced only by a
    // successful reply.
    m_dataArr = DBManagerFactory::getFamilyDBManager()->getFriendsDynamicInfoList();
    table->reloadData();
    setEnableHeaderRefresh(true);
    beginToPullDownRefresh();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    for (const char* name : kReloadNotifications)
        NSNotificationCenter::defaultCenter().addObserver(
            this, name, [this](const NSNotification&) { beginToPullDownRefresh(); });
}

// The search row starts out of sight above the feed.
void VLFamilyDynamicViewController::viewDidAppear(bool animated) {
    VLBaseTableViewController::viewDidAppear(animated);
    // With no feed rows the index path {1, 0} names nothing to scroll to, hence the test.
    if (!m_dataArr.empty())
        tableView()->scrollToRowAtIndexPath(NSIndexPath{kFeedSection, 0}, UITableViewScrollPosition::Top,
                                            false);
}

void VLFamilyDynamicViewController::loadDataWithTime(int64_t time, int64_t page, bool pullUpRefresh) {
    // A pending request doesn't keep the screen alive; a reply that comes after it is gone finds
    // an empty lock and is dropped.
    std::weak_ptr<VLFamilyDynamicViewController> weak = self();
    auto finish = [weak, pullUpRefresh] {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Both outcomes end here, so the refresh indicator that matches the pull is stopped after
        // a failure too.
        ++screen->m_answers;
        if (pullUpRefresh)
            screen->endPullUpRefresh();
        else
            screen->endPullDownRefresh();
        screen->updateContentInset();
    };
    // The page is raised to at least 1 before the cast, because a negative number would turn into
    // a huge unsigned one.
    VLHTTPFamilyModel::defaultModel().fetchFamilyDynamicWithPage(
        static_cast<uint64_t>(std::max<int64_t>(page, 1)), time,
        [weak, pullUpRefresh, finish](const VLHTTPFamilyModel::Feed& feed) {
            if (auto screen = weak.lock()) {
                // Rows and header data must both be set before reloadData, which asks for row
                // counts and header height from them. The header is replaced by each successful
                // reply, later pages included.
                screen->takeFeed(feed.list, pullUpRefresh);
                // Only an object names a family; anything else hides the header.
                screen->m_headerDataDic = feed.myfamily && feed.myfamily->is_object()
                                              ? feed.myfamily
                                              : std::optional<nlohmann::json>{};
                screen->tableView()->reloadData();
            }
            finish();
        },
        [finish](const NSErrorPtr&) { finish(); });
}

void VLFamilyDynamicViewController::takeFeed(const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& list,
                                             bool pullUpRefresh) {
    // A later page is appended. For example, a first page of 20 gives 20 rows and m_currentPage 2;
    // a second page of 7 gives 27 rows, page 3 and no more footer loading.
    if (pullUpRefresh) {
        m_dataArr.insert(m_dataArr.end(), list.begin(), list.end());
        // Fewer than kPageSize items means the feed has ended. If the last page is exactly full,
        // the footer stays on until the next, empty page turns it off.
        if (list.size() < kPageSize)
            setEnableFooterRefresh(false);
        ++m_currentPage;
        return;
    }
    // Replacing the list also drops later pages loaded before, which is why the counter goes back
    // to 2 below.
    m_dataArr = list;
    // A short first page leaves footer loading as it was.
    if (m_dataArr.size() == kPageSize)
        setEnableFooterRefresh(true);
    m_currentPage = 2;
    // Reached for the first page alone, as the pull-up branch has returned, so appended pages are
    // not written to the store.
    DBManagerFactory::getFamilyDBManager()->setFamilyDynamicInfoList(m_dataArr);
}

long VLFamilyDynamicViewController::playIndexForOpus(
    const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& feed, int64_t opusId) {
    // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty feed
    // is skipped without the unsigned index wrapping. With wids 5, 9, 5 and opusId 5 the result is
    // 2.
    for (size_t i = feed.size(); i-- > 0;)
        if (feed[i]->wid == opusId)
            return static_cast<long>(i);
    // A miss gives the first place, which the caller can't tell from a match at 0.
    return 0;
}

void VLFamilyDynamicViewController::familyDynamicCell(VLFamilyDynamicTableViewCell&, int64_t opusId) {
    std::vector<std::shared_ptr<OpusBaseInfo>> works;
    // Each feed item gives one entry, whatever its kind, so that a position in m_dataArr is the
    // same position in works. Skipping items here would make the index below point at another
    // work.
    for (const auto& item : m_dataArr) {
        auto work = std::make_shared<OpusBaseInfo>();
        work->wid = item->wid;
        works.push_back(std::move(work));
    }
    const long index = playIndexForOpus(m_dataArr, opusId);
    VLUmengManager::setPlayUmengType(kPlaySource);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(works, index);
}

void VLFamilyDynamicViewController::push(const std::shared_ptr<UIViewController>& screen) {
    // A missing navigation controller or a null screen makes this a no-op, so callers pass on what
    // they get untested.
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

void VLFamilyDynamicViewController::headerViewClick() {
    // Without header data or an "id" in it, the tap does nothing.
    if (m_headerDataDic && platform::Json::find(*m_headerDataDic, "id"))
        push(VLNeighbours::shared().makeFamilyHomeViewController(
            platform::Json::getInt64(*m_headerDataDic, "id")));
}

bool VLFamilyDynamicViewController::searchBarShouldBeginEditing(UISearchBar&) {
    push(std::make_shared<VLFamilySearchViewController>());
    // Refusing the edit keeps the keyboard away: the bar acts as a button that opens the search
    // screen.
    return false;
}

long VLFamilyDynamicViewController::numberOfRowsInSection(UITableView&, long section) {
    return section == kSearchSection ? 1 : static_cast<long>(m_dataArr.size());
}

double VLFamilyDynamicViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    return path.section == kSearchSection ? kSearchRowHeight : VLFamilyDynamicTableViewCell::kRowHeight;
}

double VLFamilyDynamicViewController::heightForHeaderInSection(UITableView&, long section) {
    // The same condition as in viewForHeaderInSection, so space is reserved only when there is
    // data for a header.
    return section == kFeedSection && m_headerDataDic ? VLFamilyDynamicHeaderView::kHeight : 0;
}

std::shared_ptr<UIView> VLFamilyDynamicViewController::viewForHeaderInSection(UITableView& table,
                                                                              long section) {
    if (section != kFeedSection || !m_headerDataDic)
        return nullptr;
    auto header = std::static_pointer_cast<VLFamilyDynamicHeaderView>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderId));
    if (!header)
        return nullptr;
    // Header views are reused, so the recognizer is added just once; adding it at each call would
    // make one tap push several screens.
    if (header->gestureRecognizers().empty())
        header->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { headerViewClick(); }));
    header->updateWithData(*m_headerDataDic);
    return header;
}

std::shared_ptr<UITableViewCell> VLFamilyDynamicViewController::searchCell() {
    // The cell is built once and kept outside the table's reuse, so the search bar survives
    // reloads.
    if (m_searchCell)
        return m_searchCell;
    m_searchCell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, kSearchCellId);
    m_searchCell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_searchCell->contentView()->setClipsToBounds(true);
    // The bar is 46 high from -1, so it runs from -1 to 45 in a 44-point row; the clipping set
    // above trims a point at the top and one at the bottom.
    m_searchBar =
        std::make_shared<UISearchBar>(CGRectMake(0, -1, UIScreen::mainScreen().bounds().size.width, 46));
    m_searchBar->setBarTintColor(VLColorConfig::colorWithSearchBarTintColor());
    m_searchBar->setPlaceholder("请输入家族号/家族昵称");
    m_searchBar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self()));
    m_searchCell->contentView()->addSubview(m_searchBar);
    return m_searchCell;
}

std::shared_ptr<UITableViewCell> VLFamilyDynamicViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                      NSIndexPath path) {
    if (path.section == kSearchSection)
        return searchCell();
    auto cell = std::static_pointer_cast<VLFamilyDynamicTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellId));
    cell->setDelegate(std::static_pointer_cast<VLFamilyDynamicTableViewCellDelegate>(self()));
    // The range test protects the vector access; a row beyond the list returns the cell without
    // new content.
    if (path.row >= 0 && path.row < static_cast<long>(m_dataArr.size()))
        cell->updateCellWithData(m_dataArr[static_cast<size_t>(path.row)]);
    return cell;
}

void VLFamilyDynamicViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // Search-row taps are only deselected; the bar itself opens the search.
    if (path.section == kFeedSection && path.row >= 0 && path.row < static_cast<long>(m_dataArr.size()))
        push(VLNeighbours::shared().makeFamilyHomeViewController(
            m_dataArr[static_cast<size_t>(path.row)]->fid));
}
