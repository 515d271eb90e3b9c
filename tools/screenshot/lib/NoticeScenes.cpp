#include "NoticeScenes.h"

#include "SceneRenderer.h"
#include "SceneStandIn.h"
#include "ShellScenes.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "base/account/LoginManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/MessageInfo.h"
#include "base/model/SessionInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/messages/AnnounceDetailViewController.h"
#include "ui/messages/AnnounceViewController.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageViewController.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

#include <functional>
#include <string>

namespace {

constexpr const char* kLyraNoticeUid = "10001";

// One service for the whole process, never deleted. What a scene changes in its database is still
// there for the next scene.
devservice::LocalStandIn& noticeStandIn() {
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

std::string picture(const char* uid) {
    return noticeStandIn().service().baseUrl("image") + "/pic/u" + uid + "s.jpg";
}

// The stand-in in reach, Lyra logged in over empty notice tables and zero
// counters, and the shell with the messaging screens.
bool prepare(UIWindow& window) {
    auto& local = noticeStandIn();
    if (!pointAppAtStandIn(local))
        return false;
    buildSceneShell(window, [] { MessagesNeighbours::install(); });
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = kLyraNoticeUid;
    info.sid = local.service().state().openSession(kLyraNoticeUid);
    info.nickName = "Lyra";
    // Posted once uid, sid and name are all filled in, so an observer that reads the login data
    // sees the complete user. The shell is built earlier, so observers it registered get this too.
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    auto messages = DBManagerFactory::getMessageDBManager();
    // These kinds must cover every kind storeReadNotices writes (1, 2, 3, 4, 7 and 100). A kind
    // stored there but missing here would pile up its rows from scene to scene.
    for (int32_t kind : {1, 2, 3, 4, 5, 7, 100})
        messages->clearOtherMessageWithType(kind);
    auto counters = VLMessageManagerFactory::getOtherMessageManager();
    // Walks over pointers to the setters, which works only while all of them share one signature.
    // The inner brackets in the call are needed because a call binds tighter than the .* operator.
    for (auto set : {&VLOtherMessageManager::setFoucusCnt, &VLOtherMessageManager::setCommentCnt,
                     &VLOtherMessageManager::setGiftCnt, &VLOtherMessageManager::setShareCnt,
                     &VLOtherMessageManager::setLevelUpCnt, &VLOtherMessageManager::setSysNoticeCnt,
                     &VLOtherMessageManager::setFamilyCnt})
        ((*counters).*set)(0);
    return true;
}

// Writes one row to the local table without touching the service. The age is in seconds before
// now, so 26 * 3600 is a notice from 26 hours ago whenever the scene is run. The optional fill
// runs last before the row is stored and can therefore also replace the common fields.
void storeNotice(int32_t kind, const char* from, const char* nick, double age,
                 const std::function<void(MessageInfo&)>& fill = {}) {
    MessageInfo notice;
    notice.messageType = kind;
    notice.uid = from;
    notice.nickname = nick;
    notice.avatarUrl = picture(from);
    notice.date = NSDate::now() - age;
    if (fill)
        fill(notice);
    DBManagerFactory::getMessageDBManager()->addOtherMessage(notice);
}

// Read rows of every kind: what earlier visits kept.
void storeReadNotices() {
    storeNotice(1, "10006", "Fay", 3 * 86400);
    // The two comment rows differ in commentType, so both forms are drawn, and the bracketed word
    // in this one puts a face into the text.
    storeNotice(2, "10003", "Cai", 2 * 3600, [](MessageInfo& n) {
        n.commentType = 2;
        n.content = "谢谢夸奖[微笑]";
    });
    storeNotice(2, "10004", "Dee", 5 * 86400, [](MessageInfo& n) {
        n.commentType = 1;
        n.content = "高音部分再稳一点就完美了";
    });
    storeNotice(3, "10002", "Bo", 600, [](MessageInfo& n) {
        n.wname = "甜蜜蜜";
        n.gname = "鲜花";
        n.gnum = 3;
        n.fqc = 30;
        n.fbk = 6;
    });
    // The work name has 14 characters, past the ten after which the list cuts it, while the 3
    // characters of the row above stay whole. This row also leaves fbk at its default, so gifts
    // with and without it are shown.
    storeNotice(3, "10003", "Cai", 26 * 3600, [](MessageInfo& n) {
        n.wname = "月亮代表我的心（现场版合唱）";
        n.gname = "香吻";
        n.gnum = 1;
        n.fqc = 10;
    });
    storeNotice(4, "10004", "Dee", 4 * 3600, [](MessageInfo& n) { n.wname = "甜蜜蜜"; });
    // The three family rows carry different ftype values, 10, 6 and 11, and only the second sets a
    // family name, so each draws a different text.
    storeNotice(7, "10002", "Bo", 3600, [](MessageInfo& n) {
        n.ftype = 10;
        n.fid = 0;
    });
    storeNotice(7, "10004", "Dee", 2 * 86400, [](MessageInfo& n) {
        n.ftype = 6;
        n.ftranstype = 1;
        n.fname = "港湾";
    });
    storeNotice(7, "10004", "Dee", 3 * 86400, [](MessageInfo& n) { n.ftype = 11; });
    // System notices name the logged-in user's own uid and no nickname, since no other user sent
    // them.
    storeNotice(100, "10001", "", 7200, [](MessageInfo& n) {
        n.mtype = 5;
        n.gradeType = 1;
        n.level = 12;
    });
    storeNotice(100, "10001", "", 9 * 86400, [](MessageInfo& n) {
        n.mtype = 100;
        n.commentType = 1;
        n.wname = "甜蜜蜜";
    });
}

// Conversations with faces in their last lines, two of them unread.
void addSessions() {
    auto sessions = VLMessageManagerFactory::getSessionManager();
    // Sessions are not covered by prepare, so the ones of an earlier scene are removed here.
    sessions->deleteAllSession();
    struct Peer {
        const char* uid;
        const char* nick;
        const char* last;
        double age;
        int64_t unread;
    };
    // Ages of two minutes, three hours and two days give each row a different kind of date, and
    // unread counts of 2, 1 and 0 show rows with and without a mark.
    for (const Peer& peer : {Peer{"10002", "Bo", "今晚一起唱《甜蜜蜜》吗？[微笑]", 120, 2},
                             Peer{"10003", "Cai", "好呀[大笑]", 3 * 3600, 1},
                             Peer{"10005", "Eli", "谢谢你的鲜花", 2 * 86400, 0}}) {
        // A new object for each peer, because the manager is handed the shared pointer itself;
        // reusing one could make the rows change together.
        auto session = std::make_shared<SessionInfo>();
        session->sessionID = peer.uid;
        session->senderNickname = peer.nick;
        session->senderAvatarUrl = picture(peer.uid);
        session->lastMessage = peer.last;
        session->lastDate = NSDate::now() - peer.age;
        session->unreadCount = peer.unread;
        sessions->addSession(session);
    }
}

// The pictures come from the stand-in's picture host over the network, in real time, then fade in.
void waitForPictures() {
    // The condition never holds, so the loop spends its full 1.5 seconds, whether or not the
    // pictures have come sooner.
    platform::RunLoop::main().runUntil([] { return false; }, 1.5);
    SceneRenderer::runFor(1.5);
}

// The messages screen on a part, with counts on every badge.
void buildMessages(UIWindow& window, long segment) {
    if (!prepare(window))
        return;
    storeReadNotices();
    addSessions();
    auto counters = VLMessageManagerFactory::getOtherMessageManager();
    // Set after prepare has zeroed the counters and before the screen is created. The 12 gives one
    // badge two digits; the share and level-up counters stay at zero.
    counters->setFoucusCnt(2);
    counters->setCommentCnt(1);
    counters->setGiftCnt(12);
    counters->setSysNoticeCnt(1);
    counters->setFamilyCnt(1);
    auto screen = std::make_shared<VLMessageViewController>();
    VLAppDelegate::rootNavController()->pushViewController(screen, false);
    screen->segmentedControl()->setSelectedSegmentIndex(segment);
    // Setting the index only moves the control, so the screen's handler is called directly. This
    // is done for segment 0 as well.
    screen->segmentAction(*screen->segmentedControl());
    waitForPictures();
}

// A pushed notice list: the kind's stored rows (read) under what the
// stand-in's new notices bring (unread).
void buildList(UIWindow& window, int32_t kind, int64_t newAtService) {
    if (!prepare(window))
        return;
    storeReadNotices();
    devservice::CommunityStore store(noticeStandIn().service().state());
    // Lets the service deliver this user's notices once more, even when an earlier scene has
    // already fetched them.
    store.execute("UPDATE notices SET fetched = 0 WHERE uid = ?", {kLyraNoticeUid});
    // Share notices get a row of their own, from user 10005 about work 5002 and dated 300 seconds
    // ago, which puts it above the stored share of four hours ago.
    if (kind == 4)
        store.execute(
            "INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES (?, 4, '10005', 5002, "
            "'', ?)",
            {kLyraNoticeUid, std::to_string(static_cast<int64_t>(NSDate::now()) - 300)});
    auto counters = VLMessageManagerFactory::getOtherMessageManager();
    // The counter tells the app how many new notices wait at the service. Kind 3 has no branch:
    // its scene passes 0, and prepare has already left that counter at zero.
    if (kind == 1)
        counters->setFoucusCnt(newAtService);
    else if (kind == 2)
        counters->setCommentCnt(newAtService);
    else if (kind == 4)
        counters->setShareCnt(newAtService);
    else if (kind == 7)
        counters->setFamilyCnt(newAtService);
    else if (kind == 100)
        counters->setSysNoticeCnt(newAtService);
    auto list = std::make_shared<VLMessageListViewController>();
    // The kind is set before the push, since pushing can load the view and start the first fetch.
    list->setMessageType(kind);
    VLAppDelegate::rootNavController()->pushViewController(list, false);
    // Waits at most 20 seconds for the list to stop loading. After a timeout the scene is still
    // built from the stored rows.
    platform::RunLoop::main().runUntil([&] { return !list->reloading(); }, 20);
    waitForPictures();
}

// A notice list of nothing but the stand-in's own seeded notices, counted by
// the service's count reply as the side menu counts them.
void buildSeededList(UIWindow& window, int32_t kind) {
    // Unlike buildList this stores no local rows, so whatever the list shows came from the
    // service.
    if (!prepare(window))
        return;
    devservice::CommunityStore(noticeStandIn().service().state())
        .execute("UPDATE notices SET fetched = 0 WHERE uid = ?", {kLyraNoticeUid});
    bool counted = false;
    // The callback ignores its error argument, so a failed count ends the wait as well. The list
    // is created only afterwards, because it works from the counters this call brings in.
    VLMessageManagerFactory::getOtherMessageManager()->updateMessageNotice(
        [&](const NSErrorPtr&) { counted = true; });
    platform::RunLoop::main().runUntil([&] { return counted; }, 20);
    auto list = std::make_shared<VLMessageListViewController>();
    list->setMessageType(kind);
    VLAppDelegate::rootNavController()->pushViewController(list, false);
    // Both conditions are needed: a list that has not begun to load is not reloading either, and
    // only a first row shows that the notices have arrived.
    platform::RunLoop::main().runUntil([&] { return !list->reloading() && !list->notices().empty(); }, 20);
    waitForPictures();
}

// Returns the pushed list so that the detail scene can go on from it. The result is null when
// prepare failed, and the list may still be empty when the 20 seconds ran out.
std::shared_ptr<AnnounceViewController> buildAnnouncements(UIWindow& window) {
    if (!prepare(window))
        return nullptr;
    auto list = std::make_shared<AnnounceViewController>();
    VLAppDelegate::rootNavController()->pushViewController(list, false);
    platform::RunLoop::main().runUntil([&] { return !list->announceArray().empty(); }, 20);
    SceneRenderer::runFor(0.5);
    return list;
}

} // namespace

// The numbers passed on are the kind and, for buildList, the count of new notices: (1, 2) is the
// follow list with two new ones. A count must agree with what the service holds for that kind.
std::vector<ScreenshotScenes::Scene> noticeScenes() {
    return {
        {"messages-sessions", "the messages screen on 私聊: badges on each part, the sessions with faces",
         [](UIWindow& window) { buildMessages(window, 0); }},
        {"messages-notices", "the messages screen on 通知: the five notice kinds with their badges",
         [](UIWindow& window) { buildMessages(window, 1); }},
        {"messages-family", "the messages screen on 家族: the stored family notices",
         [](UIWindow& window) { buildMessages(window, 2); }},
        {"message-list-follows", "the follow notices: two new (unread) over a stored one (grey)",
         [](UIWindow& window) { buildList(window, 1, 2); }},
        {"message-list-comments", "the comment notices: a new one over stored ones",
         [](UIWindow& window) { buildList(window, 2, 1); }},
        {"message-list-gifts", "the gift notices: a work name cut after ten characters, the coins gained",
         [](UIWindow& window) { buildList(window, 3, 0); }},
        {"message-list-shares", "the share notices: a new one over a stored one",
         [](UIWindow& window) { buildList(window, 4, 1); }},
        {"message-list-family", "the family notices: a new one over stored ones, the dividend with the logo",
         [](UIWindow& window) { buildList(window, 7, 1); }},
        {"message-list-system", "the system notices: a new one over a level-up and a lost VIP seat",
         [](UIWindow& window) { buildList(window, 100, 1); }},
        {"message-list-seeded-gifts",
         "the stand-in's seeded gift notice: the work, the gift, the coins and shells",
         [](UIWindow& window) { buildSeededList(window, 3); }},
        {"message-list-seeded-family", "the stand-in's seeded family notice: the leader's group message",
         [](UIWindow& window) { buildSeededList(window, 7); }},
        {"message-list-seeded-system", "the stand-in's seeded system notice with its text",
         [](UIWindow& window) { buildSeededList(window, 100); }},
        {"announce-list", "the announcements in the service's order",
         [](UIWindow& window) { buildAnnouncements(window); }},
        {"announce-detail", "an announcement's detail, its paragraphs set apart",
         [](UIWindow& window) {
             auto list = buildAnnouncements(window);
             // Covers both ways buildAnnouncements can come back without an entry; front() on an
             // empty list would be undefined.
             if (!list || list->announceArray().empty())
                 return;
             auto detail = std::make_shared<AnnounceDetailViewController>(list->announceArray().front());
             VLAppDelegate::rootNavController()->pushViewController(detail, false);
             SceneRenderer::runFor(0.5);
         }},
    };
}
