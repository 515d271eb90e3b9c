#include "platform/media/BgraScaler.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr uint8_t kUntouched = 0xAA;

AVFrame* greyPicture(int width, int height) {
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(frame, 64) < 0)
        return nullptr;
    for (int plane = 0; plane < 3; ++plane)
        std::fill_n(frame->data[plane], frame->linesize[plane] * (plane ? (height + 1) / 2 : height), 128);
    return frame;
}

} // namespace

// The library writes whole blocks of 16 pixels, past the end of a row of any
// other width: every width up to two blocks, rows packed or apart, gets grey
// opaque pixels and not a byte more, between the rows or after the last.
TEST(BgraScaler, writesTheRowsPixelsAndNothingElse) {
    for (int gap : {0, 8})
        for (int width = 1; width <= 33; ++width)
            for (int height : {1, 2, 3}) {
                AVFrame* frame = greyPicture(width, height);
                ASSERT_NE(frame, nullptr);
                SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height,
                                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                ASSERT_NE(scaler, nullptr);
                const int stride = width * 4 + gap;
                std::vector<uint8_t> rows(static_cast<size_t>(stride) * height + 128, kUntouched);
                platform::BgraScaler().scale(scaler, frame, width, height, rows.data(), stride);
                for (size_t i = 0; i < rows.size(); ++i) {
                    const bool pixel =
                        static_cast<int>(i % stride) < width * 4 && i < static_cast<size_t>(stride) * height;
                    if (!pixel)
                        ASSERT_EQ(rows[i], kUntouched)
                            << width << "x" << height << " gap " << gap << " byte " << i;
                    else if (i % 4 == 3)
                        ASSERT_EQ(rows[i], 255) << width << "x" << height << " byte " << i;
                    else
                        ASSERT_NEAR(rows[i], 128, 3) << width << "x" << height << " byte " << i;
                }
                sws_freeContext(scaler);
                av_frame_free(&frame);
            }
}
