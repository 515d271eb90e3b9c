// The road from a list to sound: the list and its tip, the two requests of a
// work, the player, the start once the duration is known, the moves in the
// list and the end of a work.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/VLShellNotifications.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/model/OpusInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPManager.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "media/Core/Video/VLOnlineVideoPlayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayer.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/VLPlayingControlBarView.h"

namespace {

constexpr uint64_t kLoadCountAction = 1005;
constexpr uint64_t kPlayCountAction = 1004;
constexpr uint64_t kLoadTimeAction = 3002;
// The HTTP layer's code for a connection that failed.
constexpr int64_t kConnectionFailedCode = 1;
constexpr int64_t kDeletedWorkCode = 302;
constexpr const char* kMobileNetworkTip = "您当前使用的是2G/3G网络，播放作品将会产生一定的流量";
constexpr const char* kLoadingHud = "作品加载中...";

// The HTTP layer's failed connection: code 1, or an error of the transport itself.
bool connectionFailed(const NSErrorPtr& error) {
    return error &&
           (error->code == kConnectionFailedCode || error->domain == platform::HttpClient::kTransportDomain);
}

double now() {
    return platform::RunLoop::main().clock().now();
}

} // namespace

void NowPlayingSongViewController::updateWithOpusBaseInfoArray(const std::vector<std::string>& wids,
                                                               long curIndex) {
    view();
    m_playList.reset(wids, curIndex);
    m_prePlayStatus = 0;
    // A list the user opens is to be heard, whatever paused the last work
    // (the sing screen, a works list's own player): its media may well open
    // before the screen has turned in and appeared.
    m_isPauseFromUser = false;
    m_isSendGiftFansListNeedReloading = true;
    m_currentPage = 1;
    m_reloading = false;
    m_failureCount = 0;
    const std::string wid = m_playList.getCurrentWid();
    if (m_opusInfo && !wid.empty() && std::atoll(wid.c_str()) == m_opusInfo->kid &&
        !m_opusDetailInfo.empty()) {
        startPlay();
        return;
    }
    stopPlay();
    showPlayTip();
    if (auto bar = playingCtrlBar())
        bar->updateWithPlayerLoading();
    postPlayState(true);
}

// The mobile-network tip is shown once per installation, whatever the answer.
void NowPlayingSongViewController::showPlayTip() {
    auto config = DBManagerFactory::getConfigDBManager();
    if (config->isShowPlayMusicTip() || VLHTTPManager::defaultManager().getCurrentReachabilityStatus() != 1) {
        playOpus();
        return;
    }
    config->setShowPlayMusicTip(true);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlertWithButtons(
        kMobileNetworkTip, "继续播放", "取消播放", [weakSelf](long index) {
            auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
            if (!self)
                return;
            if (index == 1)
                self->backBtnItemClick();
            else
                self->playOpus();
        });
}

void NowPlayingSongViewController::playOpus() {
    m_isLoadingOpusInfo = true;
    m_loadingHudShown = m_isInCurrentView;
    if (m_isInCurrentView)
        VLAlertView::showLoadingHUD(std::string(kLoadingHud));
    ++m_generation;
    m_infoArrived = m_detailArrived = m_durationKnown = m_lyricSettled = m_workStarted = false;
    m_startDeferred = m_workPlayed = false;
    if (m_lyricWaitTimer)
        m_lyricWaitTimer->invalidate();
    m_lyricWaitTimer.reset();
    if (!m_playList.indexInList()) {
        VLLOG("play opus error");
        VLAlertView::dismiss();
        m_isLoadingOpusInfo = false;
        return;
    }
    if (m_imgPlayerView) {
        m_imgPlayerView->setBarrageComments({});
        m_imgPlayerView->stop();
    }
    // Both requests go out together; their answers come back on the main queue in either order.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    const uint64_t generation = m_generation;
    const std::string wid = m_playList.getCurrentWid();
    DispatchQueue::global()->async([weakSelf, generation, wid] {
        if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
            self->fetchOpusInfo(generation, wid);
    });
    DispatchQueue::global()->async([weakSelf, generation, wid] {
        if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
            self->fetchOpusDetailInfo(generation, wid);
    });
    BeltoLog::sendCNTLog(kLoadCountAction, 1);
    m_beginLoadMusicTime = now();
}

void NowPlayingSongViewController::fetchOpusInfo(uint64_t generation, const std::string& wid) {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto self = [weakSelf, generation]() -> std::shared_ptr<NowPlayingSongViewController> {
        auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
        return screen && screen->m_generation == generation ? screen : nullptr;
    };
    VLHTTPFactory::defaultWorkModel().fetchOpusInfoWithId(
        wid,
        [self, generation](const std::shared_ptr<OpusInfo>& opus) {
            auto screen = self();
            if (!screen)
                return;
            screen->m_isLoadingOpusInfo = false;
            // A reply without a work is a failure of the information, not of the network.
            if (!opus) {
                screen->opusInfoFailed(-1);
                return;
            }
            screen->m_opusInfo = opus;
            screen->m_infoArrived = true;
            screen->fetchOpusInfoCallback(generation);
        },
        [self](const NSErrorPtr& error) {
            if (auto screen = self()) {
                screen->m_isLoadingOpusInfo = false;
                // The request layer tells of a lost reply over a loading HUD
                // only; before the screen has turned in there was none.
                if (connectionFailed(error) && !screen->m_loadingHudShown)
                    VLAlertView::showFetchError();
                screen->opusInfoFailed(connectionFailed(error) ? kConnectionFailedCode
                                       : error                 ? error->code
                                                               : -1);
            }
        });
}

void NowPlayingSongViewController::fetchOpusDetailInfo(uint64_t generation, const std::string& wid) {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto self = [weakSelf, generation]() -> std::shared_ptr<NowPlayingSongViewController> {
        auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
        return screen && screen->m_generation == generation ? screen : nullptr;
    };
    DispatchQueue::main()->async([self] {
        if (auto screen = self())
            screen->m_isLoadingOpusInfo = true;
    });
    VLHTTPFactory::defaultWorkModel().fetchOpusDetailInfoWithId(
        std::atoll(wid.c_str()),
        [self](const std::optional<nlohmann::json>& reply) {
            auto screen = self();
            if (!screen)
                return;
            screen->m_isLoadingOpusInfo = false;
            screen->m_opusDetailInfo = reply && reply->is_object() ? *reply : nlohmann::json::object();
            screen->m_detailArrived = true;
            // The player waits for the information too: it needs the work's video flag.
            if (screen->m_infoArrived)
                screen->createPlayerForWork();
        },
        [self](const NSErrorPtr&) {
            auto screen = self();
            if (!screen)
                return;
            screen->m_isLoadingOpusInfo = false;
            VLUmengManager::playMusicWithProgress(screen->m_playProgress, false);
        });
}

void NowPlayingSongViewController::fetchOpusInfoCallback(uint64_t generation) {
    if (m_opusInfo->rid <= 0)
        lyricSettled(generation);
    else
        downloadLyric(GetLyricPath(m_opusInfo->rid), generation);
    if (m_detailArrived && m_generation == generation)
        createPlayerForWork();
}

void NowPlayingSongViewController::opusInfoFailed(int64_t code) {
    VLUmengManager::playMusicWithProgress(m_playProgress, false);
    const bool reachable = VLHTTPManager::defaultManager().getCurrentReachabilityStatus() != 0;
    if (code == kConnectionFailedCode || !reachable || m_playList.count() < 2) {
        giveUpLoading();
        return;
    }
    // A deleted work leaves the list, so it no longer counts among the
    // failures the list's length is weighed against.
    if (code == kDeletedWorkCode) {
        m_playList.removeCurrent();
        playNextOpus();
        return;
    }
    loadFailed(true);
}

// One more load in a row failed: the list moves on unless every work of it
// has failed in turn, then it stops until the user acts.
void NowPlayingSongViewController::loadFailed(bool mayMoveOn) {
    ++m_failureCount;
    if (!mayMoveOn || m_failureCount >= m_playList.count()) {
        giveUpLoading();
        return;
    }
    playNextOpus();
}

void NowPlayingSongViewController::giveUpLoading() {
    m_failureCount = 0;
    VLAlertView::dismiss();
    if (auto bar = playingCtrlBar())
        bar->updateWithOpusInfo(nullptr);
    postPlayState(false);
}

void NowPlayingSongViewController::createPlayerForWork() {
    const bool video = m_opusInfo && m_opusInfo->isVideo;
    auto url = m_opusDetailInfo.contains("url") && m_opusDetailInfo["url"].is_string()
                   ? stringDecode(m_opusDetailInfo["url"].get<std::string>())
                   : std::nullopt;
    if (!url || url->empty()) {
        VLLOG("作品没有播放地址");
        loadFailed(m_playList.count() >= 2);
        return;
    }
    createMediaPlayer();
    if (m_imgPlayerView)
        if (auto previous = m_imgPlayerView->viewWithTag(VLOnlineVideoPlayer::kViewTag))
            previous->removeFromSuperview();
    m_pPlayer->Init(*url, video ? std::static_pointer_cast<UIView>(m_imgPlayerView) : nullptr);
    m_pPlayer->SetTag(kPlayerTag);
}

void NowPlayingSongViewController::createMediaPlayer() {
    std::lock_guard lock(m_playerMutex);
    if (m_pPlayer) {
        if (m_lyricView)
            m_lyricView->StopRefresh();
        releasePlayer();
    }
    m_pPlayer = std::make_shared<COnlineVideoPlayer>();
    m_pPlayer->SetTag(kPlayerTag);
}

// The player's end must not count as a work's end: its tag goes to 0 before it stops.
void NowPlayingSongViewController::releasePlayer() {
    if (!m_pPlayer)
        return;
    auto player = std::move(m_pPlayer);
    player->SetTag(0);
    int status = player->GetPlayStatus();
    if (status == 0 || status == 1)
        player->Stop();
}

void NowPlayingSongViewController::movieDurationAvaiableCallback(const NSNotification& notification) {
    // Other screens' movies open too; only this player's duration starts the work.
    if (!m_pPlayer || !notification.object ||
        notification.object.get() != m_pPlayer->videoPlayer().moviePlayer())
        return;
    VLLOG("已经获取到 [%@] 的duration", m_opusInfo ? m_opusInfo->title.value_or("") : std::string());
    if (m_isRecording) {
        m_startDeferred = true;
        return;
    }
    m_durationKnown = true;
    const uint64_t generation = m_generation;
    if (m_lyricSettled) {
        startLoadedWork(generation);
        return;
    }
    // The lyric gets two seconds of the clock; the work starts without it after that.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_lyricWaitTimer =
        NSTimer::scheduledTimerWithTimeInterval(kLyricWaitSeconds, false, [weakSelf, generation](NSTimer&) {
            if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
                self->startLoadedWork(generation);
        });
}

void NowPlayingSongViewController::lyricSettled(uint64_t generation) {
    if (generation != m_generation)
        return;
    m_lyricSettled = true;
    if (m_durationKnown)
        startLoadedWork(generation);
}

void NowPlayingSongViewController::startLoadedWork(uint64_t generation) {
    if (generation != m_generation || m_workStarted)
        return;
    m_workStarted = true;
    if (m_lyricWaitTimer)
        m_lyricWaitTimer->invalidate();
    m_lyricWaitTimer.reset();
    if (!m_pPlayer || m_pPlayer->GetPlayStatus() == 2 || m_isPauseFromUser) {
        m_isPauseFromUser = true;
        m_startDeferred = true;
        return;
    }
    updatePlayState();
    BeltoLog::sendCNTLog(kPlayCountAction, 1);
    BeltoLog::sendCOSTLog(kLoadTimeAction, now() - m_beginLoadMusicTime);
    restartAutoRefreshSliderTimer();
    m_pPlayer->Play();
    showPlayerMenuAuto();
    bringPlayerMenuToFront();
    if (m_lyricView)
        m_pictureCell->bringSubviewToFront(m_lyricView.get());
    m_pictureCell->bringSubviewToFront(m_mediaDurationLabel.get());
    const int seconds = m_pPlayer->GetDuration() / 1000;
    m_mediaDurationLabel->setText(platform::FormatString("%02d:%02d", seconds / 60, seconds % 60));
    configNowPlayingInfoCenter();
    if (m_isInCurrentView && m_imgPlayerView)
        m_imgPlayerView->start();
}

void NowPlayingSongViewController::updatePlayState() {
    fetchOpusInfoCallbackUI();
    updateUI();
    fetchOpusDetailInfoCallback();
    updateLyricViewWithPath(m_opusInfo && m_opusInfo->rid > 0 ? GetLyricPath(m_opusInfo->rid)
                                                              : std::string());
}

void NowPlayingSongViewController::fetchOpusDetailInfoCallback() {
    auto number = [this](const char* key) {
        const auto found = m_opusDetailInfo.find(key);
        if (found == m_opusDetailInfo.end())
            return int64_t{0};
        if (found->is_number_integer())
            return found->get<int64_t>();
        return found->is_string() ? static_cast<int64_t>(std::atoll(found->get<std::string>().c_str())) : 0;
    };
    if (m_opusInfo) {
        m_opusInfo->giftCnt = number("gift");
        m_opusInfo->commCnt = number("comment");
        m_opusInfo->playCnt = number("play");
        m_playLog.updateWithWid(m_opusInfo->kid);
    }
    m_tableView->reloadData();
    if (m_refreshFooterView)
        addFooterView();
    releaseLyricView();
    m_imgPlayerView->bringBarrageView();
    initShareRewardView();
    showPlayerMenuAuto();
    bringPlayerMenuToFront();
    if (m_isInCurrentView)
        VLAlertView::dismiss();
    VLUmengManager::playMusicWithProgress(m_playProgress, true);
}

void NowPlayingSongViewController::playNextOpus() {
    m_isSendGiftFansListNeedReloading = true;
    stopPlay();
    m_playList.getNextPlayIndex();
    playOpus();
}

void NowPlayingSongViewController::fastForwardBtnClick() {
    m_isSendGiftFansListNeedReloading = true;
    stopPlay();
    m_playList.getNextPlayIndexWithOutPlayCycle();
    playOpus();
}

void NowPlayingSongViewController::rewindBtnClick() {
    m_isSendGiftFansListNeedReloading = true;
    m_playList.getPreviousPlayIndex();
    stopPlay();
    playOpus();
}

// Only the end of the current player of its own counts: a player it let go
// carries tag 0, other screens' players are other objects.
void NowPlayingSongViewController::mediaPlaybackFinishedCallback(const NSNotification& notification) {
    auto info = std::static_pointer_cast<NSUserInfo>(notification.object);
    if (!info || !m_pPlayer)
        return;
    auto tag = info->find("tag");
    auto player = info->find("player");
    const int* tagValue = tag == info->end() ? nullptr : std::any_cast<int>(&tag->second);
    const void* const* playerValue =
        player == info->end() ? nullptr : std::any_cast<const void*>(&player->second);
    if (!tagValue || *tagValue != kPlayerTag || !playerValue || *playerValue != &m_pPlayer->videoPlayer())
        return;
    VLLOG("接收到播放视频结束通知!");
    VLLOG("%@ %@", now(), m_pPlayer->GetDuration());
    // The once-a-second count can miss the work's last second, which ends
    // between two ticks: the end completes it, so a work heard through is due.
    if (m_workPlayed && !m_progressBar->bSeeking())
        countPlayLogSecond();
    stopAutoRefreshSliderTimer();
    if (m_progressBar)
        m_progressBar->setProgress(0);
    if (!m_workPlayed) {
        loadFailed(m_playList.count() >= 1);
        return;
    }
    m_failureCount = 0;
    playNextOpus();
}
