/*
 * Plays one file at a time through a FilePlayback and reports state changes and finished items to
 * a delegate held weakly. play() attaches the filters, the volume and the end handler before it
 * starts the playback. A stop by the user and the natural end of the file both go through
 * finished(). The filter list is shared with the decoder thread and guarded by a mutex.
 */
#include "platform/audio/StreamingAudioPlayer.h"

#include "platform/audio/FilePlayback.h"

#include <algorithm>
#include <cmath>

namespace {
std::string pathOfUrl(const std::string& url) {
    const std::string scheme = "file://";
    return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : url;
}
} // namespace

StreamingAudioPlayer::StreamingAudioPlayer(StreamingAudioPlayerOptions options,
                                           std::weak_ptr<StreamingAudioPlayerDelegate> delegate)
    : m_options(options), m_delegate(std::move(delegate)) {}

StreamingAudioPlayer::~StreamingAudioPlayer() {
    // The playback's decoder thread calls runFilters(): end it before the filters go.
    m_playback.reset();
}

bool StreamingAudioPlayer::play(const std::string& url) {
    // The item being replaced is reported as finished by the user, unless it had already stopped.
    if (m_playback)
        stop();
    platform::StreamingPcmReader::Options options;
    options.ringFrames = kReadAheadFrames;
    std::string error;
    m_playback = platform::FilePlayback::open(pathOfUrl(url), error, options);
    if (!m_playback) {
        setState(StreamingAudioPlayerState::Error);
        return false;
    }
    m_playback->setFilter([this](int16_t* frames, size_t count) { runFilters(frames, count); });
    m_playback->setVolume(m_volume);
    // The end handler holds a bare pointer to the player. m_alive dies with the player, so a
    // handler that runs later finds lock() empty and leaves the pointer alone.
    std::weak_ptr<bool> alive = m_alive;
    m_playback->setEndHandler([this, alive] {
        if (alive.lock())
            finished(StreamingAudioPlayerStopReason::Eof);
    });
    if (!m_playback->play(error)) {
        setState(StreamingAudioPlayerState::Error);
        return false;
    }
    setState(StreamingAudioPlayerState::Playing);
    return true;
}

void StreamingAudioPlayer::pause() {
    if (!m_playback || m_state != StreamingAudioPlayerState::Playing)
        return;
    m_playback->pause();
    setState(StreamingAudioPlayerState::Paused);
}

void StreamingAudioPlayer::resume() {
    if (!m_playback || m_state != StreamingAudioPlayerState::Paused)
        return;
    std::string error;
    if (m_playback->play(error))
        setState(StreamingAudioPlayerState::Playing);
}

void StreamingAudioPlayer::stop() {
    if (!m_playback || m_state == StreamingAudioPlayerState::Stopped)
        return;
    // The playback is only paused and stays open, so progress() and duration() still answer after
    // a stop.
    m_playback->pause();
    finished(StreamingAudioPlayerStopReason::UserAction);
}

void StreamingAudioPlayer::seekToTime(double seconds) {
    // Positions count 44100 frames to the second: 1.5 s becomes frame 66150, and a negative time
    // becomes frame 0.
    if (m_playback)
        m_playback->seekToFrame(static_cast<int64_t>(std::llround(std::max(0.0, seconds) * 44100.0)));
}

void StreamingAudioPlayer::setVolume(float volume) {
    // Kept even with nothing open, as play() applies it to the next playback.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_playback)
        m_playback->setVolume(m_volume);
}

double StreamingAudioPlayer::progress() const {
    return m_playback ? static_cast<double>(m_playback->positionFrames()) / 44100.0 : 0;
}

double StreamingAudioPlayer::duration() const {
    return m_playback ? m_playback->duration() : 0;
}

void StreamingAudioPlayer::appendFrameFilter(const std::string& name, FrameFilter filter) {
    std::lock_guard lock(m_filterMutex);
    auto it =
        std::find_if(m_filters.begin(), m_filters.end(), [&](const auto& f) { return f.first == name; });
    // Assigning to the existing entry keeps its place in the running order.
    if (it != m_filters.end())
        it->second = std::move(filter);
    else
        m_filters.emplace_back(name, std::move(filter));
}

void StreamingAudioPlayer::removeFrameFilter(const std::string& name) {
    std::lock_guard lock(m_filterMutex);
    std::erase_if(m_filters, [&](const auto& f) { return f.first == name; });
}

void StreamingAudioPlayer::runFilters(int16_t* frames, size_t count) {
    // Held while the filters run, so a removed filter is no longer running once
    // removeFrameFilter() returns. A filter must not add or remove filters itself: the mutex is
    // not recursive.
    std::lock_guard lock(m_filterMutex);
    for (auto& filter : m_filters)
        filter.second(frames, count);
}

void StreamingAudioPlayer::setState(StreamingAudioPlayerState state) {
    if (m_state == state)
        return;
    // Set before the delegate is told, so that state() already gives the new value inside the
    // call.
    m_state = state;
    if (auto delegate = m_delegate.lock())
        delegate->stateChanged(*this, state);
}

void StreamingAudioPlayer::finished(StreamingAudioPlayerStopReason reason) {
    // An item that reached its end counts as heard in full, a stopped one up to its current
    // position.
    double heard = reason == StreamingAudioPlayerStopReason::Eof ? duration() : progress();
    setState(StreamingAudioPlayerState::Stopped);
    if (auto delegate = m_delegate.lock())
        delegate->didFinishPlayingQueueItem(*this, reason, heard, duration());
}
