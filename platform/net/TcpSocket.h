#pragma once

#include "platform/foundation/NSError.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class DispatchQueue;

namespace platform {

class TcpSocket;

// What a socket tells its owner, always on the delegate's queue.
class TcpSocketDelegate {
public:
    virtual ~TcpSocketDelegate() = default;
    virtual void socketDidConnectToHost(TcpSocket&, const std::string& /*host*/, uint16_t /*port*/) {}
    // Whatever bytes arrived since the read was asked for; never empty.
    virtual void socketDidReadData(TcpSocket&, const std::string& /*data*/, long /*tag*/) {}
    virtual void socketDidWriteDataWithTag(TcpSocket&, long /*tag*/) {}
    // Once per connection, for every way it ends: refused, timed out, closed by the peer or by us.
    virtual void socketDidDisconnect(TcpSocket&, const NSError& /*error*/) {}
};

// One TCP connection on the process's single socket I/O thread. Writes are
// queued and sent in order; a read delivers what has arrived and has to be
// asked for again. Every change of delegate bumps a generation that each
// queued callback checks on the delegate's queue, so after
// "setDelegate(nullptr); disconnect();" on that queue nothing more is called,
// not even a callback already queued.
class TcpSocket : public std::enable_shared_from_this<TcpSocket> {
public:
    static constexpr const char* kErrorDomain = "TcpSocketErrorDomain";
    enum ErrorCode : int64_t {
        kConnectRefused = 1,
        kConnectTimedOut = 2,
        kClosedByPeer = 3,
        kClosedByUs = 4,
        kReadFailed = 5,
        kWriteFailed = 6,
        kLookupFailed = 7,
    };

    static std::shared_ptr<TcpSocket> make(std::weak_ptr<TcpSocketDelegate> delegate,
                                           std::shared_ptr<DispatchQueue> delegateQueue);
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    void setDelegate(std::weak_ptr<TcpSocketDelegate> delegate);

    // Starts connecting; false (with the reason) only when a connection is already open or under way.
    bool connectToHost(const std::string& host, uint16_t port, double timeoutSeconds,
                       NSErrorPtr* error = nullptr);
    void readDataWithTag(long tag);
    void writeData(std::string bytes, long tag);
    // Closes the connection; the delegate then hears socketDidDisconnect with kClosedByUs.
    void disconnect();
    bool isConnected() const { return m_connected.load(); }

private:
    struct Impl;
    TcpSocket(std::weak_ptr<TcpSocketDelegate> delegate, std::shared_ptr<DispatchQueue> delegateQueue);
    template <class Call> void notify(Call call);

    std::shared_ptr<Impl> m_impl;
    std::shared_ptr<DispatchQueue> m_delegateQueue;
    std::mutex m_delegateMutex;
    std::weak_ptr<TcpSocketDelegate> m_delegate;
    // Bumped by every change of delegate; callbacks queued under an older one are dropped.
    std::atomic<uint64_t> m_generation{0};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_started{false};
};

} // namespace platform
