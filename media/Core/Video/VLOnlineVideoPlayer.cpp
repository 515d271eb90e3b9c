/*
 * Streams a movie from a URL and turns the movie player's notifications into status numbers, bus
 * messages and a stop notification. initVideoPlayer makes the movie, registers two observers for
 * it and attaches the object to the app messages. From then on the controls act on the movie and
 * report, while finish and load changes come back through the notification centre. The observers
 * hold a plain this, so they must be removed before the object goes.
 */
#include "media/Core/Video/VLOnlineVideoPlayer.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/VideoPreviewView.h"

#include <any>

using platform::MoviePlayer;

VLOnlineVideoPlayer::~VLOnlineVideoPlayer() {
    deinitVideoPlayer();
    // shared_from_this cannot be used in a destructor, since the weak reference behind it has
    // already expired, so the object is detached by its plain pointer.
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, IObserverApp::GetDefault(), this);
    // The movie goes with this player; its picture should not stay behind in the screen.
    if (m_pMoviePlayer)
        m_pMoviePlayer->view()->removeFromSuperview();
}

bool VLOnlineVideoPlayer::initVideoPlayer(const std::shared_ptr<UIView>& view, const std::string& url) {
    // A second call replaces the movie: the old observers go first, so that the end of the old
    // movie is not taken for that of the new one.
    deinitVideoPlayer();
    if (m_pMoviePlayer)
        m_pMoviePlayer->view()->removeFromSuperview();
    m_pMoviePlayer = MoviePlayer::playerWithContentURL(url);
    m_pMoviePlayer->setScalingMode(MoviePlayer::ScalingMode::AspectFit);
    auto& center = NSNotificationCenter::defaultCenter();
    // The last argument ties the observer to this movie, so that notifications of other
    // MoviePlayer objects are not taken for its own.
    center.addObserver(
        this, MoviePlayer::kPlaybackDidFinishNotification,
        [this](const NSNotification& n) {
            auto reason = n.userInfo.find(MoviePlayer::kFinishReasonKey);
            playbackFinished(reason != n.userInfo.end() &&
                             std::any_cast<int>(reason->second) == MoviePlayer::kPlaybackEnded);
        },
        m_pMoviePlayer.get());
    center.addObserver(
        this, MoviePlayer::kLoadStateDidChangeNotification,
        [this](const NSNotification&) { loadStateChanged(); }, m_pMoviePlayer.get());
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr owns the object already.
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, IObserverApp::GetDefault(),
                                                 shared_from_this());
    m_pMoviePlayer->prepareToPlay();
    const auto& movieView = m_pMoviePlayer->view();
    movieView->setTag(kViewTag);
    if (view) {
        // A subview's frame is in its parent's coordinates, so the bounds fill the view, and the
        // flexible mask keeps it filled when the size changes.
        movieView->setFrame(view->bounds());
        movieView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        view->addSubview(movieView);
    }
    movieView->setUserInteractionEnabled(false);
    // Status and tag start again at 0, so a tag has to be set after this call.
    m_CurPlayStatus = 0;
    m_tag = 0;
    AudioHelper::getInstance().routeOutput();
    return true;
}

void VLOnlineVideoPlayer::deinitVideoPlayer() {
    // Only the observers are removed. The movie stays, and the controls still act on it.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool VLOnlineVideoPlayer::refuse() {
    m_CurPlayStatus = 6;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusErr);
    return false;
}

bool VLOnlineVideoPlayer::start() {
    if (!m_pMoviePlayer)
        return refuse();
    m_pMoviePlayer->play();
    m_CurPlayStatus = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPlaying);
    return true;
}

bool VLOnlineVideoPlayer::stop() {
    if (!m_pMoviePlayer)
        return refuse();
    if (m_pMoviePlayer->playbackState() != MoviePlayer::PlaybackState::Stopped)
        m_pMoviePlayer->stop();
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusStop);
    m_CurPlayStatus = 3;
    return true;
}

bool VLOnlineVideoPlayer::pause() {
    if (!m_pMoviePlayer)
        return refuse();
    m_pMoviePlayer->pause();
    m_CurPlayStatus = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPaused);
    return true;
}

// Resuming is starting again from where the movie stands.
bool VLOnlineVideoPlayer::resume() {
    return start();
}

bool VLOnlineVideoPlayer::seek(float seconds) {
    if (!m_pMoviePlayer)
        return false;
    // Seeking goes through pause and play, so the state before is remembered and put back: a movie
    // paused at 10 s and moved to 42.5 ends up paused at 42.5. m_CurPlayStatus is left alone and
    // no state message is sent.
    bool playing = m_pMoviePlayer->playbackState() == MoviePlayer::PlaybackState::Playing;
    m_pMoviePlayer->pause();
    m_pMoviePlayer->setCurrentPlaybackTime(seconds);
    m_pMoviePlayer->play();
    if (!playing)
        m_pMoviePlayer->pause();
    return true;
}

float VLOnlineVideoPlayer::currentTime() const {
    return m_pMoviePlayer ? static_cast<float>(m_pMoviePlayer->currentPlaybackTime() * 1000) : 0;
}

float VLOnlineVideoPlayer::duration() const {
    return m_pMoviePlayer ? static_cast<float>(m_pMoviePlayer->duration() * 1000) : 0;
}

float VLOnlineVideoPlayer::playableDuration() const {
    return m_pMoviePlayer ? static_cast<float>(m_pMoviePlayer->playableDuration() * 1000) : 0;
}

void VLOnlineVideoPlayer::IObserverApp_ResignActive() {
    pause();
    m_CurPlayStatus = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPaused);
}

void VLOnlineVideoPlayer::IObserverApp_HeadsetStatusChanged(bool) {
    AudioHelper::getInstance().routeOutput();
}

void VLOnlineVideoPlayer::IObserverApp_CallInComing() {
    IObserverApp_ResignActive();
}

void VLOnlineVideoPlayer::playbackFinished(bool ended) {
    // A finish for another reason leaves the status alone, but the notification goes out in both
    // cases.
    if (ended)
        m_CurPlayStatus = 3;
    // The tag is stored as an int and the address as a const void*; an any_cast on these values
    // has to name exactly those types.
    auto info =
        std::make_shared<NSUserInfo>(NSUserInfo{{"tag", m_tag}, {"player", static_cast<const void*>(this)}});
    NSNotificationCenter::defaultCenter().postNotificationName(VLVideoPlayer::kPlayStoppedNotification, info);
}

void VLOnlineVideoPlayer::loadStateChanged() {
    // Only the plain states count: playable together with playthrough says nothing new.
    unsigned state = m_pMoviePlayer ? m_pMoviePlayer->loadState() : 0;
    if (state == MoviePlayer::kLoadStatePlayable)
        CMessageManager::GetInstance().SendMessage(kMessageTypeVideoState,
                                                   IVideoStateObserver::kPlayStatusReady, nullptr);
    else if (state == MoviePlayer::kLoadStateStalled)
        CMessageManager::GetInstance().SendMessage(kMessageTypeVideoState,
                                                   IVideoStateObserver::kPlayStatusNotReady, nullptr);
}
