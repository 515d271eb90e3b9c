/*
 * Shows one message list chosen by m_messageType: 0 lists chat sessions, other kinds list notices.
 * Sessions are read from the session manager's own list through m_sessions, while notices are held
 * in m_notices, filled from the store and then by fetches. The kind has to be set before the view
 * loads and stay fixed, since title, list and cell class depend on it. A pull, or unread notices
 * at loading, starts fetchOtherMsg, and finishFetch ends it. Taps branch by kind and lead to push,
 * or to the main controller for the player.
 */
#include "ui/messages/VLMessageListViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/Web/VLWebViewController.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/ISendMessageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MessageInfo.h"
#include "base/model/SessionInfo.h"
#include "base/model/UserInfo.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Readings.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageGiftTableViewCell.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageRowTexts.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

namespace {

constexpr double kHeaderIndent = 10;
constexpr uint32_t kRefreshTextColor = 0x666666;
constexpr int64_t kNoticePlaySource = 15;
constexpr long kAchievementsSegment = 4;
// Both alerts act on this button index alone; any other answer leaves everything as it was.
constexpr long kDoneButton = 1;
// The highest family notice kind that opens the family's home.
constexpr int64_t kLastFamilyHomeNotice = VLFamilyNoticeKindHandOverRefused;

// Returns null for a kind without a title, and viewDidLoad then leaves the navigation bar's title
// alone. The session list is kind 0, which none of the named notice kinds uses.
const char* titleOf(int32_t kind) {
    switch (kind) {
    case 0:
        return "消息";
    case VLOtherMessageKindFollow:
        return "关注";
    case VLOtherMessageKindComment:
        return "评论";
    case VLOtherMessageKindGift:
        return "礼物";
    case VLOtherMessageKindShare:
        return "分享";
    case VLOtherMessageKindLevelUp:
        return "晋级";
    case VLOtherMessageKindFamily:
        return "家族";
    case VLOtherMessageKindSystem:
        return "系统消息";
    default:
        return nullptr;
    }
}

// A missing address is passed on as an empty one, so the call is made for every row and the
// placeholder replaces the picture a reused cell had. The flag lets an address that failed earlier
// be tried again.
void loadAvatar(const std::shared_ptr<UIImageView>& view, const std::optional<std::string>& url) {
    sd_setImageWithURL(view, url.value_or(""), imageFromCacheWithName("defaultImage"),
                       platform::kWebImageRetryFailed);
}

// A missing date counts as 0, and the cast drops fractions of a second: 1700000000.9 becomes
// 1700000000.
std::string timeAgo(const std::optional<double>& date) {
    return TimeAgoString(static_cast<int64_t>(date.value_or(0)));
}

} // namespace

// The observer was registered under this pointer, so it has to be withdrawn before the address
// becomes invalid.
VLMessageListViewController::~VLMessageListViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The order matters: the table has to exist before the refresh header and the error view, as both
// take their size from it and become its subviews. Stored notices are loaded first, so the list
// has rows while a fetch is still running.
void VLMessageListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    if (const char* title = titleOf(m_messageType))
        setNavBarTitle(title);
    initTableView();
    addRightBtn(kClearTitle, "");
    addHeaderView();
    if (m_messageType == 0) {
        // This is the manager's list itself, not a snapshot, so arrivals and deletions show here
        // after a plain reload.
        m_sessions = VLMessageManagerFactory::getSessionManager()->sessionArray();
    } else {
        auto notices = VLMessageManagerFactory::getOtherMessageManager();
        m_notices = notices->getOtheMessageFromDB(m_messageType);
        // The count has to be read before the fetch, which clears it. With nothing unread, the
        // stored notices are shown and the user can still pull for more.
        if (notices->getUnreadCount(m_messageType) > 0)
            fetchOtherMsg();
    }
    // The block holds the table weakly, so the notification centre does not keep it alive. A
    // reload is enough for chats, because VLChatManager::receive updates the session before it
    // posts the notification.
    std::weak_ptr<UITableView> table = m_tableView;
    NSNotificationCenter::defaultCenter().addObserver(this, VLShellNotifications::kRecvMessage,
                                                      [table](const NSNotification&) {
                                                          if (auto shown = table.lock())
                                                              shown->reloadData();
                                                      });
    // Lies inside the table, so it scrolls along with the pull. It starts hidden, and
    // numberOfRowsInSection decides from then on whether it shows.
    m_errorView = std::make_shared<VLErrorView>(m_tableView->bounds(), kEmptyTitle);
    m_errorView->setHidden(true);
    m_tableView->addSubview(m_errorView);
}

// Uses shared_from_this, so the controller must already be owned by a shared_ptr; calling this
// from the constructor would throw.
void VLMessageListViewController::initTableView() {
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, UIScreen::mainScreen().bounds().size.width,
                   view()->bounds().size.height - kNavBarHeight - kBottomBarHeight));
    auto self = std::dynamic_pointer_cast<VLMessageListViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Both cell classes share one identifier, and the kind at the time of creation picks the
    // class. The static casts in giftCell and messageCell rely on this, so the kind must not
    // change once cells have been made.
    m_tableView->registerClass(kCellIdentifier, [this](const std::string& identifier) {
        std::shared_ptr<VLBaseTableViewCell> cell;
        if (m_messageType == VLOtherMessageKindGift) {
            cell = std::make_shared<VLMessageGiftTableViewCell>(UITableViewCellStyle::Default, identifier);
            cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        } else {
            cell = std::make_shared<VLMessageTableViewCell>(UITableViewCellStyle::Default, identifier);
        }
        cell->setSeparatorLineHidden(false);
        return cell;
    });
    view()->addSubview(m_tableView);
}

// Drops any earlier header first, so that a second call does not stack two of them.
void VLMessageListViewController::addHeaderView() {
    if (m_refreshHeaderView)
        m_refreshHeaderView->removeFromSuperview();
    const CGRect bounds = m_tableView->bounds();
    // A top of minus the table's height puts the header just above the first row: with a height of
    // 500 it spans -500 to 0 and comes into sight when the list is pulled down.
    m_refreshHeaderView = std::make_shared<PullRefreshHeaderView>(
        CGRectMake(kHeaderIndent, -bounds.size.height, bounds.size.width, bounds.size.height),
        imageFromCacheWithName("blackArrow.png"), HexColor(kRefreshTextColor));
    auto self = std::dynamic_pointer_cast<VLMessageListViewController>(shared_from_this());
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<PullRefreshViewDelegate>(self));
    m_tableView->addSubview(m_refreshHeaderView);
    m_refreshHeaderView->refreshLastUpdatedDate();
}

// openNotice marks a notice read without reloading, so its row takes the read style here, when the
// user comes back. The reload also works out the relative times afresh.
void VLMessageListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    m_tableView->reloadData();
}

// Fetching.

void VLMessageListViewController::fetchOtherMsg() {
    if (m_messageType == 0) {
        VLMessageManagerFactory::getChatManager()->fetchRecvChatMessage();
        // pullRefreshViewIsLoading reports this flag to the header until finishFetch clears it.
        m_reloading = true;
        // New messages reach the rows through the arrival notification; the
        // pull ends after a while whatever the reply.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        // fetchRecvChatMessage offers no completion block, so a fixed delay stands in for one. The
        // weak pointer lets a closed screen go while the timer is pending.
        DispatchQueue::main()->after(kChatRefreshSeconds, [weak] {
            if (auto self = std::static_pointer_cast<VLMessageListViewController>(weak.lock()))
                self->finishFetch();
        });
        return;
    }
    // Without a user no request would go out and no answer come back.
    if (!LoginManager::defaultManager().isLogin()) {
        // The pull has to be ended here, as no callback will do it. The unread count is still
        // untouched, because it is cleared further down.
        finishFetch();
        return;
    }
    m_reloading = true;
    auto notices = VLMessageManagerFactory::getOtherMessageManager();
    notices->clearUnreadCount(m_messageType);
    std::weak_ptr<UIResponder> weak = weak_from_this();
    notices->fetchOtheMessageList(
        m_messageType, [weak](const std::optional<std::vector<std::shared_ptr<MessageInfo>>>& list,
                              const NSErrorPtr& error) {
            auto self = std::static_pointer_cast<VLMessageListViewController>(weak.lock());
            if (!self)
                return;
            // An error, a missing list or an empty one leaves the rows as they are. The fetch is
            // finished in all of these cases, or the header would stay in its loading state.
            if (!error && list && !list->empty())
                self->takeFetchedNotices(*list);
            self->finishFetch();
        });
}

void VLMessageListViewController::takeFetchedNotices(
    const std::vector<std::shared_ptr<MessageInfo>>& fetched) {
    // A new list replaces the pending-applications notice shown before.
    removeFamilyTypeOne();
    // Fetched notices go in front in their own order: A, B put before C, D gives A, B, C, D. The
    // removal above has to run first, since it erases the first match and would otherwise hit a
    // notice that has just arrived.
    m_notices.insert(m_notices.begin(), fetched.begin(), fetched.end());
    m_tableView->reloadData();
}

// Shared end of the chat timer, the notice reply and the fetch refused for lack of a login.
void VLMessageListViewController::finishFetch() {
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->dataSourceDidFinishLoading(*m_tableView);
    m_reloading = false;
}

// Erases at most one notice, the first of that kind in the list, and does nothing outside the
// family list.
void VLMessageListViewController::removeFamilyTypeOne() {
    if (m_messageType != VLOtherMessageKindFamily)
        return;
    auto found = std::find_if(m_notices.begin(), m_notices.end(), [](const auto& notice) {
        return notice->ftype == VLFamilyNoticeKindApplicants;
    });
    if (found != m_notices.end())
        m_notices.erase(found);
}

void VLMessageListViewController::pullRefreshViewDidTriggerRefresh(PullRefreshView&) {
    fetchOtherMsg();
}

bool VLMessageListViewController::pullRefreshViewIsLoading(PullRefreshView&) {
    return m_reloading;
}

std::optional<NSDate> VLMessageListViewController::pullRefreshViewLastUpdated(PullRefreshView&) {
    return NSDate::date();
}

// The table reports scrolling to this controller as its delegate, so the header learns of a drag
// only if both scroll calls are handed on.
void VLMessageListViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDidScroll(scrollView);
}

void VLMessageListViewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDidEndDragging(scrollView);
}

// Rows.

long VLMessageListViewController::rowCount() const {
    // Picks the same list that the row methods read, with a missing session list counting as
    // empty. The index checks for cells, deletion and taps all use this count, so a row that
    // passes them exists in that list.
    if (m_messageType == 0)
        return m_sessions ? static_cast<long>(m_sessions->size()) : 0;
    return static_cast<long>(m_notices.size());
}

// Also switches the empty notice, so every reload brings it up to date: no rows show it, one or
// more hide it. The null check covers a count asked for before viewDidLoad has made the view.
long VLMessageListViewController::numberOfRowsInSection(UITableView&, long) {
    const long count = rowCount();
    if (m_errorView)
        m_errorView->setHidden(count > 0);
    return count;
}

double VLMessageListViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLMessageTableViewCell::cellHeight();
}

std::shared_ptr<UITableViewCell> VLMessageListViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                    NSIndexPath path) {
    // The session list belongs to the manager as well and may have shrunk since the table last
    // counted. With three sessions, row 3 is already outside and gets an unfilled cell instead of
    // a read past the end.
    const bool inside = path.row >= 0 && path.row < rowCount();
    if (m_messageType == VLOtherMessageKindGift && inside)
        return giftCell(table, *m_notices[static_cast<size_t>(path.row)]);
    if (!inside)
        return table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    return messageCell(table, path);
}

// The cast holds because initTableView registers the gift cell for this kind. The picture and all
// four texts are set each time, so nothing from the cell's previous row remains.
std::shared_ptr<UITableViewCell> VLMessageListViewController::giftCell(UITableView& table,
                                                                       const MessageInfo& notice) {
    auto cell = std::static_pointer_cast<VLMessageGiftTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    loadAvatar(cell->iconImageView(), notice.avatarUrl);
    cell->titleLabel()->setText(VLMessageRowTexts::giftTitle(notice));
    cell->opusLabel()->setText(VLMessageRowTexts::giftOpus(notice));
    cell->messageLabel()->setText(VLMessageRowTexts::giftGain(notice));
    cell->messageDateLabel()->setText(timeAgo(notice.date));
    return cell;
}

std::shared_ptr<UITableViewCell> VLMessageListViewController::messageCell(UITableView& table,
                                                                          NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLMessageTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    const auto row = static_cast<size_t>(path.row);
    if (m_messageType == 0) {
        const SessionInfo& session = *(*m_sessions)[row];
        loadAvatar(cell->iconImageView(), session.senderAvatarUrl);
        // Missing texts are written as empty ones, since a reused cell would otherwise keep the
        // name or message of another session.
        cell->messageTitleLabel()->setText(session.senderNickname.value_or(""));
        cell->messageContentLabel()->setText(session.lastMessage.value_or(""));
        cell->messageDateLabel()->setText(timeAgo(session.lastDate));
        cell->setTipCount(session.unreadCount);
        cell->setType(0);
        return cell;
    }
    const MessageInfo& notice = *m_notices[row];
    loadAvatar(cell->iconImageView(), notice.avatarUrl);
    if (auto texts = VLMessageRowTexts::notice(notice)) {
        cell->messageTitleLabel()->setText(texts->title);
        if (texts->content)
            cell->messageContentLabel()->setText(*texts->content);
        if (texts->logoIcon) {
            // The avatar load started above may still be running; without cancelling it, a late
            // picture would replace the logo.
            sd_cancelCurrentImageLoad(*cell->iconImageView());
            cell->iconImageView()->setImage(UIImage::imageNamed("logo"));
        }
    }
    cell->setReadStyle(notice.isRead);
    cell->messageDateLabel()->setText(timeAgo(notice.date));
    // Unread numbers belong to sessions; a notice shows its state through the read style instead.
    cell->setTipCount(0);
    cell->setType(m_messageType);
    return cell;
}

// Swipe to delete: sessions only.

bool VLMessageListViewController::canEditRowAtIndexPath(UITableView&, NSIndexPath) {
    return m_messageType == 0;
}

// Checks kind, style and range again before touching the list, because everything after that
// indexes m_sessions directly.
void VLMessageListViewController::commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                                                     NSIndexPath path) {
    if (m_messageType != 0 || style != UITableViewCellEditingStyle::Delete || path.row < 0 ||
        path.row >= rowCount())
        return;
    // The id is copied out first, since the session it comes from leaves the list during the
    // deletion.
    const auto id = (*m_sessions)[static_cast<size_t>(path.row)]->sessionID.value_or("");
    // The manager takes the session out of this same list.
    VLMessageManagerFactory::getSessionManager()->deleteSession(id);
    // Comes after the manager's deletion, so the row count the table asks for is already one lower
    // and agrees with the removed row.
    table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Fade);
}

// "一键清空".

void VLMessageListViewController::rightBtnClick(UIButton&) {
    // The alert may be answered after this screen has gone; the weak pointer then makes the answer
    // do nothing.
    std::weak_ptr<UIResponder> weak = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert("是否确认清除所有消息", [weak](long index) {
        auto self = std::static_pointer_cast<VLMessageListViewController>(weak.lock());
        if (self && index == kDoneButton)
            self->clearAll();
    });
}

// Empties the stored data through the manager of this kind, then the lists on screen. The reload
// comes last, so that it counts no rows and brings up the empty notice.
void VLMessageListViewController::clearAll() {
    if (m_messageType == 0)
        VLMessageManagerFactory::getSessionManager()->deleteAllSession();
    else
        VLMessageManagerFactory::getOtherMessageManager()->clearOtheMessage(m_messageType);
    // Null for the notice kinds, as viewDidLoad fetches the session list for kind 0 alone.
    if (m_sessions)
        m_sessions->clear();
    m_notices.clear();
    m_tableView->reloadData();
}

// Taps.

void VLMessageListViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    // Done before the range check, so a tap that leads nowhere does not leave the row highlighted.
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= rowCount())
        return;
    const auto row = static_cast<size_t>(path.row);
    if (m_messageType == 0)
        openSession(*(*m_sessions)[row]);
    else
        openNotice(m_notices[row]);
}

// Builds the peer from what the session holds: its id as a number, the name and the avatar. The
// peer is set before the push, so the chat screen knows it when its view loads.
void VLMessageListViewController::openSession(const SessionInfo& session) {
    auto user = std::make_shared<UserInfo>();
    user->uid = platform::Readings::integerValue(session.sessionID.value_or(""));
    user->nickName = session.senderNickname;
    user->pic = session.senderAvatarUrl;
    auto chat = VLNeighbours::shared().makeSendMessageViewController();
    if (auto peer = std::dynamic_pointer_cast<ISendMessageViewController>(chat))
        peer->setUserInfo(user);
    push(chat);
}

// Follow, gift and share notices open the sender's home page, a comment first asks about the work,
// and family and system notices have rules of their own. Kinds not named here, such as level-up,
// ignore the tap.
void VLMessageListViewController::openNotice(const std::shared_ptr<MessageInfo>& notice) {
    switch (m_messageType) {
    case VLOtherMessageKindFollow:
    case VLOtherMessageKindGift:
    case VLOtherMessageKindShare: {
        // The notice is shared with m_notices, so the mark is visible to the list as well.
        notice->isRead = true;
        auto page = VLNeighbours::shared().makePersonHomePageViewController();
        if (auto home = std::dynamic_pointer_cast<IPersonHomePageViewController>(page))
            home->loadDataWithUID(notice->uid.value_or(""), notice->nickname);
        push(page);
        return;
    }
    case VLOtherMessageKindComment:
        notice->isRead = true;
        askToPlayWork(notice->wid.value_or(""));
        return;
    case VLOtherMessageKindFamily:
        openFamilyNotice(notice);
        return;
    case VLOtherMessageKindSystem:
        openSystemNotice(*notice);
        return;
    default:
        return;
    }
}

// The block keeps its own copy of the id and uses nothing of this controller, so it still works if
// the screen has closed before the answer.
void VLMessageListViewController::askToPlayWork(const std::string& wid) {
    VLAlertView::shareAlertView().showChoiceAlert("是否跳转到该作品播放页？", "确定", [wid](long index) {
        if (index != kDoneButton)
            return;
        // Set before the player is asked for, so the source is in place when it opens.
        VLUmengManager::setPlayUmengType(kNoticePlaySource);
        if (auto main = VLAppDelegate::mainViewController())
            main->showPlayCenterViewControllerWithWid(wid);
    });
}

void VLMessageListViewController::openFamilyNotice(const std::shared_ptr<MessageInfo>& notice) {
    auto& neighbours = VLNeighbours::shared();
    // Tested ahead of the switch: with a family id such as 12, every kind up to the limit opens
    // that family's home. Without an id, or above the limit, the switch decides, and a kind it
    // does not name does nothing.
    if (notice->fid > 0 && notice->ftype <= kLastFamilyHomeNotice)
        return push(neighbours.makeFamilyHomeViewController(notice->fid));
    switch (notice->ftype) {
    case VLFamilyNoticeKindPostComment:
    case VLFamilyNoticeKindCommentReply:
        return push(neighbours.makeFamilyHomeDynamicCommentViewController(notice->wid.value_or("")));
    case VLFamilyNoticeKindGroupMessage:
        return push(neighbours.makeFamilyGroupMessageViewController(notice));
    case VLFamilyNoticeKindDividend:
        return push(neighbours.makeFamilyHomeDividendDetailViewController(notice));
    default:
        return;
    }
}

// Kind 5 opens the user's own home page, 6 a web page and 100 the player, here without asking
// first. Other kinds do nothing.
void VLMessageListViewController::openSystemNotice(const MessageInfo& notice) {
    switch (notice.mtype) {
    case 5: {
        auto& login = LoginManager::defaultManager();
        auto page = VLNeighbours::shared().makePersonHomePageViewController();
        auto home = std::dynamic_pointer_cast<IPersonHomePageViewController>(page);
        if (home)
            home->loadDataWithUID(login.getUID(), login.getNickName());
        push(page);
        // The page reads the segment when its view loads, which a pushed
        // page has not done yet.
        if (home)
            home->setSegmentedControlClickIndex(kAchievementsSegment);
        return;
    }
    case 6:
        // A text that is not empty proves the optional is set, which makes the dereference valid;
        // the work id below is checked the same way.
        if (!notice.url.value_or("").empty())
            push(VLWebViewController::initWithUrl(*notice.url));
        return;
    case 100:
        if (!notice.wid.value_or("").empty() && notice.commentType == 1)
            if (auto main = VLAppDelegate::mainViewController())
                main->showPlayCenterViewControllerWithWid(*notice.wid);
        return;
    default:
        return;
    }
}

void VLMessageListViewController::push(const std::shared_ptr<UIViewController>& screen) {
    // Accepts null, so callers can pass on what a factory returned without checking it.
    if (!screen)
        return;
    // Outside a navigation controller the screen is dropped and the tap has no effect.
    if (auto* nav = navigationController())
        nav->pushViewController(screen, true);
}
