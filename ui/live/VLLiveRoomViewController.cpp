/*
 * Runs a live room from entering to leaving. Loading the view builds the header, lists and input,
 * subscribes to notifications and asks the service to enter; the reply then fills the room state,
 * starts the stream player and opens the heartbeat and chat socket. When the player reports that
 * it is playing, the remaining time of the turn is fetched and a one-second timer counts it down.
 * These steps share the room info objects, which must exist before a reply is handled. Teardown
 * gathers in destroy, which releases them and sets m_destroyed, the flag that late enter replies
 * check.
 */
#include "ui/live/VLLiveRoomViewController.h"

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLRoomInfo.h"
#include "http/VLHTTPFactory.h"
#include "media/Core/Audio/VLAACEncode.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "media/Core/other/MessageManager/EMessageType.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/media/LiveStreamPlayer.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/live/IVLRoomCreationScreens.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLLiveRoomMicSortCell.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLRtmpPublish.h"
#include "ui/live/VLRtmpRoomInfo.h"

#include <algorithm>

using platform::Json;
using platform::LiveStreamPlayer;

namespace {

constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";
constexpr const char* kCallStatusChanged = "vlNotificationCallStatusChanged";
constexpr const char* kNetworkAlertText = "网络不稳定，请退出房间后再试！";
constexpr double kLeaveDelay = 1.0;
constexpr double kBarAnimation = 0.4;
constexpr double kBarAutoHide = 4.0;
constexpr double kPictureInterval = 5;
constexpr double kTimeLabelWidth = 90;
constexpr double kTimeLabelHeight = 30;
// A chat line of the room notice.
constexpr int64_t kNoticeLineKind = 24;

// One loss alert for the whole app at a time; main thread only.
bool s_showingNetworkAlert = false;
// Names the screen that raised the alert. It is only compared and never dereferenced, so it may
// outlive that screen.
const void* s_networkAlertOwner = nullptr;

// Only the screen that raised the alert can lower the flag, so closing one room does not cancel
// the alert of another. It runs both from the alert's answer and from destroy; the second call
// finds a null owner and does nothing.
void clearNetworkAlertOf(const void* owner) {
    if (s_networkAlertOwner == owner) {
        s_showingNetworkAlert = false;
        s_networkAlertOwner = nullptr;
    }
}

std::string decodedText(const nlohmann::json& reply, const char* key) {
    return stringDecode(Json::getString(reply, key)).value_or("");
}

// Whole minutes of a turn given in seconds, rounded down; junk gives none.
int64_t wholeMinutes(int64_t seconds) {
    // 299 seconds give 4 minutes and 59 give 0; zero and negative values also give 0.
    return seconds > 0 ? seconds / 60 : 0;
}

} // namespace

// The screen has to live in a shared_ptr from the start, because viewDidLoad and the request
// methods call shared_from_this.
std::shared_ptr<VLLiveRoomViewController> VLLiveRoomViewController::initWithRid(const std::string& rid) {
    return std::shared_ptr<VLLiveRoomViewController>(new VLLiveRoomViewController(rid));
}

VLLiveRoomViewController::VLLiveRoomViewController(std::string rid) : m_rid(std::move(rid)) {}

// A way out may have run destroy already, so destroy has to bear a second call. At this point
// shared_from_this would throw, so nothing reached from destroy may use it or weakSelf.
VLLiveRoomViewController::~VLLiveRoomViewController() {
    destroy();
}

bool VLLiveRoomViewController::isShowingNetworkAlert() {
    return s_showingNetworkAlert;
}

// Meant for timers, alerts, gestures and observers, which should not keep the screen alive. Their
// callbacks lock it and do nothing when the screen has gone.
std::weak_ptr<VLLiveRoomViewController> VLLiveRoomViewController::weakSelf() {
    return std::static_pointer_cast<VLLiveRoomViewController>(shared_from_this());
}

// The two info objects are replaced rather than emptied, so a holder of an old one keeps unchanged
// data. This also makes both pointers non-null, which enterSucceeded relies on when it writes
// through them.
void VLLiveRoomViewController::forgetRoomState() {
    m_memberList.clear();
    m_publicMsgList.clear();
    m_privateMsgList.clear();
    m_micInfoList.clear();
    m_rtmpRoomInfo = std::make_shared<VLRtmpRoomInfo>();
    m_roomBaseInfo = std::make_shared<VLRoomInfo>();
    m_respBuffer.clear();
}

void VLLiveRoomViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    hideNavigationBar();
    forgetRoomState();
    observeNotifications();
    if (auto playCenter = std::dynamic_pointer_cast<INowPlayingSongViewController>(
            VLNeighbours::shared().defaultPlayCenterViewCtrl()))
        playCenter->pausePlay();
    auto& session = platform::AudioSession::sharedInstance();
    session.setCategory(platform::AudioSession::Category::Playback);
    session.setActive(true);
    // Keeps the device from dimming and locking while the room is open. The setting belongs to the
    // whole application, so backBtnClick has to turn it back.
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    buildHeader();
    prepareRecordTask();
    initSegmentedControl();
    initTableView();
    initBottomBarView();
    initChatInputView();
    CMessageManager::GetInstance().AttachMessage(
        kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
        std::dynamic_pointer_cast<IMessageTarget>(shared_from_this()));
    // destroy detaches only when this is set. A screen whose view was never loaded is still
    // destroyed, and it has nothing on the bus to detach.
    m_attachedToBus = true;
    // The relay gets its publisher before it becomes the encoder's delegate, so it is complete
    // when the first frame can reach it.
    m_frameRelay->setPublisher(VLRtmpPublish::make());
    VLAACEncode::defaultAACEncode().setDelegate(m_frameRelay);
    // The request comes last because its reply updates the bars, the picture view and the table
    // made above.
    fetchEnterRoom();
}

// All observers are registered under this, the same key that destroy hands to removeObserver. The
// lock taken in route also keeps the screen alive while a handler runs, even one that calls
// destroy.
void VLLiveRoomViewController::observeNotifications() {
    auto& center = NSNotificationCenter::defaultCenter();
    auto weak = weakSelf();
    auto route = [weak](void (VLLiveRoomViewController::*handler)(const NSNotification&)) {
        return [weak, handler](const NSNotification& note) {
            if (auto self = weak.lock())
                ((*self).*handler)(note);
        };
    };
    center.addObserver(this, kDownloadSuccessForLiveRoomMic,
                       route(&VLLiveRoomViewController::downLoadSongForMicNotification));
    center.addObserver(this, kLoginStateChanged,
                       route(&VLLiveRoomViewController::loginStateChangedNotification));
    center.addObserver(this, kCallStatusChanged, route(&VLLiveRoomViewController::appCallInWithNotification));
    center.addObserver(this, LiveStreamPlayer::kPlaybackStateDidChangeNotification,
                       route(&VLLiveRoomViewController::rtmpPlayerPlaybackStateDidChangedNotification));
    center.addObserver(this, kQuitLiveRoomDuetoNetwork,
                       route(&VLLiveRoomViewController::requestToExitDuetoNetworkNotification));
}

// The order of addSubview sets the stacking: pictures at the bottom, then the time label, then the
// two bars. showPlayerMenuAuto has to come last, since it changes the alpha of views created here.
void VLLiveRoomViewController::buildHeader() {
    const double width = view()->bounds().size.width;
    auto self = std::static_pointer_cast<VLLiveRoomViewController>(shared_from_this());
    // The singer's pictures; the room background until a singer has some.
    m_imgPlayerView =
        std::make_shared<VLImagePlayerView>(CGRectMake(0, 0, width, kHeaderHeight),
                                            std::weak_ptr<CycleScrollViewDelegate>(self), kPictureInterval);
    m_imgPlayerView->setPageControlHidden(true);
    auto weak = weakSelf();
    // The screen owns the picture view, which holds this recognizer, so a strong capture would
    // form a cycle and the screen would never be freed.
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->handleUserTapAction();
    });
    tap->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(self));
    m_imgPlayerView->addGestureRecognizer(tap);
    view()->addSubview(m_imgPlayerView);

    // The label sits in the lower right corner of the header: in a view 320 wide it starts at x =
    // 230 and ends at the right edge.
    m_timeImageLabel = std::make_shared<VLImageLabel>(CGRectMake(
        width - kTimeLabelWidth, kHeaderHeight - kTimeLabelHeight, kTimeLabelWidth, kTimeLabelHeight));
    m_timeImageLabel->setImage(imageFromCacheWithName("bf_live_time"), CGSizeMake(20, 20));
    m_timeImageLabel->setFont(UIFont::systemFontOfSize(13));
    m_timeImageLabel->setTitleColor(UIColor::whiteColor());
    m_timeImageLabel->layer()->setShadowOpacity(1);
    m_timeImageLabel->layer()->setShadowColor(
        UIColor::colorWithRed(0x48 / 255.0, 0x48 / 255.0, 0x48 / 255.0, 1));
    m_timeImageLabel->layer()->setShadowOffset(CGSizeMake(1, 1));
    // Two switches control this label. Alpha runs opposite to the bars, while hidden tells whether
    // a remaining time is known, so the label is seen only when the bars are away and a time has
    // been fetched.
    m_timeImageLabel->setAlpha(0);
    m_timeImageLabel->setHidden(true);
    view()->addSubview(m_timeImageLabel);

    auto delegate = std::static_pointer_cast<VLLiveRoomControlBarDelegate>(self);
    m_topBar = std::make_shared<VLLiveRoomTopControlBar>(
        CGRectMake(0, 0, width, VLLiveRoomTopControlBar::viewHeight()));
    m_topBar->setDelegate(delegate);
    m_topBar->setHidden(true);
    view()->addSubview(m_topBar);
    const double bottomHeight = VLLiveRoomBottomControlBar::viewHeight();
    // The bar is aligned with the bottom of the header, not of the screen, so it lies over the
    // pictures.
    m_bottomBar = std::make_shared<VLLiveRoomBottomControlBar>(
        CGRectMake(0, kHeaderHeight - bottomHeight, width, bottomHeight));
    m_bottomBar->setDelegate(delegate);
    m_bottomBar->setHidden(true);
    view()->addSubview(m_bottomBar);
    showPlayerMenuAuto();
}

// The record task is a single shared instance, so values set for an earlier recording would carry
// over into this room unless they are set again here.
void VLLiveRoomViewController::prepareRecordTask() {
    auto& task = CRecordTask::GetInstance();
    task.SetEchoType(1);
    task.SetAccompanyVolume(0.5f);
    task.SetSingVolume(0.5f);
    task.SetVoiceOffset(0);
}

void VLLiveRoomViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (m_fromRegisterPage)
        removeRegisterViewController();
}

void VLLiveRoomViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    VLAlertView::dismiss();
}

// Takes the room-creation screens out from under this one, so going back does not lead into them.
// With the stack [home, not registered, register, room] the room is at position 3; positions 2 and
// 1 are removed and [home, room] remains. The two checks are independent, so either screen may be
// there without the other.
void VLLiveRoomViewController::removeRegisterViewController() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto stack = navigation->viewControllers();
    auto self = std::find(stack.begin(), stack.end(), shared_from_this());
    // Both positions below are read next, and with fewer than two screens there the unsigned
    // subtraction of 2 would wrap around.
    if (self == stack.end() || self - stack.begin() < 2)
        return;
    const size_t position = static_cast<size_t>(self - stack.begin());
    auto below = stack[position - 1];
    auto twoBelow = stack[position - 2];
    bool changed = false;
    if (std::dynamic_pointer_cast<IVLRegisterRoomViewController>(below)) {
        stack.erase(stack.begin() + static_cast<long>(position - 1));
        changed = true;
    }
    if (std::dynamic_pointer_cast<IVLNotRegisterRoomViewController>(twoBelow)) {
        stack.erase(std::find(stack.begin(), stack.end(), twoBelow));
        changed = true;
    }
    // The edits were made on a local copy of the stack, so the navigation controller sees nothing
    // of them until this call, and it is not disturbed when nothing was removed.
    if (changed)
        navigation->setViewControllers(stack, false);
}

// The callbacks hold the screen until the reply arrives. It may have been torn down by then, so
// both handlers test m_destroyed first.
void VLLiveRoomViewController::fetchEnterRoom() {
    VLAlertView::showLoadingHUD(std::string("正在进入..."));
    auto self = std::static_pointer_cast<VLLiveRoomViewController>(shared_from_this());
    VLHTTPFactory::defaultLiveRoomModel().fetchEnterRoomWithID(
        m_rid, [self](const nlohmann::json& reply) { self->enterSucceeded(reply); },
        [self](const NSErrorPtr&) { self->enterFailed(); });
}

void VLLiveRoomViewController::enterSucceeded(const nlohmann::json& reply) {
    // destroy releases m_rtmpRoomInfo, which is dereferenced below, so a late reply has to stop
    // here.
    if (m_destroyed)
        return;
    // The whole reply is kept so that reenterWithSameReply can feed it in again. In that case
    // reply is m_enterRoomInfo itself, and the conditional makes a copy before the assignment.
    // Anything but an object becomes an empty object, so the lookups below still have one to read.
    m_enterRoomInfo = reply.is_object() ? reply : nlohmann::json::object();
    m_roomBaseInfo->rname = decodedText(m_enterRoomInfo, "roomname");
    m_roomBaseInfo->msg = decodedText(m_enterRoomInfo, "msg");
    m_roomBaseInfo->logo = decodedText(m_enterRoomInfo, "logo");
    // The service gives the length of a turn in seconds and the room keeps minutes: 300 becomes 5.
    m_roomBaseInfo->limittm = wholeMinutes(Json::getInt64(m_enterRoomInfo, "time_on_mic"));
    m_roomBaseInfo->rid = m_rid;
    m_topBar->updateUIWithName(*m_roomBaseInfo->rname, m_rid);
    m_isCollected = Json::getInt64(m_enterRoomInfo, "fav") != 0;
    const nlohmann::json& micinfo = Json::getObject(m_enterRoomInfo, "micinfo");
    m_bottomBar->updateUIWithMicInfoDict(micinfo);
    // Parsing has to come before the next two steps, which read the picture list and the stream
    // address from its result. With an empty address no player is started.
    m_rtmpRoomInfo->parseEnterLiveDict(micinfo);
    startImageViewPlayerWithImageArray(m_rtmpRoomInfo->picList);
    if (!m_rtmpRoomInfo->url.empty())
        initAudioPlayer();
    m_heartbeatRetries = 2;
    restartHeartbeatTimer();
    // A repeated entry may still have a connection open, so the old one is closed before a new one
    // is made.
    closeChatSocket();
    connectChatSocket();
    showRoomAffice(*m_roomBaseInfo->msg);
}

// Starts the room afresh without asking the service again. Recorder and player are stopped while
// the old room state is still in place; then the state is renewed and the stored reply goes
// through enterSucceeded like a new one.
void VLLiveRoomViewController::reenterWithSameReply() {
    if (m_destroyed)
        return;
    destoryRecordResource();
    if (m_rtmpPlayer) {
        m_rtmpPlayer->shutdown();
        m_rtmpPlayer.reset();
    }
    m_frameRelay->setPublisher(VLRtmpPublish::make());
    forgetRoomState();
    // Heights remembered for rows of the old lists must not be applied to the new ones.
    m_rowHeights.clear();
    m_isInPublishState = false;
    m_isMuted = false;
    m_role = 0;
    m_onMicTime = 0;
    m_anonyUserCount = 0;
    m_publicSayIsNeedScrollToBottom = true;
    m_privateSayIsNeedScrollToBottom = true;
    // The old time no longer holds. The label stays hidden until fetchMicTime succeeds for the
    // restarted player.
    m_timeImageLabel->setHidden(true);
    m_segmentedCtrl->hideAllTipView();
    m_tableView->setContentOffset(CGPointZero, false);
    updateSegmentCount();
    enterSucceeded(m_enterRoomInfo);
}

// Teardown happens at once, but the screen stays for another second so that the message can be
// read.
void VLLiveRoomViewController::enterFailed() {
    if (m_destroyed)
        return;
    VLAlertView::showErrorHUD("数据获取失败");
    destroy();
    leaveAfter(kLeaveDelay);
}

// The block holds the screen through the delay, so it still exists when the time comes to leave.
void VLLiveRoomViewController::leaveAfter(double seconds) {
    auto self = std::static_pointer_cast<VLLiveRoomViewController>(shared_from_this());
    DispatchQueue::main()->after(seconds, [self] { self->backBtnItemClick(); });
}

void VLLiveRoomViewController::startImageViewPlayerWithImageArray(const std::vector<std::string>& pictures) {
    m_headerPictures = pictures;
    m_imgPlayerView->setImageArray(VLPictureList(pictures.begin(), pictures.end()), true, "", "");
}

// The notice is shown as an ordinary line of the public chat, marked by its type. An empty notice
// adds a line too.
void VLLiveRoomViewController::showRoomAffice(const std::string& notice) {
    auto line = std::make_shared<VLChatMsgInfo>();
    line->setType(kNoticeLineKind);
    line->setChatContent(notice);
    m_publicMsgList.push_back(std::move(line));
    reloadTableViewDataWithIndex(kPublicChat);
}

void VLLiveRoomViewController::initAudioPlayer() {
    VLLOG("开始播放地址为:%@的音频", m_rtmpRoomInfo->url);
    // The old player is shut down first, so two streams never sound together. If the new address
    // is then refused, the room is left without a player.
    if (m_rtmpPlayer) {
        m_rtmpPlayer->shutdown();
        m_rtmpPlayer.reset();
    }
    // The address comes from the service: only a stream of the relay is opened.
    if (!LiveStreamPlayer::isRtmpAddress(m_rtmpRoomInfo->url)) {
        VLLOG("不是rtmp地址, 不播放: %@", m_rtmpRoomInfo->url);
        return;
    }
    const std::string uid = LoginManager::defaultManager().getUID();
    LiveStreamPlayer::Options options;
    // The sound goes on when the application moves to the background.
    options.pauseInBackground = false;
    options.setFormatOptionIntValue("rtmp_live", 1);
    options.setFormatOptionValue("rtmp_pageurl", VLRtmpRoomInfo::pageUrl());
    options.setFormatOptionValue("rtmp_swfurl", VLRtmpRoomInfo::pageUrl());
    // In the connect options of RTMP the prefix "S:" marks the value as a string.
    options.setFormatOptionValue("rtmp_conn", "S:" + m_rtmpRoomInfo->verStrPublish(false, uid));
    // An audio-only stream would otherwise be probed for 5 s for pictures that never come.
    options.setFormatOptionIntValue("analyzeduration", 500000);
    options.setFormatOptionIntValue("probesize", 32768);
    m_rtmpPlayer =
        LiveStreamPlayer::playerWithContentURL(m_rtmpRoomInfo->md5UrlIsPublish(false, uid), options);
    // A failed preparation is only logged and play is still called. Later changes of state arrive
    // through the playback notification.
    if (!m_rtmpPlayer->prepareToPlay())
        VLLOG("rtmpPlayer: %@", m_rtmpPlayer->lastError());
    m_rtmpPlayer->play();
}

// The notification is posted for players in general, so the sender is compared with the current
// one; a player that has been replaced cannot start a count. Each change to Playing fetches the
// time anew, which also corrects a count already running.
void VLLiveRoomViewController::rtmpPlayerPlaybackStateDidChangedNotification(const NSNotification& note) {
    auto* player = static_cast<LiveStreamPlayer*>(note.object.get());
    if (!player || player != m_rtmpPlayer.get())
        return;
    if (player->playbackState() != LiveStreamPlayer::PlaybackState::Playing) {
        VLLOG("rtmpPlayerState:%ld %@", static_cast<long>(player->playbackState()), player->lastError());
        return;
    }
    fetchMicTime();
}

void VLLiveRoomViewController::fetchMicTime() {
    auto self = std::static_pointer_cast<VLLiveRoomViewController>(shared_from_this());
    VLHTTPFactory::defaultLiveRoomModel().fetchGetMicTimeWithRid(
        m_rid,
        [self](const nlohmann::json& reply) {
            self->m_onMicTime = Json::getInt64(reply, "mictime");
            self->m_timeImageLabel->setHidden(false);
            // A running timer simply goes on from the new value. A second one would take two
            // seconds off every second. The stack check keeps a reply that comes after leaving
            // from starting a timer at all.
            if (self->isInNavigationStack() && !self->m_updateProgressTimer)
                self->startCountDown();
        },
        [self](const NSErrorPtr&) { self->m_timeImageLabel->setHidden(true); });
}

// A destroyed screen counts as gone even while it is still on the stack, as it is during the delay
// before leaving.
bool VLLiveRoomViewController::isInNavigationStack() const {
    auto* navigation = navigationController();
    if (!navigation || m_destroyed)
        return false;
    auto stack = navigation->viewControllers();
    return std::find_if(stack.begin(), stack.end(),
                        [this](const auto& screen) { return screen.get() == this; }) != stack.end();
}

void VLLiveRoomViewController::startCountDown() {
    auto weak = weakSelf();
    m_updateProgressTimer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](NSTimer&) {
        if (auto self = weak.lock())
            self->updateProgress();
    });
}

// Dropping the pointer is not enough to stop a scheduled timer, so it is invalidated first. The
// null pointer then tells fetchMicTime that a new count may start.
void VLLiveRoomViewController::stopCountDown() {
    if (m_updateProgressTimer)
        m_updateProgressTimer->invalidate();
    m_updateProgressTimer.reset();
}

// The test uses the value before the decrement. At 2 the count drops to 1 and the label shows 1;
// on the next tick before is 1 and the turn is over. With a live recorder the user is the one
// singing and leaveAtZero takes over; otherwise the count stops and the label is hidden. A start
// at 0 would reach -1, which the second branch sets back to 0.
void VLLiveRoomViewController::updateProgress() {
    const int64_t before = m_onMicTime--;
    if (before <= 1 && !m_mediaRecord.expired()) {
        leaveAtZero();
    } else if (before <= 1) {
        m_onMicTime = 0;
        stopCountDown();
        m_timeImageLabel->setHidden(true);
    }
    // Set after the branches, so the label gets the corrected value and not a negative one.
    m_timeImageLabel->setTitle(convertSecondToString(m_onMicTime));
    // The queue's first line counts down with the label.
    if (m_tableView && selectedTab() == 3)
        m_tableView->reloadRowsAtIndexPaths({NSIndexPath::indexPathForRow(0, 0)},
                                            UITableViewRowAnimation::None);
}

// Uses the formatter of the queue rows, so the label and the queue's first line show the same text
// for the same time.
std::string VLLiveRoomViewController::convertSecondToString(int64_t s) {
    return VLLiveRoomMicSortCell::convertSecondToString(s);
}

void VLLiveRoomViewController::loginStateChangedNotification(const NSNotification&) {
    VLLOG("用户正式登录了!");
    fetchExitRoomWithRetry(true);
}

// Heartbeat and socket stop in both cases. With retry the room is entered again and no exit is
// sent; without it the exit request goes out. Its callbacks capture nothing, so the screen may be
// gone before the answer.
void VLLiveRoomViewController::fetchExitRoomWithRetry(bool retry) {
    destoryHeartbeatTimer();
    closeChatSocket();
    if (retry) {
        fetchEnterRoom();
        return;
    }
    VLHTTPFactory::defaultLiveRoomModel().fetchExitRoomWithID(
        m_rid, [](const nlohmann::json&) {}, [](const NSErrorPtr&) { VLLOG("退出房间失败"); });
}

void VLLiveRoomViewController::backBtnClick(VLLiveRoomBaseControlBar&) {
    auto weak = weakSelf();
    VLAlertView::shareAlertView().showChoiceAlert("确定要离开房间吗?", [weak](long index) {
        auto self = weak.lock();
        // Only index 1 confirms leaving; any other answer keeps the room open.
        if (!self || index != 1)
            return;
        UIApplication::sharedApplication().setIdleTimerDisabled(false);
        self->fetchExitRoomWithRetry(false);
        self->destroy();
        // self still holds the screen here, so it survives the pop even if the navigation stack
        // had the last other reference.
        if (auto* navigation = self->navigationController())
            navigation->popViewControllerAnimated(true);
    });
}

// A call does not wait for an answer: the room is torn down and left at once, without the question
// in backBtnClick or the delay in leaveAfter.
void VLLiveRoomViewController::appCallInWithNotification(const NSNotification&) {
    VLLOG("appCallInWithNotification...");
    destroy();
    backBtnItemClick();
}

void VLLiveRoomViewController::requestToExitDuetoNetworkNotification(const NSNotification&) {
    if (s_showingNetworkAlert)
        return;
    // Raised before the alert is shown, so further loss notifications return at the check above
    // while this one is open.
    s_showingNetworkAlert = true;
    s_networkAlertOwner = this;
    auto weak = weakSelf();
    const void* owner = this;
    // The owner is captured as a plain pointer beside the weak one, so the flag can be lowered
    // even when the screen is gone by the time the user answers.
    bool shown = VLAlertView::shareAlertView().showTipAlert(kNetworkAlertText, [weak, owner](long) {
        clearNetworkAlertOf(owner);
        if (auto self = weak.lock()) {
            self->destroy();
            self->leaveAfter(kLeaveDelay);
        }
    });
    // Another alert waits for an answer (the back question): leave without ours.
    if (!shown) {
        // destroy also calls clearNetworkAlertOf, which lowers the flag raised above although no
        // alert was shown.
        destroy();
        leaveAfter(kLeaveDelay);
    }
}

// Does not leave by itself. It posts the notification that this screen observes, so a lost
// publisher takes the same path through the alert as any other network loss.
void VLLiveRoomViewController::rtmpPublishDisconnect(VLRtmpPublish&, const NSError& error) {
    VLLOG("rtmpPublishDisconnect: %@ %ld", error.domain.value_or(""), static_cast<long>(error.code));
    VLAlertView::dismiss();
    NSNotificationCenter::defaultCenter().postNotificationName(kQuitLiveRoomDuetoNetwork);
}

void VLLiveRoomViewController::showControlBarWithAnimate(bool animated) {
    // The bars have to be unhidden before the animation, because a hidden view shows nothing of
    // its changing alpha.
    m_topBar->setHidden(false);
    m_bottomBar->setHidden(false);
    auto change = [this] {
        m_topBar->setAlpha(1);
        m_bottomBar->setAlpha(1);
        m_timeImageLabel->setAlpha(0);
        moveLyricViewForBars(true);
    };
    if (animated)
        UIView::animateWithDuration(kBarAnimation, change);
    else
        change();
}

void VLLiveRoomViewController::hideControlBarWithAnimate(bool animated) {
    // The more menu hangs from the top bar: it goes before the bar does.
    if (m_moreMenu && m_moreMenu->isVisible())
        m_moreMenu->dismiss();
    auto change = [this] {
        m_timeImageLabel->setAlpha(1);
        m_topBar->setAlpha(0);
        m_bottomBar->setAlpha(0);
        moveLyricViewForBars(false);
    };
    // Hiding waits until the fade has finished, or the bars would vanish at once. The completion
    // may run after the screen is gone, hence the weak reference; without animation it is called
    // directly.
    auto weak = weakSelf();
    auto hideBars = [weak](bool) {
        if (auto self = weak.lock()) {
            self->m_topBar->setHidden(true);
            self->m_bottomBar->setHidden(true);
        }
    };
    if (animated) {
        UIView::animateWithDuration(kBarAnimation, change, hideBars);
    } else {
        change();
        hideBars(true);
    }
}

// The lyric rests just above the bottom bar while the bars show, and near the
// header's bottom edge while they are hidden.
double VLLiveRoomViewController::lyricTopOver(double parentHeight, bool barsShown) {
    // For example, with a parent 300 high, a lyric 80 high and a bar of 40, the top is at 180
    // while the bars show.
    return parentHeight - kLyricHeight -
           (barsShown ? VLLiveRoomBottomControlBar::viewHeight() : kLyricMargin);
}

// A missing lyric view is a normal state. Only the vertical position changes; x and size stay as
// they are.
void VLLiveRoomViewController::moveLyricViewForBars(bool barsShown) {
    if (!m_lyricView)
        return;
    CGRect frame = m_lyricView->frame();
    frame.origin.y = lyricTopOver(kHeaderHeight, barsShown);
    m_lyricView->setFrame(frame);
}

// A pending timer is cancelled first, so the delay counts from the latest call and at most one
// timer waits. A delay of zero or less only cancels.
void VLLiveRoomViewController::hideControlBarWithDelay(double delay) {
    if (m_autoHideControlBarTimer)
        m_autoHideControlBarTimer->invalidate();
    m_autoHideControlBarTimer.reset();
    if (delay <= 0)
        return;
    auto weak = weakSelf();
    m_autoHideControlBarTimer = NSTimer::scheduledTimerWithTimeInterval(delay, false, [weak](NSTimer&) {
        if (auto self = weak.lock()) {
            self->m_autoHideControlBarTimer.reset();
            self->hideControlBarWithAnimate(true);
        }
    });
}

// The bottom bar's hidden flag stands for both bars, since they are shown and hidden together.
void VLLiveRoomViewController::handleUserTapAction() {
    if (m_bottomBar->isHidden())
        showPlayerMenuAuto();
    else
        hideControlBarWithAnimate(true);
}

void VLLiveRoomViewController::showPlayerMenuAuto() {
    showControlBarWithAnimate(true);
    hideControlBarWithDelay(kBarAutoHide);
}

// Releases what the room holds and may run more than once: a way out calls it, and the destructor
// calls it again. Pointers are tested before use and then reset, and the bus has its own flag, so
// a repeated call finds nothing left to release.
void VLLiveRoomViewController::destroy() {
    stopCountDown();
    destoryHeartbeatTimer();
    closeChatSocket();
    removeLyricView();
    if (m_autoHideControlBarTimer)
        m_autoHideControlBarTimer->invalidate();
    m_autoHideControlBarTimer.reset();
    releaseRecorder();
    // From here on the pointer is null, so code that may run after teardown has to check
    // m_destroyed before using it.
    m_rtmpRoomInfo.reset();
    if (m_rtmpPlayer) {
        m_rtmpPlayer->shutdown();
        m_rtmpPlayer.reset();
    }
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_attachedToBus) {
        // The bus was given the IMessageTarget part of this object. With several base classes its
        // address can differ from this, so the cast is needed to name the same target.
        CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(),
                                                     static_cast<const IMessageTarget*>(this));
        m_attachedToBus = false;
    }
    // Taking the publisher out of the relay leaves none behind for later frames, and a second
    // destroy has nothing to close.
    if (auto publish = m_frameRelay->takePublisher())
        publish->close();
    m_pLyricInfo.reset();
    // If this screen's alert is still open, another room can raise its own from now on.
    clearNetworkAlertOf(this);
    m_destroyed = true;
}
