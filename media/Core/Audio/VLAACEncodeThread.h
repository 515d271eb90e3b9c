#pragma once

#include "platform/audio/PcmRing.h"

#include <atomic>
#include <cstdint>
#include <thread>

class VLAACEncode;

// The recorder's encoding thread for AAC mode. Encoding one block costs
// several milliseconds, far too much for the render callback, so the
// callback only puts each block of sound into a lock-free ring and this
// thread feeds the blocks to the encoder in the order they came. The
// encoder, and so the publisher behind it, sees exactly the blocks it would
// have seen from the callback: every block is whole (a short one completed
// with silence, as the encoder itself would complete it) and none is split.
//
// When the ring is full the block is dropped and counted, never waited for;
// the encoding thread logs the count, since the callback may not.
class VLAACEncodeThread {
public:
    // About three quarters of a second of sound.
    static constexpr size_t kDefaultRingBlocks = 32;

    explicit VLAACEncodeThread(VLAACEncode& encoder, size_t ringBlocks = kDefaultRingBlocks);
    ~VLAACEncodeThread();
    VLAACEncodeThread(const VLAACEncodeThread&) = delete;
    VLAACEncodeThread& operator=(const VLAACEncodeThread&) = delete;

    // Render side: one block of at most one encoder block of frames. Never
    // blocks, locks or allocates. False when the ring had no room and the
    // block was dropped.
    bool pushBlock(const int16_t* frames, int frameCount);
    // Whether a slice of `frames` frames, cut into blocks, fits in the ring now.
    bool canTake(int frames) const;
    // Encodes every block still in the ring, then ends the thread. The
    // encoder's own flush stays with the caller.
    void finish();

    uint64_t droppedBlocks() const { return m_dropped.load(std::memory_order_relaxed); }
    uint64_t encodedBlocks() const { return m_encoded.load(std::memory_order_acquire); }

    // Tests: while held, the thread encodes nothing (an encoder that cannot keep up).
    void holdForTesting(bool held);

private:
    void run();
    void wake();
    void logNewDrops();

    VLAACEncode& m_encoder;
    platform::PcmRing m_ring;
    std::atomic<uint32_t> m_wake{0};
    std::atomic<bool> m_finishing{false};
    std::atomic<bool> m_held{false};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_encoded{0};
    uint64_t m_droppedLogged = 0;
    std::thread m_thread;
};
