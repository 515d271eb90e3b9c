/*
 * Carries interleaved 16-bit frames from one producer to one consumer through a fixed buffer,
 * using two frame counters that grow without being wrapped: their difference is the fill level,
 * and each one modulo the capacity is a position in the buffer. A release store of the write count
 * publishes copied samples to the consumer, which loads it with acquire; the read count hands
 * space back to the producer the same way. Calls that move frames then bump a counter of this ring
 * and one shared by the process, so that threads can sleep on either.
 */
#include "platform/audio/PcmRing.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The capacity is at least one frame, since positions are taken modulo it.
PcmRing::PcmRing(size_t capacityFrames, int channels)
    : m_capacity(std::max<size_t>(1, capacityFrames)), m_channels(channels),
      m_samples(m_capacity * static_cast<size_t>(channels)) {}

size_t PcmRing::write(const int16_t* frames, size_t count) {
    uint64_t written = m_writeCount.load(std::memory_order_relaxed);
    uint64_t read = m_readCount.load(std::memory_order_acquire);
    size_t room = m_capacity - static_cast<size_t>(written - read);
    size_t n = std::min(count, room);
    // With capacity 8, written 14 and read 10, a write of 4 starts at slot 6: two frames fill
    // slots 6 and 7, and the other two go to slots 0 and 1.
    size_t start = static_cast<size_t>(written % m_capacity);
    size_t first = std::min(n, m_capacity - start);
    size_t ch = static_cast<size_t>(m_channels);
    std::memcpy(&m_samples[start * ch], frames, first * ch * sizeof(int16_t));
    if (n > first)
        std::memcpy(&m_samples[0], frames + first * ch, (n - first) * ch * sizeof(int16_t));
    m_writeCount.store(written + n, std::memory_order_release);
    if (n > 0)
        bumpProgress();
    return n;
}

size_t PcmRing::writableFrames() const {
    return m_capacity - static_cast<size_t>(m_writeCount.load(std::memory_order_acquire) -
                                            m_readCount.load(std::memory_order_acquire));
}

size_t PcmRing::read(int16_t* frames, size_t count) {
    uint64_t read = m_readCount.load(std::memory_order_relaxed);
    uint64_t written = m_writeCount.load(std::memory_order_acquire);
    size_t n = std::min(count, static_cast<size_t>(written - read));
    size_t start = static_cast<size_t>(read % m_capacity);
    size_t first = std::min(n, m_capacity - start);
    size_t ch = static_cast<size_t>(m_channels);
    std::memcpy(frames, &m_samples[start * ch], first * ch * sizeof(int16_t));
    if (n > first)
        std::memcpy(frames + first * ch, &m_samples[0], (n - first) * ch * sizeof(int16_t));
    m_readCount.store(read + n, std::memory_order_release);
    if (n > 0)
        bumpProgress();
    return n;
}

size_t PcmRing::discard(size_t count) {
    uint64_t read = m_readCount.load(std::memory_order_relaxed);
    uint64_t written = m_writeCount.load(std::memory_order_acquire);
    size_t n = std::min(count, static_cast<size_t>(written - read));
    m_readCount.store(read + n, std::memory_order_release);
    if (n > 0)
        bumpProgress();
    return n;
}

size_t PcmRing::readableFrames() const {
    return static_cast<size_t>(m_writeCount.load(std::memory_order_acquire) -
                               m_readCount.load(std::memory_order_acquire));
}

void PcmRing::clear() {
    // This stores to the consumer's own counter, so a read() running at the same time could
    // overwrite it.
    m_readCount.store(m_writeCount.load(std::memory_order_acquire), std::memory_order_release);
    bumpProgress();
}

void PcmRing::bumpProgress() {
    // The value has to change before the notify, because a waiter that still sees the old value
    // goes back to sleep.
    m_progress.fetch_add(1, std::memory_order_release);
    m_progress.notify_all();
    announceProgress();
}

std::atomic<uint32_t>& PcmRing::anyProgress() {
    static std::atomic<uint32_t> counter{0};
    return counter;
}

void PcmRing::announceProgress() {
    anyProgress().fetch_add(1, std::memory_order_release);
    anyProgress().notify_all();
}

} // namespace platform
