/*
 * Runs the play centre's life cycle and keeps its play button, idle timer and listeners in step
 * with the player. Commands from the bars go through startPlay and pausePlay to the player, and
 * the engine's messages come back through the observer methods, which set the button again from
 * what really happened. The player's status numbers steer both ways: 1 is handled as playing and 2
 * as already paused. Listeners are attached in viewDidLoad and viewWillAppear and must be gone
 * before the object is, which the destructor sees to.
 */
#include "ui/works/NowPlayingSongViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/model/OpusInfo.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/media/MoviePlayer.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/PlayerBottomMenuBar.h"
#include "ui/works/VLPlayingControlBarView.h"

namespace {

constexpr const char* kSingleCycleHud = "单曲循环";
constexpr const char* kListPlayHud = "列表播放";

} // namespace

NowPlayingSongViewController::NowPlayingSongViewController() = default;

// The observers are removed by raw pointer, since shared_from_this no longer works in a
// destructor. The app observer is detached here too, because the screen may be destroyed without
// viewWillDisappear having run. closeView then releases the player and timers with no message able
// to reach this object.
NowPlayingSongViewController::~NowPlayingSongViewController() {
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                 this);
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, IObserverApp::GetDefault(), this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    closeView();
}

// Null when the neighbours hold no play centre or one of another class, so callers must test the
// result.
std::shared_ptr<NowPlayingSongViewController> NowPlayingSongViewController::defaultPlayCenterViewCtrl() {
    return std::dynamic_pointer_cast<NowPlayingSongViewController>(
        VLNeighbours::shared().defaultPlayCenterViewCtrl());
}

// Only registers a maker; no play centre is built by this call itself.
void NowPlayingSongViewController::installInNeighbours() {
    VLNeighbours::shared().setPlayCenterMaker([] {
        return std::static_pointer_cast<UIViewController>(std::make_shared<NowPlayingSongViewController>());
    });
    VLPlayingControlBarView::installInNeighbours();
}

void NowPlayingSongViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::colorWithRed(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));
    hideNavigationBar();
    initTableView();
    if (VLConfig::isShareEnabled())
        initTabBar();
    else
        initTabBarForReview();
    initChatInputView();
    initGiftButton();
    showGuideTip();
    addPlayerPanGesture();

    // These handlers capture a bare this, which is sound only because the destructor removes the
    // observer. A handler added here must be registered under the same observer to be covered by
    // that.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, VLVideoPlayer::kPlayStoppedNotification,
                       [this](const NSNotification& note) { mediaPlaybackFinishedCallback(note); });
    center.addObserver(this, platform::MoviePlayer::kDurationAvailableNotification,
                       [this](const NSNotification& note) { movieDurationAvaiableCallback(note); });
    center.addObserver(this, UIApplicationDidEnterBackgroundNotification,
                       [this](const NSNotification&) { appDidEnterBackground(); });
    center.addObserver(this, UIApplicationWillEnterForegroundNotification,
                       [this](const NSNotification&) { appWillEnterForeground(); });
    center.addObserver(this, "vlNotificationReceiveLineControlEvent",
                       [this](const NSNotification& note) { receiveLineControlWithNotification(note); });
    center.addObserver(this, platform::AudioSession::kInterruptionNotification,
                       [this](const NSNotification& note) { handleInterruption(note); });
    center.addObserver(this, "NOTI_dismissMenuNotification",
                       [this](const NSNotification&) { hidePlayerMenuByTimer(); });
    // New configuration can change the new-year and sharing flags, so the badge is decided afresh.
    center.addObserver(this, VLShellNotifications::kConfigInfoUpdated,
                       [this](const NSNotification&) { checkNewYearReward(); });

    auto& session = platform::AudioSession::sharedInstance();
    session.setCategory(platform::AudioSession::Category::Playback);
    session.setActive(true);
    // Attached once for the object's whole life, not per appearance, because playback goes on
    // after the screen is left and the button state must still follow it. shared_from_this needs
    // an owning shared_ptr, so this could not move into the constructor.
    CMessageManager::GetInstance().AttachMessage(
        kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
        std::dynamic_pointer_cast<IMessageTarget>(shared_from_this()));
    UIApplication::sharedApplication().beginReceivingRemoteControlEvents();
}

void NowPlayingSongViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    becomeFirstResponder();
    m_isPauseFromUser = false;
    // Back from the sing screen, a work it paused plays on, once: a later
    // pause by the user must survive the next appearance.
    if (m_pPlayer && m_prePlayStatus == 1) {
        m_pPlayer->Play();
        changePlayBtnImageWithState(true);
    }
    m_prePlayStatus = 0;
    // App messages are wanted only while the screen is up, so this pairs with the detach in
    // viewWillDisappear.
    CMessageManager::GetInstance().AttachMessage(
        kMessageTypeApp, IObserverApp::GetDefault(),
        std::dynamic_pointer_cast<IMessageTarget>(shared_from_this()));
    // viewWillDisappear dismisses the loading HUD even when the load goes on, so a load still
    // under way has to show it again.
    if (m_isLoadingOpusInfo) {
        VLAlertView::showLoadingHUD(std::string("正在加载中..."));
        m_loadingHudShown = true;
    }
    if (m_imgPlayerView)
        m_imgPlayerView->start();
    m_isInCurrentView = true;
    // The selected look of this button stands for "collected", and it is read again because that
    // may have changed while another screen was up.
    if (m_playBottomMenuBar)
        m_playBottomMenuBar->iwantSingBtn()->setSelected(isCollectedWork());
    checkNewYearReward();
}

// Stops the picture show and the app messages but leaves the player alone, so the sound carries
// on.
void NowPlayingSongViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    resignFirstResponder();
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, IObserverApp::GetDefault(), this);
    if (m_imgPlayerView)
        m_imgPlayerView->stop();
    m_isInCurrentView = false;
    VLAlertView::dismiss();
}

// Status 4 counts as playing here, while playOrPauseBtnClick pauses only on 1; a click during
// status 4 therefore goes to startPlay.
bool NowPlayingSongViewController::isInPlayingState() {
    if (!m_pPlayer)
        return false;
    int status = m_pPlayer->GetPlayStatus();
    return status == 1 || status == 4;
}

void NowPlayingSongViewController::playOrPauseBtnClick() {
    if (!m_pPlayer)
        return;
    if (m_pPlayer->GetPlayStatus() == 1)
        pausePlay();
    else
        startPlay();
}

void NowPlayingSongViewController::setCycleBtnClick(UIButton&) {
    setCycleBtnClick();
}

void NowPlayingSongViewController::setCycleBtnClick() {
    // The flag describes the mode being switched to, not the present one: from list play it is
    // true, so single repeat is set and the single-cycle picture and text appear. A mode other
    // than list play returns to list play.
    const bool single = m_playList.playCycleMode() == VLPlayList::kListPlay;
    m_playList.setPlayCycleMode(single ? VLPlayList::kSingleRepeat : VLPlayList::kListPlay);
    if (m_playBottomMenuBar)
        m_playBottomMenuBar->cycleModeBtn()->setImage(
            UIImage::imageNamed(single ? "single_cycle" : "all_cycle"), UIControlStateNormal);
    VLAlertView::showTextHUD(single ? kSingleCycleHud : kListPlayHud);
}

void NowPlayingSongViewController::changePlayBtnImageWithState(bool playing) {
    // Remembered even when there is no bottom bar, so playBtnState() answers correctly without
    // one.
    m_playBtnState = playing;
    if (m_playBottomMenuBar)
        m_playBottomMenuBar->changePlayBtnImageWithState(playing);
}

// Either starts a loaded work whose start was put off, or resumes the current player. Without a
// player it still clears the user's pause and shows the button as playing.
void NowPlayingSongViewController::startPlay() {
    if (m_startDeferred && m_pPlayer) {
        // The work opened while it could not start: it starts now in full.
        m_startDeferred = false;
        // The pause and started flags are cleared before startLoadedWork runs, so that it meets a
        // work neither paused nor already started. Passing the current generation marks the start
        // as belonging to the present load.
        m_isPauseFromUser = false;
        m_workStarted = false;
        startLoadedWork(m_generation);
    } else if (m_pPlayer) {
        m_pPlayer->Play();
        restartAutoRefreshSliderTimer();
    }
    m_isPauseFromUser = false;
    changePlayBtnImageWithState(true);
    // Keeps the device from dimming and locking while a work plays; pausePlay, stopPlay and the
    // paused and error messages turn this off again.
    platform::IdleTimer::setDisabled(true);
}

void NowPlayingSongViewController::pausePlay() {
    // A player already paused is left untouched, and so is m_isPauseFromUser: a pause that did not
    // come through here does not become the user's by a second call.
    if (m_pPlayer && m_pPlayer->GetPlayStatus() == 2)
        return;
    if (m_pPlayer)
        m_pPlayer->Pause();
    // Set even when no player exists yet, so a pause during loading is remembered. Going to the
    // background with a video and the end of an interruption also pause through here, so the flag
    // covers more than the user's own clicks.
    m_isPauseFromUser = true;
    changePlayBtnImageWithState(false);
    platform::IdleTimer::setDisabled(false);
}

// Drops the work on show but keeps the list of works and its position. The table is reloaded last,
// so that its rows are built from the emptied data.
void NowPlayingSongViewController::stopPlay() {
    m_opusInfo.reset();
    m_opusDetailInfo = nlohmann::json::object();
    m_commentArray.clear();
    releaseLyricView();
    releasePlayer();
    changePlayBtnImageWithState(false);
    platform::IdleTimer::setDisabled(false);
    if (m_tableView)
        m_tableView->reloadData();
}

void NowPlayingSongViewController::IAudioStateObserver_OnlinePlayStatusPlaying() {
    changePlayBtnImageWithState(true);
    platform::IdleTimer::setDisabled(true);
    // The message alone is not enough: the work counts as played, and the run of failed loads is
    // broken, only if the player itself reports status 1.
    if (m_pPlayer && m_pPlayer->GetPlayStatus() == 1) {
        m_workPlayed = true;
        m_failureCount = 0;
    }
    if (auto bar = playingCtrlBar())
        bar->updateWithOpusInfo(m_opusInfo);
    postPlayState(true);
}

void NowPlayingSongViewController::IAudioStateObserver_OnlinePlayStatusPaused() {
    changePlayBtnImageWithState(false);
    platform::IdleTimer::setDisabled(false);
    postPlayState(false);
}

void NowPlayingSongViewController::IAudioStateObserver_OnlinePlayStatusStop() {
    // A stop looks the same as a pause to the button, the idle timer and the listeners.
    IAudioStateObserver_OnlinePlayStatusPaused();
}

// Unlike a pause or stop, an error posts no play-state notification.
void NowPlayingSongViewController::IAudioStateObserver_OnlinePlayStatusErr() {
    changePlayBtnImageWithState(false);
    platform::IdleTimer::setDisabled(false);
}

// An unplugged headset leaves the player to the platform; only the button and
// the idle timer follow.
void NowPlayingSongViewController::IObserverApp_HeadsetStatusChanged(bool present) {
    if (present || !m_pPlayer || m_pPlayer->GetPlayStatus() != 1)
        return;
    changePlayBtnImageWithState(false);
    platform::IdleTimer::setDisabled(false);
}

void NowPlayingSongViewController::appDidEnterBackground() {
    // Only a playing video is paused in the background; an audio work plays on. Returning to the
    // foreground does not resume the video.
    if (m_opusInfo && m_opusInfo->isVideo && m_pPlayer && m_pPlayer->GetPlayStatus() == 1)
        pausePlay();
    if (m_imgPlayerView)
        m_imgPlayerView->stop();
}

void NowPlayingSongViewController::appWillEnterForeground() {
    if (m_imgPlayerView)
        m_imgPlayerView->start();
    // Playback may have changed while the app was away, so the button is set from the player and
    // not from its last known state.
    changePlayBtnImageWithState(isInPlayingState());
}

void NowPlayingSongViewController::handleInterruption(const NSNotification& notification) {
    VLLOG("handleInterruption: %@ reason %@", notification.name);
    auto type = notification.userInfo.find(platform::AudioSession::kInterruptionTypeKey);
    // The pointer form of any_cast yields null for a value of another type instead of throwing, so
    // a missing or unexpected entry ends in no action.
    const int* value = type == notification.userInfo.end() ? nullptr : std::any_cast<int>(&type->second);
    // The end of an interruption pauses the work only when another app's audio is playing, so the
    // two do not sound together. The beginning of an interruption changes nothing here.
    if (value && *value == platform::AudioSession::kInterruptionEnded &&
        platform::AudioSession::sharedInstance().isOtherAudioPlaying())
        pausePlay();
}

void NowPlayingSongViewController::postPlayState(bool playing) {
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kPlayStateChanged,
                                                               NSNumber::numberWithBool(playing));
}

// Null before there is a main screen, or when its bar is of another class; callers must check.
std::shared_ptr<VLPlayingControlBarView> NowPlayingSongViewController::playingCtrlBar() const {
    auto main = VLAppDelegate::mainViewController();
    return main ? std::dynamic_pointer_cast<VLPlayingControlBarView>(main->playingCtrlBar()) : nullptr;
}

// Called by the destructor as well as from outside, so it may run twice and tests each pointer it
// uses. Unlike stopPlay it leaves the work's information, the comments and the button as they are.
void NowPlayingSongViewController::closeView() {
    if (m_imgPlayerView)
        m_imgPlayerView->destory();
    releaseLyricView();
    releasePlayer();
    stopAutoRefreshSliderTimer();
    // The timer is invalidated before the pointer is dropped, since resetting gives up only this
    // reference and would not by itself cancel a pending wait.
    if (m_lyricWaitTimer)
        m_lyricWaitTimer->invalidate();
    m_lyricWaitTimer.reset();
    m_pLyricInfo.reset();
}
