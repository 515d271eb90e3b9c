/*
 * Shows one list of songs whose kind, held in m_rtype, decides where its rows come from: a paged
 * request to the service, a ready-made array, or the local my-songs store. An entry operation sets
 * the kind and, for service lists, goes through loadFirstPage and fetchPage; pulling the footer
 * then appends later pages. The rows, page number and footer are shared by these paths, and
 * m_generation ties each reply to the list that asked for it. An error view over the table reports
 * empty and failed loads. Row taps and play buttons lead on to the song's info screen, the sing
 * screen or the live room.
 */
#include "ui/songs/VLMusicResultViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/model/MySongInfo.h"
#include "http/music/VLHTTPMusicModel.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLMusicTableViewCell.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kResultCellId = "CellIdentify";
constexpr unsigned kFooterTextColor = 0x666666;
constexpr double kNoMoreGap = 10;
constexpr double kNoMoreHeight = 50;

// The my-songs record of a rid, read anew at each use.
std::string notFoundFormat(const std::string& title) {
    // The title goes in between plain double quotes: for the title abc the text reads
    // 很抱歉，没有找到与"abc"相关的结果.
    return "很抱歉，没有找到与\"" + title + "\"相关的结果";
}

} // namespace

VLMusicResultViewController::VLMusicResultViewController() = default;

VLMusicResultViewController::~VLMusicResultViewController() = default;

std::shared_ptr<VLMusicResultViewController> VLMusicResultViewController::self() {
    // shared_from_this needs a shared_ptr that already owns the screen, so self() cannot be used
    // from the constructor.
    return std::static_pointer_cast<VLMusicResultViewController>(shared_from_this());
}

// The order matters: addFooterView does nothing without a table, and initTipView copies the
// table's frame and must be added after it to lie on top.
void VLMusicResultViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle(title());
    initTableView();
    addFooterView();
    initTipView();
}

void VLMusicResultViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight),
        UITableViewStyle::Grouped);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // A short or empty list can still be pulled up for its next page.
    m_tableView->setAlwaysBounceVertical(true);
    // The table is owned by this screen and keeps the factory, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<VLMusicResultViewController> weak = self();
    m_tableView->registerClass(kResultCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, identifier);
        if (auto screen = weak.lock()) {
            cell->setForLiveRoomMic(screen->isFromLiveRoomMic());
            cell->setDelegate(std::static_pointer_cast<VLMusicTableViewCellDelegate>(screen));
        }
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    view()->addSubview(m_tableView);
}

void VLMusicResultViewController::initTipView() {
    m_tipbackground = std::make_shared<VLErrorView>(m_tableView->frame());
    m_tipbackground->setHidden(true);
    std::weak_ptr<VLMusicResultViewController> weak = self();
    m_tipbackground->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
            // The flag is read at the time of the tap, so one recognizer serves both uses of the
            // view: retry after a failed load, and plain text for an empty list.
            auto screen = weak.lock();
            if (screen && screen->m_tipAnswersTap)
                screen->tapClick();
        }));
    view()->addSubview(m_tipbackground);
}

void VLMusicResultViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // My songs is read from the local store without showing a loading page, so leaving that list
    // has none of its own to dismiss.
    if (m_rtype != kMySong)
        VLAlertView::dismiss();
}

// Entry operations.

void VLMusicResultViewController::setTypeRankListWithId(int64_t boardId) {
    // m_rid holds a board, category, singer or match id depending on the kind. It is set before
    // loading because fetchPage sends it, and it stays for later pages and for a retry.
    m_rid = boardId;
    loadFirstPage(kRankList);
}

void VLMusicResultViewController::setTypeSearch(const std::string& text) {
    // The title doubles as the search text that fetchPage sends. It must be set first, also
    // because loading the view copies it into the navigation bar.
    setTitle(text);
    loadFirstPage(kSearch);
}

void VLMusicResultViewController::setTypeTypeListWithId(int64_t categoryId) {
    m_rid = categoryId;
    loadFirstPage(kTypeList);
}

void VLMusicResultViewController::setTypeLanguage() {
    // The language asked for is the screen's title, so the caller has to set the title before this
    // call.
    loadFirstPage(kLanguage);
}

void VLMusicResultViewController::setTypeArtistSongListWithID(int64_t singerId) {
    m_rid = singerId;
    loadFirstPage(kArtist);
}

void VLMusicResultViewController::setTypeGameListWithId(int64_t matchId) {
    m_rid = matchId;
    // Match lists are fetched like boards; this flag is what later makes
    // didSelectPlayButtonWithRid hand the match id to the sing screen.
    m_isGame = true;
    loadFirstPage(kGameList);
}

void VLMusicResultViewController::setRecommandData(const std::vector<std::shared_ptr<SongInfo>>& songs) {
    // Called for its effect: it loads the view if needed, so the table exists before it is used
    // below.
    view();
    m_rtype = kRecommand;
    m_currentpage = 0;
    // No request is made here, but the new number still makes replies for an earlier list stale,
    // so they cannot overwrite these songs.
    ++m_generation;
    removeFooterView();
    m_dataSouceArray = songs;
    m_tableView->reloadData();
}

// Starts a service list from page 0. The rows already shown stay until the reply arrives, and they
// remain if it fails.
void VLMusicResultViewController::loadFirstPage(int kind) {
    view();
    m_rtype = kind;
    m_currentpage = 0;
    // Each reply carries the number of its own request. If a list starts as 4 and another is
    // chosen before the answer, the number is 5 and the reply marked 4 is ignored.
    const uint64_t generation = ++m_generation;
    removeNoMoreView();
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    std::weak_ptr<VLMusicResultViewController> weak = self();
    fetchPage(
        0,
        [weak, generation](const std::vector<std::shared_ptr<SongInfo>>& songs) {
            auto screen = weak.lock();
            if (screen && screen->m_generation == generation)
                screen->didLoadFirstPage(songs);
        },
        [weak, generation] {
            auto screen = weak.lock();
            if (!screen || screen->m_generation != generation)
                return;
            // A pull begun under the previous number no longer ends itself, as its reply is
            // dropped. Without this call m_reloading would stay true after a failed first page and
            // block further pulls.
            screen->finishNextPage();
            screen->showTipBackgroundWithNoNetwork();
            VLAlertView::shareAlertView().hideLoadingPage();
        });
}

// Picks the request from m_rtype for first and later pages alike. My songs and recommended songs
// have no request, and neither callback would run for them, so callers must not come here with
// those kinds.
void VLMusicResultViewController::fetchPage(int64_t page, SongsSuccess success, Failure failure) {
    auto& model = VLHTTPMusicModel::defaultModel();
    // The error's details are dropped; callers only learn that the page failed.
    auto failed = [failure](const std::optional<NSError>&) { failure(); };
    switch (m_rtype) {
    case kRankList:
    case kGameList:
        return model.fetchRankListWithid(m_rid, page, success, failed);
    case kSearch:
        return model.fetchSearchSongList(title(), page, success, failed);
    case kTypeList:
        return model.fetchTypeListWithid(m_rid, page, success, failed);
    case kLanguage:
        return model.fetchLanguageWithTitle(title(), page, success, failed);
    case kArtist:
        return model.fetchArtistSongListWithID(m_rid, page, success, failed);
    default:
        return;
    }
}

void VLMusicResultViewController::didLoadFirstPage(const std::vector<std::shared_ptr<SongInfo>>& songs) {
    // A next page still in flight belongs to the list this page replaced: its
    // answer is dropped, so the pull it started ends here.
    finishNextPage();
    m_dataSouceArray = songs;
    reloadTableViewData();
    if (!songs.empty()) {
        m_tipbackground->setHidden(true);
    } else {
        showTipBackground();
        // This must follow showTipBackground, which writes the general empty text. Search and
        // singer lists then replace it with one that names the title.
        if (m_rtype == kSearch || m_rtype == kArtist)
            m_tipbackground->setTitle(notFoundFormat(title()));
    }
    VLAlertView::shareAlertView().hideLoadingPage();
}

// The empty view lets touches through, so the list under it can still be pulled for more.
void VLMusicResultViewController::showTipBackground() {
    m_tipAnswersTap = false;
    m_tipbackground->setUserInteractionEnabled(false);
    m_tipbackground->setTitle(kNoSongTitle);
    m_tipbackground->setHidden(false);
}

void VLMusicResultViewController::showTipBackgroundWithNoNetwork() {
    m_tipAnswersTap = true;
    m_tipbackground->setUserInteractionEnabled(true);
    m_tipbackground->setTitle(kNoNetworkTitle);
    m_tipbackground->setHidden(false);
}

// Repeats the failed load through the entry operation of the current kind, using the id or title
// kept from the first try. The flag is cleared first so that a second tap does not start another
// request.
void VLMusicResultViewController::tapClick() {
    m_tipbackground->setHidden(true);
    m_tipAnswersTap = false;
    switch (m_rtype) {
    case kRankList:
        return setTypeRankListWithId(m_rid);
    case kSearch:
        return setTypeSearch(title());
    case kTypeList:
        return setTypeTypeListWithId(m_rid);
    case kLanguage:
        return setTypeLanguage();
    case kArtist:
        return setTypeArtistSongListWithID(m_rid);
    case kGameList:
        return setTypeGameListWithId(m_rid);
    default:
        return;
    }
}

// Next pages.

void VLMusicResultViewController::pullRefreshViewDidTriggerRefresh(PullRefreshView&) {
    // One page is fetched at a time, since two pulls would both ask for m_currentpage + 1 and
    // append the same songs twice. The two local kinds have no further pages.
    if (m_reloading || m_rtype == kMySong || m_rtype == kRecommand)
        return;
    m_reloading = true;
    const uint64_t generation = m_generation;
    std::weak_ptr<VLMusicResultViewController> weak = self();
    fetchPage(
        m_currentpage + 1,
        [weak, generation](const std::vector<std::shared_ptr<SongInfo>>& songs) {
            auto screen = weak.lock();
            if (screen && screen->m_generation == generation)
                screen->didLoadNextPage(songs);
        },
        [weak, generation] {
            auto screen = weak.lock();
            if (screen && screen->m_generation == generation)
                screen->finishNextPage();
        });
}

// Only an empty page ends the list: a short page may still be followed by more.
void VLMusicResultViewController::didLoadNextPage(const std::vector<std::shared_ptr<SongInfo>>& songs) {
    if (songs.empty()) {
        // The pull is ended before addNoMoreView, which takes the footer away, so an ended list
        // offers nothing more to pull.
        finishNextPage();
        addNoMoreView();
        return;
    }
    m_dataSouceArray.insert(m_dataSouceArray.end(), songs.begin(), songs.end());
    finishNextPage();
    reloadTableViewData();
    // The page counts only once its songs are in the list. With page 0 shown a pull asks for page
    // 1; if that fails the number stays 0 and the next pull asks for page 1 again.
    ++m_currentpage;
}

void VLMusicResultViewController::finishNextPage() {
    // Cleared even when no footer exists, so the flag never depends on the view being there.
    m_reloading = false;
    if (m_refreshFooterView)
        m_refreshFooterView->dataSourceDidFinishLoading(*m_tableView);
}

std::optional<NSDate> VLMusicResultViewController::pullRefreshViewLastUpdated(PullRefreshView&) {
    return NSDate::date();
}

// New rows change the content height, so the footer is placed again after each reload. This also
// brings it back if an earlier list had ended and removed it.
void VLMusicResultViewController::reloadTableViewData() {
    m_tableView->reloadData();
    addFooterView();
}

void VLMusicResultViewController::addFooterView() {
    if (m_rtype == kRecommand || m_rtype == kMySong || !m_tableView)
        return;
    // Layout is forced first because contentSize may still describe the rows from before the
    // reload.
    m_tableView->layoutIfNeeded();
    // The footer starts below the last row, or below the visible area when the rows do not fill
    // it: 300 points of content in a 500 point table give 500, while 1200 points give 1200.
    const double y = std::max(m_tableView->contentSize().height, m_tableView->frame().size.height);
    // A footer already in this table is only moved, which keeps its state; otherwise a new one is
    // built and attached.
    if (m_refreshFooterView && m_refreshFooterView->superview().get() == m_tableView.get()) {
        m_refreshFooterView->setFrame(
            CGRectMake(0, y, m_tableView->frame().size.width, m_tableView->bounds().size.height));
    } else {
        m_refreshFooterView = std::make_shared<PullRefreshFooterView>(
            CGRectMake(0, y, m_tableView->frame().size.width, m_tableView->frame().size.height),
            UIImage::imageNamed("blackArrow.png"), HexColor(kFooterTextColor));
        m_refreshFooterView->setDelegate(std::static_pointer_cast<PullRefreshViewDelegate>(self()));
        m_tableView->addSubview(m_refreshFooterView);
    }
    m_refreshFooterView->refreshLastUpdatedDate();
}

void VLMusicResultViewController::removeFooterView() {
    if (!m_refreshFooterView)
        return;
    // Removing the footer also ends a load in progress, so a later list does not start with pulls
    // blocked.
    m_reloading = false;
    if (m_tableView)
        m_refreshFooterView->dataSourceDidFinishLoading(*m_tableView);
    m_refreshFooterView->removeFromSuperview();
    m_refreshFooterView.reset();
}

void VLMusicResultViewController::addNoMoreView() {
    removeFooterView();
    // Any earlier label goes first, so repeated calls leave a single one in the table.
    removeNoMoreView();
    const double y = std::max(m_tableView->contentSize().height, m_tableView->frame().size.height);
    m_noMoreLabel = std::make_shared<UILabel>(
        CGRectMake(0, y + kNoMoreGap, m_tableView->frame().size.width, kNoMoreHeight));
    m_noMoreLabel->setText(kNoMoreTitle);
    m_noMoreLabel->setFont(UIFont::systemFontOfSize(17));
    m_noMoreLabel->setTextColor(UIColor::grayColor());
    m_noMoreLabel->setTextAlignment(NSTextAlignment::Center);
    m_noMoreLabel->setBackgroundColor(UIColor::clearColor());
    m_tableView->addSubview(m_noMoreLabel);
}

void VLMusicResultViewController::removeNoMoreView() {
    if (m_noMoreLabel)
        m_noMoreLabel->removeFromSuperview();
    m_noMoreLabel.reset();
}

// My songs.

void VLMusicResultViewController::setTypeMysong() {
    view();
    m_rtype = kMySong;
    m_currentpage = 0;
    // Replies still due from a service list become stale here and cannot replace the local songs.
    ++m_generation;
    removeFooterView();
    // Outside the live room the bottom bar is removed and the table grows to the screen's lower
    // edge. The inset of the bar's height lets the last row still scroll clear of that strip. The
    // error view copied the old frame, so it is resized as well.
    if (!isFromLiveRoomMic()) {
        removeBottomView();
        CGSize screen = UIScreen::mainScreen().bounds().size;
        m_tableView->setFrame(CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight));
        m_tableView->setContentInset({0, 0, kBottomBarHeight, 0});
        m_tipbackground->setFrame(m_tableView->frame());
    }
    m_tipbackground->setTitle(kNoMySongTitle);
    reloadMySongTableData();
}

// Newest first: a song sung or downloaded last comes to the top.
void VLMusicResultViewController::reloadMySongTableData() {
    // Makes the call harmless while another kind is shown, whose rows must not be replaced by the
    // local songs.
    if (m_rtype != kMySong)
        return;
    std::vector<std::shared_ptr<MySongInfo>> songs;
    for (const auto& [rid, song] : MySongManager::defaultManager()->songDictionary())
        songs.push_back(song);
    // Songs without a date count as 0 and sink to the bottom. The stable sort keeps songs with
    // equal dates in the store's order, so they do not swap places between reloads.
    std::stable_sort(songs.begin(), songs.end(), [](const auto& a, const auto& b) {
        return a->createDate.value_or(0) > b->createDate.value_or(0);
    });
    m_dataSouceArray.assign(songs.begin(), songs.end());
    m_tipAnswersTap = false;
    m_tipbackground->setTitle(kNoMySongTitle);
    m_tipbackground->setHidden(!m_dataSouceArray.empty());
    m_tableView->reloadData();
}

// Removes the song's files, its record and its row, in that order. The index must be within the
// array; commitEditingStyle checks it.
void VLMusicResultViewController::deleteSongAt(size_t index) {
    auto song = std::dynamic_pointer_cast<MySongInfo>(m_dataSouceArray[index]);
    if (song) {
        // The error code overload keeps remove from throwing, so a file that is already gone does
        // not stop the record and the row from being deleted.
        std::error_code ignored;
        for (const auto& path : {song->acSongPath, song->orSongPath, song->aclyricPath})
            if (path && !path->empty())
                std::filesystem::remove(*path, ignored);
        MySongManager::defaultManager()->deleteMySong(song);
    }
    // The array shrinks before the table is told, because the table counts its rows again during
    // the deletion: removing one of three songs must leave numberOfRowsInSection answering 2.
    m_dataSouceArray.erase(m_dataSouceArray.begin() + static_cast<long>(index));
    m_tableView->deleteRowsAtIndexPaths({NSIndexPath{0, static_cast<long>(index)}},
                                        UITableViewRowAnimation::Fade);
    if (m_dataSouceArray.empty())
        m_tipbackground->setHidden(false);
    reloadMySongTableData();
}

void VLMusicResultViewController::setScrollToTop(bool scrollToTop) {
    if (m_tableView)
        m_tableView->setScrollsToTop(scrollToTop);
}

// Table.

long VLMusicResultViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataSouceArray.size());
}

std::shared_ptr<UITableViewCell> VLMusicResultViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                    NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLMusicTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kResultCellId));
    // A row outside the array gets its cell back unfilled instead of reading past the end.
    if (!cell || path.row < 0 || path.row >= static_cast<long>(m_dataSouceArray.size()))
        return cell;
    const auto& song = m_dataSouceArray[static_cast<size_t>(path.row)];
    cell->setSongInfo(song);
    // Lists from the service show local state too: when the store has a record for this rid, its
    // download progress and status go on the row.
    if (auto mine = MySongManager::defaultManager()->mySongWithRid(song->rid)) {
        cell->setFixProgress(mine->downProgress);
        cell->setMusicStatus(mine->status);
    }
    return cell;
}

bool VLMusicResultViewController::canEditRowAtIndexPath(UITableView&, NSIndexPath) {
    return m_rtype == kMySong;
}

void VLMusicResultViewController::commitEditingStyle(UITableView&, UITableViewCellEditingStyle style,
                                                     NSIndexPath path) {
    if (m_rtype != kMySong || style != UITableViewCellEditingStyle::Delete || path.row < 0 ||
        path.row >= static_cast<long>(m_dataSouceArray.size()))
        return;
    deleteSongAt(static_cast<size_t>(path.row));
}

double VLMusicResultViewController::heightForHeaderInSection(UITableView&, long) {
    // Grouped tables take a height of 0 as a request for the default header, so a tiny height is
    // used to hide it.
    return m_rtype == kGameList ? kGameHeaderHeight : 0.01;
}

std::shared_ptr<UIView> VLMusicResultViewController::viewForHeaderInSection(UITableView& table, long) {
    if (m_rtype != kGameList)
        return nullptr;
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, table.frame().size.width, kGameHeaderHeight));
    label->setText(kGameHeaderTitle);
    label->setBackgroundColor(VLColorConfig::colorWithSearchBarTintColor());
    return label;
}

void VLMusicResultViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // In live-room mode a row tap does nothing; a song is picked with its play button.
    if (isFromLiveRoomMic() || path.row < 0 || path.row >= static_cast<long>(m_dataSouceArray.size()))
        return;
    const auto& item = m_dataSouceArray[static_cast<size_t>(path.row)];
    // Rows of my songs already are MySongInfo objects and are passed on as they are. Other rows
    // hold plain SongInfo, from which a MySongInfo is made for the info screen.
    auto song = std::dynamic_pointer_cast<MySongInfo>(item);
    if (!song)
        song = MySongInfo::initWithSonginfo(*item);
    auto info = VLNeighbours::shared().makeMusicInfoViewController(song);
    if (auto navigation = navigationController(); navigation && info)
        navigation->pushViewController(info, true);
}

void VLMusicResultViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    // The footer does not watch the table itself; it learns of pulls only through the scroll
    // events forwarded here and at the end of a drag.
    if (m_refreshFooterView)
        m_refreshFooterView->scrollViewDidScroll(scrollView);
}

void VLMusicResultViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (auto main = VLAppDelegate::mainViewController())
        main->hideTabBarWithAnimation(true);
}

// The tab bar returns as soon as the finger lifts, even if the table is still slowing down.
void VLMusicResultViewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool) {
    if (m_refreshFooterView)
        m_refreshFooterView->scrollViewDidEndDragging(scrollView);
    if (auto main = VLAppDelegate::mainViewController())
        main->showTabBarWithAnimation(true);
}

void VLMusicResultViewController::didSelectPlayButtonWithRid(int64_t rid) {
    auto song = MySongManager::defaultManager()->mySongWithRid(rid);
    // Only songs with a record in the store can be played; for others the press is ignored.
    if (!song)
        return;
    // The new date moves the song to the top the next time my songs is sorted.
    song->createDate = NSDate::now();
    if (isFromLiveRoomMic()) {
        // The live room gets the song through this notification, and no sing screen is opened.
        NSNotificationCenter::defaultCenter().postNotificationName(kDownloadSuccessForLiveRoomMic, song);
        return;
    }
    // Songs from a match list carry the match id in m_rid; other lists pass 0, since their m_rid
    // means something else.
    auto sing = VLNeighbours::shared().makeSingViewController(song, m_isGame ? m_rid : 0);
    if (!sing)
        return;
    presentViewController(std::make_shared<UINavigationController>(sing), true);
}
