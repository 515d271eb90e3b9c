// A work's audio as the player streams it: any bytes served as the body the
// demuxer reads into its packet queue, decoded from the queue by the FFmpeg
// source and read ahead by the streaming reader into its ring, the way the
// player takes it once the item is ready. Nothing crashes or hangs, and the
// render side never gets more frames than it asked for. The demuxer reads
// the whole body, and the streaming reader decodes, on the target's thread:
// a thread started for each input cost more than the work it did.
#include "InputFile.h"
#include "LargeBlockPool.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/audio/FfmpegSource.h"
#include "platform/audio/StreamingPcmReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Whether the demuxer found sound to play, once it has read the whole body.
bool opens(platform::AudioStreamDemuxer& demuxer) {
    bool ready = false;
    demuxer.readOnThisThread([&ready](platform::AudioStreamDemuxer::Status status, const std::string&) {
        ready = status == platform::AudioStreamDemuxer::Status::Ready;
    });
    return ready;
}

void stream(const std::shared_ptr<platform::AudioStreamDemuxer>& demuxer) {
    std::string error;
    auto source = platform::FfmpegSource::openDemuxed(demuxer, error);
    if (!source)
        return;
    auto reader = platform::StreamingPcmReader::open(
        platform::AudioFileReader::fromSource(std::move(source), "work"), {4096, 1024, false});
    if (!reader)
        return;
    reader->start(0, 8192);
    std::vector<int16_t> frames(2 * 2048);
    for (int i = 0; i < 4; ++i) {
        // The whole ring, which the decoder never quite fills when it meets
        // a short block: the wait ends with what the ring is sure to hold.
        reader->waitUntilBuffered(4096);
        if (reader->read(frames.data(), 2048) > 2048)
            std::abort();
    }
    reader->stop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file;
    {
        auto demuxer = std::make_shared<platform::AudioStreamDemuxer>("file:" + file.hold(data, size));
        if (opens(*demuxer))
            stream(demuxer);
    }
    expectLargeBlocksReturned();
    return 0;
}
