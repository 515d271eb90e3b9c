/*
 * Runs TCP connections with asio on one shared thread. The I/O calls of TcpSocket post their work
 * to that thread, where Impl resolves, connects, reads and writes without locks; results go back
 * through notify(), which queues a delegate call on the delegate's queue. Reads and writes may be
 * asked for before the connection is up: they wait in pendingReads and writes until connectTo()
 * succeeds. Every ending goes through Impl::close(), and its closed flag makes handlers that
 * arrive later return at once.
 */
#include "platform/net/TcpSocket.h"

#include "platform/foundation/DispatchQueue.h"

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <thread>

namespace platform {

namespace {

// The one thread on which every socket of the process does its I/O.
class SocketThread {
public:
    static SocketThread& shared() {
        static SocketThread thread;
        return thread;
    }
    asio::io_context& context() { return m_context; }

    ~SocketThread() {
        // stop() makes run() return without waiting for pending operations, so the join does not
        // hang on a socket that is still open.
        m_work.reset();
        m_context.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    SocketThread() : m_work(asio::make_work_guard(m_context)), m_thread([this] { m_context.run(); }) {}

    // The order of these members matters: the thread runs the context as soon as it is made, and
    // without the guard run() would return for lack of work.
    asio::io_context m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::thread m_thread;
};

NSError socketError(TcpSocket::ErrorCode code, const std::string& text) {
    return NSError::make(TcpSocket::kErrorDomain, code, text);
}

} // namespace

// The connection's state, touched only on the socket thread.
struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
    explicit Impl(std::weak_ptr<TcpSocket> owner)
        : owner(std::move(owner)), socket(SocketThread::shared().context()),
          resolver(SocketThread::shared().context()), timer(SocketThread::shared().context()) {}

    void connect(const std::string& host, uint16_t port, double timeoutSeconds) {
        // Each pending handler holds a strong reference, so Impl outlives its TcpSocket until the
        // last operation has called back.
        auto self = shared_from_this();
        // Zero or a negative timeout becomes an hour. One timer covers lookup and connect
        // together: with 10 seconds and a lookup that takes 4, the connect has 6 left.
        timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 3600.0)));
        timer.async_wait([self](const asio::error_code& error) {
            if (!error && !self->connected)
                self->close(socketError(kConnectTimedOut, "connect timed out"));
        });
        resolver.async_resolve(
            host, std::to_string(port),
            [self, host, port](const asio::error_code& error, asio::ip::tcp::resolver::results_type results) {
                // A lookup that had succeeded just before close() still calls back; going on would
                // open the closed socket again.
                if (self->closed)
                    return;
                if (error) {
                    self->close(socketError(kLookupFailed, error.message()));
                    return;
                }
                self->connectTo(results, host, port);
            });
    }

    void connectTo(const asio::ip::tcp::resolver::results_type& results, const std::string& host,
                   uint16_t port) {
        auto self = shared_from_this();
        asio::async_connect(
            socket, results,
            [self, host, port](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
                if (self->closed)
                    return;
                if (error) {
                    self->close(socketError(kConnectRefused, error.message()));
                    return;
                }
                self->timer.cancel();
                self->connected = true;
                if (auto owner = self->owner.lock()) {
                    owner->m_connected = true;
                    owner->notify([host, port](TcpSocket& socket, TcpSocketDelegate& delegate) {
                        delegate.socketDidConnectToHost(socket, host, port);
                    });
                }
                self->startRead();
                // Sends what was queued before the connection was up; until now writeFront()
                // returned at once.
                self->writeFront();
            });
    }

    void read(long tag) {
        pendingReads.push_back(tag);
        deliverReads();
        startRead();
    }

    // Reads whenever the socket is open, so a peer's close is heard even with no read asked for.
    void startRead() {
        // One read at a time, because they all fill the same chunk.
        if (!connected || closed || reading)
            return;
        reading = true;
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(chunk), [self](const asio::error_code& error, size_t length) {
            self->reading = false;
            if (self->closed)
                return;
            self->received.append(self->chunk.data(), length);
            self->deliverReads();
            if (error == asio::error::eof) {
                self->close(socketError(kClosedByPeer, "closed by the peer"));
                return;
            }
            if (error) {
                self->close(socketError(kReadFailed, error.message()));
                return;
            }
            self->startRead();
        });
    }

    void deliverReads() {
        // One read takes the whole buffer: with 300 bytes received and tags 1 and 2 waiting, tag 1
        // gets all 300 and tag 2 waits for the next arrival.
        while (!received.empty() && !pendingReads.empty()) {
            const long tag = pendingReads.front();
            pendingReads.pop_front();
            std::string data = std::move(received);
            received.clear();
            if (auto owner = this->owner.lock())
                owner->notify([data = std::move(data), tag](TcpSocket& socket, TcpSocketDelegate& delegate) {
                    delegate.socketDidReadData(socket, data, tag);
                });
        }
    }

    void write(std::string bytes, long tag) {
        writes.push_back({std::move(bytes), tag});
        // With more than one entry, the handler of the write ahead or the connect gets to this
        // one, so two writes never run at once and mix their bytes.
        if (writes.size() == 1)
            writeFront();
    }

    void writeFront() {
        if (!connected || closed || writes.empty())
            return;
        auto self = shared_from_this();
        // asio does not copy the bytes, so the string stays at the front of the queue while it is
        // sent and is popped in the handler. Adding to the end of a deque does not move it.
        asio::async_write(socket, asio::buffer(writes.front().first),
                          [self](const asio::error_code& error, size_t) {
                              if (self->closed)
                                  return;
                              if (error) {
                                  self->close(socketError(kWriteFailed, error.message()));
                                  return;
                              }
                              const long tag = self->writes.front().second;
                              self->writes.pop_front();
                              if (auto owner = self->owner.lock())
                                  owner->notify([tag](TcpSocket& socket, TcpSocketDelegate& delegate) {
                                      delegate.socketDidWriteDataWithTag(socket, tag);
                                  });
                              self->writeFront();
                          });
    }

    // Ends the connection once; the delegate hears why.
    void close(const NSError& why) {
        // The first reason is the one reported: a timeout followed by disconnect() gives
        // kConnectTimedOut only.
        if (closed)
            return;
        closed = true;
        connected = false;
        asio::error_code ignored;
        timer.cancel();
        resolver.cancel();
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        writes.clear();
        if (auto owner = this->owner.lock()) {
            owner->m_connected = false;
            owner->notify([why](TcpSocket& socket, TcpSocketDelegate& delegate) {
                delegate.socketDidDisconnect(socket, why);
            });
        }
    }

    std::weak_ptr<TcpSocket> owner;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer timer;
    std::array<char, 16384> chunk{};
    std::string received;
    std::deque<long> pendingReads;
    std::deque<std::pair<std::string, long>> writes;
    bool connected = false;
    bool reading = false;
    bool closed = false;
};

std::shared_ptr<TcpSocket> TcpSocket::make(std::weak_ptr<TcpSocketDelegate> delegate,
                                           std::shared_ptr<DispatchQueue> delegateQueue) {
    auto socket = std::shared_ptr<TcpSocket>(new TcpSocket(std::move(delegate), std::move(delegateQueue)));
    socket->m_impl = std::make_shared<Impl>(socket);
    return socket;
}

TcpSocket::TcpSocket(std::weak_ptr<TcpSocketDelegate> delegate, std::shared_ptr<DispatchQueue> delegateQueue)
    : m_delegateQueue(std::move(delegateQueue)), m_delegate(std::move(delegate)) {}

TcpSocket::~TcpSocket() {
    // The connection's state belongs to the socket thread, so the closing is posted there, and the
    // captured impl keeps it alive until then. Without an owner, close() notifies nobody.
    asio::post(SocketThread::shared().context(), [impl = m_impl] {
        impl->owner.reset();
        impl->close(socketError(kClosedByUs, "closed by us"));
    });
}

void TcpSocket::setDelegate(std::weak_ptr<TcpSocketDelegate> delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = std::move(delegate);
    ++m_generation;
}

template <class Call> void TcpSocket::notify(Call call) {
    // Read when the event happens and compared when the callback runs: an event queued under
    // generation 3 is dropped if setDelegate() has made it 4 by then.
    const uint64_t generation = m_generation.load();
    // Needs a living shared_ptr to this socket, which the Impl methods hold through owner.lock().
    std::weak_ptr<TcpSocket> weak = shared_from_this();
    m_delegateQueue->async([weak, generation, call = std::move(call)] {
        auto self = weak.lock();
        if (!self || self->m_generation.load() != generation)
            return;
        std::shared_ptr<TcpSocketDelegate> delegate;
        {
            // Held only to take a strong reference. The call itself is made outside the mutex, so
            // a delegate may call setDelegate() from inside a callback.
            std::lock_guard lock(self->m_delegateMutex);
            delegate = self->m_delegate.lock();
        }
        if (delegate)
            call(*self, *delegate);
    });
}

bool TcpSocket::connectToHost(const std::string& host, uint16_t port, double timeoutSeconds,
                              NSErrorPtr* error) {
    // Test and set are one step, so of two threads calling at once only one goes ahead. Nothing
    // clears the flag, just as closed is final in Impl: one TcpSocket carries one connection.
    if (m_started.exchange(true)) {
        if (error)
            *error = socketError(kConnectRefused, "already connecting or connected");
        return false;
    }
    asio::post(SocketThread::shared().context(),
               [impl = m_impl, host, port, timeoutSeconds] { impl->connect(host, port, timeoutSeconds); });
    return true;
}

void TcpSocket::readDataWithTag(long tag) {
    asio::post(SocketThread::shared().context(), [impl = m_impl, tag] { impl->read(tag); });
}

void TcpSocket::writeData(std::string bytes, long tag) {
    asio::post(SocketThread::shared().context(), [impl = m_impl, bytes = std::move(bytes), tag]() mutable {
        impl->write(std::move(bytes), tag);
    });
}

void TcpSocket::disconnect() {
    asio::post(SocketThread::shared().context(),
               [impl = m_impl] { impl->close(socketError(kClosedByUs, "closed by us")); });
}

} // namespace platform
