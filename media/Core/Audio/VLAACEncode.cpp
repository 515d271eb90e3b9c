#include "media/Core/Audio/VLAACEncode.h"

#include "base/Tools/VLLog.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace {

// The ADTS header of one frame: MPEG-4, no CRC, AAC-LC, 44.1 kHz (index 4),
// two channels, the full frame's length, a variable-rate buffer fullness.
void writeAdtsHeader(uint8_t* header, size_t frameLength) {
    constexpr int kProfileLc = 1;
    constexpr int kRateIndex44100 = 4;
    constexpr int kChannelConfig = 2;
    header[0] = 0xFF;
    header[1] = 0xF1;
    header[2] = static_cast<uint8_t>((kProfileLc << 6) | (kRateIndex44100 << 2) | (kChannelConfig >> 2));
    header[3] = static_cast<uint8_t>(((kChannelConfig & 3) << 6) | ((frameLength >> 11) & 0x03));
    header[4] = static_cast<uint8_t>((frameLength >> 3) & 0xFF);
    header[5] = static_cast<uint8_t>(((frameLength & 0x07) << 5) | 0x1F);
    header[6] = 0xFC;
}

} // namespace

VLAACEncode& VLAACEncode::defaultAACEncode() {
    static VLAACEncode instance;
    return instance;
}

VLAACEncode::~VLAACEncode() {
    destoryAACEncode();
}

void VLAACEncode::setupAACEncode() {
    destoryAACEncode();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return;
    m_hEncoder = avcodec_alloc_context3(codec);
    m_hEncoder->sample_rate = kSampleRate;
    m_hEncoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_hEncoder->profile = FF_PROFILE_AAC_LOW;
    m_hEncoder->bit_rate = 128000;
    av_channel_layout_default(&m_hEncoder->ch_layout, kChannels);
    if (avcodec_open2(m_hEncoder, codec, nullptr) < 0) {
        VLLOG("aac encoder open failed");
        avcodec_free_context(&m_hEncoder);
        return;
    }
    m_frame = av_frame_alloc();
    m_frame->nb_samples = kFramesPerBlock;
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = kSampleRate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_hEncoder->ch_layout);
    av_frame_get_buffer(m_frame, 0);
    m_packet = av_packet_alloc();
    m_draining = false;
    m_pbPCMBuffer.assign(kInputSamples, 0);
    m_pbAACBuffer.assign(kMaxOutputBytes, 0);
}

void VLAACEncode::feedPCMData(const int16_t* data, size_t dataLen) {
    if (!m_hEncoder)
        return;
    if (!data || dataLen == 0) {
        // The flush: drain the codec until a call gives nothing.
        while (!m_pbAACBuffer.empty() && encodeBlock(true) > 0) {
        }
        return;
    }
    std::fill(m_pbPCMBuffer.begin(), m_pbPCMBuffer.end(), int16_t{0});
    std::memcpy(m_pbPCMBuffer.data(), data, std::min<size_t>(dataLen, kMaxInputBytes));
    encodeBlock(false);
}

int VLAACEncode::encodeBlock(bool drain) {
    if (drain) {
        if (!m_draining && avcodec_send_frame(m_hEncoder, nullptr) < 0)
            return 0;
        m_draining = true;
        return publishPacket();
    }
    if (m_draining || av_frame_make_writable(m_frame) < 0)
        return 0;
    // The codec takes planar float; the staging buffer is interleaved 16-bit.
    auto* left = reinterpret_cast<float*>(m_frame->data[0]);
    auto* right = reinterpret_cast<float*>(m_frame->data[1]);
    for (int i = 0; i < kFramesPerBlock; ++i) {
        left[i] = m_pbPCMBuffer[2 * i] / 32768.0f;
        right[i] = m_pbPCMBuffer[2 * i + 1] / 32768.0f;
    }
    if (avcodec_send_frame(m_hEncoder, m_frame) < 0)
        return 0;
    return publishPacket();
}

int VLAACEncode::publishPacket() {
    if (avcodec_receive_packet(m_hEncoder, m_packet) < 0)
        return 0;
    size_t payload = static_cast<size_t>(m_packet->size);
    int delivered = 0;
    if (payload + kAdtsHeaderBytes <= m_pbAACBuffer.size()) {
        size_t length = payload + kAdtsHeaderBytes;
        writeAdtsHeader(m_pbAACBuffer.data(), length);
        std::memcpy(m_pbAACBuffer.data() + kAdtsHeaderBytes, m_packet->data, payload);
        publishAACData(static_cast<int32_t>(length));
        delivered = 1;
    }
    av_packet_unref(m_packet);
    return delivered;
}

void VLAACEncode::publishAACData(int32_t frameLength) {
    if (frameLength <= 0)
        return;
    // Read anew for every frame, so a departed receiver simply drops it.
    if (std::shared_ptr<VLAACEncodeDelegate> receiver = m_delegate.load().lock())
        receiver->aacEncode(this, m_pbAACBuffer.data(), frameLength);
}

void VLAACEncode::destoryAACEncode() {
    if (m_hEncoder) {
        int nRet = 0;
        avcodec_free_context(&m_hEncoder);
        VLLOG("nRet:%d", nRet);
    }
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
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
