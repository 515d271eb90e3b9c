#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A lock-free ring of interleaved 16-bit frames between exactly one producer
// thread and one consumer thread. Neither side ever blocks or allocates, so
// the consumer may be the real-time render thread. The storage is made once,
// in the constructor.
class PcmRing {
public:
    explicit PcmRing(size_t capacityFrames, int channels = 2);

    size_t capacityFrames() const { return m_capacity; }
    int channels() const { return m_channels; }

    // Producer side: copies up to count frames in; returns how many fitted.
    size_t write(const int16_t* frames, size_t count);
    size_t writableFrames() const;

    // Consumer side: copies up to count frames out; returns how many there were.
    size_t read(int16_t* frames, size_t count);
    // Consumer side: drops up to count frames unread.
    size_t discard(size_t count);
    size_t readableFrames() const;

    // Empties the ring. Only while neither side is using it.
    void clear();

    // Bumped after every read and every write, so a thread can wait for the
    // other side to make progress (std::atomic wait/notify).
    std::atomic<uint32_t>& progress() { return m_progress; }

    // One counter for the whole process, bumped whenever any ring moves or a
    // stream changes state (ends, fails, is repositioned). The stepped
    // virtual device waits on it until every source can take a period.
    static std::atomic<uint32_t>& anyProgress();
    static void announceProgress();

private:
    void bumpProgress();

    size_t m_capacity = 0;
    int m_channels = 2;
    std::vector<int16_t> m_samples;
    // Monotonic frame counters; their difference is the fill level.
    std::atomic<uint64_t> m_writeCount{0};
    std::atomic<uint64_t> m_readCount{0};
    std::atomic<uint32_t> m_progress{0};
};

} // namespace platform
