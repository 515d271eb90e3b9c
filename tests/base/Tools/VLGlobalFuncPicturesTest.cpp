/*
 * Checks the picture helpers by reading pixels back: cells cut from a sprite sheet, clear and text
 * pictures, and a still taken from a video. The sprite and the clip are made while the test runs,
 * the first drawn with UIGraphics and the second encoded with FFmpeg. Each carries a known
 * pattern, so a wrong cell or a missing turn shows up as a wrong colour at a known place.
 */
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLGlobalFunc.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <filesystem>
#include <fstream>

namespace {

// A sprite of 10 x 3 cells of 20 pixels (100 x 30 points at scale 2), each
// cell filled with a colour that names its row and column.
std::shared_ptr<UIImage> makeSprite() {
    // At scale 2 the 100 x 30 points become 200 x 60 pixels. The picture has to be taken before
    // the context is ended.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(100, 30), false, 2);
    CGContext* context = UIGraphicsGetCurrentContext();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 10; ++column) {
            // Red runs from 0 to 225 in steps of 25 and green from 0 to 160 in steps of 80, so no
            // two of the 30 cells share a colour.
            context->setFillColor(UIColor(column * 25 / 255.0, row * 80 / 255.0, 1, 1));
            context->fillRect(CGRectMake(column * 10, row * 10, 10, 10));
        }
    auto sprite = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return sprite;
}

// Must use the same steps as makeSprite: row 2, column 7 is red 175, green 160, blue 255.
RGBA8 cellColour(int row, int column) {
    return {static_cast<uint8_t>(column * 25), static_cast<uint8_t>(row * 80), 255, 255};
}

TEST(VLGlobalFuncPictures, badgeCutsTakeTheCellOrStepUpRows) {
    auto sprite = makeSprite();
    ASSERT_EQ(sprite->pixelWidth(), 200);
    struct Case {
        long level;
        int row, column;
    };
    // The last digit of the level picks the column and the digits before it the row. A row past
    // the sheet ends up on the last one: 47 asks for row 4 and gets row 2, column 7. The
    // twelve-digit level does not fit in 32 bits and still has to land on column 7.
    const Case cases[] = {{0, 0, 0}, {12, 1, 2}, {29, 2, 9}, {47, 2, 7}, {93, 2, 3}, {277777777777, 2, 7}};
    for (const auto& c : cases) {
        auto cut = VLGlobalFunc::getImageInAllImage(sprite, c.level);
        ASSERT_TRUE(cut) << c.level;
        EXPECT_EQ(cut->pixelWidth(), 20) << c.level;
        EXPECT_EQ(cut->pixelHeight(), 20) << c.level;
        // Two points near opposite corners of the 20-pixel cell: a cut that was off by a few
        // pixels would take a neighbour's colour at one of them.
        EXPECT_EQ(cut->pixelAt(2, 2), cellColour(c.row, c.column)) << c.level;
        EXPECT_EQ(cut->pixelAt(17, 17), cellColour(c.row, c.column)) << c.level;
    }
    EXPECT_FALSE(VLGlobalFunc::getImageInAllImage(sprite, -1));
    EXPECT_FALSE(VLGlobalFunc::getImageInAllImage(nullptr, 3));
    // The bundle's level sprites: a level is one cut, a level below 0 none.
    EXPECT_EQ(VLGlobalFunc::getImageArrayWithHotlevel(3).size(), 1u);
    EXPECT_TRUE(VLGlobalFunc::getImageArrayWithRichlevel(-5).empty());
}

TEST(VLGlobalFuncPictures, clearAndTextPictures) {
    auto clear = ClearImageWithSize(7, 5);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->pixelWidth(), 7);
    EXPECT_EQ(clear->pixelHeight(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(clear->pixelAt(x, y).a, 0) << x << "," << y;

    auto text = VLGlobalFunc::imageFromText("家族 88", 60, 20);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size().width, 60);
    EXPECT_EQ(text->size().height, 20);
    // Only fully opaque pixels are compared, because the smoothed edges of letters are partly
    // transparent and would not hold the exact colour.
    int inked = 0;
    bool onlyTheColour = true;
    for (int y = 0; y < text->pixelHeight(); ++y)
        for (int x = 0; x < text->pixelWidth(); ++x) {
            RGBA8 pixel = text->pixelAt(x, y);
            if (pixel.a == 255) {
                ++inked;
                onlyTheColour = onlyTheColour && pixel == RGBA8{0xC9, 0x6B, 0x28, 255};
            }
        }
    EXPECT_GT(inked, 10);
    EXPECT_TRUE(onlyTheColour);
    // The last corner must be clear, so the text lies on a transparent ground and not on a filled
    // one.
    EXPECT_EQ(text->pixelAt(text->pixelWidth() - 1, text->pixelHeight() - 1).a, 0);
}

// A short MPEG-4 clip of width x height whose top half is bright and bottom
// half dark, marked to be shown turned a quarter clockwise.
bool writeTurnedClip(const std::string& path, int width, int height) {
    // Each later step runs only while ok holds, but the cleanup at the end runs either way.
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = {1, 30};
    // MP4 keeps the codec's setup in the file header, not in the packets, so this has to be set
    // before the codec is opened. The parameters are copied after opening, when that setup exists.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    stream->time_base = codec->time_base;
    // The matrix is nine 32-bit numbers and must be attached before the header is written, since
    // the header carries it.
    auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
    av_display_rotation_set(matrix, 90); // a quarter clockwise, as a portrait phone recording says
    ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(format, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(codec, packet) >= 0) {
            // Writing the header may change the stream's time base, so packet times are converted
            // from the codec's 1/30 second units.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    for (int i = 0; ok && i < 6; ++i) {
        // The encoder may still hold the previous picture's buffer, so the frame needs one of its
        // own before it is painted again.
        av_frame_make_writable(frame);
        // Brightness is 235 above and 16 below. Rows are reached through linesize, as they can be
        // padded beyond the width.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = y < height / 2 ? 235 : 16;
        // The two colour planes have half the width and height in this format; 128 in both means
        // grey.
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x)
                    frame->data[plane][y * frame->linesize[plane] + x] = 128;
        frame->pts = i;
        ok = avcodec_send_frame(codec, frame) >= 0;
        drain();
    }
    // A null frame tells the encoder that no more follow, so the second drain can collect the
    // packets it held back. That must happen before the trailer.
    avcodec_send_frame(codec, nullptr);
    drain();
    ok = ok && av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

TEST(VLGlobalFuncPictures, videoStillIsTurnedAndFoundInMyWorksByName) {
    // Type 10 is the MyOpus folder, the place where a work is later looked up by its name.
    std::string works = VLFileManager::getPathWithType(10);
    std::filesystem::create_directories(works);
    std::string clip = works + "/take.mp4";
    ASSERT_TRUE(writeTurnedClip(clip, 64, 32));

    auto still = VLGlobalFunc::getImageFromVideo(clip);
    ASSERT_TRUE(still);
    // The 64 x 32 recording comes out as 32 x 64, so the turn is applied to the still.
    EXPECT_EQ(still->pixelWidth(), 32);
    EXPECT_EQ(still->pixelHeight(), 64);
    // The bright top of the recording is on the right once turned.
    EXPECT_GT(still->pixelAt(28, 32).r, 200);
    // The halves meet at x = 16, and the points checked lie well to each side. The limits leave
    // room for what lossy coding changes.
    EXPECT_LT(still->pixelAt(3, 32).r, 60);

    // Moved installs keep the file name: an old path finds the work by it.
    auto byName = VLGlobalFunc::getImageFromVideo("/no/longer/here/take.mp4");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->pixelWidth(), 32);
    // A name that is not in the works folder gives no picture, and neither does a file that cannot
    // be read as video.
    EXPECT_FALSE(VLGlobalFunc::getImageFromVideo("/no/longer/here/missing.mp4"));
    std::ofstream(works + "/broken.mp4") << "not a video";
    EXPECT_FALSE(VLGlobalFunc::getImageFromVideo(works + "/broken.mp4"));
}

} // namespace
