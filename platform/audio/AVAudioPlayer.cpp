/*
 * Wraps a platform::FilePlayback as a player addressed in seconds. A player is handed out only
 * when its file could be opened, so the playing methods use m_playback without a null check.
 * Positions convert between seconds and frames at 44100 per second. When the playback ends, its
 * handler passes the report on to the delegate.
 */
#include "platform/audio/AVAudioPlayer.h"

#include "platform/audio/FilePlayback.h"

#include <cmath>

namespace {
std::string pathOfUrl(const std::string& url) {
    const std::string scheme = "file://";
    return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : url;
}
} // namespace

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::initWithContentsOfURL(const std::string& url,
                                                                    NSErrorPtr* error) {
    std::string reason;
    auto playback = platform::FilePlayback::open(pathOfUrl(url), reason);
    if (!playback) {
        if (error)
            *error = NSError::make("NSOSStatusErrorDomain", 2003334207, reason);
        return nullptr;
    }
    std::shared_ptr<AVAudioPlayer> player(new AVAudioPlayer());
    player->m_playback = playback;
    // The player owns the playback, so a strong pointer in the playback's handler would keep both
    // alive for good.
    std::weak_ptr<AVAudioPlayer> weak = player;
    playback->setEndHandler([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate.lock())
            delegate->audioPlayerDidFinishPlaying(*self, true);
    });
    return player;
}

AVAudioPlayer::~AVAudioPlayer() = default;

bool AVAudioPlayer::prepareToPlay() {
    return m_playback != nullptr;
}

bool AVAudioPlayer::play() {
    std::string error;
    return m_playback->play(error);
}

void AVAudioPlayer::pause() {
    m_playback->pause();
}

void AVAudioPlayer::stop() {
    m_playback->pause();
}

bool AVAudioPlayer::isPlaying() const {
    return m_playback->isPlaying();
}

double AVAudioPlayer::currentTime() const {
    return static_cast<double>(m_playback->positionFrames()) / 44100.0;
}

void AVAudioPlayer::setCurrentTime(double seconds) {
    // Negative times go to the start; 1.5 seconds becomes frame 66150.
    m_playback->seekToFrame(static_cast<int64_t>(std::llround(std::max(0.0, seconds) * 44100.0)));
}

double AVAudioPlayer::duration() const {
    return m_playback->duration();
}

float AVAudioPlayer::volume() const {
    return m_playback->volume();
}

void AVAudioPlayer::setVolume(float volume) {
    m_playback->setVolume(volume);
}

void AVAudioPlayer::setNumberOfLoops(int loops) {
    // Every negative count is stored as -1, so numberOfLoops() gives -1 after a call with -5.
    m_numberOfLoops = loops < 0 ? -1 : loops;
    m_playback->setLoops(m_numberOfLoops);
}
