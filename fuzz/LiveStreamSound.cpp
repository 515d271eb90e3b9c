// A live stream's FLV tags as the live player reads them from the relay: any
// bytes demuxed as FLV and decoded by the player's sound decoder to 44.1 kHz
// stereo, AAC without a sequence header included. Nothing crashes or hangs.
#include "LargeBlockPool.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/media/LiveSoundDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t read = 0;
};

int readBytes(void* opaque, uint8_t* buffer, int wanted) {
    auto* bytes = static_cast<Bytes*>(opaque);
    const size_t count = std::min(static_cast<size_t>(wanted), bytes->size - bytes->read);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, bytes->data + bytes->read, count);
    bytes->read += count;
    return static_cast<int>(count);
}

// A minute of sound at most: a stream longer than that shows nothing new.
constexpr size_t kMostFrames = 60 * platform::LiveSoundDecoder::kSampleRate;

void decode(AVFormatContext* format) {
    platform::LiveSoundDecoder sound;
    if (!sound.open(format).empty())
        return;
    size_t frames = 0;
    std::string ending;
    while (sound.step(
        [&frames](const int16_t*, size_t count) {
            frames += count;
            return frames < kMostFrames;
        },
        ending)) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::FfmpegLog::install();
    Bytes bytes{data, size};
    constexpr int kBuffer = 4096;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    AVIOContext* io = avio_alloc_context(buffer, kBuffer, 0, &bytes, readBytes, nullptr, nullptr);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Probed as the live room asks its player to: half a second and 32 KB,
    // where FFmpeg's own limits would read and decode seconds of every input.
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "analyzeduration", 500000, 0);
    av_dict_set_int(&options, "probesize", 32768, 0);
    // On failure the format is freed and set to null.
    const int opened = avformat_open_input(&format, nullptr, av_find_input_format("flv"), &options);
    av_dict_free(&options);
    if (opened == 0) {
        decode(format);
        avformat_close_input(&format);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    expectLargeBlocksReturned();
    return 0;
}
