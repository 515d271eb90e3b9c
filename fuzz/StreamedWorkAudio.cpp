// A work's audio as the player streams it: any bytes served as the body the
// demuxer reads on its own thread, decoded from its packet queue by the
// FFmpeg source and read ahead by the streaming reader into its ring, the
// way the player takes it once the item is ready. Nothing crashes or hangs,
// and the render side never gets more frames than it asked for.
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/audio/FfmpegSource.h"
#include "platform/audio/StreamingPcmReader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

// The demuxer's answer: Ready or Failed.
bool opens(platform::AudioStreamDemuxer& demuxer) {
    std::promise<platform::AudioStreamDemuxer::Status> told;
    auto status = told.get_future();
    demuxer.start([&told](platform::AudioStreamDemuxer::Status s, const std::string&) { told.set_value(s); });
    return status.get() == platform::AudioStreamDemuxer::Status::Ready;
}

void stream(const std::shared_ptr<platform::AudioStreamDemuxer>& demuxer) {
    std::string error;
    auto source = platform::FfmpegSource::openDemuxed(demuxer, error);
    if (!source)
        return;
    auto reader = platform::StreamingPcmReader::open(
        platform::AudioFileReader::fromSource(std::move(source), "work"), {4096, 1024});
    if (!reader)
        return;
    reader->start(0, 8192);
    // The whole ring, which the decoder never quite fills when it meets a
    // short block: the wait ends with what the ring is sure to hold.
    reader->waitUntilBuffered(4096);
    std::vector<int16_t> frames(2 * 2048);
    for (int i = 0; i < 4; ++i)
        if (reader->read(frames.data(), 2048) > 2048)
            std::abort();
    reader->stop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/lyrano-fuzz-work-" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        auto demuxer = std::make_shared<platform::AudioStreamDemuxer>("file:" + path);
        if (opens(*demuxer))
            stream(demuxer);
    }
    std::remove(path.c_str());
    return 0;
}
