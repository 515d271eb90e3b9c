/*
 * Feeds blocks of PCM to an AAC encoder and passes each finished frame to a weakly held delegate.
 * setupAACEncode has to open the encoder first; until then feedPCMData does nothing. Frames come
 * back through the handler into m_pbAACBuffer, which the next frame overwrites, so a delegate must
 * copy what it wants to keep.
 */
#include "media/Core/Audio/VLAACEncode.h"

#include "base/Tools/VLLog.h"

#include <algorithm>
#include <cstring>
#include <string>

VLAACEncode& VLAACEncode::defaultAACEncode() {
    static VLAACEncode instance;
    return instance;
}

VLAACEncode::~VLAACEncode() {
    destoryAACEncode();
}

void VLAACEncode::setupAACEncode() {
    // Lets setup be repeated: the old codec and buffers go first, and a failed open leaves the
    // buffers empty.
    destoryAACEncode();
    std::string error;
    if (!m_encoder.open(error)) {
        VLLOG("aac encoder open failed: %s", error.c_str());
        return;
    }
    m_pbPCMBuffer.assign(kInputSamples, 0);
    m_pbAACBuffer.assign(kMaxOutputBytes, 0);
    // Each finished frame is copied to the output buffer that publishAACData hands on.
    m_encoder.setFrameHandler([this](const uint8_t* frame, int length) {
        // A frame larger than the output buffer is dropped whole, not cut.
        if (length <= 0 || static_cast<size_t>(length) > m_pbAACBuffer.size())
            return;
        std::memcpy(m_pbAACBuffer.data(), frame, static_cast<size_t>(length));
        publishAACData(length);
    });
}

void VLAACEncode::feedPCMData(const int16_t* data, size_t dataLen) {
    if (!m_encoder.isOpen())
        return;
    if (!data || dataLen == 0) {
        // The flush delivers the frames still inside the codec, then nothing more.
        m_encoder.flush();
        return;
    }
    // The encoder is given a full block each time. Zeroing clears the previous block's tail, so
    // short input is followed by silence; dataLen counts bytes, and those beyond kMaxInputBytes
    // are ignored.
    std::fill(m_pbPCMBuffer.begin(), m_pbPCMBuffer.end(), int16_t{0});
    std::memcpy(m_pbPCMBuffer.data(), data, std::min<size_t>(dataLen, kMaxInputBytes));
    m_encoder.encode(m_pbPCMBuffer.data(), kFramesPerBlock);
}

void VLAACEncode::publishAACData(int32_t frameLength) {
    if (frameLength <= 0)
        return;
    // Read anew for every frame, so a departed receiver simply drops it.
    if (std::shared_ptr<VLAACEncodeDelegate> receiver = m_delegate.load().lock())
        receiver->aacEncode(this, m_pbAACBuffer.data(), frameLength);
}

void VLAACEncode::destoryAACEncode() {
    if (m_encoder.isOpen()) {
        int nRet = 0;
        m_encoder.close();
        VLLOG("nRet:%d", nRet);
    }
    // The handler writes to m_pbAACBuffer through this, so it is removed before the buffers are
    // released.
    m_encoder.setFrameHandler(nullptr);
    m_pbPCMBuffer.clear();
    m_pbPCMBuffer.shrink_to_fit();
    m_pbAACBuffer.clear();
    m_pbAACBuffer.shrink_to_fit();
}

std::shared_ptr<VLAACEncodeDelegate> VLAACEncode::delegate() const {
    return m_delegate.load().lock();
}

void VLAACEncode::setDelegate(std::weak_ptr<VLAACEncodeDelegate> delegate) {
    m_delegate.store(std::move(delegate));
}
