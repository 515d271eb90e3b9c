#include "platform/audio/AudioStreamDemuxer.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Seconds between attempts to pick a broken body up again grow 0, 1, 3, 7:
// three attempts, then reading gives up.
constexpr const char* kReconnectDelayMax = "4";

std::mutex g_resolveMutex;
// Replaced, never changed in place; may be null.
std::shared_ptr<const std::map<std::string, std::string>> g_resolve;

// The URL to open and the Host header it needs: a mapped host is replaced by
// its address, keeping the scheme, port and path.
std::pair<std::string, std::string> resolved(const std::string& url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return {url, ""};
    auto hostStart = schemeEnd + 3;
    auto authorityEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(
        hostStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - hostStart);
    std::string host = authority.substr(0, authority.find(':'));
    std::lock_guard lock(g_resolveMutex);
    if (!g_resolve)
        return {url, ""};
    auto found = g_resolve->find(host);
    if (found == g_resolve->end())
        return {url, ""};
    std::string rest = authorityEnd == std::string::npos ? "" : url.substr(authorityEnd);
    std::string port = authority.size() > host.size() ? authority.substr(host.size()) : "";
    return {url.substr(0, hostStart) + found->second + port + rest, "Host: " + authority + "\r\n"};
}

} // namespace

void AudioStreamDemuxer::setResolveMap(const std::map<std::string, std::string>& hostToAddress) {
    std::lock_guard lock(g_resolveMutex);
    if (!g_resolve || *g_resolve != hostToAddress)
        g_resolve = std::make_shared<const std::map<std::string, std::string>>(hostToAddress);
}

void AudioStreamDemuxer::setSharedResolveMap(
    std::shared_ptr<const std::map<std::string, std::string>> hostToAddress) {
    std::lock_guard lock(g_resolveMutex);
    if (g_resolve != hostToAddress)
        g_resolve = std::move(hostToAddress);
}

AudioStreamDemuxer::AudioStreamDemuxer(std::string url) : m_url(std::move(url)) {}

AudioStreamDemuxer::~AudioStreamDemuxer() {
    m_quit.store(true, std::memory_order_release);
    if (m_thread.joinable())
        m_thread.join();
    avformat_close_input(&m_format);
}

void AudioStreamDemuxer::start(StatusHandler handler) {
    m_thread = std::thread([this, handler = std::move(handler)] { run(handler); });
}

void AudioStreamDemuxer::readOnThisThread(StatusHandler handler) {
    run(std::move(handler));
}

std::string AudioStreamDemuxer::error() const {
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

int AudioStreamDemuxer::interrupted(void* self) {
    return static_cast<AudioStreamDemuxer*>(self)->m_quit.load(std::memory_order_acquire) ? 1 : 0;
}

void AudioStreamDemuxer::run(StatusHandler handler) {
    bool ok = open();
    m_status.store(ok ? Status::Ready : Status::Failed, std::memory_order_release);
    if (!ok) {
        m_packets.finish();
        m_picturePackets.finish();
    }
    if (handler)
        handler(status(), error());
    if (ok)
        readAll();
}

bool AudioStreamDemuxer::open() {
    FfmpegLog::install();
    static std::once_flag network;
    std::call_once(network, [] { avformat_network_init(); });
    m_format = avformat_alloc_context();
    if (!m_format)
        return false;
    // Blocking reads give up when the player goes away, and after 15 s without data.
    m_format->interrupt_callback.callback = &AudioStreamDemuxer::interrupted;
    m_format->interrupt_callback.opaque = this;
    // Only the schemes a player is given: http and https (over tcp and tls) and local files.
    const char* protocols = nullptr;
    if (m_url.rfind("http://", 0) == 0 || m_url.rfind("https://", 0) == 0)
        protocols = "http,https,tcp,tls";
    else if (m_url.rfind("file:", 0) == 0)
        protocols = "file";
    if (!protocols) {
        std::lock_guard lock(m_errorMutex);
        m_error = "only http, https and file URLs can be played";
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", protocols, 0);
    av_dict_set(&options, "rw_timeout", "15000000", 0);
    // A body that stalls or breaks off is asked for again from where it
    // stopped (a range request), a few times, before reading gives up.
    av_dict_set(&options, "reconnect", "1", 0);
    av_dict_set(&options, "reconnect_delay_max", kReconnectDelayMax, 0);
    auto [address, hostHeader] = resolved(m_url);
    if (!hostHeader.empty())
        av_dict_set(&options, "headers", hostHeader.c_str(), 0);
    int ret = avformat_open_input(&m_format, address.c_str(), nullptr, &options);
    av_dict_free(&options);
    std::string why;
    if (ret >= 0)
        ret = avformat_find_stream_info(m_format, nullptr);
    if (ret == AVERROR_INVALIDDATA || ret == AVERROR(EINVAL)) {
        why = "the content is not audio (" + ffmpegErrorText(ret) + ")";
    } else if (ret < 0) {
        why = ffmpegErrorText(ret);
    } else {
        why = findStreams();
    }
    if (!why.empty()) {
        std::lock_guard lock(m_errorMutex);
        m_error = why;
        return false;
    }
    AVStream* stream = m_format->streams[m_stream >= 0 ? m_stream : m_pictureStream];
    double seconds = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        seconds = static_cast<double>(m_format->duration) / AV_TIME_BASE;
    m_duration.store(seconds, std::memory_order_release);
    return true;
}

std::string AudioStreamDemuxer::findStreams() {
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_stream < 0)
        m_stream = -1;
    if (!m_keepPictures)
        return m_stream < 0 ? "no audio in it" : "";
    m_pictureStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_pictureStream < 0)
        m_pictureStream = -1;
    return m_stream < 0 && m_pictureStream < 0 ? "neither sound nor picture in it" : "";
}

void AudioStreamDemuxer::noteLoaded(const AVPacket* packet) {
    AVStream* stream = m_format->streams[packet->stream_index];
    int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (t == AV_NOPTS_VALUE)
        return;
    double end = static_cast<double>(t - start + packet->duration) * av_q2d(stream->time_base);
    double known = duration();
    // The range never runs past the asset's duration (the last packet may carry padding).
    if (known > 0)
        end = std::min(end, known);
    // A movie is loaded as far as its slower stream.
    if (m_stream >= 0 && m_pictureStream >= 0) {
        if (packet->stream_index == m_pictureStream) {
            m_pictureEnd = std::max(m_pictureEnd, end);
            return;
        }
        end = std::min(end, m_pictureEnd);
    }
    if (end > m_loadedEnd.load())
        m_loadedEnd.store(end, std::memory_order_release);
}

void AudioStreamDemuxer::readAll() {
    AVPacket* packet = av_packet_alloc();
    int read = AVERROR_EOF;
    while (packet && !m_quit.load(std::memory_order_acquire) &&
           (read = av_read_frame(m_format, packet)) >= 0) {
        if (packet->stream_index == m_stream || packet->stream_index == m_pictureStream) {
            noteLoaded(packet);
            (packet->stream_index == m_stream ? m_packets : m_picturePackets).push(packet);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // A demuxer may call a transfer that failed the end of its data: the
    // transfer's own error tells them apart.
    const bool transferFailed = m_format->pb && m_format->pb->error < 0 && m_format->pb->error != AVERROR_EOF;
    if (!m_quit.load() && (read != AVERROR_EOF || transferFailed))
        m_brokeOff.store(true, std::memory_order_release);
    else if (!m_quit.load() && duration() > 0)
        m_loadedEnd.store(duration(), std::memory_order_release);
    m_packets.finish();
    m_picturePackets.finish();
}

} // namespace platform
