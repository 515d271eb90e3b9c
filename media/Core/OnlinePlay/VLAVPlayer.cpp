/*
 * Wraps the system player and its item, keeping its own playing and failed flags beside them.
 * initWithURL builds both objects and must come before the controls, which answer false without a
 * player. Two notifications bound to the item drive the rest: the end of the sound rewinds it and
 * sends messages, while a failure sets a flag that makes play, pause, stop and seek refuse until
 * the next initWithURL.
 */
#include "media/Core/OnlinePlay/VLAVPlayer.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AVPlayer.h"
#include "platform/audio/AVPlayerItem.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace {

// Zero, negative and NaN lengths give 0, since the comparison is false for them and the cast to
// unsigned is never reached; 1.5 gives 1500.
uint64_t toMs(double seconds) {
    return seconds > 0 ? static_cast<uint64_t>(seconds * 1000) : 0;
}

} // namespace

VLAVPlayer::~VLAVPlayer() {
    stopObserving();
}

void VLAVPlayer::stopObserving() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool VLAVPlayer::initWithURL(const std::string& url) {
    // Observers of an earlier item are dropped first, so a second call does not leave two sets
    // registered for this object.
    stopObserving();
    m_pAudioURL = url;
    m_item = AVPlayerItem::playerItemWithURL(url);
    m_pAudioAVPlayer = AVPlayer::playerWithPlayerItem(m_item);
    m_bPlaying = false;
    m_failed = false;
    auto& center = NSNotificationCenter::defaultCenter();
    // Passing the item as the sender filters out the end of other players' items.
    center.addObserver(
        this, AVPlayerItemDidPlayToEndTimeNotification, [this](const NSNotification&) { playedToEnd(); },
        m_item.get());
    center.addObserver(
        this, AVPlayerItemFailedToPlayToEndTimeNotification, [this](const NSNotification&) { failed(); },
        m_item.get());
    return true;
}

bool VLAVPlayer::play() {
    if (!m_pAudioAVPlayer || m_failed)
        return false;
    AudioHelper::getInstance().routeOutput();
    platform::AudioSession::sharedInstance().setActive(true);
    m_pAudioAVPlayer->play();
    m_bPlaying = true;
    return true;
}

bool VLAVPlayer::continuePlay() {
    return play();
}

bool VLAVPlayer::pause() {
    if (!m_pAudioAVPlayer || m_failed)
        return false;
    m_pAudioAVPlayer->pause();
    m_bPlaying = false;
    return true;
}

bool VLAVPlayer::stop() {
    if (!m_pAudioAVPlayer || m_failed)
        return false;
    m_pAudioAVPlayer->pause();
    // A stop is a pause plus a rewind, so the item stays loaded and play can start it again from
    // 0.
    m_pAudioAVPlayer->seekToTime(0);
    m_bPlaying = false;
    return true;
}

bool VLAVPlayer::seek(float seconds) {
    if (!m_pAudioAVPlayer || m_failed)
        return false;
    // Unsigned on purpose: a loaded part (or a work) of under two seconds
    // wraps round to a huge limit and so refuses nothing.
    const uint64_t loadedLimit = (loadedData() - kSeekMarginMs) / 1000;
    // With 30000 ms loaded of 200000 the limits are 28 and 198 seconds: 27.9 is accepted, 28 is
    // refused.
    const uint64_t durationLimit = (duration() - kSeekMarginMs) / 1000;
    if (seconds >= static_cast<float>(loadedLimit) || seconds >= static_cast<float>(durationLimit))
        return false;
    m_pAudioAVPlayer->seekToTime(seconds);
    return true;
}

void VLAVPlayer::setVolume(float volume) {
    if (m_pAudioAVPlayer)
        m_pAudioAVPlayer->setVolume(volume);
}

uint64_t VLAVPlayer::currentTime() const {
    return m_pAudioAVPlayer ? toMs(m_pAudioAVPlayer->currentTime()) : 0;
}

uint64_t VLAVPlayer::duration() const {
    return m_item ? toMs(m_item->assetDuration()) : 0;
}

uint64_t VLAVPlayer::loadedData() const {
    return m_item ? toMs(m_item->loadedTimeRangeEnd()) : 0;
}

// Because the flag stays, isPlaying still answers true after the end, until a pause, stop, failure
// or new initWithURL.
void VLAVPlayer::playedToEnd() {
    // Rewound for the next play; the playing flag stays as it was.
    m_pAudioAVPlayer->pause();
    m_pAudioAVPlayer->seekToTime(0);
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayFinish);
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusStop);
}

void VLAVPlayer::failed() {
    // A repeated notification stops here, so the owner hears of one failure per initWithURL.
    if (m_failed)
        return;
    m_failed = true;
    m_bPlaying = false;
    if (onFailed)
        onFailed();
}
