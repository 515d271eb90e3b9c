/*
 * Shows nearby works or nearby people in one table, with a switch in the title bar that chooses
 * between two lists kept side by side. Loading runs in a chain: a pull, a switch or a retry sets
 * the page number, the location manager is asked for a position, the position starts the fetch,
 * and the arriving page or a failure ends the refresh. Each list has its own page number and
 * footer flag, and a page that arrives for the list not on show is still stored.
 */
#include "ui/square/VLNearbyViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLUmengManager.h"
#include "base/account/LoginManager.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLWorkNearbyInfo.h"
#include "http/square/VLHTTPSquareModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UISegmentedControl.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLNearbyFriendsTableViewCell.h"
#include "ui/square/VLNearbyWorkTableViewCell.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The two identifiers tie the registration in viewDidLoad to the casts in cellForRowAtIndexPath:
// each must stay with its own cell class.
constexpr const char* kWorkCellId = "sWorkNearbyReuseIdentify";
constexpr const char* kFriendCellId = "sFriendsNearbyReuseIdentify";
constexpr int64_t kPlaySourceNearbyWorks = 6;
constexpr double kHeaderTop = 20;
constexpr double kHeaderHeight = 40;

} // namespace

VLNearbyViewController::VLNearbyViewController() = default;

VLNearbyViewController::~VLNearbyViewController() {
    // The observer is registered under this address, so the entry has to go before the object
    // does.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Needs a shared_ptr that already owns the screen, so it cannot be used in the constructor; the
// wiring is done in viewDidLoad instead.
std::shared_ptr<VLNearbyViewController> VLNearbyViewController::self() {
    return std::static_pointer_cast<VLNearbyViewController>(shared_from_this());
}

void VLNearbyViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    // Comes first because it creates m_segmentControl, which the first load below dereferences.
    setupHeaderView();
    CGSize screen = screenSize();
    tableView()->setFrame(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight));
    // Both cell classes are registered before the first reload, since cellForRowAtIndexPath uses
    // the dequeued cell without a null check.
    tableView()->registerClass(kWorkCellId, [](const std::string& identifier) {
        return std::make_shared<VLNearbyWorkTableViewCell>(UITableViewCellStyle::Value1, identifier);
    });
    tableView()->registerClass(kFriendCellId, [](const std::string& identifier) {
        return std::make_shared<VLNearbyFriendsTableViewCell>(UITableViewCellStyle::Value1, identifier);
    });
    addBackBottomBtn();
    updateContentInset();
    m_friendPageNumber = 1;
    m_workPageNumber = 1;
    // Set before the first load below, which may already ask for a position and needs someone to
    // receive it.
    VLLocationManager::defaultLocationManager()->setDelegate(
        std::static_pointer_cast<VLLocationFinishedDelegate>(self()));
    setEnableHeaderRefresh(true);
    setEnableFooterRefresh(true);
    // Starts the first load the same way as a tap on the switch.
    segmentedControlClickWithIndex(*m_segmentControl);
    std::weak_ptr<VLNearbyViewController> weak = self();
    NSNotificationCenter::defaultCenter().addObserver(this, VLShellNotifications::kLoginStateChanged,
                                                      [weak](const NSNotification&) {
                                                          if (auto screen = weak.lock())
                                                              screen->loginStatusChanged();
                                                      });
}

void VLNearbyViewController::setupHeaderView() {
    auto header = std::make_shared<UIView>(CGRectMake(0, kHeaderTop, screenSize().width, kHeaderHeight));
    header->setBackgroundColor(UIColor::clearColor());
    navBar()->addSubview(header);
    initSegmentedControlWithHeader(header);
}

void VLNearbyViewController::initSegmentedControlWithHeader(const std::shared_ptr<UIView>& header) {
    m_segmentControl =
        std::make_shared<VLSegmentedControl>(CGRectZero, std::vector<std::string>{"作品", "有缘人"}, 0);
    m_segmentControl->setCenter(
        CGPointMake(header->bounds().size.width / 2, header->bounds().size.height / 2));
    // Selected before the handler is attached, so building the switch cannot start a load.
    m_segmentControl->setSelectedSegmentIndex(static_cast<long>(m_selectedIndex));
    // The screen owns the switch and the switch owns the handler, so a strong pointer in it would
    // keep the screen alive for good.
    std::weak_ptr<VLNearbyViewController> weak = self();
    m_segmentControl->addTarget(
        this,
        [weak](UIControl& control, UIEvent*) {
            if (auto screen = weak.lock())
                screen->segmentedControlClickWithIndex(static_cast<UISegmentedControl&>(control));
        },
        UIControlEventValueChanged);
    header->addSubview(m_segmentControl);
}

void VLNearbyViewController::initSEgmentedControlOldWithHeader(const std::shared_ptr<UIView>& header) {
    auto control = std::make_shared<UISegmentedControl>(std::vector<std::string>{"作品", "有缘人"});
    CGRect bounds = header->bounds();
    control->setFrame(CGRectMake(0, 0, screenSize().width / 2, control->frame().size.height));
    control->setBackgroundColor(UIColor::whiteColor());
    UIColor tint = HexColor(0x007AFF);
    control->setTintColor(tint);
    control->layer()->setCornerRadius(control->frame().size.height / 2);
    control->layer()->setBorderWidth(1);
    control->layer()->setBorderColor(tint);
    control->setSelectedSegmentIndex(static_cast<long>(m_selectedIndex));
    control->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
    header->addSubview(control);
}

// Serves a tap on the switch, the first load, a login change and a retry alike. A list that
// already has rows is shown as it is; an empty one, or a people list marked stale, is fetched from
// page 1.
void VLNearbyViewController::segmentedControlClickWithIndex(UISegmentedControl& control) {
    m_selectedIndex = control.selectedSegmentIndex();
    tableView()->reloadData();
    updateContentInset();
    if (!worksSelected()) {
        // The footer takes the flag stored when this list's last page arrived, as the table is
        // shared with the other list.
        setEnableFooterRefresh(m_isPeopleEnableFooterRefresh);
        if (!m_friendsArray.empty() && !m_isPeopleNeedReloading) {
            showTableView();
            // Called for its effect, not its result: with the location service off, its hint comes
            // up after the list and so replaces it.
            checkLocationServiceEnable();
            return;
        }
        showLoadingView();
        // Cleared when the reload starts, so coming back to a filled people list meanwhile does
        // not ask for it again.
        m_isPeopleNeedReloading = false;
    } else {
        setEnableFooterRefresh(m_isWorkEnableFooterRefresh);
        if (!m_opusArray.empty()) {
            showTableView();
            checkLocationServiceEnable();
            return;
        }
        showLoadingView();
    }
    beginToPullDownRefresh();
}

// The people list depends on who is logged in, through the follow states and the entry left out as
// the user's own. While works are on show the mark waits until the user switches to people.
void VLNearbyViewController::loginStatusChanged() {
    m_isPeopleNeedReloading = true;
    if (m_segmentControl)
        segmentedControlClickWithIndex(*m_segmentControl);
}

// Does more than ask: when the service is off, the hint takes the place of the content.
bool VLNearbyViewController::checkLocationServiceEnable() {
    if (VLLocationManager::defaultLocationManager()->locationServiceEnabled())
        return true;
    showErrorViewWithTitle(kLocationOffHint);
    return false;
}

void VLNearbyViewController::beginToPullDownRefresh() {
    (worksSelected() ? m_workPageNumber : m_friendPageNumber) = 1;
    updateLocationForNearbyWork(worksSelected());
}

void VLNearbyViewController::beginToPullUpRefresh() {
    // Raised before the request and taken back if it fails: from page 2 a pull asks for 3, and a
    // failure returns to 2, so the next pull asks for 3 again.
    ++(worksSelected() ? m_workPageNumber : m_friendPageNumber);
    updateLocationForNearbyWork(worksSelected());
}

void VLNearbyViewController::endPullDownRefresh() {
    VLBaseTableViewController::endPullDownRefresh();
    // Set after the base class has finished, so that this screen's inset is the one that stays.
    updateContentInset();
}

void VLNearbyViewController::endPullUpRefresh() {
    VLBaseTableViewController::endPullUpRefresh();
    updateContentInset();
}

// An arriving page does not say whether a pull down or a pull up asked for it, so both are ended.
void VLNearbyViewController::endRefreshing() {
    endPullUpRefresh();
    endPullDownRefresh();
}

void VLNearbyViewController::updateLocationForNearbyWork(bool isForWork) {
    if (!checkLocationServiceEnable())
        return;
    // Refreshing until the page or a failure ends it, so that no second pull starts meanwhile.
    setIsRefreshing(true);
    // The answer comes to didUpdateLocationCoordinate2DForWork or didFailWithErrorForWork, where
    // isForWork tells the two kinds apart.
    VLLocationManager::defaultLocationManager()->pushRequestLocationWithType(
        isForWork ? IVLLocationManager::kRequestTypeNearbyWorks
                  : IVLLocationManager::kRequestTypeNearbyPeople);
}

// Goes the way of a tap on the switch: rows loaded before come back without a request, and an
// empty list is fetched.
void VLNearbyViewController::errorViewClicked(UIGestureRecognizer&) {
    if (m_segmentControl)
        segmentedControlClickWithIndex(*m_segmentControl);
}

void VLNearbyViewController::didUpdateLocationCoordinate2DForWork(double latitude, double longitude,
                                                                  bool isForWork) {
    // The kind that was asked for decides, not the segment on show, as the user may have switched
    // while the position was being found.
    if (isForWork)
        fetchWorks(latitude, longitude);
    else
        fetchPeople(latitude, longitude);
}

void VLNearbyViewController::fetchWorks(double latitude, double longitude) {
    // The request may outlive the screen; the weak pointer lets a late answer fall away. The page
    // number is read now, when the position is there, not when the pull began.
    std::weak_ptr<VLNearbyViewController> weak = self();
    VLHTTPSquareModel::defaultModel().fetchNearbyWorksWithLatitude(
        latitude, longitude, m_workPageNumber, 0,
        [weak](const std::vector<std::shared_ptr<VLWorkNearbyInfo>>& page) {
            if (auto screen = weak.lock())
                screen->worksPageArrived(page);
        },
        [weak](const NSErrorPtr&) {
            if (auto screen = weak.lock())
                screen->pageFailed(true);
        });
}

void VLNearbyViewController::fetchPeople(double latitude, double longitude) {
    std::weak_ptr<VLNearbyViewController> weak = self();
    VLHTTPSquareModel::defaultModel().fetchNearbyFriendsWithLatitude(
        latitude, longitude, m_friendPageNumber, 0,
        [weak](const std::vector<std::shared_ptr<VLPeopleNearbyInfo>>& page) {
            if (auto screen = weak.lock())
                screen->peoplePageArrived(page);
        },
        [weak](const NSErrorPtr&) {
            if (auto screen = weak.lock())
                screen->pageFailed(false);
        });
}

void VLNearbyViewController::worksPageArrived(const std::vector<std::shared_ptr<VLWorkNearbyInfo>>& page) {
    if (m_workPageNumber > 1)
        m_opusArray.insert(m_opusArray.end(), page.begin(), page.end());
    else
        m_opusArray = page;
    showTableView();
    // A page of at least kPageSize entries suggests another one; a shorter page ends the list. The
    // flag is kept even when works are not on show, for the next switch to them.
    m_isWorkEnableFooterRefresh = static_cast<long>(page.size()) >= kPageSize;
    if (worksSelected()) {
        // The hint has to come after showTableView, which would otherwise put the empty table back
        // in its place.
        if (m_opusArray.empty())
            showErrorViewWithTitle(kNoWorksHint);
        tableView()->reloadData();
        setEnableFooterRefresh(m_isWorkEnableFooterRefresh);
    }
    endRefreshing();
}

// The user's own entry is left out of the list; the page still counts whole
// when judging whether another may follow.
void VLNearbyViewController::peoplePageArrived(const std::vector<std::shared_ptr<VLPeopleNearbyInfo>>& page) {
    std::shared_ptr<VLPeopleNearbyInfo> own;
    auto& login = LoginManager::defaultManager();
    if (login.isLogin()) {
        std::string uid = login.getUID();
        // Null entries are skipped, and an entry without a uid matches nobody, since an empty
        // optional is unequal to any string.
        auto found = std::find_if(page.begin(), page.end(),
                                  [&](const auto& entry) { return entry && entry->uid == uid; });
        if (found != page.end())
            own = *found;
    }
    if (m_friendPageNumber > 1)
        m_friendsArray.insert(m_friendsArray.end(), page.begin(), page.end());
    else
        m_friendsArray = page;
    if (own)
        m_friendsArray.erase(std::find(m_friendsArray.begin(), m_friendsArray.end(), own));
    showTableView();
    m_isPeopleEnableFooterRefresh = static_cast<long>(page.size()) >= kPageSize;
    if (!worksSelected()) {
        // Also true when the first page held nobody but the user.
        if (m_friendsArray.empty())
            showErrorViewWithTitle(kNoPeopleHint);
        tableView()->reloadData();
        setEnableFooterRefresh(m_isPeopleEnableFooterRefresh);
    }
    endRefreshing();
}

void VLNearbyViewController::pageFailed(bool isForWork) {
    bool listEmpty = isForWork ? m_opusArray.empty() : m_friendsArray.empty();
    // The hint appears only if the failed list is on show and has no rows; otherwise the rows
    // already loaded stay in view.
    if (isForWork == worksSelected() && listEmpty)
        showErrorViewWithTitle(kLoadFailedHint);
    // A failed first page leaves 0, so even a pull up then asks for page 1, and its answer
    // replaces the list.
    --(isForWork ? m_workPageNumber : m_friendPageNumber);
    endRefreshing();
}

// The page asked for never went out: its number goes back, as after a failed
// request, so the next pull-up asks the same page again.
void VLNearbyViewController::didFailWithErrorForWork(const NSError&, bool isForWork) {
    --(isForWork ? m_workPageNumber : m_friendPageNumber);
    // Unlike a failed request, this covers a filled list too; a tap on the hint brings its rows
    // back.
    showErrorViewWithTitle(kPositionFailedHint);
    endRefreshing();
}

void VLNearbyViewController::locationManagerdidChangeAuthorizationStatus() {
    // A permission just granted loads the list on show from page 1; without one the check leaves
    // its hint.
    if (checkLocationServiceEnable())
        beginToPullDownRefresh();
}

// The result matches the works index for index: a null work becomes an empty entry rather than
// being skipped, because the player is given the row number as its start. A missing wid becomes 0,
// as does one that does not begin with a number.
std::vector<std::shared_ptr<OpusBaseInfo>> VLNearbyViewController::parseOpusBaseInfoArrayWithNearByInfoArray(
    const std::vector<std::shared_ptr<VLWorkNearbyInfo>>& works) {
    std::vector<std::shared_ptr<OpusBaseInfo>> opuses;
    for (const auto& work : works) {
        auto opus = std::make_shared<OpusBaseInfo>();
        if (work) {
            opus->wid = std::atoll(work->wid.value_or("0").c_str());
            opus->workImageUrl = work->wpic;
            opus->username = work->uname;
        }
        opuses.push_back(opus);
    }
    return opuses;
}

double VLNearbyViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLNearbyTableViewCell::cellHeight();
}

long VLNearbyViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(worksSelected() ? m_opusArray.size() : m_friendsArray.size());
}

std::shared_ptr<UITableViewCell> VLNearbyViewController::cellForRowAtIndexPath(UITableView& table,
                                                                               NSIndexPath path) {
    auto row = static_cast<size_t>(path.row);
    if (worksSelected()) {
        auto cell = std::static_pointer_cast<VLNearbyWorkTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kWorkCellId));
        // A row beyond the list gets a cell that is returned unfilled instead of reading past the
        // end.
        if (row < m_opusArray.size())
            cell->updateCellWithData(m_opusArray[row]);
        return cell;
    }
    auto cell = std::static_pointer_cast<VLNearbyFriendsTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kFriendCellId));
    if (row < m_friendsArray.size())
        cell->updateCellWithData(m_friendsArray[row]);
    return cell;
}

void VLNearbyViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    auto row = static_cast<size_t>(path.row);
    if (!worksSelected()) {
        // A row without a record opens nothing.
        if (row >= m_friendsArray.size() || !m_friendsArray[row])
            return;
        auto page = std::make_shared<PersonHomePageViewController>();
        page->loadDataWithUID(m_friendsArray[row]->uid.value_or(""), std::string());
        if (auto root = VLAppDelegate::rootNavController())
            root->pushViewController(page, true);
        return;
    }
    // All works loaded so far go to the player, not just the chosen one, with the row as the
    // starting place.
    auto opuses = parseOpusBaseInfoArrayWithNearByInfoArray(m_opusArray);
    if (row >= opuses.size())
        return;
    VLUmengManager::setPlayUmengType(kPlaySourceNearbyWorks);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(opuses, static_cast<long>(row));
}
