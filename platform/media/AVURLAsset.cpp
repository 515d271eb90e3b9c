/*
 * Opens a media file once, notes its sound and picture streams as tracks, and closes it again.
 * Loading does not throw on a bad file: the asset is returned with no tracks and a reason in
 * m_error, so callers have to look at those.
 */
#include "platform/media/AVURLAsset.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace platform {

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithPath(const std::string& path) {
    std::shared_ptr<AVURLAsset> asset(new AVURLAsset(path));
    asset->load();
    return asset;
}

void AVURLAsset::load() {
    FfmpegLog::install();
    AVFormatContext* format = nullptr;
    int ret = avformat_open_input(&format, m_path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        m_error = "cannot open " + m_path + ": " + ffmpegErrorText(ret);
        return;
    }
    // A failed avformat_open_input frees the context itself; from here on it must be closed on
    // each way out.
    if ((ret = avformat_find_stream_info(format, nullptr)) < 0) {
        m_error = "cannot read " + m_path + ": " + ffmpegErrorText(ret);
        avformat_close_input(&format);
        return;
    }
    // Counted in microseconds, so 2500000 becomes 2.5 seconds. An unknown duration is negative and
    // ends up as 0.
    double containerDuration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO && par->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && (par->width <= 0 || par->height <= 0))
            continue;
        AVAssetTrack track;
        track.path = m_path;
        // The stream's number in the file, not its place in m_tracks; skipped streams make the two
        // differ.
        track.streamIndex = static_cast<int>(i);
        track.mediaType = par->codec_type == AVMEDIA_TYPE_AUDIO ? AVMediaType::Audio : AVMediaType::Video;
        // Stream durations count in the stream's own time base: 96000 ticks of 1/48000 are 2
        // seconds.
        track.duration = stream->duration > 0 ? static_cast<double>(stream->duration) * av_q2d(stream->time_base)
                                              : containerDuration;
        if (track.mediaType == AVMediaType::Video)
            track.naturalSize = CGSize{static_cast<double>(par->width), static_cast<double>(par->height)};
        m_duration = std::max(m_duration, track.duration);
        m_tracks.push_back(track);
    }
    // The container's own duration wins over the longest track found above.
    if (containerDuration > 0)
        m_duration = containerDuration;
    avformat_close_input(&format);
    if (m_tracks.empty())
        m_error = m_path + " holds no sound or picture";
}

std::vector<AVAssetTrack> AVURLAsset::tracksWithMediaType(AVMediaType type) const {
    std::vector<AVAssetTrack> found;
    for (const AVAssetTrack& track : m_tracks)
        if (track.mediaType == type)
            found.push_back(track);
    return found;
}

} // namespace platform
