#pragma once

#include "media/Core/Audio/VLAACEncodeDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>

class VLRtmpPublish;

// Takes the shared encoder's frames for the room screen, which owns it, and
// hands them to the screen's publisher. The encoder's thread reaches only this
// small object, never the screen, so the screen is always released on the
// main thread; the main thread sets the publisher and takes it back to close it.
class VLLiveRoomFrameRelay : public VLAACEncodeDelegate {
public:
    std::shared_ptr<VLRtmpPublish> publisher() const { return m_publish.load(); }
    void setPublisher(std::shared_ptr<VLRtmpPublish> publish) { m_publish.store(std::move(publish)); }
    // The publisher, which the encoder's thread no longer sees once this returns.
    std::shared_ptr<VLRtmpPublish> takePublisher() { return m_publish.exchange(nullptr); }

    // On the encoder's thread: a frame with no publisher is dropped.
    void aacEncode(VLAACEncode* encoder, const uint8_t* encodedData, int32_t dataLen) override;

private:
    std::atomic<std::shared_ptr<VLRtmpPublish>> m_publish;
};
