/*
 * Decodes an audio file block by block into a ring, from which the render thread reads without
 * taking a lock. Control calls that empty the ring first freeze the render side and then take the
 * decode mutex, so neither end is using it. Sleeping threads wait on the ring's progress counter,
 * which wake() also bumps for changes that move no frames. The end passes through three steps: the
 * decoder marks the last block, read() notes that the ring has drained, and reportEnd() calls the
 * handler outside the render thread.
 */
#include "platform/audio/StreamingPcmReader.h"

#include "platform/audio/AudioStreamFormat.h"

#include <algorithm>

namespace platform {

std::unique_ptr<StreamingPcmReader> StreamingPcmReader::open(const std::string& path, std::string& error) {
    return open(path, error, Options{});
}

std::unique_ptr<StreamingPcmReader> StreamingPcmReader::open(const std::string& path, std::string& error,
                                                             Options options) {
    auto reader = AudioFileReader::open(path, error);
    if (!reader)
        return nullptr;
    return open(std::move(reader), options);
}

std::unique_ptr<StreamingPcmReader> StreamingPcmReader::open(std::unique_ptr<AudioFileReader> reader,
                                                             Options options) {
    std::unique_ptr<StreamingPcmReader> stream(new StreamingPcmReader(std::move(reader), options));
    // Started once the object is fully built. The bare pointer holds because the destructor joins
    // the thread.
    if (options.decoderThread)
        stream->m_thread = std::thread([s = stream.get()] { s->decoderLoop(); });
    return stream;
}

StreamingPcmReader::StreamingPcmReader(std::unique_ptr<AudioFileReader> reader, Options options)
    : m_reader(std::move(reader)), m_options(options),
      m_ring(options.ringFrames, AudioStreamFormat::kChannels) {
    // A block larger than the ring would never find enough room, and decodeStep() would wait for
    // ever.
    m_options.blockFrames = std::clamp<size_t>(m_options.blockFrames, 1, m_ring.capacityFrames());
    m_lengthFrames = m_reader->clientLengthFrames();
    m_block.resize(m_options.blockFrames * AudioStreamFormat::kChannels);
}

StreamingPcmReader::~StreamingPcmReader() {
    // Set before wake(), so that a decoder roused by the changed counter sees it and leaves its
    // loop.
    m_quit.store(true, std::memory_order_release);
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

uint64_t StreamingPcmReader::start(int64_t startFrame, int64_t frameCount, int loops) {
    uint64_t generation;
    freezeRenderSide();
    {
        std::lock_guard lock(m_decodeMutex);
        m_ring.clear();
        m_reader->seek(std::max<int64_t>(0, startFrame));
        // A negative count means up to the end of the file and is stored as -1.
        m_remaining = frameCount < 0 ? -1 : frameCount;
        m_loopsLeft = loops;
        m_passFrames = 0;
        m_passFromStart = startFrame <= 0;
        m_decodedAll.store(false, std::memory_order_release);
        // The caller gets the number that the end handler is later given for this start, so it can
        // tell a late report of an earlier start from the current one.
        generation = m_generation.fetch_add(1, std::memory_order_acq_rel) + 1;
        m_active.store(true, std::memory_order_release);
    }
    thawRenderSide();
    wake();
    return generation;
}

void StreamingPcmReader::stop() {
    freezeRenderSide();
    {
        std::lock_guard lock(m_decodeMutex);
        m_ring.clear();
        m_active.store(false, std::memory_order_release);
        m_decodedAll.store(false, std::memory_order_release);
        m_generation.fetch_add(1, std::memory_order_acq_rel);
    }
    thawRenderSide();
    wake();
}

void StreamingPcmReader::waitUntilBuffered(size_t frames) {
    // The decoder writes a block only while a whole block is free, so the ring
    // may rest as soon as it holds more than its capacity less a block.
    frames = std::min(frames, m_ring.capacityFrames() - m_options.blockFrames + 1);
    // With a ring of 4410 frames and blocks of 1024 the limit is 3387: at that level 1023 frames
    // are free and decoding rests, while at 3386 one more block still fits.
    while (true) {
        // Read before the conditions are tested, so that progress made after the tests makes
        // wait() return at once instead of being missed.
        uint32_t seen = m_ring.progress().load(std::memory_order_acquire);
        if (!isActive() || m_decodedAll.load(std::memory_order_acquire) || m_ring.readableFrames() >= frames)
            return;
        if (!m_options.decoderThread) {
            // Without a decoder thread the blocks are decoded here; false means no step is
            // possible now, for example while the decoder is held.
            if (!decodeOnce())
                return;
            continue;
        }
        m_ring.progress().wait(seen, std::memory_order_acquire);
    }
}

void StreamingPcmReader::setFilter(Filter filter) {
    // Waits for a block in progress. Frames already in the ring keep the effect of the old filter.
    std::lock_guard lock(m_decodeMutex);
    m_filter = std::move(filter);
}

void StreamingPcmReader::setEndHandler(EndHandler handler) {
    std::lock_guard lock(m_decodeMutex);
    m_endHandler = std::move(handler);
}

size_t StreamingPcmReader::read(int16_t* frames, size_t count) {
    // Busy is set before frozen is tested, and freezeRenderSide() sets frozen before it tests
    // busy. With the default sequentially consistent order at least one side sees the other;
    // weaker orders could let both go on.
    m_renderBusy.store(true);
    if (m_frozen.load() || !m_active.load(std::memory_order_acquire)) {
        m_renderBusy.store(false, std::memory_order_release);
        return 0;
    }
    // Read the end flag first: it is set after the last write, so once it is
    // seen, an empty ring really means the end.
    bool decodedAll = m_decodedAll.load(std::memory_order_acquire);
    size_t n = m_ring.read(frames, count);
    if (decodedAll && m_ring.readableFrames() == 0) {
        uint64_t generation = m_generation.load(std::memory_order_acquire);
        // Noted once for each start, however many times the empty ring is read afterwards.
        if (m_drainedGeneration.load(std::memory_order_relaxed) != generation) {
            m_drainedGeneration.store(generation, std::memory_order_release);
            wake();
        }
    } else if (n < count) {
        m_underruns.fetch_add(1, std::memory_order_relaxed);
    }
    m_renderBusy.store(false, std::memory_order_release);
    return n;
}

bool StreamingPcmReader::canRead(size_t frames) const {
    // read() returns at once with nothing in these states, so there is no reason to wait for
    // frames.
    if (!m_active.load(std::memory_order_acquire) || m_frozen.load())
        return true;
    return m_decodedAll.load(std::memory_order_acquire) || m_ring.readableFrames() >= frames;
}

bool StreamingPcmReader::isFinished() const {
    return m_active.load(std::memory_order_acquire) && m_decodedAll.load(std::memory_order_acquire) &&
           m_ring.readableFrames() == 0;
}

void StreamingPcmReader::holdDecoderForTesting(bool held) {
    m_held.store(held, std::memory_order_release);
    wake();
}

void StreamingPcmReader::decoderLoop() {
    while (!m_quit.load(std::memory_order_acquire)) {
        uint32_t seen = m_ring.progress().load(std::memory_order_acquire);
        bool worked = decodeOnce();
        if (!worked && !m_quit.load(std::memory_order_acquire))
            m_ring.progress().wait(seen, std::memory_order_acquire);
    }
}

bool StreamingPcmReader::decodeOnce() {
    bool worked;
    {
        std::lock_guard lock(m_decodeMutex);
        worked = decodeStep();
    }
    // Called with the mutex released, since reportEnd() takes it again.
    reportEnd();
    return worked;
}

bool StreamingPcmReader::decodeStep() {
    if (!m_active.load(std::memory_order_acquire) || m_decodedAll.load(std::memory_order_acquire) ||
        m_held.load(std::memory_order_acquire))
        return false;
    // A whole free block is required even if fewer frames are left, so the write below always fits
    // completely.
    if (m_ring.writableFrames() < m_options.blockFrames)
        return false;
    int64_t want = static_cast<int64_t>(m_options.blockFrames);
    if (m_remaining >= 0)
        want = std::min(want, m_remaining);
    // When the requested section is used up want is 0, and the pass ends without touching the
    // reader.
    int64_t n = want > 0 ? m_reader->read(m_block.data(), want) : 0;
    // A stream still downloading: the reader waited a little inside; try again
    // with the lock let go, so that control calls get their turn.
    if (n == 0 && want > 0 && m_reader->isWaitingForData())
        return true;
    if (n <= 0) {
        // The pass is over: start the next loop over the whole file, or finish.
        // A whole pass that gave nothing means the file has nothing to loop over.
        bool fileHasFrames = m_lengthFrames > 0 && !(m_passFromStart && m_passFrames == 0);
        if (m_loopsLeft != 0 && fileHasFrames && m_reader->seek(0)) {
            // A negative loop count is left alone and repeats without end; a count of 2 gives the
            // first pass and two more.
            if (m_loopsLeft > 0)
                --m_loopsLeft;
            m_remaining = -1;
            m_passFrames = 0;
            m_passFromStart = true;
            return true;
        }
        m_decodedAll.store(true, std::memory_order_release);
        wake(); // whoever waits for frames must see the end too
        return true;
    }
    // The filter changes the block in place, before the render thread can see it.
    if (m_filter)
        m_filter(m_block.data(), static_cast<size_t>(n));
    m_ring.write(m_block.data(), static_cast<size_t>(n));
    m_passFrames += n;
    // The value -1, for no limit, must not be counted down.
    if (m_remaining > 0)
        m_remaining -= n;
    return true;
}

void StreamingPcmReader::reportEnd() {
    uint64_t drained = m_drainedGeneration.load(std::memory_order_acquire);
    if (drained == 0 || drained == m_reportedGeneration)
        return;
    m_reportedGeneration = drained;
    // The handler is copied under the lock and called without it, so it may itself call start(),
    // stop() or setEndHandler(), which take the same mutex.
    EndHandler handler;
    {
        std::lock_guard lock(m_decodeMutex);
        handler = m_endHandler;
    }
    if (handler)
        handler(drained);
}

void StreamingPcmReader::freezeRenderSide() {
    m_frozen.store(true);
    // The wait is short: a read() already under way finishes its copy, and later ones return 0
    // while frozen is set.
    while (m_renderBusy.load())
        std::this_thread::yield();
}

void StreamingPcmReader::thawRenderSide() {
    m_frozen.store(false);
}

void StreamingPcmReader::wake() {
    // Waiters compare the counter's value, so a notify without a change would not release them.
    m_ring.progress().fetch_add(1, std::memory_order_release);
    m_ring.progress().notify_all();
    PcmRing::announceProgress();
}

} // namespace platform
