#include "ui/live/VLRtmpPublish.h"

#include "base/Tools/VLLog.h"
#include "platform/foundation/DispatchQueue.h"

#include <librtmp/log.h>
#include <librtmp/rtmp.h>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// FLV audio tag header: AAC, 44 kHz, 16-bit samples, stereo; then "raw frame".
constexpr uint8_t kFlvAacTag = 0xAF;
constexpr uint8_t kAacRawFrame = 0x01;
constexpr int kAudioChunkStream = 0x02;
constexpr int kFlvAudioHeaderBytes = 2;

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// librtmp writes with plain send(): to a peer that has gone, that raises
// SIGPIPE, which would end the process. While one is in scope the calling
// thread keeps SIGPIPE blocked, so the write fails with EPIPE instead, and a
// SIGPIPE left pending is taken before the mask is restored.
class ScopedSigpipeBlock {
public:
    ScopedSigpipeBlock() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~ScopedSigpipeBlock() {
        timespec now{0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    ScopedSigpipeBlock(const ScopedSigpipeBlock&) = delete;
    ScopedSigpipeBlock& operator=(const ScopedSigpipeBlock&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
};

std::string avalText(const AVal& value) {
    return value.av_val ? std::string(value.av_val, static_cast<size_t>(value.av_len)) : std::string();
}

} // namespace

std::shared_ptr<VLRtmpPublish> VLRtmpPublish::make() {
    return std::shared_ptr<VLRtmpPublish>(new VLRtmpPublish());
}

VLRtmpPublish::VLRtmpPublish() {
    RTMP_LogSetLevel(RTMP_LOGCRIT);
    m_rtmp = RTMP_Alloc();
    RTMP_Init(m_rtmp);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

VLRtmpPublish::~VLRtmpPublish() {
    close();
    if (m_wake >= 0)
        ::close(m_wake);
}

std::shared_ptr<VLRtmpPublishDelegate> VLRtmpPublish::delegate() {
    std::lock_guard lock(m_delegateMutex);
    return m_delegate.lock();
}

bool VLRtmpPublish::connect(const std::string& url, bool enableWrite,
                            std::weak_ptr<VLRtmpPublishDelegate> delegate) {
    {
        std::lock_guard lock(m_delegateMutex);
        m_delegate = std::move(delegate);
    }
    m_hasDelegate.store(true, std::memory_order_release);
    m_address = url;
    auto self = shared_from_this();
    DispatchQueue::global()->async([self, enableWrite] { self->connectOnGlobalQueue(enableWrite); });
    return true;
}

bool VLRtmpPublish::isClosing() {
    std::lock_guard lock(m_socketMutex);
    return m_closing;
}

void VLRtmpPublish::connectOnGlobalQueue(bool enableWrite) {
    ScopedSigpipeBlock quietPipe;
    std::unique_lock lock(m_rtmpLock);
    if (!m_rtmp || isClosing())
        return;
    // Only a stream of the relay: an address of another scheme is refused before librtmp sees it.
    m_url.assign(m_address.begin(), m_address.end());
    m_url.push_back('\0');
    int setup = m_address.rfind("rtmp://", 0) == 0 ? RTMP_SetupURL(m_rtmp, m_url.data()) : 0;
    if (setup < 1) {
        lock.unlock();
        VLLOG("RTMP_SetupURL failed for %@", m_address);
        notifyUIWithError(kSetupURLError, setup);
        return;
    }
    if (enableWrite)
        RTMP_EnableWrite(m_rtmp);
    // The connect step's result: the socket's own error, negated, when no
    // connection came about; librtmp's handshake result once one did.
    int connected = -openSocket();
    if (connected == 0)
        connected = RTMP_Connect1(m_rtmp, nullptr);
    if (connected < 1) {
        lock.unlock();
        notifyUIWithError(kConnectError, connected);
        return;
    }
    int result = 0;
    for (int attempt = 1; attempt <= kConnectStreamTries && !isClosing(); ++attempt) {
        result = RTMP_ConnectStream(m_rtmp, 0);
        if (result) {
            m_start_time.store(steadyMilliseconds(), std::memory_order_release);
            lock.unlock();
            notifyConnected();
            return;
        }
        VLLOG("RTMP_ConnectStream try %d failed", attempt);
    }
    lock.unlock();
    notifyUIWithError(kConnectStreamError, result);
}

int VLRtmpPublish::openSocket() {
    const std::string host = avalText(m_rtmp->Link.hostname);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() ||
        getaddrinfo(host.c_str(), std::to_string(m_rtmp->Link.port).c_str(), &hints, &found) != 0)
        return EHOSTUNREACH;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    {
        std::lock_guard lock(m_socketMutex);
        if (m_closing || fd < 0) {
            const int failure = fd < 0 ? errno : ECANCELED;
            freeaddrinfo(found);
            if (fd >= 0)
                ::close(fd);
            return failure;
        }
        m_socket = fd;
    }
    int started = ::connect(fd, found->ai_addr, found->ai_addrlen);
    const int startError = errno;
    freeaddrinfo(found);
    if (started != 0 && startError != EINPROGRESS)
        return startError;
    // Waits for the connection or for close(), whichever comes first.
    pollfd waits[2] = {{fd, POLLOUT, 0}, {m_wake, POLLIN, 0}};
    const int ready = poll(waits, 2, m_rtmp->Link.timeout * 1000);
    if (ready <= 0)
        return ready == 0 ? ETIMEDOUT : errno;
    if (waits[1].revents)
        return ECANCELED;
    int failure = 0;
    socklen_t length = sizeof failure;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0)
        return errno;
    if (failure != 0)
        return failure;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval timeout{m_rtmp->Link.timeout, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // librtmp closes its descriptor when the session ends or fails; ours stays
    // open until close(), so that close() always shuts down this socket.
    int session = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (session < 0)
        return errno;
    m_rtmp->m_sb.sb_socket = session;
    m_rtmp->m_bSendCounter = 1;
    return 0;
}

void VLRtmpPublish::notifyConnected() {
    std::weak_ptr<VLRtmpPublish> weak = weak_from_this();
    const std::string url = m_address;
    DispatchQueue::main()->async([weak, url] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->rtmpPublish(*self, url);
    });
}

void VLRtmpPublish::notifyUIWithError(const char* domain, int64_t code) {
    VLLOG("publishing failed: %s (%ld)", domain, static_cast<long>(code));
    std::weak_ptr<VLRtmpPublish> weak = weak_from_this();
    NSError error = NSError::make(domain, code, domain);
    DispatchQueue::main()->async([weak, error] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->rtmpPublishDisconnect(*self, error);
    });
}

void VLRtmpPublish::beginPublishThread() {
    std::lock_guard lock(m_socketMutex);
    if (m_closing || m_sender.joinable())
        return;
    m_good.store(true, std::memory_order_release);
    m_exit.store(false, std::memory_order_release);
    m_sender = std::thread([this] { sendAACtoServer(); });
}

bool VLRtmpPublish::pushAACPacket(const uint8_t* data, int32_t size) {
    if (!m_hasDelegate.load(std::memory_order_acquire) || !data || size < kAdtsHeaderBytes)
        return true;
    {
        std::lock_guard lock(m_condMutex);
        m_queue.enqueueWithData(data, size);
    }
    m_cond.notify_one();
    return true;
}

void VLRtmpPublish::sendAACtoServer() {
    ScopedSigpipeBlock quietPipe;
    while (m_good.load(std::memory_order_acquire)) {
        std::unique_ptr<VLAudioBuffer> frame;
        {
            std::unique_lock lock(m_condMutex);
            while (m_good.load(std::memory_order_acquire) && !(frame = m_queue.dequeue())) {
                m_waitRounds.fetch_add(1, std::memory_order_acq_rel);
                m_cond.wait(lock);
            }
        }
        if (!frame)
            break;
        if (!sendFrame(*frame)) {
            // The relay is gone: the singer must not go on singing to nobody.
            if (m_good.load(std::memory_order_acquire) && !m_lossReported.exchange(true))
                notifyUIWithError(kSendPacketError, 0);
            break;
        }
        m_sentFrames.fetch_add(1, std::memory_order_acq_rel);
    }
    VLLOG("线程终于安全退出了。。。。");
    m_exit.store(true, std::memory_order_release);
}

bool VLRtmpPublish::sendFrame(const VLAudioBuffer& frame) {
    // The sending thread may start while the connection is still being made:
    // librtmp's session is not to be written from two threads, so the first
    // frame waits for the connect to end. close() shuts the socket down
    // first, so a connect never holds the lock long after it.
    std::lock_guard lock(m_rtmpLock);
    if (!m_rtmp || !RTMP_IsConnected(m_rtmp))
        return false;
    const int rawBytes = frame.dataLen() - kAdtsHeaderBytes;
    RTMPPacket packet;
    std::memset(&packet, 0, sizeof packet);
    RTMPPacket_Reset(&packet);
    if (!RTMPPacket_Alloc(&packet, static_cast<uint32_t>(rawBytes + kFlvAudioHeaderBytes)))
        return true; // out of memory costs this frame only
    packet.m_headerType = RTMP_PACKET_SIZE_MEDIUM;
    packet.m_packetType = RTMP_PACKET_TYPE_AUDIO;
    packet.m_nChannel = kAudioChunkStream;
    packet.m_nTimeStamp =
        static_cast<uint32_t>(steadyMilliseconds() - m_start_time.load(std::memory_order_acquire));
    packet.m_hasAbsTimestamp = 0;
    packet.m_nInfoField2 = m_rtmp->m_stream_id;
    packet.m_nBodySize = static_cast<uint32_t>(rawBytes + kFlvAudioHeaderBytes);
    packet.m_body[0] = static_cast<char>(kFlvAacTag);
    packet.m_body[1] = static_cast<char>(kAacRawFrame);
    std::memcpy(packet.m_body + kFlvAudioHeaderBytes, frame.buffer() + kAdtsHeaderBytes,
                static_cast<size_t>(rawBytes));
    bool sent = RTMP_SendPacket(m_rtmp, &packet, 0) != 0;
    RTMPPacket_Free(&packet);
    return sent && RTMP_IsConnected(m_rtmp);
}

void VLRtmpPublish::close() {
    if (m_closed)
        return;
    {
        std::lock_guard lock(m_delegateMutex);
        m_delegate.reset();
    }
    m_hasDelegate.store(false, std::memory_order_release);
    m_good.store(false, std::memory_order_release);
    {
        // Whatever blocks on the network returns now: a connect in progress, a send.
        std::lock_guard lock(m_socketMutex);
        m_closing = true;
        if (m_socket >= 0)
            shutdown(m_socket, SHUT_RDWR);
        if (m_wake >= 0) {
            uint64_t one = 1;
            [[maybe_unused]] auto written = write(m_wake, &one, sizeof one);
        }
    }
    { std::lock_guard lock(m_condMutex); }
    m_cond.notify_all();
    if (m_sender.joinable())
        m_sender.join();
    std::lock_guard lock(m_rtmpLock);
    if (m_rtmp) {
        ScopedSigpipeBlock quietPipe;
        RTMP_Close(m_rtmp);
        RTMP_Free(m_rtmp);
        m_rtmp = nullptr;
    }
    std::lock_guard socketLock(m_socketMutex);
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_closed = true;
}
