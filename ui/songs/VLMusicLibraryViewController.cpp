/*
 * Runs a table of banners, a type menu, hot songs and ranking boards, with a search bar whose
 * panel covers the table. viewDidLoad takes cached lists from the local database, then asks the
 * service for new ones; a reply with data replaces the array, reloads the table and updates the
 * cache. Taps come back through delegate methods, and most end in pushScreen or presentSing.
 * Search mode has no flag of its own: it is on while the table's scrolling is off. Opened for a
 * live room's mic, the screen drops the banners and passes that setting on.
 */
#include "ui/songs/VLMusicLibraryViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/Web/VLBannerLink.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/db/VLSongInfoDBManager.h"
#include "base/model/MySongInfo.h"
#include "http/music/VLHTTPMusicModel.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Category/UISearchBar+Extended.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySearchListManager.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLLanguagesViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLMusicTableViewCell.h"
#include "ui/songs/VLSingerViewController.h"
#include "ui/songs/VLTypeViewController.h"

namespace {

constexpr const char* kCycleCellId = "cycleImageCellIdentify";
constexpr const char* kTypeMenuCellId = "typeMenuCellIdentify";
constexpr const char* kMusicCellId = "musicCellIdentify";
constexpr const char* kWListCellId = "wlistCellIdentify";
constexpr const char* kLibraryHeaderId = "VLTableViewCellHeaderIdentify";
constexpr uint64_t kRankListAsked = 1007;
constexpr uint64_t kRankListAnswered = 1013;
constexpr uint64_t kRankListCost = 3003;
constexpr double kHeaderHeight = 30;
constexpr int kPlaySourceBanner = 0;

} // namespace

// The table exists from construction, so reloadTableView and setScrollToTop have an object to work
// on before the view loads. Its setup waits for viewDidLoad, because the delegates need self(),
// which works only once a shared_ptr owns the screen.
VLMusicLibraryViewController::VLMusicLibraryViewController() : m_tableView(std::make_shared<UITableView>()) {}

VLMusicLibraryViewController::~VLMusicLibraryViewController() {
    // The observers registered in viewDidLoad capture a plain this, so they must be gone before
    // the object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// shared_from_this yields a base class pointer; this restores the full type, from which the
// delegate interfaces can be reached.
std::shared_ptr<VLMusicLibraryViewController> VLMusicLibraryViewController::self() {
    return std::static_pointer_cast<VLMusicLibraryViewController>(shared_from_this());
}

void VLMusicLibraryViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initTableView();
    initSearchBar();
    m_rankListArray = DBManagerFactory::getMyListDBManager()->getRankList();
    // The boards are asked for once in either case: here when the cache had some, and in
    // checkDataArray when it had none.
    if (!m_rankListArray.empty())
        fetchRankList();
    if (isFromLiveRoomMic())
        addBackBottomBtn();
    // Must be filled before checkDataArray, which shows the loading sign only when there are no
    // cached songs.
    m_hotSongArray = DBManagerFactory::getSongInfoDBManager()->getSongInfoList();
    checkDataArray();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, DownloadRequestManager::kClearSingClick,
                       [this](const NSNotification&) { clearSingButtonClick(); });
    // A change of tab leaves search mode; outside search mode the call does nothing.
    center.addObserver(this, VLShellNotifications::kTabbarSelectedChanged,
                       [this](const NSNotification&) { cancelSearchButtonClick(); });
}

void VLMusicLibraryViewController::initTableView() {
    m_tableView->setFrame(CGRectMake(0, kTableTop, screenWidth(), view()->frame().size.height - 64 - 44));
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // The bottom inset lets the last row scroll clear of the bottom bar.
    m_tableView->setContentInset({0, 0, kBottomBarHeight, 0});
    // The table stores the cell factories and the screen owns the table, so a strong pointer in
    // them would be a cycle and the screen would never be freed.
    std::weak_ptr<VLMusicLibraryViewController> weak = self();
    m_tableView->registerClass(kCycleCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLCycleImageTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto screen = weak.lock())
            cell->setCycleImageTableViewCellDelegate(
                std::static_pointer_cast<VLCycleImageTableViewCellDelegate>(screen));
        cell->loadMusicImageData();
        return cell;
    });
    m_tableView->registerClass(kTypeMenuCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLTypeMenuTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto screen = weak.lock()) {
            cell->setDelegate(std::static_pointer_cast<TypeMenuDelegate>(screen));
            if (screen->isFromLiveRoomMic())
                cell->disableLastItem();
        }
        return cell;
    });
    m_tableView->registerClass(kMusicCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->setBackgroundColor(UIColor::clearColor());
        if (auto screen = weak.lock()) {
            // The setting is read when a cell is made, not when it is filled, so it must be in
            // place before the table first loads; a cell made earlier keeps the old value.
            cell->setForLiveRoomMic(screen->isFromLiveRoomMic());
            cell->setDelegate(std::static_pointer_cast<VLMusicTableViewCellDelegate>(screen));
        }
        return cell;
    });
    m_tableView->registerClass(kWListCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLWListTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto screen = weak.lock())
            cell->setDelegate(std::static_pointer_cast<WListDelegate>(screen));
        return cell;
    });
    m_tableView->registerHeaderFooterClass(kLibraryHeaderId, [](const std::string&) {
        return std::make_shared<VLTableViewCellHeader>(CGRectMake(0, 0, screenWidth(), kHeaderHeight), 0, 3);
    });
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    view()->addSubview(m_tableView);
}

void VLMusicLibraryViewController::initSearchBar() {
    m_searchBar =
        std::make_shared<UISearchBar>(CGRectMake(0, kSearchBarTop, screenWidth(), kSearchBarHeight));
    m_searchBar->setBarTintColor(VLColorConfig::colorWithSearchBarTintColor());
    m_searchBar->setPlaceholder(kSearchPlaceholder);
    m_searchBar->layer()->setBorderWidth(1);
    m_searchBar->layer()->setBorderColor(UIColor::whiteColor());
    m_searchBar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self()));
    view()->addSubview(m_searchBar);
}

// Loading.

void VLMusicLibraryViewController::checkDataArray() {
    // Hot songs are fetched on every call, even with a cached list on screen; the boards only when
    // there are none.
    fetchHotSongWithLoading(m_hotSongArray.empty());
    if (m_rankListArray.empty())
        fetchRankList();
}

void VLMusicLibraryViewController::fetchRankList() {
    BeltoLog::sendCNTLog(kRankListAsked, 1);
    m_startLoadTime = NSDate::now();
    std::weak_ptr<VLMusicLibraryViewController> weak = self();
    VLHTTPMusicModel::defaultModel().fetchRankList(
        [weak](const std::vector<std::shared_ptr<ListInfo>>& list) {
            auto screen = weak.lock();
            if (!screen)
                return;
            BeltoLog::sendCNTLog(kRankListAnswered, 1);
            BeltoLog::sendCOSTLog(kRankListCost, NSDate::now() - screen->m_startLoadTime);
            // An empty answer is logged but changes nothing: the boards on screen and in the cache
            // stay.
            if (list.empty())
                return;
            screen->m_rankListArray = list;
            screen->m_tableView->reloadData();
            DBManagerFactory::getMyListDBManager()->setRankList(list);
        },
        nullptr);
}

void VLMusicLibraryViewController::fetchHotSongWithLoading(bool loading) {
    if (loading)
        VLAlertView::showLoadingHUD(std::string(kHotSongLoading));
    std::weak_ptr<VLMusicLibraryViewController> weak = self();
    VLHTTPMusicModel::defaultModel().fetchHotSongList(
        [weak, loading](const std::vector<std::shared_ptr<SongInfo>>& songs) {
            auto screen = weak.lock();
            // The loading sign is not tied to this screen, so it is taken down before the check
            // whether the screen still exists; otherwise it would stay up after the screen was
            // gone.
            if (loading)
                VLAlertView::dismiss();
            if (!screen)
                return;
            screen->m_hotSongArray = songs;
            auto cache = DBManagerFactory::getSongInfoDBManager();
            // The reply replaces the cached list as a whole, so songs that the service no longer
            // sends do not linger. Unlike with the boards, an empty reply empties the list too.
            cache->clearSongInfoList();
            cache->setSongInfoList(songs);
            screen->m_tableView->reloadData();
        },
        [loading](const std::optional<NSError>&) {
            if (loading)
                VLAlertView::dismiss();
        });
}

void VLMusicLibraryViewController::reloadTableView() {
    m_tableView->reloadData();
}

void VLMusicLibraryViewController::setScrollToTop(bool scrollToTop) {
    m_tableView->setScrollsToTop(scrollToTop);
}

// Table.

long VLMusicLibraryViewController::numberOfRowsInSection(UITableView&, long section) {
    switch (section) {
    case kBannerSection:
        return isFromLiveRoomMic() ? 0 : 1;
    case kTypeMenuSection:
        return 1;
    case kHotSongSection:
        // At most kShownHotSongs rows are shown, while m_hotSongArray keeps all the songs for the
        // list that moreBtnClicked opens.
        return std::min<long>(kShownHotSongs, static_cast<long>(m_hotSongArray.size()));
    case kRankSection:
        // Two boards share a row, rounded up: five boards give (5 + 1) / 2 = 3 rows, the last one
        // half filled.
        return (static_cast<long>(m_rankListArray.size()) + 1) / 2;
    default:
        return 0;
    }
}

std::shared_ptr<UITableViewCell> VLMusicLibraryViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                     NSIndexPath path) {
    switch (path.section) {
    case kBannerSection:
        return table.dequeueReusableCellWithIdentifier(kCycleCellId);
    case kTypeMenuSection:
        return table.dequeueReusableCellWithIdentifier(kTypeMenuCellId);
    case kHotSongSection: {
        auto cell = std::static_pointer_cast<VLMusicTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kMusicCellId));
        if (!cell || path.row >= static_cast<long>(m_hotSongArray.size()))
            return cell;
        const auto& song = m_hotSongArray[static_cast<size_t>(path.row)];
        cell->setSongInfo(song);
        // A song that the user already has shows its own download progress and status, applied
        // after setSongInfo has put in the catalogue data.
        if (auto mine = MySongManager::defaultManager()->mySongWithRid(song->rid)) {
            cell->setFixProgress(mine->downProgress);
            cell->setMusicStatus(mine->status);
        }
        return cell;
    }
    default: {
        auto cell = std::static_pointer_cast<VLWListTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kWListCellId));
        // Row r holds boards 2r and 2r + 1. With five boards, row 2 has index 4 on the left and no
        // index 5, so its right side gets nullptr. didSelectLeftInfo uses the same mapping to find
        // the tapped board.
        const size_t left = static_cast<size_t>(path.row) * 2;
        if (!cell || left >= m_rankListArray.size())
            return cell;
        cell->setLeftListInfo(m_rankListArray[left],
                              left + 1 < m_rankListArray.size() ? m_rankListArray[left + 1] : nullptr);
        return cell;
    }
    }
}

double VLMusicLibraryViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    switch (path.section) {
    case kBannerSection:
        return isFromLiveRoomMic() ? 0 : screenWidth() * VLCycleImageTableViewCell::kMusicHeightRatio;
    case kTypeMenuSection:
        return VLTypeMenuTableViewCell::kHeight;
    case kHotSongSection:
        return VLMusicResultViewController::kRowHeight;
    default:
        return VLWListTableViewCell::heightForWidth(screenWidth());
    }
}

// Board rows show no line under them: it would run between two pictures.
void VLMusicLibraryViewController::willDisplayCell(UITableView& table, UITableViewCell& cell,
                                                   NSIndexPath path) {
    if (path.section == kRankSection)
        cell.setSeparator(table.separatorColor(), screenWidth(), false);
}

double VLMusicLibraryViewController::heightForHeaderInSection(UITableView&, long section) {
    return section == kHotSongSection || section == kRankSection ? kHeaderHeight : 0.01;
}

std::shared_ptr<UIView> VLMusicLibraryViewController::viewForHeaderInSection(UITableView& table,
                                                                             long section) {
    if (section != kHotSongSection && section != kRankSection)
        return nullptr;
    auto header = std::static_pointer_cast<VLTableViewCellHeader>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kLibraryHeaderId));
    if (!header)
        return nullptr;
    const bool more = section == kHotSongSection;
    header->setFrame(CGRectMake(0, 0, screenWidth(), kHeaderHeight), section, more ? 2 : 3);
    // moreBtnClicked opens the hot songs whatever header calls it, so only that section's header
    // is given the delegate.
    if (more)
        header->setDelegate(std::static_pointer_cast<VLTableViewCellHeaderDelegate>(self()));
    header->setSection(section);
    header->titleLabel()->setText(more ? "推荐" : "热门榜单");
    return header;
}

void VLMusicLibraryViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // Only hot songs open from a row tap; boards report theirs through didSelectLeftInfo, since
    // one row holds two of them. In a live room a row tap does nothing.
    if (isFromLiveRoomMic() || path.section != kHotSongSection || path.row < 0 ||
        path.row >= static_cast<long>(m_hotSongArray.size()))
        return;
    auto song = MySongInfo::initWithSonginfo(*m_hotSongArray[static_cast<size_t>(path.row)]);
    pushScreen(VLNeighbours::shared().makeMusicInfoViewController(song));
}

void VLMusicLibraryViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (auto main = VLAppDelegate::mainViewController())
        main->hideTabBarWithAnimation(true);
}

void VLMusicLibraryViewController::scrollViewDidEndDragging(UIScrollView&, bool) {
    if (auto main = VLAppDelegate::mainViewController())
        main->showTabBarWithAnimation(true);
}

// What the rows open.

void VLMusicLibraryViewController::pushScreen(const std::shared_ptr<UIViewController>& screen) {
    if (!screen)
        return;
    // Set before the push, because a screen may read the setting while its view loads, as this one
    // does for its back button. A controller that is not a BaseViewController is pushed without
    // it.
    if (auto base = std::dynamic_pointer_cast<BaseViewController>(screen))
        base->setFromLiveRoomMic(isFromLiveRoomMic());
    // Embedded in the music tab, the tab's navigation controller holds the library.
    UINavigationController* navigation = navigationController();
    if (!navigation && parentViewController())
        navigation = parentViewController()->navigationController();
    if (navigation)
        navigation->pushViewController(screen, true);
}

void VLMusicLibraryViewController::presentSing(const std::shared_ptr<MySongInfo>& song) {
    auto sing = VLNeighbours::shared().makeSingViewController(song);
    if (sing)
        presentViewController(std::make_shared<UINavigationController>(sing), true);
}

void VLMusicLibraryViewController::didSelectTypeButtonIndex(long index) {
    switch (index) {
    case 0:
        return pushScreen(std::make_shared<VLTypeViewController>());
    case 1:
        return pushScreen(std::make_shared<VLLanguagesViewController>());
    case 2:
        return pushScreen(std::make_shared<VLSingerViewController>());
    case 3:
        return clearSingButtonClick();
    default:
        return;
    }
}

void VLMusicLibraryViewController::clearSingButtonClick() {
    presentSing(nullptr);
}

void VLMusicLibraryViewController::didSelectLeftInfo(VLWListTableViewCell& cell, bool isLeftItem) {
    // The cell passes only itself and the side, so the table supplies the row; a cell for which it
    // has no path is ignored.
    auto path = m_tableView->indexPathForCell(&cell);
    if (!path)
        return;
    // The right side of row 1 is board 1 * 2 + 1 = 3. The empty half of an odd last row gives an
    // index equal to the size and is stopped by the check below.
    const size_t index = static_cast<size_t>(path->row) * 2 + (isLeftItem ? 0 : 1);
    if (index >= m_rankListArray.size())
        return;
    const auto& board = m_rankListArray[index];
    auto list = std::make_shared<VLMusicResultViewController>();
    list->setTitle(board->name.value_or(""));
    list->setFromLiveRoomMic(isFromLiveRoomMic());
    list->setTypeRankListWithId(board->rid);
    pushScreen(list);
}

void VLMusicLibraryViewController::moreBtnClicked(VLTableViewCellHeader&) {
    auto list = std::make_shared<VLMusicResultViewController>();
    list->setTitle("推荐");
    list->setFromLiveRoomMic(isFromLiveRoomMic());
    list->setRecommandData(m_hotSongArray);
    pushScreen(list);
}

void VLMusicLibraryViewController::didSelectPlayButtonWithRid(int64_t rid) {
    // Only a song in the user's own list can be sung; a rid not found there is ignored.
    auto song = MySongManager::defaultManager()->mySongWithRid(rid);
    if (!song)
        return;
    song->createDate = NSDate::now();
    // For a live room the song is sent out as a notification, under the name that the result
    // screen defines, and no sing screen is presented.
    if (isFromLiveRoomMic()) {
        NSNotificationCenter::defaultCenter().postNotificationName(
            VLMusicResultViewController::kDownloadSuccessForLiveRoomMic, song);
        return;
    }
    presentSing(song);
}

// Banners.

std::map<std::string, std::string>
VLMusicLibraryViewController::parseUrlToDictionary(const std::string& text) {
    return VLBannerLink::parseUrlToDictionary(text);
}

void VLMusicLibraryViewController::cycleImageTableViewCellDelegate(VLCycleImageTableViewCell&,
                                                                   const std::shared_ptr<ListInfo>& info) {
    VLBannerLink::openListInfo(
        info, [] { return std::make_shared<VLMusicResultViewController>(); },
        [] { VLUmengManager::setPlayUmengType(kPlaySourceBanner); });
}

// Search mode: the bar slides into the title bar's place and the panel covers the table.

void VLMusicLibraryViewController::searchBarTextDidBeginEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(true, true);
    // The library is raised above its sibling views for the time of the search;
    // cancelSearchButtonClick sends it to the back again.
    if (auto parent = view()->superview())
        parent->bringSubviewToFront(view().get());
    // The panel is made on first use and kept, so later searches reuse it. It starts transparent
    // for animateSearchMode to fade it in.
    if (!m_searchViewController) {
        m_searchViewController = std::make_shared<VLSearchViewController>();
        CGSize screen = UIScreen::mainScreen().bounds().size;
        m_searchViewController->view()->setFrame(CGRectMake(0, 64, screen.width, screen.height - 64));
        m_searchViewController->view()->setAlpha(0);
        m_searchViewController->setDelegate(std::static_pointer_cast<VLSearchMusicDelegate>(self()));
        m_searchViewController->setSearchBar(m_searchBar);
        addChildViewController(m_searchViewController);
        view()->addSubview(m_searchViewController->view());
        // The panel was just added on top, so the bar is raised again to stay above it.
        view()->bringSubviewToFront(m_searchBar.get());
    }
    animateSearchMode(true);
    m_searchViewController->updateSearchTipBar(searchBar.text());
    // Besides holding the table still, this marks search mode: cancelSearchButtonClick acts only
    // while scrolling is off.
    m_tableView->setScrollEnabled(false);
    setCancelButtonTitle(searchBar, "取消");
}

void VLMusicLibraryViewController::animateSearchMode(bool searching) {
    const double viewHeight = view()->frame().size.height;
    const double tableTop = searching ? 64 : kTableTop;
    // Local copies keep the views alive for the block and spare it from reading this object's
    // fields. The panel is null if search was never opened.
    auto bar = m_searchBar;
    auto table = m_tableView;
    auto panel = m_searchViewController ? m_searchViewController->view() : nullptr;
    const UIColor tint =
        searching ? VLColorConfig::colorWithSystemHotRed() : VLColorConfig::colorWithSearchBarTintColor();
    bar->layer()->setBorderColor(searching ? VLColorConfig::colorWithSystemHotRed() : UIColor::whiteColor());
    UIView::animateWithDuration(kSearchAnimationSeconds, [=] {
        CGRect frame = bar->frame();
        frame.origin.y = searching ? kSearchingBarTop : kSearchBarTop;
        bar->setFrame(frame);
        // The height makes up for the moved top, so the table's lower edge stays on the view's: in
        // a view 568 high, a top of 64 gives a height of 504.
        table->setFrame(CGRectMake(0, tableTop, screenWidth(), viewHeight - tableTop));
        bar->setBarTintColor(tint);
        if (panel)
            panel->setAlpha(searching ? 1 : 0);
    });
}

void VLMusicLibraryViewController::textDidChange(UISearchBar&, const std::string& searchText) {
    if (m_searchViewController)
        m_searchViewController->updateSearchTipBar(searchText);
}

// Deleting and the return key always pass; new text only below the limit.
bool VLMusicLibraryViewController::shouldChangeTextInRange(UISearchBar& searchBar, NSRange,
                                                           const std::string& text) {
    if (text.empty() || text == "\n")
        return true;
    // Counts the text already in the bar, before the edit, in UTF-16 units, so a character outside
    // the basic plane takes two.
    return platform::Utf16::length(searchBar.text()) < static_cast<unsigned long>(kSearchTextLimit);
}

// Shared by the search key and by a text picked in the panel. The text is recorded with
// MySearchListManager before the results open.
void VLMusicLibraryViewController::searchText(const std::string& text) {
    MySearchListManager::defaultManager()->addSearchText(text);
    auto list = std::make_shared<VLMusicResultViewController>();
    list->setFromLiveRoomMic(isFromLiveRoomMic());
    list->setTypeSearch(text);
    pushScreen(list);
}

void VLMusicLibraryViewController::searchBarSearchButtonClicked(UISearchBar& searchBar) {
    // A copy, because cancelSearchButtonClick empties the bar. An empty text starts no search but
    // still leaves search mode.
    const std::string text = searchBar.text();
    if (!text.empty())
        searchText(text);
    cancelSearchButtonClick();
    searchBar.resignFirstResponder();
}

void VLMusicLibraryViewController::didSelectSearchText(const std::string& text) {
    searchText(text);
    cancelSearchButtonClick();
    m_searchBar->resignFirstResponder();
}

void VLMusicLibraryViewController::searchBarCancelButtonClicked(UISearchBar&) {
    cancelSearchButtonClick();
}

// The end of editing alone only takes the cancel button away; search mode stays on until
// cancelSearchButtonClick runs.
void VLMusicLibraryViewController::searchBarTextDidEndEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(false, true);
}

void VLMusicLibraryViewController::cancelSearchButtonClick() {
    // Scrolling still on means that search mode was not entered or has already ended, so repeated
    // calls, such as one from a tab change, do nothing.
    if (!m_tableView || m_tableView->isScrollEnabled())
        return;
    m_searchBar->setText("");
    m_searchBar->setShowsCancelButton(false, true);
    m_searchBar->resignFirstResponder();
    if (auto parent = view()->superview())
        parent->sendSubviewToBack(view().get());
    animateSearchMode(false);
    // Turning scrolling back on is what ends search mode and makes the next cancel return early.
    m_tableView->setScrollEnabled(true);
}
