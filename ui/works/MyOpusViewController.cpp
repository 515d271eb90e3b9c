/*
 * Reads the saved takes from MyOpusManager, shows them in a table, plays the chosen one under its
 * row and leads each row's button to upload or sharing. m_selectIndex ties the parts together: row
 * heights, the player's place and the delete rule read it, so it is set before the table reloads.
 * A tap goes through selectRow and initMediaReplay, and stopMedia undoes both. Sharing keeps the
 * take in m_shareOpus, waits for the sheet's choice and ends in shareEnded. Notifications and
 * engine messages pause or stop the player and keep its button in step.
 */
#include "ui/works/MyOpusViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLUploadNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLFileManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/urlutil/VLOtherUrlUtil.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "media/Core/other/MessageManager/EMessageType.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusTableViewCell.h"
#include "ui/works/VLInlinePlayControlView.h"
#include "ui/works/VLInlineWorkPlayer.h"

#include <algorithm>

namespace {

constexpr const char* kCallStatusChanged = "vlNotificationCallStatusChanged";
// The saved-works folder.
constexpr long kMyOpusDirectory = 10;
// The share page's platform numbers.
constexpr int64_t kPlatformWeChatFriend = 0;
constexpr int64_t kPlatformWeChatTimeline = 1;
constexpr int64_t kPlatformWeibo = 2;
constexpr int64_t kPlatformQzone = 3;
constexpr int64_t kPlatformQQFriend = 4;
// WeChat's media kinds run opposite to the flag shareUseTencent passes, where 1 means video and 0
// audio.
constexpr int kWeChatVideo = 0;
constexpr int kWeChatAudio = 1;
// Shortest takes that may be uploaded, in seconds.
constexpr float kShortestSongTake = 50;
// Applies when rid is 0, a take sung without a song.
constexpr float kShortestFreeTake = 10;

std::shared_ptr<INowPlayingSongViewController> playCenter() {
    return std::dynamic_pointer_cast<INowPlayingSongViewController>(
        VLNeighbours::shared().defaultPlayCenterViewCtrl());
}

} // namespace

MyOpusViewController::MyOpusViewController() : m_inlinePlayer(std::make_unique<VLInlineWorkPlayer>(false)) {}

// The notification handlers capture a bare this, so they must be gone before the object is. The
// audio observer is detached under the same type and observer pair it was attached with.
MyOpusViewController::~MyOpusViewController() {
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                 this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The controller must already be owned by a shared_ptr, since both initTableView and the
// AttachMessage call use shared_from_this. initTableView has to run before m_errorView is touched
// because it creates that view.
void MyOpusViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    m_opusArray = MyOpusManager::defaultManager()->getUserOpusArray();
    initTableView();
    m_errorView->setHidden(!m_opusArray.empty());
    CMessageManager::GetInstance().AttachMessage(
        kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
        std::dynamic_pointer_cast<IMessageTarget>(shared_from_this()));
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, VLShellNotifications::kLoginStateChanged,
                       [this](const NSNotification&) { reloadMySongTableData(); });
    center.addObserver(this, kCallStatusChanged, [this](const NSNotification&) { appCallInNotification(); });
    center.addObserver(this, VLShellNotifications::kPlayStateChanged,
                       [this](const NSNotification& note) { nowplayStateDidChanged(note.object); });
}

// The tab bar of the music tab lies over the list's last 48 points.
void MyOpusViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    CGRect frame = CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight);
    m_tableView = std::make_shared<UITableView>(frame, UITableViewStyle::Grouped);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_tableView->setContentInset({0, 0, kBottomBarHeight, 0});
    auto self = std::static_pointer_cast<MyOpusViewController>(shared_from_this());
    // The table keeps this factory and the controller keeps the table, so a strong pointer here
    // would hold both alive for good.
    std::weak_ptr<MyOpusViewController> weakSelf = self;
    m_tableView->registerClass(
        MyOpusTableViewCell::kReuseIdentifier, [weakSelf](const std::string& identifier) {
            auto cell = std::make_shared<MyOpusTableViewCell>(UITableViewCellStyle::Default, identifier);
            // Added once, when the cell is made. Adding it in cellForRowAtIndexPath could pile up
            // a target at each reuse, and one tap would then fire several times.
            cell->doneButton()->addTarget(
                cell.get(),
                [weakSelf](UIControl& button, UIEvent*) {
                    if (auto screen = weakSelf.lock())
                        screen->doneButtonClick(static_cast<UIButton&>(button));
                },
                UIControlEventTouchUpInside);
            return cell;
        });
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_inlinePlayer->hideViews();
    m_errorView = std::make_shared<VLErrorView>(frame, kEmptyTitle);
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
}

// Rereads the takes and sorts them by date, latest first. A take without a date counts as 0 and
// sinks to the end, and the stable sort leaves equal dates in the manager's order: 300, none, 500
// becomes 500, 300, none.
void MyOpusViewController::reloadMySongTableData() {
    m_opusArray = MyOpusManager::defaultManager()->getUserOpusArray();
    std::stable_sort(m_opusArray.begin(), m_opusArray.end(), [](const auto& a, const auto& b) {
        return a->recordDate.value_or(0) > b->recordDate.value_or(0);
    });
    // Before viewDidLoad there is neither a table nor an error view to update.
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    m_errorView->setHidden(!m_opusArray.empty());
}

void MyOpusViewController::setScrollToTop(bool scrollToTop) {
    if (m_tableView)
        m_tableView->setScrollsToTop(scrollToTop);
}

// The value for no selection, -1, is not a row, so callers can pass m_selectIndex without testing
// it first.
bool MyOpusViewController::isRow(long row) const {
    return row >= 0 && static_cast<size_t>(row) < m_opusArray.size();
}

long MyOpusViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_opusArray.size());
}

std::shared_ptr<UITableViewCell> MyOpusViewController::cellForRowAtIndexPath(UITableView& table,
                                                                             NSIndexPath path) {
    auto cell = std::dynamic_pointer_cast<MyOpusTableViewCell>(
        table.dequeueReusableCellWithIdentifier(MyOpusTableViewCell::kReuseIdentifier));
    if (cell && isRow(path.row)) {
        cell->setOpusInfo(m_opusArray[static_cast<size_t>(path.row)]);
        // The tag holds the row only as of now; doneButtonClick asks the table for the current one
        // instead.
        cell->doneButton()->setTag(path.row);
    }
    return cell;
}

// The open row is taller to make room for the player, by an amount that depends on video or audio;
// the others keep the cell's 60 points. The table asks again on a reload, so selectRow and
// stopMedia reload after changing m_selectIndex.
double MyOpusViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.row == m_selectIndex && isRow(path.row))
        return VLInlineWorkPlayer::selectedRowHeight(m_opusArray[static_cast<size_t>(path.row)]->is_video);
    return MyOpusTableViewCell::kHeight;
}

void MyOpusViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row == m_selectIndex) {
        stopMedia();
        return;
    }
    if (isRow(path.row))
        selectRow(path.row);
}

// Opens the row and starts its take. The index is set first because initMediaReplay and the
// reloaded heights read it; scrolling comes last so that it works with the new heights.
void MyOpusViewController::selectRow(long row) {
    m_selectIndex = row;
    const auto& opus = m_opusArray[static_cast<size_t>(row)];
    m_inlinePlayer->placeUnderRow(*m_tableView, row, opus->is_video);
    m_inlinePlayer->playControlView()->setTotalTime(static_cast<int>(opus->uiDuration));
    initMediaReplay();
    m_tableView->reloadData();
    m_tableView->scrollToRowAtIndexPath({0, row}, true);
}

std::optional<std::string> MyOpusViewController::findSongPath(MyOpusInfo& opus) {
    const std::string stored = opus.strLocalPath.value_or("");
    if (!stored.empty() && VLFileManager::fileIsExit(stored))
        return stored;
    // Only the file name is kept from a path that no longer works: for a stored /old/a.mp3 that is
    // gone, a.mp3 is looked for in the saved-works folder.
    const std::string name = VLFileManager::getFileName(stored);
    if (name.empty())
        return std::nullopt;
    const std::string moved =
        platform::FormatString("%@/%@", VLFileManager::getPathWithType(kMyOpusDirectory), name);
    if (!VLFileManager::fileIsExit(moved))
        return std::nullopt;
    // The application's folder moved since the take was saved; the take follows it.
    opus.strLocalPath = moved;
    return moved;
}

// Replaces what plays with the selected take. The old playback stops before the file is looked
// for, so a missing file leaves silence and an error message.
void MyOpusViewController::initMediaReplay() {
    if (!isRow(m_selectIndex))
        return;
    m_inlinePlayer->stop();
    const auto& opus = m_opusArray[static_cast<size_t>(m_selectIndex)];
    auto path = findSongPath(*opus);
    if (!path) {
        VLAlertView::showErrorHUD(kMissingFile);
        return;
    }
    // The record task is prepared before the player starts: with both song paths when the take has
    // a song, absent ones as empty text, otherwise through Init with null.
    if (opus->rid > 0)
        CRecordTask::GetInstance().SetSongPaths(opus->acSongPath.value_or(""), opus->orSongPath.value_or(""));
    else
        CRecordTask::GetInstance().Init(nullptr);
    m_inlinePlayer->start(*path, opus->is_video);
}

// Clears the index before the reload so that the open row shrinks back to 60 points.
// doneButtonClick calls this whether or not a row is open.
void MyOpusViewController::stopMedia() {
    m_selectIndex = -1;
    m_inlinePlayer->hideViews();
    if (m_tableView)
        m_tableView->reloadData();
    m_inlinePlayer->stop();
}

// The open row cannot be swiped away, so the take being played keeps its file.
bool MyOpusViewController::canEditRowAtIndexPath(UITableView&, NSIndexPath path) {
    return isRow(path.row) && path.row != m_selectIndex;
}

// Removes the file, the record and the list entry, then the table row. The entry must leave
// m_opusArray before deleteRowsAtIndexPaths, since the table checks the row count again and
// expects one fewer.
void MyOpusViewController::commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                                              NSIndexPath path) {
    if (style != UITableViewCellEditingStyle::Delete || !canEditRowAtIndexPath(table, path))
        return;
    auto opus = m_opusArray[static_cast<size_t>(path.row)];
    const std::string file = opus->strLocalPath.value_or("");
    if (!file.empty() && VLFileManager::fileIsExit(file))
        VLFileManager::deleteFile(file);
    MyOpusManager::defaultManager()->deleteMySong(opus);
    // With row 4 open and row 2 deleted, the open take slides to 3 and m_selectIndex has to
    // follow; deleting row 6 leaves it at 4.
    m_opusArray.erase(m_opusArray.begin() + path.row);
    // The playing work keeps its selection, its expanded row and its player.
    if (m_selectIndex > path.row)
        --m_selectIndex;
    table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Fade);
    if (isRow(m_selectIndex))
        m_inlinePlayer->placeUnderRow(table, m_selectIndex,
                                      m_opusArray[static_cast<size_t>(m_selectIndex)]->is_video);
    m_errorView->setHidden(!m_opusArray.empty());
}

// The row is the one the button's cell shows now: rows move up when one above is deleted.
void MyOpusViewController::doneButtonClick(UIButton& button) {
    // Climbs from the button through its superviews until one is a cell the table can place.
    // Without such a cell there is no path and the tap is ignored.
    std::optional<NSIndexPath> path;
    for (auto* view = button.superview().get(); view && !path; view = view->superview().get())
        if (auto* cell = dynamic_cast<UITableViewCell*>(view))
            path = m_tableView->indexPathForCell(cell);
    if (!path || !isRow(path->row))
        return;
    // The take is fetched before stopMedia, whose reload may hand the cells to other rows.
    auto opus = m_opusArray[static_cast<size_t>(path->row)];
    stopMedia();
    // uiDuration counts milliseconds: 45000 gives 45 seconds, too short for a take with a song but
    // enough for a free one.
    const float seconds = opus->uiDuration / 1000;
    if (opus->rid >= 1 && seconds < kShortestSongTake) {
        VLAlertView::shareAlertView().showTipAlert(kTooShort);
        return;
    }
    if (opus->rid == 0 && seconds < kShortestFreeTake) {
        VLAlertView::shareAlertView().showTipAlert(kFreeSingTooShort);
        return;
    }
    // A take the service does not know (saved, or an upload that never finished) can only be uploaded.
    if (opus->eumLocalState == MyOpusInfo::kLocalStateSaved || opus->kid <= 0)
        upload(opus);
    else if (LoginManager::defaultManager().isLogin())
        showShareSheet(opus);
}

void MyOpusViewController::upload(const std::shared_ptr<MyOpusInfo>& opus) {
    auto screen = VLUploadNeighbours::makeShareViewController(opus, opus->is_video);
    if (!screen)
        return;
    auto navigation = std::make_shared<VLBaseNavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    presentViewController(navigation, true);
}

void MyOpusViewController::showShareSheet(const std::shared_ptr<MyOpusInfo>& opus) {
    // Over everything the app shows; a screen shown on its own uses its window.
    auto root = VLAppDelegate::rootNavController();
    std::shared_ptr<UIView> host = root ? root->view() : nullptr;
    if (auto* window = view()->window(); !host && window)
        host = std::static_pointer_cast<UIView>(window->shared_from_this());
    if (!host)
        return;
    // Stays set after the sheet closes, because the share methods read it then; the next sheet
    // replaces it.
    m_shareOpus = opus;
    m_shareSheet = std::make_shared<VLActionSheet>(host->bounds(), 2);
    // Pictures and titles pair up by position, and that position is what didSelectItem receives.
    // It is not a platform number: QQ friend is item 2 here but platform 4.
    m_shareSheet->setContentWithImageArray(
        {"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
        {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    m_shareSheet->setDelegate(std::dynamic_pointer_cast<VLActionSheetDelegate>(shared_from_this()));
    m_shareSheet->showInView(host);
}

// The null test here covers the share methods too, which read m_shareOpus without testing it.
void MyOpusViewController::didSelectItem(VLActionSheet&, long index) {
    m_shareSheet.reset();
    if (!m_shareOpus)
        return;
    VLShareClientCheck::shareToItem(index, {[this](bool toFriend) { shareUseWeiXin(toFriend); },
                                            [this](bool toZone) { shareUseTencent(toZone); },
                                            [this] { shareUseSina(); }});
}

std::string MyOpusViewController::shareTitle() const {
    // A take holds its name as written: the song's name from the library or
    // the play centre, or the name the singer typed.
    return m_shareOpus->name.value_or("");
}

// The link is built from the take's kid, which is above 0 here: doneButtonClick sends a take
// without one to upload instead.
std::string MyOpusViewController::shareLink(int64_t platform) const {
    return VLUrlUtilFactory::defaultOtherUrlUtil().buildGetShareURLString(m_shareOpus->kid, platform);
}

// A missing and an empty intro count the same, and both give the default invitation. The intro is
// passed as an argument, not as the format, so a percent sign in it stays plain text.
std::string MyOpusViewController::shareDescription() const {
    const std::string intro = m_shareOpus->intro.value_or("");
    if (!intro.empty())
        return platform::FormatString("%@", intro);
    return platform::FormatString("来听听我唱的歌《%@》，请大家支持我呦！", shareTitle());
}

// The user's own picture as the image cache keeps it on disk, else the app's.
std::shared_ptr<UIImage> MyOpusViewController::sharePicture() const {
    const std::string address = LoginManager::defaultManager().getPicUrl();
    auto picture =
        address.empty() ? nullptr : platform::WebImageCache::sharedImageCache().imageFromDiskCache(address);
    return picture ? picture : imageFromCacheWithName("defaultImage");
}

// Goes to a WeChat friend or, with toFriends false, to the timeline. The answer may come after the
// screen is gone, hence the weak pointer; platform is captured by value for the log.
void MyOpusViewController::shareUseWeiXin(bool toFriends) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const int64_t platform = toFriends ? kPlatformWeChatFriend : kPlatformWeChatTimeline;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    share->shareWeiXinInAPP(m_shareOpus->is_video ? kWeChatVideo : kWeChatAudio, shareTitle(),
                            shareLink(platform), "", LoginManager::defaultManager().getNickName(),
                            sharePicture(), toFriends, [weakSelf, platform](bool success) {
                                if (auto self =
                                        std::static_pointer_cast<MyOpusViewController>(weakSelf.lock()))
                                    self->shareEnded(success, platform);
                            });
}

// QQ is given the address of the user's picture, where WeChat and Weibo are given the image
// itself.
void MyOpusViewController::shareUseTencent(bool toZone) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const int64_t platform = toZone ? kPlatformQzone : kPlatformQQFriend;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    share->shareQQInAPP(m_shareOpus->is_video ? 1 : 0, shareTitle(), shareLink(platform), shareDescription(),
                        LoginManager::defaultManager().getPicUrl(), toZone,
                        [weakSelf, platform](bool success) {
                            if (auto self = std::static_pointer_cast<MyOpusViewController>(weakSelf.lock()))
                                self->shareEnded(success, platform);
                        });
}

// Weibo gets no separate link argument, so the address is written into the text, after the intro
// or after the default invitation.
void MyOpusViewController::shareUseSina() {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const std::string link = shareLink(kPlatformWeibo);
    const std::string intro = m_shareOpus->intro.value_or("");
    const std::string text =
        intro.empty() ? platform::FormatString(
                            "来听听我唱的歌《%@》，请大家支持我呦！！试听地址>>>%@（通过#澜韵#录制）",
                            shareTitle(), link)
                      : platform::FormatString("%@ 试听地址>>>%@（通过#澜韵#录制）", intro, link);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    share->shareWeiBoInAPPWithText(text, sharePicture(), [weakSelf](bool success) {
        if (auto self = std::static_pointer_cast<MyOpusViewController>(weakSelf.lock()))
            self->shareEnded(success, kPlatformWeibo);
    });
}

// A share that went through is counted and may find a red packet; a failed or cancelled one ends here.
void MyOpusViewController::shareEnded(bool success, int64_t platform) {
    if (!success)
        return;
    BeltoLog::sendShareLog(kShareAction, false, static_cast<int>(platform));
    VLNeighbours::shared().appearGiftMoneyInView(UIWindow::keyWindow(), true);
}

// The tab bar leaves while the finger drags and returns when it lifts, even if the list still
// rolls on.
void MyOpusViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (auto main = VLAppDelegate::mainViewController())
        main->hideTabBarWithAnimation(true);
}

void MyOpusViewController::scrollViewDidEndDragging(UIScrollView&, bool) {
    if (auto main = VLAppDelegate::mainViewController())
        main->showTabBarWithAnimation(true);
}

// Pauses only, so the row stays open and selected, unlike after stopMedia.
void MyOpusViewController::appCallInNotification() {
    m_inlinePlayer->pause();
}

// The play centre starting a list or a work takes the sound over.
void MyOpusViewController::nowplayStateDidChanged(const std::shared_ptr<void>& object) {
    auto number = NSNumber::fromObject(object);
    if (number && number->boolValue())
        stopMedia();
}

// Any engine object's playing (a review further up the stack too) pauses the
// play centre, so that only one of them sounds.
void MyOpusViewController::IAudioStateObserver_PlayStatusPlaying() {
    // The button follows the engine's report rather than the tap, so it also changes when
    // something else started the sound.
    m_inlinePlayer->playControlView()->setPlaying(true);
    if (auto center = playCenter())
        center->pausePlay();
}

void MyOpusViewController::IAudioStateObserver_PlayStatusPaused() {
    m_inlinePlayer->playControlView()->setPlaying(false);
}

void MyOpusViewController::IAudioStateObserver_PlayStatusStop() {
    m_inlinePlayer->playControlView()->setPlaying(false);
}
