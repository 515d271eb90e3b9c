#include "media/Core/Audio/VLAACEncodeThread.h"

#include "base/Tools/VLLog.h"
#include "media/Core/Audio/VLAACEncode.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr size_t kBlockFrames = VLAACEncode::kFramesPerBlock;

} // namespace

VLAACEncodeThread::VLAACEncodeThread(VLAACEncode& encoder, size_t ringBlocks)
    : m_encoder(encoder), m_ring(std::max<size_t>(1, ringBlocks) * kBlockFrames, VLAACEncode::kChannels) {
    m_thread = std::thread([this] { run(); });
}

VLAACEncodeThread::~VLAACEncodeThread() {
    finish();
}

bool VLAACEncodeThread::pushBlock(const int16_t* frames, int frameCount) {
    static const std::array<int16_t, VLAACEncode::kInputSamples> silence{};
    size_t count = std::min(static_cast<size_t>(std::max(frameCount, 0)), kBlockFrames);
    // One producer: the room seen here can only grow before the writes below.
    if (m_ring.writableFrames() < kBlockFrames) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        wake();
        return false;
    }
    m_ring.write(frames, count);
    m_ring.write(silence.data(), kBlockFrames - count);
    wake();
    return true;
}

bool VLAACEncodeThread::canTake(int frames) const {
    // A slice split at the mixer's limit may give one short block more than its length alone.
    size_t blocks = (static_cast<size_t>(std::max(frames, 0)) + kBlockFrames - 1) / kBlockFrames + 1;
    return m_ring.writableFrames() >= blocks * kBlockFrames;
}

void VLAACEncodeThread::finish() {
    if (!m_thread.joinable())
        return;
    m_held.store(false, std::memory_order_release);
    m_finishing.store(true, std::memory_order_release);
    wake();
    m_thread.join();
    logNewDrops();
}

void VLAACEncodeThread::holdForTesting(bool held) {
    m_held.store(held, std::memory_order_release);
    wake();
}

void VLAACEncodeThread::wake() {
    m_wake.fetch_add(1, std::memory_order_release);
    m_wake.notify_one();
}

// The consumer takes only whole blocks: the producer writes a block in two
// steps (the sound, then its silent rest), and half a block must never reach
// the encoder.
void VLAACEncodeThread::run() {
    std::vector<int16_t> block(VLAACEncode::kInputSamples);
    while (true) {
        uint32_t seen = m_wake.load(std::memory_order_acquire);
        while (!m_held.load(std::memory_order_acquire) && m_ring.readableFrames() >= kBlockFrames) {
            m_ring.read(block.data(), kBlockFrames);
            m_encoder.feedPCMData(block.data(), VLAACEncode::kMaxInputBytes);
            m_encoded.fetch_add(1, std::memory_order_release);
        }
        logNewDrops();
        if (m_finishing.load(std::memory_order_acquire) && m_ring.readableFrames() < kBlockFrames)
            return;
        m_wake.wait(seen, std::memory_order_acquire);
    }
}

void VLAACEncodeThread::logNewDrops() {
    uint64_t dropped = m_dropped.load(std::memory_order_relaxed);
    if (dropped == m_droppedLogged)
        return;
    VLLOG("aac encoder behind: %llu blocks dropped in all", static_cast<unsigned long long>(dropped));
    m_droppedLogged = dropped;
}
