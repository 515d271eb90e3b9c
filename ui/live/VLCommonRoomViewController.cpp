/*
 * Runs one table screen in two modes, chosen by the room type given at construction: recently
 * visited rooms read from the local database, and favourites fetched over HTTP. Loading the view
 * registers a cell class for each mode and calls fetchData, which fills m_roomList and then shows
 * either the table or an error view. A favourites screen without a login shows a single row
 * leading to the login screen instead. The row methods read m_roomList, so it must be changed
 * before the table is told of a change.
 */
#include "ui/live/VLCommonRoomViewController.h"

#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLLiveRoomDBManager.h"
#include "base/model/VLRoomInfo.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRecentlyRoomTableViewCell.h"

#include <algorithm>

namespace {

constexpr const char* kCollectionCellId = "sSection1CollectionCellReusableIdentifier";
constexpr const char* kRecentCellId = "sSection1RecentCellReusableIdentifier";
// Set on each favourites cell and handed back by optBtnClick, where it selects the action.
constexpr unsigned long kCancelFavourite = 1;
constexpr unsigned kLoginGreen = 0x07D37F;

bool isLogin() {
    return LoginManager::defaultManager().isLogin();
}

} // namespace

VLCommonRoomViewController::VLCommonRoomViewController(uint64_t roomType) : m_roomType(roomType) {}

VLCommonRoomViewController::~VLCommonRoomViewController() {
    // The login observer captures a raw this, so it must not outlive the screen.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLCommonRoomViewController> VLCommonRoomViewController::self() {
    // Works only once a shared_ptr owns the screen, so it cannot be used from the constructor.
    return std::dynamic_pointer_cast<VLCommonRoomViewController>(shared_from_this());
}

void VLCommonRoomViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    auto table = tableView();
    table->setAutoresizingMask(UIViewAutoresizingNone);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    table->setFrame(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight));
    // The table keeps the cell factory; a strong pointer in it would keep the screen alive as long
    // as the table.
    std::weak_ptr<VLCommonRoomViewController> weak = self();
    table->registerClass(kCollectionCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLRoomTableViewCell>(UITableViewCellStyle::Default, identifier);
        // Button, title and action type are the same for every favourites row, so they are set
        // once at creation and not again when a cell is reused.
        cell->setOptBtnHidden(false);
        cell->setOptBtnTitle("取消收藏");
        cell->setOptType(kCancelFavourite);
        if (auto screen = weak.lock())
            cell->setDelegate(std::static_pointer_cast<VLRoomTableViewCellDelegate>(screen));
        return cell;
    });
    table->registerClass(kRecentCellId, [](const std::string& identifier) {
        return std::make_shared<VLRecentlyRoomTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    addBackBottomBtn();
    // Both cell classes must be registered by now, because the recent list is read within this
    // call and may reload the table at once.
    fetchData();
    // Recent rooms do not depend on the account, so this mode leaves before subscribing to login
    // changes.
    if (m_roomType == kRecentRooms) {
        setNavBarTitle("最近访问");
        return;
    }
    NSNotificationCenter::defaultCenter().addObserver(this, VLShellNotifications::kLoginStateChanged,
                                                      [this](const NSNotification&) { fetchData(); });
    setNavBarTitle("我的收藏");
}

void VLCommonRoomViewController::fetchData() {
    if (m_roomType == kRecentRooms) {
        fetchRecentVisitRoomListFromDB();
        return;
    }
    // No request is made without a login; the reload makes the table ask showsLoginRow and show
    // the login row.
    if (!isLogin()) {
        showAndReloadTableView();
        return;
    }
    showLoadingView();
    fetchFavRoomList();
}

void VLCommonRoomViewController::errorViewClicked(UIGestureRecognizer&) {
    fetchData();
}

void VLCommonRoomViewController::fetchRecentVisitRoomListFromDB() {
    m_roomList = DBManagerFactory::getLiveRoomDBManager()->roomInfoList();
    // An empty database result is shown as an error view with its own title, not as a blank table.
    if (m_roomList.empty())
        showErrorViewWithTitle(kNoRecentTitle);
    else
        showAndReloadTableView();
}

void VLCommonRoomViewController::fetchFavRoomList() {
    // The reply may come after the screen has been closed; both callbacks then find the pointer
    // expired and do nothing.
    std::weak_ptr<VLCommonRoomViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchFavRoomList(
        [weak](const VLHTTPLiveRoomModel::Rooms& rooms) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Stored before any view is updated, since the row count and the title are both taken
            // from this list.
            screen->m_roomList = rooms;
            if (rooms.empty())
                screen->showErrorViewWithTitle(kNoFavouriteTitle);
            else
                screen->showAndReloadTableView();
            screen->updateNavbarTitle();
        },
        [weak](const NSErrorPtr&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // A failure leaves m_roomList as it was, so the title still shows the count of the
            // last successful fetch.
            screen->updateNavbarTitle();
            screen->showFailErrorView();
            VLLOG("获取收藏房间列表失败!");
        });
}

void VLCommonRoomViewController::updateNavbarTitle() {
    if (m_roomType != kFavouriteRooms)
        return;
    // Three rooms give "我的收藏(3)"; an empty list gives the title without brackets.
    setNavBarTitle(m_roomList.empty() ? "我的收藏" : "我的收藏(" + std::to_string(m_roomList.size()) + ")");
}

// Compares pointers, not room ids: a room object from an earlier fetch gives -1 once the list
// holds other objects.
long VLCommonRoomViewController::rowOf(const std::shared_ptr<VLRoomInfo>& room) const {
    auto found = std::find(m_roomList.begin(), m_roomList.end(), room);
    return found == m_roomList.end() ? -1 : static_cast<long>(found - m_roomList.begin());
}

// The row stays until the server confirms; a failure only shows a message and leaves the list
// untouched.
void VLCommonRoomViewController::cancelCollectRoomInfo(const std::shared_ptr<VLRoomInfo>& room) {
    if (!room)
        return;
    std::weak_ptr<VLCommonRoomViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchOperationFavRoom(
        true, room->rid.value_or(""),
        [weak, room](const nlohmann::json&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Looked up when the reply arrives rather than at the tap, because the list may have
            // been refetched or shortened meanwhile. A room no longer found needs no row removed.
            const long row = screen->rowOf(room);
            if (row >= 0) {
                // Erased before the table is told: a table view checks that its row count after a
                // deletion matches the data source.
                screen->m_roomList.erase(screen->m_roomList.begin() + row);
                screen->tableView()->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(row, 0)},
                                                            UITableViewRowAnimation::Fade);
                if (screen->m_roomList.empty())
                    screen->showErrorViewWithTitle(kNoFavouriteTitle);
            }
            screen->updateNavbarTitle();
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
}

void VLCommonRoomViewController::deleteRoomInfo(const std::shared_ptr<VLRoomInfo>& room) {
    if (!room)
        return;
    // The stored record goes first and regardless of the list, so a room no longer shown is still
    // deleted from the database.
    DBManagerFactory::getLiveRoomDBManager()->deleteRoomInfo(room);
    const long row = rowOf(room);
    if (row < 0)
        return;
    m_roomList.erase(m_roomList.begin() + row);
    tableView()->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(row, 0)}, UITableViewRowAnimation::Top);
}

void VLCommonRoomViewController::focusBtnClick() {
    if (isLogin())
        return;
    // There is no navigation controller when the screen is not on a navigation stack, and the tap
    // then does nothing.
    if (auto* navigation = navigationController())
        navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
}

void VLCommonRoomViewController::optBtnClick(VLRoomTableViewCell&, const std::shared_ptr<VLRoomInfo>& room,
                                             unsigned long optType) {
    if (optType == kCancelFavourite)
        cancelCollectRoomInfo(room);
}

// Rows.

bool VLCommonRoomViewController::showsLoginRow() const {
    // Worked out afresh at each call, so a login or logout takes effect at the next reload without
    // a flag to keep in step.
    return m_roomType == kFavouriteRooms && !isLogin();
}

long VLCommonRoomViewController::numberOfRowsInSection(UITableView&, long) {
    return showsLoginRow() ? 1 : static_cast<long>(m_roomList.size());
}

// Built on first use and kept in a member, apart from the table's reuse pool, since at most one
// such row exists.
std::shared_ptr<UITableViewCell> VLCommonRoomViewController::loginCell() {
    if (m_loginCell)
        return m_loginCell;
    m_loginCell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "");
    m_loginCell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double width = screenWidth();
    // The label spans 10 to 60 and the button below it 70 to 100, so kLoginRowHeight has to leave
    // room for at least 100.
    auto label = std::make_shared<UILabel>(CGRectMake(20, 10, width - 40, 50));
    label->setText("您还没有登录哦～快去登录吧！");
    label->setTextAlignment(NSTextAlignment::Center);
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(UIColor::redColor());
    m_loginCell->contentView()->addSubview(label);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(40, 70, width - 80, 30));
    button->setTitle("去登录", UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->layer()->setCornerRadius(3);
    button->setBackgroundColor(HexColor(kLoginGreen));
    button->addTarget(
        this, [this](UIControl&, UIEvent*) { focusBtnClick(); }, UIControlEventTouchUpInside);
    m_loginCell->contentView()->addSubview(button);
    return m_loginCell;
}

std::shared_ptr<UITableViewCell> VLCommonRoomViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    if (showsLoginRow())
        return loginCell();
    // Checked before indexing; a path outside the list passes a null room to the cell instead of
    // reading past the end.
    const bool inList = path.row >= 0 && path.row < static_cast<long>(m_roomList.size());
    const auto room = inList ? m_roomList[static_cast<size_t>(path.row)] : nullptr;
    if (m_roomType == kFavouriteRooms) {
        // The cast holds because the factory registered under this identifier makes exactly this
        // type; the two must be changed together.
        auto cell = std::static_pointer_cast<VLRoomTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kCollectionCellId));
        if (cell)
            cell->updateCellWithData(room);
        return cell;
    }
    auto cell = std::static_pointer_cast<VLRecentlyRoomTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kRecentCellId));
    if (cell)
        cell->updateCellWithData(room);
    return cell;
}

// Picks by the same tests as cellForRowAtIndexPath, so that each height belongs to the cell class
// actually shown.
double VLCommonRoomViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    if (showsLoginRow())
        return kLoginRowHeight;
    return m_roomType == kFavouriteRooms ? VLRoomTableViewCell::cellHeight()
                                         : VLRecentlyRoomTableViewCell::cellHeight();
}

void VLCommonRoomViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // The login test matters even for a valid row: after a logout m_roomList may still hold the
    // old rooms, and a tap on the login row must not open the first of them.
    if (showsLoginRow() || path.row < 0 || path.row >= static_cast<long>(m_roomList.size()))
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(VLLiveRoomViewController::initWithRid(
                                           m_roomList[static_cast<size_t>(path.row)]->rid.value_or("")),
                                       true);
}

bool VLCommonRoomViewController::canEditRowAtIndexPath(UITableView&, NSIndexPath) {
    // The login row is not a room, so it offers no delete action.
    return !showsLoginRow();
}

void VLCommonRoomViewController::commitEditingStyle(UITableView&, UITableViewCellEditingStyle style,
                                                    NSIndexPath path) {
    if (style != UITableViewCellEditingStyle::Delete || showsLoginRow() || path.row < 0 ||
        path.row >= static_cast<long>(m_roomList.size()))
        return;
    // Copied rather than referenced, so the room outlives the removal of its element from the
    // list.
    const auto room = m_roomList[static_cast<size_t>(path.row)];
    // A favourite leaves the table only after the server's reply, whereas a recent room is removed
    // within this call.
    if (m_roomType == kFavouriteRooms)
        cancelCollectRoomInfo(room);
    else
        deleteRoomInfo(room);
}

std::string VLCommonRoomViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&,
                                                                                          NSIndexPath) {
    // Matches what commitEditingStyle does in each mode: ending a favourite, or deleting a local
    // record.
    return m_roomType == kFavouriteRooms ? "取消收藏" : "删除";
}
