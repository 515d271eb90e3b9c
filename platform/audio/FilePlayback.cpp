/*
 * Plays one decoded file through the shared output engine and keeps track of where the listener
 * is. Being registered as an engine source is what playing means, so play, pause and seek add or
 * remove that source and restart the reader from the current position. The engine pulls samples
 * through render, which counts them, and positionFrames turns start plus count into a place in the
 * file.
 */
#include "platform/audio/FilePlayback.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>

namespace platform {

std::shared_ptr<FilePlayback> FilePlayback::open(const std::string& path, std::string& error,
                                                 StreamingPcmReader::Options options) {
    auto reader = StreamingPcmReader::open(path, error, options);
    if (!reader)
        return nullptr;
    return open(std::move(reader));
}

std::shared_ptr<FilePlayback> FilePlayback::open(std::unique_ptr<StreamingPcmReader> reader) {
    std::shared_ptr<FilePlayback> playback(new FilePlayback(std::move(reader)));
    // The handler holds a weak pointer because the reader it is stored in belongs to this object;
    // a strong one would form a cycle that keeps both alive.
    std::weak_ptr<FilePlayback> weak = playback;
    playback->m_reader->setEndHandler([weak](uint64_t generation) {
        DispatchQueue::main()->async([weak, generation] {
            if (auto self = weak.lock())
                self->reachedEnd(generation);
        });
    });
    return playback;
}

FilePlayback::FilePlayback(std::unique_ptr<StreamingPcmReader> reader) : m_reader(std::move(reader)) {}

// The engine's callbacks hold a raw pointer to this object, so the source has to go before the
// members do.
FilePlayback::~FilePlayback() {
    pause();
}

bool FilePlayback::play(std::string& error) {
    if (isPlaying())
        return true;
    // Decoding restarts at the frame that is heard next, so a pause drops nothing.
    int64_t from = positionFrames();
    m_startFrame.store(from);
    m_taken.store(0);
    m_generation = m_reader->start(from, -1, m_loops);
    auto* self = this;
    m_source = AudioOutputEngine::shared().addSource(
        [self](const int16_t*, int16_t* out, int frames) { self->render(out, frames); }, false,
        [self](int frames) { return self->m_reader->canRead(static_cast<size_t>(frames)); });
    if (m_source == 0) {
        error = AudioOutputEngine::shared().lastError();
        return false;
    }
    return true;
}

void FilePlayback::pause() {
    if (!isPlaying())
        return;
    AudioOutputEngine::shared().removeSource(m_source);
    m_source = 0;
}

void FilePlayback::seekToFrame(int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, lengthFrames()));
    bool playing = isPlaying();
    pause();
    m_startFrame.store(frame);
    m_taken.store(0);
    if (playing) {
        std::string error;
        play(error);
    }
}

// With a length of 100, a start of 90 and 25 frames taken, 115 is past the end, so the result is
// 15.
int64_t FilePlayback::positionFrames() const {
    int64_t start = m_startFrame.load();
    int64_t taken = m_taken.load();
    int64_t length = lengthFrames();
    if (length <= 0 || start + taken < length)
        return start + taken;
    // Past the first pass every loop starts again at frame 0.
    return (start + taken - length) % length;
}

void FilePlayback::setVolume(float volume) {
    m_volume.store(std::clamp(volume, 0.0f, 1.0f));
}

void FilePlayback::render(int16_t* output, int frames) {
    size_t n = m_reader->read(output, static_cast<size_t>(frames));
    float volume = m_volume.load(std::memory_order_relaxed);
    if (volume != 1.0f) {
        for (size_t i = 0; i < n * AudioStreamFormat::kChannels; ++i)
            output[i] = AudioStreamFormat::scale(output[i], volume);
    }
    m_taken.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
}

// A notice queued before a later play carries an older generation and is dropped. The state is
// reset before the handler runs, so the handler may call play again from frame 0.
void FilePlayback::reachedEnd(uint64_t generation) {
    if (generation != m_generation || !isPlaying())
        return;
    pause();
    m_startFrame.store(0);
    m_taken.store(0);
    if (m_endHandler)
        m_endHandler();
}

} // namespace platform
