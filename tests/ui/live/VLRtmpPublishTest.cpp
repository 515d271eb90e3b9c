/*
 * Runs VLRtmpPublish against a relay process and checks both what a listener receives and what the
 * delegate is told. connectedSinger connects with a signed address from startTurn,
 * beginPublishThread starts the sending, and frames given to pushAACPacket come out at a
 * StreamListener as bare payloads. The first payload byte marks a frame, which is how warm-up
 * traffic (0xEE) is told from the frames under test. Waiting goes through runUntil on the test's
 * own thread, where the delegate calls are expected to arrive. The last tests cover failed
 * connects, close during blocked work and a relay that stops mid-turn.
 */
#include "LiveRelayFixture.h"
#include "StreamListener.h"

#include "ui/live/VLRtmpPublish.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// What the publisher told its delegate, and on which thread.
class RecordingDelegate : public VLRtmpPublishDelegate {
public:
    void rtmpPublish(VLRtmpPublish&, const std::string& url) override {
        connectedUrl = url;
        // The flag is sticky: one call on another thread leaves it false for good, even if later
        // calls come on the right one.
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        ++connects;
    }
    void rtmpPublishDisconnect(VLRtmpPublish&, const NSError& error) override {
        errors.push_back(error);
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }

    // Taken when the delegate is built, so a test has to create it on the thread where the calls
    // are expected.
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
    int connects = 0;
    std::string connectedUrl;
    std::vector<NSError> errors;
};

// A frame with an ADTS-sized header whose payload names the frame.
std::vector<uint8_t> frame(uint8_t mark, size_t payload = 365) {
    // These seven bytes stay the same whatever the payload size; a default frame is 7 + 365 = 372
    // bytes long.
    std::vector<uint8_t> bytes = {0xFF, 0xF1, 0x50, 0x80, 0x2E, 0x7F, 0xFC};
    // Payload bytes count up from the mark and wrap at 256, so 0xEE runs to 0xFF and goes on at
    // 0x00. The first one is the mark itself, which freshPayloads depends on.
    for (size_t i = 0; i < payload; ++i)
        bytes.push_back(static_cast<uint8_t>(mark + i));
    return bytes;
}

// Gives what a listener should receive for a pushed frame. The frame must hold at least
// kAdtsHeaderBytes bytes, or the range would start past its end.
std::vector<uint8_t> payloadOf(const std::vector<uint8_t>& frame) {
    return {frame.begin() + VLRtmpPublish::kAdtsHeaderBytes, frame.end()};
}

// A loopback peer that accepts connections and never says a word.
class SilentPeer {
public:
    SilentPeer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // sin_port is still zero, so the kernel picks a free port, and getsockname below reads
        // back which one it was.
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Nothing ever calls accept. The kernel completes TCP connections waiting in the backlog
        // by itself, so a client's socket connects and its RTMP handshake then gets no reply.
        listen(m_fd, 4);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentPeer() { close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The helpers check with EXPECT because ASSERT needs a function that returns void. A failed step
// in them is recorded and the test still runs on with the returned object.
class VLRtmpPublishTest : public LiveRelayFixture {
protected:
    // A publisher connected as room 100's singer 20001.
    std::shared_ptr<VLRtmpPublish> connectedSinger(const std::shared_ptr<RecordingDelegate>& delegate) {
        auto info = startTurn(100, "20001");
        auto publish = VLRtmpPublish::make();
        EXPECT_TRUE(publish->connect(info.md5UrlIsPublish(true, "20001"), true, delegate));
        // Either outcome ends the wait, so a rejected connect fails right away with its error's
        // domain in the message instead of using up the whole time limit.
        EXPECT_TRUE(runUntil([&] { return delegate->connects > 0 || !delegate->errors.empty(); }));
        // After a timeout there is no error to read, hence the check for an empty list before
        // errors[0].
        EXPECT_EQ(delegate->connects, 1) << (delegate->errors.empty() ? "" : *delegate->errors[0].domain);
        return publish;
    }

    // A listener of room 100 that has received the warm-up frames of a first
    // publisher, so that it is surely subscribed to the stream.
    std::unique_ptr<StreamListener> subscribedListener() {
        auto listener = std::make_unique<StreamListener>(listenAddress(100, "10001", "20001"));
        auto delegate = std::make_shared<RecordingDelegate>();
        auto warmUp = connectedSinger(delegate);
        warmUp->beginPublishThread();
        const auto warm = frame(0xEE);
        // A frame sent before the listener is subscribed may not reach it, so frames go out every
        // 5 ms until one arrives. That first packet is the proof of the subscription.
        EXPECT_TRUE(runUntil([&] {
            warmUp->pushAACPacket(warm.data(), static_cast<int32_t>(warm.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return listener->count() > 0;
        }));
        // The warm-up publisher is closed before the test connects its own one to the same room.
        warmUp->close();
        return listener;
    }

    // The payloads the listener got after the warm-up frames.
    std::vector<std::vector<uint8_t>> freshPayloads(StreamListener& listener) {
        std::vector<std::vector<uint8_t>> payloads;
        // The first byte decides, so a test must not mark its own frames 0xEE. Emptiness is tested
        // first because an empty packet has no data[0]; such a packet would be kept.
        for (auto& packet : listener.packets())
            if (packet.data.empty() || packet.data[0] != 0xEE)
                payloads.push_back(packet.data);
        return payloads;
    }
};

TEST_F(VLRtmpPublishTest, eachFrameBecomesOneMessageThatAListenerReceivesWithoutItsHeader) {
    auto listener = subscribedListener();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto publish = connectedSinger(delegate);
    EXPECT_TRUE(delegate->onMainThread);
    // With position 0, rfind can match at the very start only, so a result of 0 means that the
    // address begins with the room's stream address.
    EXPECT_EQ(delegate->connectedUrl.rfind(
                  devservice::LiveRoomRoutes::streamUrl(service().effectiveProfile(), 100), 0),
              0u);
    // One notice comes from the warm-up publisher and one from this publisher.
    EXPECT_EQ(relayNotices("publish"), 2u);
    publish->beginPublishThread();

    std::vector<std::vector<uint8_t>> sent;
    // Mark 1 carries 40 payload bytes, mark 20 carries 800 and mark 10 none at all.
    for (uint8_t mark = 1; mark <= 20; ++mark) {
        // Sizes from the shortest frame (its message is the two tag bytes alone) to a long one.
        auto next = frame(mark, mark == 10 ? 0 : 40u * mark);
        sent.push_back(payloadOf(next));
        publish->pushAACPacket(next.data(), static_cast<int32_t>(next.size()));
        // Each frame has to be out before the next is pushed, because frames that pile up are cut
        // down to the newest ones, as the next test shows.
        ASSERT_TRUE(runUntil([&] { return publish->sentFrames() == mark; }));
    }
    // Twenty frames are sent, but the one marked 10 has no payload and does not arrive. It sits at
    // index 9 of sent and is taken out before the comparison.
    ASSERT_TRUE(runUntil([&] { return freshPayloads(*listener).size() >= 19; }));
    auto received = freshPayloads(*listener);
    sent.erase(sent.begin() + 9); // the relay's reader passes no empty frame on
    EXPECT_EQ(received, sent);
    // Starting below zero lets a first stamp of 0 pass. Equal neighbours pass too, only a step
    // back fails.
    int64_t last = -1;
    for (const auto& packet : listener->packets()) {
        if (!packet.data.empty() && packet.data[0] == 0xEE)
            continue; // the warm-up publisher's stream had its own clock
        EXPECT_GE(packet.pts, last) << "message time stamps run forward";
        last = packet.pts;
    }
    EXPECT_TRUE(publish->sentFrames() == 20 && delegate->errors.empty());
    publish->close();
}

TEST_F(VLRtmpPublishTest, fiveFramesWaitingWhenTheSenderStartsSendOnlyTheNewestThree) {
    auto listener = subscribedListener();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto publish = connectedSinger(delegate);
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t mark = 1; mark <= 5; ++mark) {
        frames.push_back(frame(mark * 16));
        publish->pushAACPacket(frames.back().data(), static_cast<int32_t>(frames.back().size()));
    }
    // The thread starts only now, so that all five frames are waiting when it first looks.
    publish->beginPublishThread();
    // Of the marks 16, 32, 48, 64 and 80 the first two are dropped, and sentFrames counts just the
    // three that went out.
    ASSERT_TRUE(runUntil([&] { return publish->sentFrames() == 3; }));
    ASSERT_TRUE(runUntil([&] { return freshPayloads(*listener).size() == 3; }));
    EXPECT_EQ(freshPayloads(*listener),
              (std::vector<std::vector<uint8_t>>{payloadOf(frames[2]), payloadOf(frames[3]),
                                                 payloadOf(frames[4])}));
    publish->close();
}

TEST_F(VLRtmpPublishTest, theSendingLoopSleepsUntilAFrameComesAndFramesAfterCloseAreIgnored) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto publish = connectedSinger(delegate);
    publish->beginPublishThread();
    // The count goes up when the loop goes to wait: it is 1 before any frame and 2 once a frame
    // has been sent and the loop waits again.
    ASSERT_TRUE(runUntil([&] { return publish->waitRounds() == 1; }));
    // A loop that spun would go round again and again meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(publish->waitRounds(), 1u);
    const auto one = frame(1);
    publish->pushAACPacket(one.data(), static_cast<int32_t>(one.size()));
    ASSERT_TRUE(runUntil([&] { return publish->waitRounds() == 2; }));
    EXPECT_EQ(publish->sentFrames(), 1u);

    const auto shortFrame = frame(2, 0);
    // One byte less than the header that frame() writes. It is pushed while the publisher is still
    // open, so its length alone must keep it from being sent.
    const uint8_t tooShort[6] = {0xFF, 0xF1, 0, 0, 0, 0};
    publish->pushAACPacket(tooShort, sizeof tooShort);
    publish->close();
    EXPECT_TRUE(publish->isClosed());
    publish->pushAACPacket(shortFrame.data(), static_cast<int32_t>(shortFrame.size()));
    EXPECT_EQ(publish->sentFrames(), 1u)
        << "neither a frame shorter than its header nor one after close is sent";
    // The condition is never true, so this just keeps running for 0.2 seconds, giving a late
    // delegate call the chance to show up.
    runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(VLRtmpPublishTest, failedConnectionsAreReportedWithTheStepThatFailed) {
    auto singer = startTurn(100, "20001");
    // Each variant copies the valid turn and spoils one field, so that a failure can be traced to
    // that field.
    auto wrongDigest = singer;
    wrongDigest.md5 = "0123456789ABCDEF0123456789ABCDEF";
    auto unknownApplication = singer;
    unknownApplication.url = "rtmp://127.0.0.1:" + std::to_string(relayPort()) + "/nosuchapp/room100";
    auto refused = singer;
    // freePort supplies a port on which nothing is expected to listen, so the socket step itself
    // is refused.
    refused.url = "rtmp://127.0.0.1:" + std::to_string(devservice::RtmpRelay::freePort()) + "/live/room100";
    // The code is what the failing step returned: librtmp's results are 0 for
    // a failure, the socket step gives its error negated.
    struct Case {
        const char* what;
        std::string url;
        const char* domain;
        int64_t code;
    };
    // The relay's own rejections all surface as kConnectStreamError, while the last four addresses
    // fail in the setup step. "Another member" keeps the valid digest but asks as user 10001
    // instead of 20001, whose turn it is.
    const Case cases[] = {
        {"a refused port", refused.md5UrlIsPublish(true, "20001"), VLRtmpPublish::kConnectError,
         -ECONNREFUSED},
        {"an unknown application", unknownApplication.md5UrlIsPublish(true, "20001"),
         VLRtmpPublish::kConnectStreamError, 0},
        {"a wrong digest", wrongDigest.md5UrlIsPublish(true, "20001"), VLRtmpPublish::kConnectStreamError, 0},
        {"another member publishing", singer.md5UrlIsPublish(true, "10001"),
         VLRtmpPublish::kConnectStreamError, 0},
        {"a malformed address", "rtmp://", VLRtmpPublish::kSetupURLError, 0},
        {"no address", "", VLRtmpPublish::kSetupURLError, 0},
        {"a file", "file:///etc/passwd", VLRtmpPublish::kSetupURLError, 0},
        {"a web page", "http://127.0.0.1:" + std::to_string(relayPort()) + "/live/room100",
         VLRtmpPublish::kSetupURLError, 0},
    };
    for (const auto& c : cases) {
        // A new delegate and publisher for each case make sure that errors[0] belongs to this
        // case.
        auto delegate = std::make_shared<RecordingDelegate>();
        auto publish = VLRtmpPublish::make();
        publish->connect(c.url, true, delegate);
        ASSERT_TRUE(runUntil([&] { return !delegate->errors.empty(); })) << c.what;
        EXPECT_EQ(delegate->errors[0].domain, c.domain) << c.what;
        EXPECT_EQ(delegate->errors[0].code, c.code) << c.what;
        EXPECT_EQ(delegate->connects, 0) << c.what;
        EXPECT_TRUE(delegate->onMainThread);
        publish->close();
    }
}

TEST_F(VLRtmpPublishTest, closeReturnsWhileAConnectWaitsOnAPeerThatNeverAnswers) {
    SilentPeer peer;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto publish = VLRtmpPublish::make();
    publish->connect("rtmp://127.0.0.1:" + std::to_string(peer.port()) + "/live/room100", true, delegate);
    // Let the connect reach the peer and wait for its handshake.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // No time limit is asserted: a close that waited for the peer's answer would hold up the test
    // right here.
    publish->close();
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(delegate->connects, 0);
    EXPECT_TRUE(delegate->errors.empty()) << "a connect that ends after close reports nothing";
}

TEST_F(VLRtmpPublishTest, closeReturnsWhileSendsBlockOnAPausedRelay) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto publish = connectedSinger(delegate);
    publish->beginPublishThread();
    const auto big = frame(3, 60000);
    publish->pushAACPacket(big.data(), static_cast<int32_t>(big.size()));
    // One frame gets through first, which shows that the connection works before the relay is
    // paused.
    ASSERT_TRUE(runUntil([&] { return publish->sentFrames() == 1; }));
    const pid_t relay = service().rtmpRelay().pid();
    // SIGSTOP freezes the relay without closing its sockets, so the publisher sees no lost
    // connection, only a peer that has stopped reading.
    ASSERT_EQ(kill(relay, SIGSTOP), 0);
    // Enough to fill every buffer between the two ends, so that a send blocks.
    for (int i = 0; i < 200; ++i) {
        publish->pushAACPacket(big.data(), static_cast<int32_t>(big.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    publish->close();
    // Resumed ahead of the checks, so that the relay is not left frozen whatever they find.
    kill(relay, SIGCONT);
    // Read after close: from here the count must stand still, even though the relay is reading
    // again.
    const uint64_t sent = publish->sentFrames();
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(publish->sentFrames(), sent) << "nothing is sent after close";
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(VLRtmpPublishTest, aRelayThatStopsMidTurnIsReportedOnceAsALostConnection) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto publish = connectedSinger(delegate);
    publish->beginPublishThread();
    const auto one = frame(4);
    publish->pushAACPacket(one.data(), static_cast<int32_t>(one.size()));
    ASSERT_TRUE(runUntil([&] { return publish->sentFrames() == 1; }));
    service().rtmpRelay().stop();
    // TCP may still accept data for a peer that has gone, so a single push need not fail. Frames
    // are pushed until the loss is reported.
    ASSERT_TRUE(runUntil([&] {
        publish->pushAACPacket(one.data(), static_cast<int32_t>(one.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !delegate->errors.empty();
    }));
    // Further frames on the lost connection must not add a second report.
    for (int i = 0; i < 20; ++i)
        publish->pushAACPacket(one.data(), static_cast<int32_t>(one.size()));
    runUntil([] { return false; }, 0.3);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].domain, VLRtmpPublish::kSendPacketError);
    publish->close();
}

} // namespace
