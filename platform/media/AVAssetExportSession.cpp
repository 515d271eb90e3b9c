/*
 * Turns a composition into an mp4 file on a detached thread. That thread reads the public fields,
 * so they must be set before the export starts and left alone until the handler runs. The run
 * opens the files, then for each output frame first copies the sound up to that moment and then
 * encodes the picture; the remaining sound, the encoder's flush and the trailer follow. An Output
 * carries the open files between the steps, and the first step to fail stores its reason and ends
 * the run.
 */
#include "platform/media/AVAssetExportSession.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/media/H264StreamEncoder.h"
#include "platform/media/MovieFrameReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>
#include <thread>

namespace platform {

// The open files of one export.
struct AVAssetExportSession::Output {
    AVFormatContext* format = nullptr;
    H264StreamEncoder video;
    AVFormatContext* soundInput = nullptr;
    // Belongs to format and is freed with it.
    AVStream* soundStream = nullptr;
    AVPacket* packet = nullptr;
    // Points into a track of the composition, which the session keeps alive.
    const AVMutableCompositionTrack::Segment* sound = nullptr;
    // Stays true without sound, so copySoundUntil then returns at once.
    bool soundDone = true;

    // Runs however the export ends, so each handle may still be null here.
    ~Output() {
        av_packet_free(&packet);
        if (soundInput)
            avformat_close_input(&soundInput);
        if (format) {
            // avformat_free_context does not close pb, so the file is closed first.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

std::shared_ptr<AVAssetExportSession> AVAssetExportSession::exportSessionWithAsset(
    std::shared_ptr<const AVMutableComposition> composition, const std::string& presetName) {
    if (!composition)
        return nullptr;
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<AVAssetExportSession>(new AVAssetExportSession(std::move(composition), presetName));
}

std::string AVAssetExportSession::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// Takes the lock because error() may be called from another thread, and returns false so that a
// step can end with it directly.
bool AVAssetExportSession::fail(const std::string& error) {
    std::lock_guard lock(m_mutex);
    m_error = error;
    return false;
}

void AVAssetExportSession::exportAsynchronouslyWithCompletionHandler(std::function<void()> handler) {
    m_status = Status::Waiting;
    // The thread keeps the session alive until the handler has run.
    std::thread([self = shared_from_this(), handler = std::move(handler)] {
        self->m_status = Status::Exporting;
        // The reason is stored before the status becomes Failed, so whoever sees Failed can
        // already read error().
        self->m_status = self->run() ? Status::Completed : Status::Failed;
        if (handler)
            handler();
    }).detach();
}

bool AVAssetExportSession::run() {
    FfmpegLog::install();
    if (outputFileType != kFileTypeMPEG4)
        return fail("only MPEG-4 files are written");
    auto picture = m_composition->filledTrack(AVMediaType::Video);
    if (!picture)
        return fail("the composition has no picture");
    Output out;
    auto sound = m_composition->filledTrack(AVMediaType::Audio);
    out.sound = sound ? &*sound->segment() : nullptr;
    // HUGE_VAL is never reached, so the last call copies the sound to the end of its range, even
    // where it outlasts the picture.
    if (!openOutput(out) || !writePictures(out) || !copySoundUntil(out, HUGE_VAL))
        return false;
    std::string reason;
    if (!out.video.flush(reason))
        return fail(reason);
    // No packet may follow the trailer, so the sound and the encoder must be finished by now.
    int ret = av_write_trailer(out.format);
    if (ret < 0)
        return fail("cannot finish " + outputPath + ": " + ffmpegErrorText(ret));
    return true;
}

bool AVAssetExportSession::openOutput(Output& out) {
    const auto& segment = *m_composition->filledTrack(AVMediaType::Video)->segment();
    int ret = avformat_alloc_output_context2(&out.format, nullptr, "mp4", outputPath.c_str());
    if (ret < 0)
        return fail("no mp4 muxer: " + ffmpegErrorText(ret));
    CGSize size = videoComposition ? videoComposition->renderSize : segment.source.naturalSize;
    std::string reason;
    if (!out.video.open(out.format, static_cast<int>(size.width), static_cast<int>(size.height), reason))
        return fail(reason);
    out.packet = av_packet_alloc();
    if (!out.packet)
        return fail("out of memory");
    if (out.sound) {
        const std::string& path = out.sound->source.path;
        // The file is opened afresh here, so the index stored in the track is checked against the
        // streams it has now.
        if ((ret = avformat_open_input(&out.soundInput, path.c_str(), nullptr, nullptr)) < 0 ||
            (ret = avformat_find_stream_info(out.soundInput, nullptr)) < 0 ||
            out.sound->source.streamIndex >= static_cast<int>(out.soundInput->nb_streams))
            return fail("cannot read the sound of " + path);
        const AVStream* in = out.soundInput->streams[out.sound->source.streamIndex];
        // Streams have to be added before avformat_write_header.
        out.soundStream = avformat_new_stream(out.format, nullptr);
        if (!out.soundStream || avcodec_parameters_copy(out.soundStream->codecpar, in->codecpar) < 0)
            return fail("cannot copy the sound of " + path);
        // A tag from the source's container may not be valid in mp4; zero lets the muxer choose
        // its own.
        out.soundStream->codecpar->codec_tag = 0;
        // Only a request: the muxer may settle on another time base when the header is written,
        // which is why copySoundUntil rescales each packet.
        out.soundStream->time_base = in->time_base;
        out.soundDone = false;
    }
    // Opened after the checks above, so a failure there leaves a file already at outputPath
    // untouched.
    if ((ret = avio_open(&out.format->pb, outputPath.c_str(), AVIO_FLAG_WRITE)) < 0)
        return fail("cannot create " + outputPath + ": " + ffmpegErrorText(ret));
    AVDictionary* options = nullptr;
    if (shouldOptimizeForNetworkUse)
        av_dict_set(&options, "movflags", "+faststart", 0);
    ret = avformat_write_header(out.format, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (ret < 0)
        return fail("cannot write the header of " + outputPath + ": " + ffmpegErrorText(ret));
    return true;
}

bool AVAssetExportSession::writePictures(Output& out) {
    const auto& segment = *m_composition->filledTrack(AVMediaType::Video)->segment();
    std::string reason;
    auto reader = MovieFrameReader::open(segment.source.path, reason);
    if (!reader)
        return fail(reason);
    double step = 1.0 / H264StreamEncoder::kFramesPerSecond;
    // At 30 frames per second a range of 2.5 seconds gives 75 frames.
    auto frames = static_cast<int64_t>(std::llround(segment.range.duration / step));
    VideoFrame current, next;
    bool haveNext = reader->readFrame(next);
    if (!haveNext)
        return fail("the picture of " + segment.source.path + " does not decode");
    // Gives times before the first picture's timestamp something to show.
    current = next;
    for (int64_t k = 0; k < frames; ++k) {
        // The source's rate is fitted to the output's by repeating or dropping pictures: at 15 per
        // second each is encoded twice, at 60 every other one is skipped. Pictures before the
        // range's start are decoded and passed over the same way, and once the source runs out its
        // last picture stays on show.
        double sourceTime = segment.range.start + k * step;
        // The picture on show at this time: the last one that began by then.
        while (haveNext && next.timestamp <= sourceTime + 1e-6) {
            current = std::move(next);
            haveNext = reader->readFrame(next);
        }
        if (!copySoundUntil(out, segment.atTime + k * step))
            return false;
        VideoFrame drawn = compose(current, out.video.width(), out.video.height());
        // Frame numbers count from the composition's start, so a segment placed at 2 seconds
        // begins with number 60.
        if (!out.video.encode(drawn, k + static_cast<int64_t>(std::llround(segment.atTime / step)), reason))
            return fail(reason);
    }
    return true;
}

// Copies packets until one that starts at or after until, in composition seconds, has been
// written. The open input keeps its position, so each call resumes where the last one stopped.
// Running out of sound counts as success and sets soundDone.
bool AVAssetExportSession::copySoundUntil(Output& out, double until) {
    if (out.soundDone)
        return true;
    const auto& sound = *out.sound;
    const AVStream* in = out.soundInput->streams[sound.source.streamIndex];
    double base = av_q2d(in->time_base);
    // Moves source time to composition time, in ticks of the input's time base: a range starting
    // at 3 seconds, placed at 1, with a base of 1/48000 shifts by -96000.
    auto shift = static_cast<int64_t>(std::llround((sound.atTime - sound.range.start) / base));
    for (;;) {
        int ret = av_read_frame(out.soundInput, out.packet);
        if (ret == AVERROR_EOF) {
            out.soundDone = true;
            return true;
        }
        if (ret < 0)
            return fail("cannot read the sound of " + sound.source.path + ": " + ffmpegErrorText(ret));
        // Packets of other streams are passed over, as are those without a time, which cannot be
        // placed.
        if (out.packet->stream_index != sound.source.streamIndex || out.packet->pts == AV_NOPTS_VALUE) {
            av_packet_unref(out.packet);
            continue;
        }
        double at = static_cast<double>(out.packet->pts) * base;
        // Packets are copied whole or not at all, so one that begins before the range is dropped
        // even if it reaches into it.
        if (at + 1e-6 < sound.range.start) {
            av_packet_unref(out.packet);
            continue;
        }
        if (at >= sound.range.end() - 1e-6) {
            av_packet_unref(out.packet);
            out.soundDone = true;
            return true;
        }
        out.packet->pts += shift;
        if (out.packet->dts != AV_NOPTS_VALUE)
            out.packet->dts += shift;
        av_packet_rescale_ts(out.packet, in->time_base, out.soundStream->time_base);
        out.packet->stream_index = out.soundStream->index;
        // The byte position referred to the source file and means nothing in the new one.
        out.packet->pos = -1;
        // Takes over the packet's data and leaves the packet blank, even on failure, so no unref
        // is needed after it.
        ret = av_interleaved_write_frame(out.format, out.packet);
        if (ret < 0)
            return fail("cannot write the sound: " + ffmpegErrorText(ret));
        // Sound runs only as far ahead of the picture as one packet.
        if (at - sound.range.start + sound.atTime >= until)
            return true;
    }
}

VideoFrame AVAssetExportSession::compose(const VideoFrame& source, int width, int height) const {
    // With a video composition even a picture of the right size goes on, since it may have to be
    // moved.
    if (source.width == width && source.height == height && !videoComposition)
        return source;
    // Output pixel (x, y) shows source pixel (x - tx, y - ty); outside the source is black.
    int tx = videoComposition ? static_cast<int>(std::lround(videoComposition->layerTransform.tx)) : 0;
    int ty = videoComposition ? static_cast<int>(std::lround(videoComposition->layerTransform.ty)) : 0;
    VideoFrame out(width, height);
    for (int y = 0; y < height; ++y) {
        int sy = y - ty;
        if (sy < 0 || sy >= source.height)
            continue;
        // The columns where output and source overlap. For an output 100 wide, a source 200 wide
        // and tx -50, x0 is 0 and x1 is 100, so source columns 50 to 149 are copied.
        int x0 = std::max(0, tx), x1 = std::min(width, source.width + tx);
        if (x1 > x0)
            std::memcpy(out.pixel(x0, y), source.pixel(x0 - tx, sy), static_cast<size_t>(x1 - x0) * 4);
    }
    out.timestamp = source.timestamp;
    return out;
}

} // namespace platform
