/*
 * Drives a TcpSocket against a real loopback listener and checks what its delegate hears:
 * connects, reads, finished writes and the disconnect with its error code. Peer plays the far end
 * with system calls of its own, Recorder keeps what the callbacks bring, and the fixture makes
 * sockets that report to the recorder on the main queue. The tests run the main run loop until the
 * recorder shows what they wait for, then compare.
 */
#include "platform/net/TcpSocket.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <thread>
#include <vector>

namespace {

using platform::RunLoop;
using platform::TcpSocket;

// A loopback listener of the test's own, driven with plain system calls.
class Peer {
public:
    explicit Peer(int backlog = 8) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, backlog);
        // The port was left at 0, so the kernel picks a free one at bind; getsockname reads it
        // back in network byte order.
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Peer() {
        for (int fd : m_accepted)
            ::close(fd);
        // closeListener leaves -1 behind, so a descriptor number that may have been reused since
        // is not closed a second time.
        if (m_listener >= 0)
            ::close(m_listener);
    }
    uint16_t port() const { return m_port; }
    // Blocks until a connection is waiting. The descriptor stays owned by this object, which
    // closes it in the destructor, so callers must not close it themselves.
    int accept() {
        int fd = ::accept(m_listener, nullptr, nullptr);
        // With Nagle's delay off, small writes go out at once and are not held back to be merged,
        // so the reader gets to see them in pieces.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_accepted.push_back(fd);
        return fd;
    }
    // A connection made by the test itself, left in the accept queue.
    void occupyQueue() {
        // Non-blocking, because a connect that finds the queue full would hold up the test until
        // the handshake timed out.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_accepted.push_back(fd);
    }
    void closeListener() {
        ::close(m_listener);
        m_listener = -1;
    }

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<int> m_accepted;
};

// Blocks until the expected number of bytes has come. End of stream or an error ends it early, and
// the shorter string then fails the caller's comparison. It can also return more than expected,
// since a read takes up to 4096 bytes of whatever is there.
std::string readAll(int fd, size_t expected) {
    std::string data;
    char buffer[4096];
    while (data.size() < expected) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        data.append(buffer, static_cast<size_t>(got));
    }
    return data;
}

// Asks for one read after the connect and another after each piece, which keeps the data coming.
// When onRead is set, that function decides instead whether to read on.
struct Recorder : platform::TcpSocketDelegate {
    void socketDidConnectToHost(TcpSocket& socket, const std::string&, uint16_t) override {
        ++connects;
        socket.readDataWithTag(7);
    }
    void socketDidReadData(TcpSocket& socket, const std::string& data, long tag) override {
        received += data;
        ++reads;
        lastTag = tag;
        if (onRead)
            onRead(socket);
        else
            socket.readDataWithTag(7);
    }
    void socketDidWriteDataWithTag(TcpSocket&, long tag) override { writtenTags.push_back(tag); }
    void socketDidDisconnect(TcpSocket&, const NSError& error) override { errors.push_back(error); }

    int connects = 0;
    int reads = 0;
    // No read here uses -1, so this value means that none has been reported.
    long lastTag = -1;
    std::string received;
    std::vector<long> writtenTags;
    std::vector<NSError> errors;
    std::function<void(TcpSocket&)> onRead;
};

class TcpSocketTest : public testing::Test {
protected:
    std::shared_ptr<TcpSocket> connect(uint16_t port, double timeout = 5) {
        auto socket = TcpSocket::make(recorder, DispatchQueue::main());
        // True only says that the attempt has begun: the refused case passes this line too and
        // hears of its failure through the delegate.
        EXPECT_TRUE(socket->connectToHost("127.0.0.1", port, timeout));
        return socket;
    }
    // Runs the main queue a little longer, for callbacks that must not come.
    void settle(double seconds = 0.2) {
        // The condition never holds, so this takes the whole time given.
        RunLoop::main().runUntil([] { return false; }, seconds);
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(TcpSocketTest, everyFailedOrEndedConnectionReportsOneDisconnect) {
    struct Case {
        const char* what;
        int64_t code;
    };
    const Case cases[] = {{"refused", TcpSocket::kConnectRefused},
                          {"accept queue full", TcpSocket::kConnectTimedOut},
                          {"closed by the peer", TcpSocket::kClosedByPeer},
                          {"closed by us", TcpSocket::kClosedByUs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case starts the counts at zero and keeps late callbacks of the
        // previous socket out of them.
        recorder = std::make_shared<Recorder>();
        Peer peer(c.code == TcpSocket::kConnectTimedOut ? 0 : 8);
        std::shared_ptr<TcpSocket> socket;
        switch (c.code) {
        case TcpSocket::kConnectRefused:
            peer.closeListener();
            // The port number was just given up and nobody listens on it, so the kernel turns the
            // connection down at once.
            socket = connect(peer.port());
            break;
        case TcpSocket::kConnectTimedOut:
            // A backlog of 0 holds one waiting connection; later handshakes go unanswered.
            peer.occupyQueue();
            peer.occupyQueue();
            // With the one place taken, this attempt gets no answer either, and the timeout of
            // half a second is what ends it.
            socket = connect(peer.port(), 0.5);
            break;
        case TcpSocket::kClosedByPeer:
            // The shutdown ends the connection in both directions while the descriptor stays open
            // for Peer to close later.
            socket = connect(peer.port());
            ::shutdown(peer.accept(), SHUT_RDWR);
            break;
        default:
            socket = connect(peer.port());
            peer.accept();
            // The connection has to stand first; otherwise disconnect would break off an attempt
            // instead of closing a connection.
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->connects == 1; }, 10));
            socket->disconnect();
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->errors.empty(); }, 10));
        // A second report would come after the first, so the loop runs on before the errors are
        // counted.
        settle();
        ASSERT_EQ(recorder->errors.size(), 1u);
        EXPECT_EQ(recorder->errors[0].code, c.code);
        EXPECT_EQ(recorder->errors[0].domain, TcpSocket::kErrorDomain);
        EXPECT_FALSE(socket->isConnected());
    }
}

TEST_F(TcpSocketTest, bytesSplitAnywhereArriveInOrderBothWays) {
    Peer peer;
    auto socket = connect(peer.port());
    const int fd = peer.accept();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->connects == 1; }, 10));

    std::string sent;
    // 3000 letters, with a three-byte character after every seventh starting at the first: 429 of
    // them, so 4287 bytes in all. Pieces of 1 to 9 bytes cut through many of these characters,
    // which must come out whole again once the pieces are joined.
    for (int i = 0; i < 3000; ++i)
        sent += static_cast<char>('a' + i % 26) + std::string(i % 7 == 0 ? "歌" : "");
    // Writes from a thread of its own, so the main thread is free to run the loop that delivers
    // the reads.
    std::thread writer([&] {
        // The fixed seed gives the same piece sizes in each run; only the timing varies.
        std::mt19937 random(5);
        for (size_t at = 0; at < sent.size();) {
            size_t piece = std::min<size_t>(sent.size() - at, 1 + random() % 9);
            ::write(fd, sent.data() + at, piece);
            at += piece;
            if (random() % 4 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->received.size() >= sent.size(); }, 20));
    writer.join();
    EXPECT_EQ(recorder->received, sent);
    // Proves that the data really came in pieces, without which the comparison above would say
    // little about order.
    EXPECT_GT(recorder->reads, 1);
    EXPECT_EQ(recorder->lastTag, 7);

    std::string lines;
    for (long tag = 0; tag < 200; ++tag) {
        std::string line = "line " + std::to_string(tag) + "\r\n";
        lines += line;
        socket->writeData(line, tag);
    }
    // This blocks the main thread, so the lines have to go out without the main queue running. The
    // callbacks for them are collected afterwards.
    EXPECT_EQ(readAll(fd, lines.size()), lines);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->writtenTags.size() == 200; }, 10));
    for (long tag = 0; tag < 200; ++tag)
        EXPECT_EQ(recorder->writtenTags[static_cast<size_t>(tag)], tag);
}

TEST_F(TcpSocketTest, writesAskedForBeforeTheConnectionAreSentOnceItStands) {
    Peer peer;
    auto socket = connect(peer.port());
    socket->writeData("first\r\n", 1);
    socket->writeData("second\r\n", 2);
    const int fd = peer.accept();
    // 7 bytes and 8 bytes make 15. The main loop is not run in this test, so neither connecting
    // nor sending may depend on it.
    EXPECT_EQ(readAll(fd, 15), "first\r\nsecond\r\n");
}

TEST_F(TcpSocketTest, aClearedDelegateHearsNothingMoreEvenOfQueuedCallbacks) {
    Peer peer;
    auto socket = connect(peer.port());
    const int fd = peer.accept();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->connects == 1; }, 10));
    std::atomic<bool> stop{false};
    // Keeps data coming so that reads are under way when the delegate is cleared. MSG_NOSIGNAL
    // turns a send to a closed connection into an error that ends the loop; otherwise SIGPIPE
    // would end the whole test program.
    std::thread chatter([&] {
        while (!stop)
            if (::send(fd, "<resp/>", 7, MSG_NOSIGNAL) < 0)
                break;
    });
    // The first read clears the delegate and closes while more reads are already queued.
    recorder->onRead = [&](TcpSocket& s) {
        // Asks for one more read and then holds the main queue for 20 ms, so that its callback can
        // queue up behind this one before the delegate goes.
        s.readDataWithTag(7);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.setDelegate({});
        s.disconnect();
    };
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->reads == 1; }, 10));
    std::weak_ptr<Recorder> gone = recorder;
    const int reads = recorder->reads;
    // This copy keeps the recorder readable after the fixture has let go of it. Once it is reset
    // too, the weak pointer tells whether the socket still holds a reference.
    auto kept = recorder;
    recorder.reset();
    settle(0.3);
    stop = true;
    chatter.join();
    EXPECT_EQ(kept->reads, reads);
    // The socket was disconnected after the delegate was cleared, so even that disconnect must not
    // be reported.
    EXPECT_TRUE(kept->errors.empty());
    kept.reset();
    EXPECT_TRUE(gone.expired());
    // Runs the loop once more with the recorder destroyed, to show up a callback that would still
    // reach for it.
    settle(0.1);
}

} // namespace
