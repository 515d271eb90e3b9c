/*
 * Plays an item whose media may still be opening. Play, pause, seek and volume calls made before
 * the playback exists are only remembered, in m_wantsToPlay, m_pendingSeek and m_volume. Once the
 * item reports ready, itemReady() builds a source over the item's demuxer, wraps it in a playback
 * and applies the remembered state. From then on the calls also go straight to the playback.
 */
#include "platform/audio/AVPlayer.h"

#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/audio/FfmpegSource.h"
#include "platform/audio/FilePlayback.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(std::shared_ptr<AVPlayerItem> item) {
    std::shared_ptr<AVPlayer> player(new AVPlayer(std::move(item)));
    std::weak_ptr<AVPlayer> weak = player;
    // For an item that is already ready this runs itemReady() before the player is returned. A
    // failed status is ignored here, since the item posts its own failure notification.
    player->m_item->whenStatusKnown([weak](AVPlayerItem::Status status) {
        if (auto self = weak.lock(); self && status == AVPlayerItem::Status::ReadyToPlay)
            self->itemReady();
    });
    return player;
}

AVPlayer::~AVPlayer() = default;

void AVPlayer::itemReady() {
    std::string error;
    auto source = platform::FfmpegSource::openDemuxed(m_item->demuxer(), error);
    if (!source) {
        NSNotificationCenter::defaultCenter().postNotificationName(
            AVPlayerItemFailedToPlayToEndTimeNotification, m_item,
            {{"error", NSError::make("AVFoundationErrorDomain", -11800,
                                     "cannot play " + m_item->url() + ": " + error)}});
        return;
    }
    auto reader = platform::AudioFileReader::fromSource(std::move(source), m_item->url());
    m_playback = platform::FilePlayback::open(platform::StreamingPcmReader::open(std::move(reader), {}));
    m_playback->setVolume(m_volume);
    std::weak_ptr<AVPlayerItem> item = m_item;
    m_playback->setEndHandler([this, item] {
        m_wantsToPlay = false;
        if (auto ended = item.lock())
            NSNotificationCenter::defaultCenter().postNotificationName(
                AVPlayerItemDidPlayToEndTimeNotification, ended);
    });
    // The remembered position goes in before play(), or the start of the media could be heard
    // first; 2.5 seconds is frame 110250.
    m_playback->seekToFrame(static_cast<int64_t>(std::llround(m_pendingSeek * 44100)));
    if (m_wantsToPlay)
        m_playback->play(error);
}

void AVPlayer::play() {
    m_wantsToPlay = true;
    if (m_playback) {
        std::string error;
        m_playback->play(error);
    }
}

void AVPlayer::pause() {
    m_wantsToPlay = false;
    if (m_playback)
        m_playback->pause();
}

void AVPlayer::seekToTime(double seconds) {
    m_pendingSeek = std::max(0.0, seconds);
    if (m_playback)
        m_playback->seekToFrame(static_cast<int64_t>(std::llround(m_pendingSeek * 44100)));
}

double AVPlayer::currentTime() const {
    return m_playback ? static_cast<double>(m_playback->positionFrames()) / 44100.0 : m_pendingSeek;
}

void AVPlayer::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_playback)
        m_playback->setVolume(m_volume);
}
