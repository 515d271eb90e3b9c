/*
 * Runs the live tab as the delegate of its search bar, table, menu row and room tiles. Popular
 * rooms arrive in one reply, are joined into a single list and are cut into rows of three when the
 * table asks for cells. A tap on a tile goes through the account check, then the visit record,
 * then the push of the room screen. Requests for the user's own room are numbered, so that late
 * replies can be told from current ones. Replies and table factories reach the screen through weak
 * pointers, which makes an answer to a closed screen harmless to it.
 */
#include "ui/live/VLLiveIndexViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLLiveRoomDBManager.h"
#include "base/model/ModelReader.h"
#include "base/model/VLRoomInfo.h"
#include "http/VLHTTPBaseModel.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Category/UISearchBar+Extended.h"
#include "ui/live/MySearchRoomListManager.h"
#include "ui/live/VLCommonRoomViewController.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLNotRegisterRoomViewController.h"
#include "ui/live/VLRoomView.h"

namespace {

constexpr const char* kMenuCellId = "roomTypeMenuCellIdentify";
constexpr const char* kRoomsCellId = "indexRoomsCellIdentify";
constexpr const char* kHeaderId = "VLTableViewCellHeaderIdentify";
constexpr const char* kUserInfoChanged = "vlNotificationUserInfoChanged";
constexpr int kHeaderStyle = 3;
// Equals kSearchBarTop + kSearchBarHeight (64 + 44), so the table starts right under the resting
// search bar; change them together.
constexpr double kTableTop = 108;

} // namespace

VLLiveIndexViewController::~VLLiveIndexViewController() {
    // The observer blocks registered in viewDidLoad capture a plain this, so they have to be gone
    // before the object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLLiveIndexViewController::installInNeighbours() {
    MySearchRoomListManager::installInCacheManagerFactory();
    VLNeighbours::shared().setLiveIndexViewControllerMaker(
        [] { return std::make_shared<VLLiveIndexViewController>(); });
}

// Gives the shared pointer in this class's own type. It needs an owning shared_ptr, so it cannot
// be used in the constructor; this is why the set-up that hands out delegates runs from
// viewDidLoad.
std::shared_ptr<VLLiveIndexViewController> VLLiveIndexViewController::self() {
    return std::dynamic_pointer_cast<VLLiveIndexViewController>(shared_from_this());
}

void VLLiveIndexViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle("直播间");
    addLeftMenuButton();
    addRightMenuButton();
    initSearchBar();
    initTableView();
    fetchRecommondRoomList();
    // Without a login there is no room of one's own to ask for; a later login is picked up through
    // the notifications below.
    if (LoginManager::defaultManager().isLogin())
        fetchMyRoomInfo();
    auto& center = NSNotificationCenter::defaultCenter();
    // After a logout this fetches a guest account if none is held, so the next tap on a room need
    // not wait for one.
    center.addObserver(this, VLShellNotifications::kLoginStateChanged,
                       [this](const NSNotification&) { fetchUserInfo(); });
    center.addObserver(this, kUserInfoChanged, [this](const NSNotification&) { fetchMyRoomInfo(); });
}

void VLLiveIndexViewController::initSearchBar() {
    m_searchBar =
        std::make_shared<UISearchBar>(CGRectMake(0, kSearchBarTop, screenSize().width, kSearchBarHeight));
    m_searchBar->setBarTintColor(VLColorConfig::colorWithSearchBarTintColor());
    m_searchBar->setPlaceholder(kSearchPlaceholder);
    m_searchBar->layer()->setBorderWidth(1);
    m_searchBar->layer()->setBorderColor(UIColor::whiteColor());
    m_searchBar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self()));
    view()->addSubview(m_searchBar);
}

void VLLiveIndexViewController::initTableView() {
    setEnableHeaderRefresh(true);
    auto table = tableView();
    table->setAutoresizingMask(UIViewAutoresizingNone);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // The 44 and 64 taken off the height are the search bar's height and top, matching kTableTop.
    table->setFrame(CGRectMake(0, kTableTop, screenSize().width, screenSize().height - 58 - 44 - 64));
    addRefreshHeaderView();
    // The screen holds the table and the table holds these factories, so a strong pointer in them
    // would form a cycle and neither would be freed.
    std::weak_ptr<VLLiveIndexViewController> weak = self();
    table->registerClass(kMenuCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLRoomTypeMenuTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto screen = weak.lock())
            cell->setDelegate(std::static_pointer_cast<VLRoomTypeMenuCellDelegate>(screen));
        return cell;
    });
    table->registerClass(kRoomsCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLIndexRoomsTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto screen = weak.lock())
            cell->setDelegate(std::static_pointer_cast<VLRoomViewDelegate>(screen));
        return cell;
    });
    // The header is built with kHeaderStyle, the same style heightForHeaderInSection measures
    // with; the two must agree or the header will not fit its space.
    table->registerHeaderFooterClass(kHeaderId, [weak](const std::string&) {
        auto header = std::make_shared<VLTableViewCellHeader>(CGRectMake(0, 0, screenSize().width, 34), 1,
                                                              kHeaderStyle);
        if (auto screen = weak.lock())
            header->setDelegate(std::static_pointer_cast<VLTableViewCellHeaderDelegate>(screen));
        return header;
    });
    table->reloadData();
}

// Popular rooms: one request gives the whole grid.

void VLLiveIndexViewController::showRoomList(const VLHTTPLiveRoomModel::TopRooms& rooms) {
    // The list is replaced, not extended, so a refresh does not pile up rooms. A room that is in
    // both lists appears twice.
    m_displayRoomList = rooms.rcm;
    m_displayRoomList.insert(m_displayRoomList.end(), rooms.top.begin(), rooms.top.end());
    endPullDownRefresh();
    tableView()->reloadData();
}

void VLLiveIndexViewController::fetchRecommondRoomList() {
    std::weak_ptr<VLLiveIndexViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchTopRoomList(
        [weak](const VLHTTPLiveRoomModel::TopRooms& rooms) {
            if (auto screen = weak.lock())
                screen->showRoomList(rooms);
        },
        [weak](const NSErrorPtr&) {
            VLLOG("获取房间列表失败!");
            if (auto screen = weak.lock())
                screen->endPullDownRefresh();
        });
}

void VLLiveIndexViewController::beginToPullDownRefresh() {
    fetchRecommondRoomList();
}

// Entering rooms.

void VLLiveIndexViewController::fetchUserInfoSuccess(std::function<void()> success) {
    auto& login = LoginManager::defaultManager();
    if (login.isLogin() || login.anonyUserUID()) {
        if (success)
            success();
        return;
    }
    VLHTTPLiveRoomModel::defaultModel().fetchAnonyUserInfoWithBlock(
        [success](const nlohmann::json&) {
            VLLOG("获取匿名账号成功!");
            if (success)
                success();
        },
        [](const NSErrorPtr&) { VLLOG("获取匿名账号失败!"); });
}

void VLLiveIndexViewController::fetchUserInfo() {
    fetchUserInfoSuccess(nullptr);
}

void VLLiveIndexViewController::roomViewClick(VLRoomView& roomView) {
    // The room is taken from the tile now and held by the block, because the tile may show another
    // room by the time a guest account has arrived. A tile without a room ignores the tap.
    auto room = roomView.roomInfo();
    if (!room)
        return;
    std::weak_ptr<VLLiveIndexViewController> weak = self();
    fetchUserInfoSuccess([weak, room] {
        if (auto screen = weak.lock())
            screen->enterRoom(room);
    });
}

// The visit is recorded before the room screen opens, whether or not the
// room then lets the user in.
void VLLiveIndexViewController::enterRoom(const std::shared_ptr<VLRoomInfo>& room) {
    DBManagerFactory::getLiveRoomDBManager()->addRoomInfo(room);
    // A room without an id is still pushed, with an empty one.
    push(VLLiveRoomViewController::initWithRid(room->rid.value_or("")));
}

// Outside a navigation controller there is nowhere to push, and the screen is dropped without
// notice.
void VLLiveIndexViewController::push(const std::shared_ptr<UIViewController>& screen) {
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

// The menu.

bool VLLiveIndexViewController::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    std::weak_ptr<VLLiveIndexViewController> weak = self();
    VLAlertView::shareAlertView().showChoiceAlert("您还没有登录，现在去登录?", [weak](long index) {
        auto screen = weak.lock();
        // Index 1 is the button that agrees to log in; any other answer leaves the tab as it is.
        if (screen && index == 1)
            screen->push(VLNeighbours::shared().makeLoginViewController());
    });
    return false;
}

void VLLiveIndexViewController::didSelectTypeButtonIndex(long index) {
    // Favourites and the user's own room belong to an account and need a login; the recent rooms
    // come from the local table and open for guests too.
    switch (index) {
    case 0:
        if (checkLoginState())
            push(std::make_shared<VLCommonRoomViewController>(VLCommonRoomViewController::kFavouriteRooms));
        break;
    case 1:
        push(std::make_shared<VLCommonRoomViewController>(VLCommonRoomViewController::kRecentRooms));
        break;
    case 2:
        if (checkLoginState())
            myRoomBtnClick();
        break;
    default:
        break;
    }
}

// A tap while the panel's ask is out adds nothing: the panel may have been
// taken down early (by another message's timer), and the answer opens the room.
void VLLiveIndexViewController::fetchMyRoomInfoShouldPush(bool shouldPush) {
    if (shouldPush && m_myRoomOpening)
        return;
    // Numbers start at 1, so the zeros in m_myRoomPanelAsk and m_myRoomShownAsk mean that there
    // was no ask yet. The account is noted here because it may change before the reply comes.
    const MyRoomAsk ask{++m_myRoomAsks, LoginManager::defaultManager().getUID(), shouldPush};
    if (shouldPush) {
        m_myRoomPanelAsk = ask.number;
        m_myRoomOpening = true;
        VLAlertView::showLoadingModelHUD("正在加载我的房间信息...");
    }
    std::weak_ptr<VLLiveIndexViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchMyInfo(
        [weak, ask](const nlohmann::json& reply) {
            if (auto screen = weak.lock())
                screen->answerMyRoom(ask, reply);
            else if (ask.shouldPush)
                VLAlertView::dismiss();
        },
        [weak, ask](const NSErrorPtr& error) {
            if (auto screen = weak.lock())
                screen->myRoomFailed(ask, error);
        });
}

// Replies may come in any order: one that comes after a later ask's reply,
// or that was asked for an account no longer logged in, is out of date and
// changes nothing. The loading panel is closed only by the reply of the ask
// that opened it, so that a refresh in the background never closes it early.
void VLLiveIndexViewController::answerMyRoom(const MyRoomAsk& ask, const nlohmann::json& reply) {
    // This comes before the check for stale replies: a reply for an account since logged out is
    // ignored, but its panel still has to close and the next tap has to be let through.
    if (ask.shouldPush && ask.number == m_myRoomPanelAsk) {
        m_myRoomOpening = false;
        VLAlertView::dismiss();
    }
    // Suppose background ask 1 is overtaken by ask 2: reply 2 sets m_myRoomShownAsk to 2, and
    // reply 1 then fails the test 1 < 2 and is dropped.
    if (ask.number < m_myRoomShownAsk || ask.uid != LoginManager::defaultManager().getUID())
        return;
    m_myRoomShownAsk = ask.number;
    showMyRoom(reply, ask.shouldPush);
}

// A refusal has been shown by the request layer, which took the panel down
// with it. Without any answer nobody has: the panel, which holds the screen,
// goes, and the user is told.
void VLLiveIndexViewController::myRoomFailed(const MyRoomAsk& ask, const NSErrorPtr& error) {
    // A background refresh fails silently, and m_myRid keeps its last value.
    if (!ask.shouldPush || ask.number != m_myRoomPanelAsk)
        return;
    // Cleared before either way out, since a flag left set would block the menu's room entry for
    // good.
    m_myRoomOpening = false;
    if (VLHTTPBaseModel::carriesServerStatus(error))
        return;
    VLAlertView::dismissWithAnimated(false);
    VLAlertView::showFetchError();
}

// Takes the user's room id from the reply and, when the ask came from a tap, opens the matching
// screen. Ids start at 1: a smaller one means no room, which forgets the old id and leads to the
// screen for users without a room, given their two levels.
void VLLiveIndexViewController::showMyRoom(const nlohmann::json& reply, bool shouldPush) {
    const nlohmann::json& user = ModelReader::dictionary(reply, "user");
    const int64_t rid = ModelReader::integer(user, "rid");
    if (rid < 1) {
        m_myRid.reset();
        // A background refresh only updates m_myRid and never moves the user to another screen.
        if (!shouldPush)
            return;
        auto levels = std::make_shared<VLNotRegisterRoomViewController>();
        levels->setRichLevel(ModelReader::integer(user, "richlevel"));
        levels->setHotLevel(ModelReader::integer(user, "hotlevel"));
        push(levels);
        return;
    }
    m_myRid = std::to_string(rid);
    if (shouldPush)
        push(VLLiveRoomViewController::initWithRid(*m_myRid));
}

// Search hand-off.

bool VLLiveIndexViewController::isSearching() const {
    // tableView() is not const, hence the cast; nothing is changed. As the scroll flag is the only
    // record of an open search, switching scrolling for another reason would also switch the
    // search state.
    auto* screen = const_cast<VLLiveIndexViewController*>(this);
    return !screen->tableView()->isScrollEnabled();
}

void VLLiveIndexViewController::searchBarTextDidBeginEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(true, true);
    // The search screen is made on the first search and kept for later ones; closing a search only
    // detaches it.
    if (!m_searchViewController) {
        m_searchViewController = std::make_shared<VLSearchRoomViewController>();
        const CGSize screen = screenSize();
        m_searchViewController->view()->setFrame(CGRectMake(0, 64, screen.width, screen.height - 64 - 44));
        m_searchViewController->view()->setAlpha(0);
        m_searchViewController->setDelegate(std::static_pointer_cast<VLSearchRoomDelegate>(self()));
        m_searchViewController->setSearchBar(m_searchBar);
    }
    // Editing can begin again while a search is still open, for instance after the keyboard was
    // put away, and the panel must not be added a second time.
    if (!m_searchViewController->parentViewController() && !m_searchViewController->view()->superview()) {
        addChildViewController(m_searchViewController);
        view()->addSubview(m_searchViewController->view());
        // The panel was added last and starts at 64, where the resting bar also lies, so without
        // this it would cover the bar until the bar has moved up.
        view()->bringSubviewToFront(m_searchBar.get());
    }
    animateSearchBar(true, kSearchAnimationSeconds);
    m_searchViewController->updateSearchTipBar(searchBar.text());
    // From here on isSearching() is true, which cancelSearchWithAnimation needs in order to do
    // anything.
    tableView()->setScrollEnabled(false);
    setCancelButtonTitle(searchBar, "取消");
    searchBar.setShowsCancelButton(true, false);
}

// Moves the bar between its two places and fades the search panel in or out with it. Searching,
// the bar spans 19 to 63 and so clears the panel at 64. The end of a closing animation detaches
// the panel, so that the next search attaches it afresh.
void VLLiveIndexViewController::animateSearchBar(bool searching, double duration) {
    auto bar = m_searchBar;
    auto panel = m_searchViewController ? m_searchViewController->view() : nullptr;
    const UIColor tint =
        searching ? VLColorConfig::colorWithSystemHotRed() : VLColorConfig::colorWithSearchBarTintColor();
    bar->layer()->setBorderColor(searching ? VLColorConfig::colorWithSystemHotRed() : UIColor::whiteColor());
    // Captured by value: the bar and the panel are shared pointers and stay alive until the
    // animation is done with them.
    auto animations = [=] {
        CGRect frame = bar->frame();
        frame.origin.y = searching ? kSearchingBarTop : kSearchBarTop;
        bar->setFrame(frame);
        bar->setBarTintColor(tint);
        if (panel)
            panel->setAlpha(searching ? 1 : 0);
    };
    if (searching) {
        UIView::animateWithDuration(duration, animations);
        return;
    }
    std::weak_ptr<VLSearchRoomViewController> search = m_searchViewController;
    UIView::animateWithDuration(duration, animations, [search](bool) {
        if (auto screen = search.lock()) {
            screen->view()->removeFromSuperview();
            screen->removeFromParentViewController();
        }
    });
}

void VLLiveIndexViewController::textDidChange(UISearchBar&, const std::string& searchText) {
    if (m_searchViewController)
        m_searchViewController->updateSearchTipBar(searchText);
}

// Deleting and the return key always pass; new text only below the limit.
bool VLLiveIndexViewController::shouldChangeTextInRange(UISearchBar& searchBar, NSRange,
                                                        const std::string& text) {
    if (text.empty() || text == "\n")
        return true;
    // What counts is the text already in the bar, in UTF-16 units, where many emoji take two: at
    // 49 units the next input passes, at 50 it is refused.
    return platform::Utf16::length(searchBar.text()) < kSearchTextLimit;
}

void VLLiveIndexViewController::searchBarSearchButtonClicked(UISearchBar& searchBar) {
    if (!searchBar.text().empty() && m_searchViewController)
        m_searchViewController->startSearch();
}

void VLLiveIndexViewController::searchBarCancelButtonClicked(UISearchBar&) {
    cancelSearchWithAnimation(true);
}

void VLLiveIndexViewController::searchBarTextDidEndEditing(UISearchBar& searchBar) {
    // Losing the focus hides the cancel button but does not end the search; the panel stays until
    // cancelSearchWithAnimation runs.
    searchBar.setShowsCancelButton(false, true);
}

void VLLiveIndexViewController::cancelSearchWithAnimation(bool animated) {
    // Makes a repeated or needless call harmless. Past this point the search screen exists,
    // because scrolling is switched off only after it was made.
    if (!isSearching())
        return;
    m_searchBar->setText("");
    m_searchBar->setShowsCancelButton(false, true);
    m_searchBar->resignFirstResponder();
    // A duration of 0 takes the same path, so the panel is detached in the completion block here
    // too.
    animateSearchBar(false, animated ? kSearchAnimationSeconds : 0);
    if (auto main = VLAppDelegate::mainViewController())
        main->showTabBarWithAnimation(false);
    // Ends the search for isSearching(), so it has to happen on every close.
    tableView()->setScrollEnabled(true);
}

void VLLiveIndexViewController::setScrollToTop(bool scrollToTop) {
    VLBaseTableViewController::setScrollToTop(scrollToTop);
}

// The table.

long VLLiveIndexViewController::numberOfRowsInSection(UITableView&, long section) {
    if (section == 0)
        return 1;
    // Rounds up to whole rows: 7 rooms give 9 / 3 = 3 rows, and an empty list gives none.
    return static_cast<long>((m_displayRoomList.size() + 2) / 3);
}

std::shared_ptr<UITableViewCell> VLLiveIndexViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                  NSIndexPath path) {
    if (path.section == 0)
        return table.dequeueReusableCellWithIdentifier(kMenuCellId);
    auto cell = std::static_pointer_cast<VLIndexRoomsTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kRoomsCellId));
    if (!cell)
        return cell;
    // Starts with three nulls and always passes three entries, so that a reused cell has each of
    // its tiles updated. With 7 rooms, row 2 covers indexes 6 to 8: the first tile gets a room,
    // the others null.
    std::vector<std::shared_ptr<VLRoomInfo>> rooms(3);
    for (size_t i = 0; i < 3; ++i) {
        const size_t index = static_cast<size_t>(path.row) * 3 + i;
        if (index < m_displayRoomList.size())
            rooms[i] = m_displayRoomList[index];
    }
    cell->updateCellWithData(rooms);
    return cell;
}

double VLLiveIndexViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    return path.section == 0 ? VLRoomTypeMenuTableViewCell::cellHeight()
                             : VLIndexRoomsTableViewCell::cellHeight();
}

double VLLiveIndexViewController::heightForHeaderInSection(UITableView&, long section) {
    // Only the grid has a header; the height of 0 goes with the null view that
    // viewForHeaderInSection returns for the menu.
    return section == 1 ? VLTableViewCellHeader::heightForHeaderWithStyle(kHeaderStyle) : 0;
}

std::shared_ptr<UIView> VLLiveIndexViewController::viewForHeaderInSection(UITableView& table, long section) {
    if (section != 1)
        return nullptr;
    auto header = std::static_pointer_cast<VLTableViewCellHeader>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderId));
    if (header)
        header->titleLabel()->setText("人气房间");
    return header;
}
