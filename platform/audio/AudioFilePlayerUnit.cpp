/*
 * Feeds one region of a decoded file to the render side and reports its end. loadFile() opens the
 * reader, scheduleRegion() starts it on a region, prime() waits for the first frames and
 * startAtNextRenderCycle() lets render() take them. Started flag, position and generation are
 * atomics, so render() takes no lock here; m_mutex guards the completion. The generation stored at
 * each schedule lets regionEnded() tell the current region from an older one.
 */
#include "platform/audio/AudioFilePlayerUnit.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/foundation/DispatchQueue.h"

#include <cstring>

namespace platform {

AudioFilePlayerUnit::~AudioFilePlayerUnit() {
    // The reader's thread may be inside regionEnded(); it is joined here, before members go.
    m_reader.reset();
}

bool AudioFilePlayerUnit::loadFile(const std::string& path, std::string& error) {
    reset();
    m_reader = StreamingPcmReader::open(path, error);
    if (!m_reader)
        return false;
    m_reader->setEndHandler([this](uint64_t generation) { regionEnded(generation); });
    return true;
}

int64_t AudioFilePlayerUnit::fileLengthFrames() const {
    return m_reader ? m_reader->lengthFrames() : 0;
}

void AudioFilePlayerUnit::scheduleRegion(Region region) {
    if (!m_reader)
        return;
    // Cleared first, so that render() gives silence until startAtNextRenderCycle() is called for
    // the new region.
    m_started.store(false, std::memory_order_release);
    m_position.store(0, std::memory_order_release);
    {
        // The completion is in place before the reader starts, so that the new region's end finds
        // its own.
        std::lock_guard lock(m_mutex);
        m_completion = std::move(region.completion);
    }
    m_generation.store(m_reader->start(region.startFrame, region.frameCount), std::memory_order_release);
}

void AudioFilePlayerUnit::prime() {
    if (m_reader)
        m_reader->waitUntilBuffered(AudioStreamFormat::kMaxFramesPerSlice);
}

void AudioFilePlayerUnit::startAtNextRenderCycle() {
    m_started.store(true, std::memory_order_release);
}

void AudioFilePlayerUnit::reset() {
    cancelPendingCompletion();
    m_started.store(false, std::memory_order_release);
    if (m_reader)
        m_reader->stop();
    m_generation.store(0, std::memory_order_release);
    m_position.store(0, std::memory_order_release);
    std::lock_guard lock(m_mutex);
    m_completion = nullptr;
}

void AudioFilePlayerUnit::render(int bus, int16_t* output, int frames) {
    size_t n = 0;
    if (bus == 0 && m_reader && m_started.load(std::memory_order_acquire)) {
        n = m_reader->read(output, static_cast<size_t>(frames));
        m_position.fetch_add(static_cast<int64_t>(n), std::memory_order_acq_rel);
    }
    // What the reader could not fill becomes silence: with 500 of 512 frames read, the last 12 are
    // zeroed. The pointer advances in samples, while the size counts bytes.
    std::memset(output + n * AudioStreamFormat::kChannels, 0,
                (static_cast<size_t>(frames) - n) * AudioStreamFormat::kBytesPerFrame);
}

bool AudioFilePlayerUnit::canRender(int frames) const {
    // A unit that is not started or has no file can always render, as it only gives silence.
    return !m_started.load(std::memory_order_acquire) || !m_reader ||
           m_reader->canRead(static_cast<size_t>(frames));
}

void AudioFilePlayerUnit::holdDecoderForTesting(bool held) {
    if (m_reader)
        m_reader->holdDecoderForTesting(held);
}

// On the reader's decoder thread: hand the completion to the global queue,
// which checks again when it runs that no reset came in between.
void AudioFilePlayerUnit::regionEnded(uint64_t generation) {
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation.load(std::memory_order_acquire))
            return;
        // Copied under the lock but run without it, since a completion that called
        // scheduleRegion() or reset() would otherwise lock m_mutex twice.
        completion = m_completion;
    }
    if (!completion)
        return;
    std::weak_ptr<AudioGraphUnit> weak = weak_from_this();
    // cancelPendingCompletion() changes the epoch but not the generation, so the block compares
    // both: queued at epoch 3 and cancelled to 4, it returns without calling the completion.
    uint64_t cancelEpoch = m_cancelEpoch.load(std::memory_order_acquire);
    DispatchQueue::global()->async([weak, generation, cancelEpoch, completion] {
        auto unit = std::static_pointer_cast<AudioFilePlayerUnit>(weak.lock());
        if (!unit || unit->m_generation.load(std::memory_order_acquire) != generation ||
            unit->m_cancelEpoch.load(std::memory_order_acquire) != cancelEpoch)
            return;
        completion();
    });
    m_completionsQueued.fetch_add(1);
}

} // namespace platform
