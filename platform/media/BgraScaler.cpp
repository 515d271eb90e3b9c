/*
 * Lets libswscale write into an aligned, padded buffer that is kept between calls, then copies
 * each row's pixels to the caller.
 */
#include "platform/media/BgraScaler.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// The block libswscale writes, in bytes; rows start on it too.
constexpr size_t kBlock = 64;

} // namespace

void BgraScaler::scale(SwsContext* scaler, const AVFrame* frame, int width, int height, uint8_t* rows,
                       int stride) {
    if (width <= 0 || height <= 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rounds up to whole blocks: a width of 100 is 400 bytes, padded to 448.
    const size_t paddedStride = (rowBytes + kBlock - 1) / kBlock * kBlock;
    // The extra block leaves room to move the start forward.
    m_padded.resize(paddedStride * static_cast<size_t>(height) + kBlock);
    auto* start = m_padded.data();
    // An address 16 bytes past a boundary moves by 48; the outer remainder keeps an aligned one
    // from moving by 64.
    start += (kBlock - reinterpret_cast<uintptr_t>(start) % kBlock) % kBlock;
    uint8_t* planes[4] = {start};
    int strides[4] = {static_cast<int>(paddedStride)};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    for (int y = 0; y < height; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * stride, start + static_cast<size_t>(y) * paddedStride,
                    rowBytes);
}

} // namespace platform
