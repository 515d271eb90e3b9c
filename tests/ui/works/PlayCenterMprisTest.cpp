/*
 * Publishes the play centre's now-playing information on a bus and checks it from another process.
 * The daemon started for the test prints an address, which goes both to the publisher and to each
 * dbus-send client. The test opens two works, reads properties while the first plays, then sends
 * Next, Pause and Seek and watches the player. The bus must be up before the publisher starts and
 * must outlast it.
 */
#include "PlayCenterFixture.h"

#include "platform/media/MprisPublisher.h"
#include "support/ChildProgram.h"

#include <regex>

namespace {

// The play centre's information on a private session bus, read and driven
// by the bus's own command-line client as a desktop applet would.
class PlayCenterMprisTest : public PlayCenterFixture {
protected:
    void SetUp() override {
        PlayCenterFixture::SetUp();
        // --nofork keeps the daemon itself as the child process, and --print-address=1 makes it
        // write its address to standard output, where the pattern looks for a line with unix: in
        // it.
        bus = std::make_unique<testing_support::ChildProgram>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
        address = bus->waitForMatch(std::regex("(unix:[^\\n]+)\\n"), 10);
    }
    void TearDown() override {
        // The publisher goes first, while the daemon it was started on still runs.
        publisher.reset();
        bus.reset();
        PlayCenterFixture::TearDown();
    }
    // dbus-send's answer to a call on the player.
    std::string send(const std::vector<std::string>& call) {
        // Options, destination and object path come first; call then adds the method name and its
        // typed arguments, such as int64:5000000.
        std::vector<std::string> argv{"dbus-send", "--session", "--print-reply",
                                      std::string("--dest=") + platform::MprisPublisher::kBusName,
                                      platform::MprisPublisher::kObjectPath};
        argv.insert(argv.end(), call.begin(), call.end());
        testing_support::ChildProgram client(argv, {{"DBUS_SESSION_BUS_ADDRESS", address}});
        // The client waits on the bus, which waits on the publisher: the main loop keeps running meanwhile.
        runUntil([&] { return client.wait(0.05) != -1; }, 10);
        return client.output();
    }

    std::unique_ptr<testing_support::ChildProgram> bus;
    std::string address;
    std::shared_ptr<platform::MprisPublisher> publisher;
};

TEST_F(PlayCenterMprisTest, aDesktopAppletReadsTheWorkAndMovesToTheNext) {
    ASSERT_FALSE(address.empty()) << bus->output();
    std::string error;
    publisher = platform::MprisPublisher::start(platform::NowPlayingInfoCenter::defaultCenter(), address,
                                                m_files.path() + "/art", error);
    ASSERT_TRUE(publisher) << error;
    open({kLrcWork, kFreeWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));

    const std::string metadata = send(
        {"org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player", "string:Metadata"});
    EXPECT_NE(metadata.find("Moon River"), std::string::npos) << metadata;
    // dbus-send prints strings in quotes, so this matches Bo as a whole value and not inside a
    // longer word.
    EXPECT_NE(metadata.find("\"Bo\""), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("Lin Ya"), std::string::npos) << "the song's artist as the album";
    EXPECT_NE(metadata.find("int64 24000000"), std::string::npos) << "24 s in microseconds";
    EXPECT_NE(metadata.find("file://"), std::string::npos) << "the artwork as a picture file";
    const std::string playback = send({"org.freedesktop.DBus.Properties.Get",
                                       "string:org.mpris.MediaPlayer2.Player", "string:PlaybackStatus"});
    EXPECT_NE(playback.find("Playing"), std::string::npos) << playback;
    EXPECT_EQ(send({"org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player",
                    "string:Position"})
                  .find("int64"),
              std::string::npos)
        << "no position before a seek";

    send({"org.mpris.MediaPlayer2.Player.Next"});
    EXPECT_TRUE(waitUntilPlaying(kFreeWork));
    send({"org.mpris.MediaPlayer2.Player.Pause"});
    EXPECT_TRUE(runUntil([&] { return status() == 2; }, 5));
    // MPRIS offsets are in microseconds, so this asks for 5 seconds forward.
    send({"org.mpris.MediaPlayer2.Player.Seek", "int64:5000000"});
    // The condition is never true, so the loop runs for the full 0.2 seconds and a seek that did
    // get through has time to show.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(status(), 2) << "seeking is ignored";
}

} // namespace
