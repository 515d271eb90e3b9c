#pragma once

#include "media/Core/Audio/VLAudioBufferQueue.h"
#include "ui/live/VLRtmpPublishDelegate.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RTMP;

// Publishes the singer's AAC frames to the room's RTMP relay. Connecting
// runs on the global queue; each frame the encoder hands over on the
// recorder's encoding thread is copied into a queue of at most three (the oldest go first when
// sending falls behind), and a sending thread of the publisher's own sends
// them, one FLV audio message each.
//
// close() may come at any moment, from the main thread: it wakes whatever
// blocks on the network (a connect, a send) by shutting the socket down,
// joins the sending thread and only then frees the session, and nothing is
// reported after it.
class VLRtmpPublish : public std::enable_shared_from_this<VLRtmpPublish> {
public:
    static constexpr const char* kSetupURLError = "RTMP_SetupURL error.";
    static constexpr const char* kConnectError = "RTMP_Connect error.";
    static constexpr const char* kConnectStreamError = "RTMP_ConnectStream error.";
    static constexpr const char* kSendPacketError = "RTMP_SendPacket error.";
    static constexpr int kConnectStreamTries = 3;
    static constexpr int kAdtsHeaderBytes = 7;

    static std::shared_ptr<VLRtmpPublish> make();
    ~VLRtmpPublish();
    VLRtmpPublish(const VLRtmpPublish&) = delete;
    VLRtmpPublish& operator=(const VLRtmpPublish&) = delete;

    // Starts connecting to url ("rtmp://…" with librtmp's options after
    // spaces) and returns at once; the outcome reaches the delegate.
    bool connect(const std::string& url, bool enableWrite, std::weak_ptr<VLRtmpPublishDelegate> delegate);
    void beginPublishThread();
    // The recorder's encoding thread: copies one ADTS frame into the queue. Ignored after close
    // and for frames shorter than their header.
    bool pushAACPacket(const uint8_t* data, int32_t size);
    void close();

    bool isClosed() const { return m_closed; }
    // Times the sending loop went to sleep waiting for a frame.
    uint64_t waitRounds() const { return m_waitRounds.load(std::memory_order_acquire); }
    // Frames handed to librtmp, in order of sending.
    uint64_t sentFrames() const { return m_sentFrames.load(std::memory_order_acquire); }

private:
    VLRtmpPublish();
    void connectOnGlobalQueue(bool enableWrite);
    // The TCP connection, made here so that close() can always reach its
    // socket; 0, or the errno value of the step that failed.
    int openSocket();
    bool isClosing();
    void sendAACtoServer();
    bool sendFrame(const VLAudioBuffer& frame);
    void notifyUIWithError(const char* domain, int64_t code);
    void notifyConnected();
    std::shared_ptr<VLRtmpPublishDelegate> delegate();

    RTMP* m_rtmp = nullptr;
    std::mutex m_rtmpLock; // the session: connecting, sending and closing it
    // librtmp keeps pointers into the address it parsed.
    std::vector<char> m_url;
    std::string m_address;
    std::atomic<int64_t> m_start_time{0};
    std::atomic<bool> m_good{false};
    std::atomic<bool> m_exit{true};
    VLAudioBufferQueue m_queue;
    std::mutex m_condMutex;
    std::condition_variable m_cond;
    std::thread m_sender;

    std::mutex m_socketMutex; // the socket close() shuts down, and the closing flag
    int m_socket = -1;
    int m_wake = -1;
    bool m_closing = false;
    bool m_closed = false;

    std::mutex m_delegateMutex;
    std::weak_ptr<VLRtmpPublishDelegate> m_delegate;
    std::atomic<bool> m_hasDelegate{false};
    std::atomic<bool> m_lossReported{false};
    std::atomic<uint64_t> m_waitRounds{0};
    std::atomic<uint64_t> m_sentFrames{0};
};
