/*
 * Plays one local movie inside a host view by driving a platform player and translating its finish
 * notification into a bus message and a notification of its own. Opening a file closes the
 * previous movie first, and the destructor closes whatever is left. The transport calls share one
 * helper that reports an error on the bus when no movie is open. The playing flag records the last
 * accepted command, and seeking relies on it to decide whether the movie ends up running or
 * paused.
 */
#include "media/Core/Video/VLVideoPlayer.h"

#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/VideoPreviewView.h"

#include <any>

using platform::MoviePlayer;

namespace {

void sendVideoState(uint32_t messageId) {
    CMessageManager::GetInstance().SendMessage(kMessageTypeVideoState, messageId, nullptr);
}

// Mode 1 and every unlisted number fall to AspectFit, so an unexpected setting still gives a
// usable picture.
MoviePlayer::ScalingMode scalingModeOf(long mode) {
    switch (mode) {
    case 0:
        return MoviePlayer::ScalingMode::None;
    case 2:
        return MoviePlayer::ScalingMode::AspectFill;
    case 3:
        return MoviePlayer::ScalingMode::Fill;
    default:
        return MoviePlayer::ScalingMode::AspectFit;
    }
}

} // namespace

VLVideoPlayer::~VLVideoPlayer() {
    deinitVideoPlayer();
}

bool VLVideoPlayer::initVideoPlayer(const std::shared_ptr<UIView>& view, const std::string& videoFilePath) {
    // Closing first lets one object open movies in turn; if the new file then fails to open, no
    // movie is left.
    deinitVideoPlayer();
    std::string error;
    m_pMoviePlayer = MoviePlayer::playerWithContentsOfFile(videoFilePath, error);
    if (!m_pMoviePlayer)
        return false;
    m_pMoviePlayer->setScalingMode(scalingModeOf(CRecordTask::GetInstance().GetVideoScalingMode()));
    // Registered before prepareToPlay so that an early finish is not missed, and limited to this
    // player's notifications by the last argument. A notification without a reason counts as not
    // played to the end.
    NSNotificationCenter::defaultCenter().addObserver(
        this, MoviePlayer::kPlaybackDidFinishNotification, [this](const NSNotification& n) {
            auto reason = n.userInfo.find(MoviePlayer::kFinishReasonKey);
            playbackFinished(reason != n.userInfo.end() &&
                             std::any_cast<int>(reason->second) == MoviePlayer::kPlaybackEnded);
        },
        m_pMoviePlayer.get());
    m_pMoviePlayer->prepareToPlay();
    if (view) {
        const auto& movieView = m_pMoviePlayer->view();
        movieView->setFrame(view->bounds());
        movieView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        view->addSubview(movieView);
    }
    m_bPlaying = false;
    // The tag is reset here, so a caller sets its own after opening.
    m_tag = 0;
    return true;
}

void VLVideoPlayer::deinitVideoPlayer() {
    // The registered handler captures this object's bare pointer, so it must be gone before the
    // object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_pMoviePlayer)
        m_pMoviePlayer->view()->removeFromSuperview();
    m_pMoviePlayer.reset();
}

bool VLVideoPlayer::control(bool playing, void (MoviePlayer::*action)()) {
    if (!m_pMoviePlayer) {
        sendVideoState(IVideoStateObserver::kPlayStatusErr);
        return false;
    }
    (m_pMoviePlayer.get()->*action)();
    m_bPlaying = playing;
    return true;
}

bool VLVideoPlayer::start() {
    return control(true, &MoviePlayer::play);
}

bool VLVideoPlayer::stop() {
    return control(false, &MoviePlayer::stop);
}

bool VLVideoPlayer::pause() {
    return control(false, &MoviePlayer::pause);
}

bool VLVideoPlayer::resume() {
    return control(true, &MoviePlayer::play);
}

// With 10 seconds playable, 9.5 is accepted and 10 is refused. The movie is started again after
// the jump, then paused if the last command was not to play, so a paused movie stays paused.
bool VLVideoPlayer::seek(float seconds) {
    if (!m_pMoviePlayer || seconds >= m_pMoviePlayer->playableDuration())
        return false;
    m_pMoviePlayer->pause();
    m_pMoviePlayer->setCurrentPlaybackTime(seconds);
    m_pMoviePlayer->play();
    if (!m_bPlaying)
        m_pMoviePlayer->pause();
    return true;
}

double VLVideoPlayer::currentTime() const {
    return m_pMoviePlayer && m_pMoviePlayer->duration() > 0 ? m_pMoviePlayer->currentPlaybackTime() : 0;
}

double VLVideoPlayer::duration() const {
    return m_pMoviePlayer ? m_pMoviePlayer->duration() : 0;
}

double VLVideoPlayer::playableDuration() const {
    return m_pMoviePlayer ? m_pMoviePlayer->playableDuration() : 0;
}

// The player is checked only after the post, because a listener may close the movie in response.
void VLVideoPlayer::playbackFinished(bool playedToEnd) {
    auto info = std::make_shared<NSUserInfo>(NSUserInfo{{"tag", m_tag}});
    NSNotificationCenter::defaultCenter().postNotificationName(kPlayStoppedNotification, info);
    if (!m_pMoviePlayer || !playedToEnd)
        return;
    // Played to the end: back to the first picture, ready to play again.
    m_pMoviePlayer->setInitialPlaybackTime(0);
    m_pMoviePlayer->setCurrentPlaybackTime(0);
    m_pMoviePlayer->play();
    m_pMoviePlayer->pause();
    sendVideoState(IVideoStateObserver::kPlayStatusStop);
}
