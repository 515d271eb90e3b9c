#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/RoomToneSinger.h"
#include "platform/audio/FfmpegLog.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using devservice::LiveRoomRoutes;
using devservice::LocalStandIn;

namespace {

// A closed loopback port refuses at once, so a false answer costs no wait. That is how the first
// test sees that nothing listens after the stop.
bool portAccepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

class RtmpRelayTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use the service
    // without checking again that it started.
    void SetUp() override { ASSERT_TRUE(m_standIn.started()) << m_standIn.error(); }

    const devservice::DevProfile& profile() { return m_standIn.service().effectiveProfile(); }

    // What nginx posts before a client publishes or plays, with the stream's query as form fields.
    int notice(const std::string& call, const std::string& name, const std::string& opstr,
               const std::string& uid, const std::string& roomid, const std::string& md5) {
        const auto& role = profile().json()["roles"]["live_room"];
        httplib::Client client("127.0.0.1", role["port"].get<int>());
        httplib::Params form = {{"call", call == "publish" ? "publish" : "play"},
                                {"app", "live"},
                                {"name", name},
                                {"opstr", opstr},
                                {"tm", "100"},
                                {"uid", uid},
                                {"roomid", roomid},
                                {"Md5", md5}};
        auto result = client.Post((std::string(LiveRoomRoutes::kRelayNoticePath) + "/" + call).c_str(), form);
        // -1 stands for a request that got no HTTP answer, which neither expected status, 200 or
        // 403, can match.
        return result ? result->status : -1;
    }

    std::string sign(const std::string& opstr, const std::string& uid, const std::string& roomid) {
        // The time "100" has to agree with the tm field that notice() sends, because the signature
        // is computed over it.
        return LiveRoomRoutes::streamSignature(profile(), opstr, "100", uid, roomid);
    }

    LocalStandIn m_standIn;
};

TEST_F(RtmpRelayTest, startsOnAFreePortThatTheEffectiveProfileNamesAndStopsWithTheService) {
    std::string error;
    ASSERT_TRUE(m_standIn.startRtmpRelay(&error)) << error;
    auto& relay = m_standIn.service().rtmpRelay();
    ASSERT_TRUE(relay.running());
    EXPECT_TRUE(portAccepts(relay.port()));
    const std::string base = "rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live";
    EXPECT_EQ(profile().constant("live_stream_base"), base);
    std::ifstream written(m_standIn.service().effectiveProfilePath());
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_NE(text.str().find(base), std::string::npos);
    EXPECT_EQ(LiveRoomRoutes::streamUrl(profile(), 100), base + "/room100");

    // Kept before the stop, so that the checks below ask about the process and the port that were
    // in use, whatever the relay reports once it has ended.
    const pid_t pid = relay.pid();
    const int port = relay.port();
    m_standIn.service().stop();
    EXPECT_FALSE(relay.running());
    // Signal 0 delivers nothing and only asks whether the process exists. A child that ended but
    // was not waited for still counts as existing, so this also needs nginx to have been reaped.
    EXPECT_NE(kill(pid, 0), 0) << "nginx still runs after the service stopped";
    EXPECT_FALSE(portAccepts(port));
}

TEST_F(RtmpRelayTest, noticesPassOnlySignedQueriesAndOnlyTheCurrentSingerPublishes) {
    LiveRoomRoutes::startTurn(m_standIn.service(), 100, {"20001", "7", "歌", "", {}});
    struct Case {
        const char* what;
        std::string call, name, opstr, uid, roomid, md5;
        int status;
    };
    // Apart from the wrong digest, the refused notices carry a signature that is right for their
    // own fields. Their 403 has to come from another rule: who sings in the room, whether opstr
    // fits the call, or whether the name is a room's. The room number is read from name, as in
    // room100, while roomid holds a user's id.
    const Case cases[] = {
        {"the singer publishes", "publish", "room100", "publish", "20001", "20001",
         sign("publish", "20001", "20001"), 200},
        {"a listener plays", "play", "room100", "listen", "10001", "20001", sign("listen", "10001", "20001"),
         200},
        {"wrong digest", "publish", "room100", "publish", "20001", "20001", "0123456789ABCDEF", 403},
        {"a signed non-singer publishes", "publish", "room100", "publish", "10001", "10001",
         sign("publish", "10001", "10001"), 403},
        {"a listen signature used to publish", "publish", "room100", "listen", "20001", "20001",
         sign("listen", "20001", "20001"), 403},
        {"a publish signature used to play", "play", "room100", "publish", "20001", "20001",
         sign("publish", "20001", "20001"), 403},
        {"the room has no singer", "publish", "room101", "publish", "20001", "20001",
         sign("publish", "20001", "20001"), 403},
        {"a stream of no room", "play", "lobby", "listen", "10001", "20001", sign("listen", "10001", "20001"),
         403},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notice(c.call, c.name, c.opstr, c.uid, c.roomid, c.md5), c.status) << c.what;

    LiveRoomRoutes::endTurn(m_standIn.service(), 100);
    // The same notice got 200 in the first case above, so the signature is still good and the end
    // of the turn accounts for the 403.
    EXPECT_EQ(notice("publish", "room100", "publish", "20001", "20001", sign("publish", "20001", "20001")),
              403)
        << "the turn ended";
}

TEST_F(RtmpRelayTest, aTurnGivesTheSingerASignedPublishingDescriptorWithEscapedPictures) {
    auto descriptor = LiveRoomRoutes::startTurn(
        m_standIn.service(), 101, {"20002", "9", "a+b 100%", "", {"http://p/1 x.jpg", "", "http://p/3"}});
    EXPECT_EQ(descriptor["uid"], "20002");
    EXPECT_EQ(descriptor["op"], "publish");
    EXPECT_EQ(descriptor["url"], LiveRoomRoutes::streamUrl(profile(), 101));
    // The signature covers the time, so it can be worked out again only with the tm that this
    // descriptor carries.
    const std::string tm = descriptor["tm"];
    EXPECT_EQ(descriptor["md5"], LiveRoomRoutes::streamSignature(profile(), "publish", tm, "20002", "20002"));
    // Pictures are form-encoded: a space becomes +, a colon %3A and a slash %2F. The empty second
    // picture keeps its place, so the third one goes out as pic2 and does not move up to pic1.
    EXPECT_EQ(descriptor["pic0"], "http%3A%2F%2Fp%2F1+x.jpg");
    EXPECT_EQ(descriptor["pic1"], "");
    EXPECT_EQ(descriptor["pic2"], "http%3A%2F%2Fp%2F3");
    // Every one of the five picture keys goes out; those the singer has none for are empty.
    EXPECT_EQ(descriptor["pic3"], "");
    EXPECT_EQ(descriptor["pic4"], "");
    EXPECT_FALSE(descriptor.contains("pic5"));
}

// A singer that stops hands the encoder's last frames to the stream before it
// closes, and the live stream's header is not rewritten: FFmpeg, at its most
// talkative level short of debugging, has nothing to complain of.
TEST_F(RtmpRelayTest, aStoppedToneSingerSendsItsLastFramesAndTheStreamClosesCleanly) {
    std::string error;
    ASSERT_TRUE(m_standIn.startRtmpRelay(&error)) << error;
    auto descriptor = LiveRoomRoutes::startTurn(m_standIn.service(), 100, {"20001", "7", "歌", "", {}});
    // The query uses the field names that notice() posts, including the capital in Md5, although
    // the descriptor's own key is md5.
    const std::string url = descriptor.value("url", "") + "?opstr=publish&tm=" + descriptor.value("tm", "") +
                            "&uid=20001&roomid=20001&Md5=" + descriptor.value("md5", "");
    setenv("LYRANO_FFMPEG_LOG", "info", 1);
    platform::FfmpegLog::install();
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the singer before the captured text is read, so what FFmpeg
        // prints while the stream closes is in it too.
        devservice::RoomToneSinger singer(url, 1000);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Twenty packets show that the stream is under way before it is stopped. A failure or the
        // ten-second deadline also ends the wait, and the assertion below then fails.
        while (singer.sentPackets() < 20 && !singer.failed() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(singer.sentPackets(), 20u);
        singer.stop();
        EXPECT_FALSE(singer.failed());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("LYRANO_FFMPEG_LOG");
    platform::FfmpegLog::install();
    EXPECT_EQ(said.find("left in the queue"), std::string::npos) << said;
    EXPECT_EQ(said.find("Failed to update header"), std::string::npos) << said;
}

} // namespace
