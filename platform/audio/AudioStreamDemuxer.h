#pragma once

#include "platform/audio/AudioPacketQueue.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct AVFormatContext;
struct AVPacket;

namespace platform {

// Opens a URL (http, https or file) with libavformat on a thread of its own
// and reads the audio stream's packets from the start to the end into a
// packet queue. The loaded range runs from 0 to the end of the last packet
// read. Opening can fail: unreachable, an HTTP error, or a body with no audio.
// A body that stops coming (15 s without data) or breaks off is asked for
// again from where it stopped, as long as the host serves ranges; when that
// fails too, reading ends there and the body counts as broken off.
// A movie player asks for the pictures too: their packets then go into a
// queue of their own, the sound becomes optional and a body without a
// picture fails instead.
class AudioStreamDemuxer {
public:
    enum class Status { Opening, Ready, Failed };
    // Called once on the demuxer's thread when opening has succeeded or failed (with why).
    using StatusHandler = std::function<void(Status, const std::string& error)>;

    explicit AudioStreamDemuxer(std::string url);
    ~AudioStreamDemuxer();
    AudioStreamDemuxer(const AudioStreamDemuxer&) = delete;
    AudioStreamDemuxer& operator=(const AudioStreamDemuxer&) = delete;

    // Before start: keep the picture stream as well. A body with sound and no
    // picture still opens (a movie player given an audio work).
    void keepPictures() { m_keepPictures = true; }

    // The process's host-to-address map for media addresses, as the HTTP
    // client has it: a URL naming a mapped host is opened at the address and
    // still names the host in its Host header.
    static void setResolveMap(const std::map<std::string, std::string>& hostToAddress);
    // The same for a map that never changes, kept as it is given.
    static void setSharedResolveMap(std::shared_ptr<const std::map<std::string, std::string>> hostToAddress);
    void start(StatusHandler handler);
    // Opens and reads every packet on the calling thread instead, telling the
    // handler there; returns once reading is over. For a caller with a thread
    // to spare and a body that is all there (a local file).
    void readOnThisThread(StatusHandler handler);

    Status status() const { return m_status.load(std::memory_order_acquire); }
    // Why opening failed.
    std::string error() const;
    const std::string& url() const { return m_url; }
    // Seconds; 0 while unknown.
    double duration() const { return m_duration.load(std::memory_order_acquire); }
    double loadedEnd() const { return m_loadedEnd.load(std::memory_order_acquire); }
    // Every packet has been read (the end of the body, or a read error).
    bool isComplete() const { return m_packets.isFinished(); }
    // Reading ended with an error before the end of the body: what is
    // loaded is all there will be.
    bool brokeOff() const { return m_brokeOff.load(std::memory_order_acquire); }

    // Once Ready: the format (owned here) and the audio stream's index (−1 for
    // a movie without sound).
    AVFormatContext* format() const { return m_format; }
    int streamIndex() const { return m_stream; }
    AudioPacketQueue& packets() { return m_packets; }
    // With keepPictures, once Ready: the picture stream and its packets.
    int pictureStreamIndex() const { return m_pictureStream; }
    AudioPacketQueue& picturePackets() { return m_picturePackets; }

private:
    void run(StatusHandler handler);
    bool open();
    // Why the opened body cannot be played; empty when it can.
    std::string findStreams();
    void noteLoaded(const AVPacket* packet);
    void readAll();
    static int interrupted(void* self);

    std::string m_url;
    AVFormatContext* m_format = nullptr;
    int m_stream = -1;
    int m_pictureStream = -1;
    bool m_keepPictures = false;
    double m_pictureEnd = 0; // the demuxer thread's own
    AudioPacketQueue m_packets;
    AudioPacketQueue m_picturePackets;
    std::atomic<Status> m_status{Status::Opening};
    std::atomic<double> m_duration{0};
    std::atomic<double> m_loadedEnd{0};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_brokeOff{false};
    mutable std::mutex m_errorMutex;
    std::string m_error;
    std::thread m_thread;
};

} // namespace platform
