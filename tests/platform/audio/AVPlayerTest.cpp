/*
 * Plays short songs through AVPlayer from a loopback web server and from files, and checks time,
 * loaded range, sound and the notifications for end and failure. A stepped device stands in for
 * the loudspeaker: the tests that use it move the sound forward with step(), counted in frames,
 * while RunLoop::main() is run to deliver status changes and notifications. SongServer holds back
 * the second half of a song until release(), so a test can look at a half-loaded item. Each test
 * collects its notifications in a local Reports through listen().
 */
#include "platform/audio/AudioTestSupport.h"

#include "devservice/content/AccompanimentWriter.h"
#include "platform/audio/AVPlayer.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

using namespace audio_test;
using content::AccompanimentWriter;

namespace {

// A loopback server: the song in small pieces, held after the first half
// until the test lets go; a page that is not audio; 404 for anything else.
class SongServer {
public:
    explicit SongServer(std::string song) : m_song(std::move(song)) {
        m_server.Get("/song.mp3", [this](const httplib::Request& request, httplib::Response& response) {
            // Any read that starts in the first half is held at the half; a look at the end is not.
            bool fromStart = request.ranges.empty() ||
                             request.ranges.front().first < static_cast<ssize_t>(m_song.size() / 2);
            response.set_content_provider(
                m_song.size(), "audio/mpeg",
                [this, fromStart](size_t offset, size_t length, httplib::DataSink& sink) {
                    // The server calls this again and again until the whole length is sent. A
                    // piece of up to 4,096 bytes that begins just below the half may run a little
                    // past it; the next one waits.
                    if (fromStart && offset >= m_song.size() / 2)
                        waitForRelease();
                    size_t n = std::min<size_t>(length, 4096);
                    sink.write(m_song.data() + offset, n);
                    return true;
                });
        });
        m_server.Get("/page.mp3", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>Not a song at all, just a page.</body></html>", "text/html");
        });
        // The port is bound before the thread starts, so url() is right and connections can queue
        // as soon as the constructor returns. The thread starts in the constructor's body, when
        // even the members declared after it exist.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~SongServer() {
        // The order matters: a handler still waiting at the half would keep the server from
        // finishing, so it is let go first. stop() then ends the listening, and join() can return.
        release();
        m_server.stop();
        m_thread.join();
    }

    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            // The flag stays set, so reads that reach the half later pass without waiting. It is
            // changed under the mutex so that a waiter cannot miss it between its test and its
            // sleep.
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    void waitForRelease() {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_released; });
    }

    std::string m_song;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

class AVPlayerTest : public AudioTest {
protected:
    // Writes the song as song.mp3 in the test's folder and returns its bytes, so the same song can
    // be served over HTTP or opened by its file URL.
    std::string makeSong(double seconds) {
        AccompanimentWriter::Spec spec;
        spec.seconds = seconds;
        std::string error;
        EXPECT_TRUE(
            AccompanimentWriter::write(path("song.mp3"), AccompanimentWriter::Format::Mp3, spec, error));
        std::ifstream in(path("song.mp3"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    struct Reports {
        int ended = 0;
        int failed = 0;
        bool offMain = false;
        std::string error;
    };
    // The observers write into the caller's Reports by reference, so it has to live for as long as
    // notifications can be delivered.
    void listen(Reports& reports) {
        auto& center = NSNotificationCenter::defaultCenter();
        center.addObserver(this, AVPlayerItemDidPlayToEndTimeNotification, [&reports](const NSNotification&) {
            ++reports.ended;
            reports.offMain = reports.offMain || !platform::RunLoop::main().isMainThread();
        });
        center.addObserver(
            this, AVPlayerItemFailedToPlayToEndTimeNotification, [&reports](const NSNotification& n) {
                ++reports.failed;
                reports.offMain = reports.offMain || !platform::RunLoop::main().isMainThread();
                // Both steps throw if the notification carries no "error" or one of another type.
                reports.error = std::any_cast<NSError>(n.userInfo.at("error")).localizedDescription;
            });
    }
    void TearDown() override {
        // Done before the base class shuts down, since the test's Reports is already gone and a
        // late notification would write into it.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        AudioTest::TearDown();
    }
};

TEST_F(AVPlayerTest, playsAThrottledHttpSongToItsEndWhileTheLoadedRangeGrows) {
    SongServer server(makeSong(5));
    auto device = useSteppedDevice(1024, {}, path("out.wav"));
    // A source that adds no sound stays registered until the end, so the engine still has a source
    // when the player has finished.
    auto keepRunning = platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
    Reports reports;
    listen(reports);

    auto item = AVPlayerItem::playerItemWithURL(server.url("song.mp3"));
    auto player = AVPlayer::playerWithPlayerItem(item);
    player->setVolume(0.5f);
    player->play();
    // The item becomes ready while the server is still holding the second half: the first half is
    // enough to start.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return item->status() != AVPlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), AVPlayerItem::Status::ReadyToPlay);
    EXPECT_NEAR(item->assetDuration(), 5.0, 0.05);
    // Half the body has come: the range covers part of the song.
    double early = item->loadedTimeRangeEnd();
    EXPECT_LT(early, item->assetDuration());

    // One second of frames at 44,100 Hz. The half that has arrived covers about 2.5 s, so this
    // does not run into the held part.
    ASSERT_TRUE(device->step(44100));
    EXPECT_NEAR(player->currentTime(), 1.0, 0.03);
    double later = item->loadedTimeRangeEnd();
    EXPECT_GE(later, early);
    server.release();
    double last = later;
    // About four seconds are left, so six steps are more than enough. The loaded range may stand
    // still or grow, but never shrink or pass the song's length; 1e-9 allows for rounding.
    for (int second = 0; second < 6 && reports.ended == 0; ++second) {
        ASSERT_TRUE(device->step(44100));
        double now = item->loadedTimeRangeEnd();
        EXPECT_GE(now, last);
        EXPECT_LE(now, item->assetDuration() + 1e-9);
        last = now;
    }
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return reports.ended > 0; }));
    EXPECT_DOUBLE_EQ(item->loadedTimeRangeEnd(), item->assetDuration());
    // Another second after the end gives a second notification the chance to show up. There must
    // be none.
    ASSERT_TRUE(device->step(44100));
    platform::RunLoop::main().runPending();
    EXPECT_EQ(reports.ended, 1);
    EXPECT_EQ(reports.failed, 0);
    EXPECT_FALSE(reports.offMain);
    platform::AudioOutputEngine::shared().removeSource(keepRunning);

    Frames out = readWav(path("out.wav"));
    // The frames from 4,096 to 200,000 lie inside the song's 220,500, away from its start and end.
    EXPECT_NEAR(dominantFrequency(out, 2, 44100, 4096, 200000), 1000, 1);
    // At volume 0.5 the tone's peak is 0.25. The level of a sine is its peak divided by √2, here
    // about −15 dB.
    EXPECT_NEAR(levelDb(out, 2, 4096, 200000), 20 * std::log10(0.25 / std::sqrt(2.0)), 1);
}

TEST_F(AVPlayerTest, unreachableMissingAndNonAudioUrlsReportAFailure) {
    SongServer server(makeSong(1));
    // A port that was free a moment ago and has nobody listening: the connection is refused.
    std::string closed;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, and getsockname() tells which it was. Closing
        // the socket without listening leaves nobody there.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        closed = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/song.mp3";
    }
    Reports reports;
    listen(reports);
    int expected = 0;
    // The cases are a 404, a refused connection, a page that is not audio, a missing file, and two
    // schemes that are neither http nor file.
    for (const std::string& url : {server.url("missing.mp3"), closed, server.url("page.mp3"),
                                   std::string("file://") + path("nothing.mp3"), std::string("pipe:0"),
                                   "concat:" + path("a.mp3") + "|" + path("b.mp3")}) {
        SCOPED_TRACE(url);
        auto item = AVPlayerItem::playerItemWithURL(url);
        auto player = AVPlayer::playerWithPlayerItem(item);
        player->play();
        ++expected;
        // The count has to go up by one for every URL, so a failure reported twice, or one left
        // over from the URL before, does not pass unnoticed.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return reports.failed == expected; }, 30));
        EXPECT_EQ(item->status(), AVPlayerItem::Status::Failed);
        ASSERT_TRUE(item->error());
        EXPECT_NE(reports.error.find("cannot play"), std::string::npos) << reports.error;
        EXPECT_NE(reports.error.find(url), std::string::npos) << reports.error;
    }
    EXPECT_EQ(reports.ended, 0);
    EXPECT_FALSE(reports.offMain);
}

TEST_F(AVPlayerTest, aWorkWhoseHeaderClaimsARateFarOutsideAudioIsRefused) {
    // A short ADPCM file whose header says what rate it has: far above any
    // audio rate the converter to 44.1 kHz would take minutes and gigabytes
    // to build; far below, it would stretch a few bytes into hours.
    Reports reports;
    listen(reports);
    int expected = 0;
    // One rate lies far below 44,100 and one far above.
    for (uint32_t rate : {8u, 775369518u}) {
        SCOPED_TRACE(rate);
        std::string file = "CRYO_APC1.20";
        // Five 32-bit fields follow the 12-character mark, lowest byte first. The second is the
        // rate, so 8 becomes the bytes 8, 0, 0, 0.
        for (uint32_t field : {4096u, rate, 0u, 0u, 1u})
            for (int shift = 0; shift < 32; shift += 8)
                file += static_cast<char>(field >> shift);
        for (int i = 0; i < 2048; ++i)
            file += static_cast<char>(i * 37);
        const std::string name = path("rate-" + std::to_string(rate) + ".apc");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the player opens it.
        std::ofstream(name, std::ios::binary) << file;
        auto item = AVPlayerItem::playerItemWithURL("file://" + name);
        auto player = AVPlayer::playerWithPlayerItem(item);
        player->play();
        ++expected;
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return reports.failed == expected; }, 30));
        // The message must name the rate: that shows the file was refused for its rate and not
        // because it could not be read at all.
        EXPECT_NE(reports.error.find("unsupported sample rate " + std::to_string(rate)), std::string::npos)
            << reports.error;
    }
    EXPECT_EQ(reports.ended, 0);
}

TEST_F(AVPlayerTest, playsAFileUrlAndSeeks) {
    makeSong(3);
    auto device = useSteppedDevice(1024, {}, path("out.wav"));
    auto keepRunning = platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
    Reports reports;
    listen(reports);
    auto item = AVPlayerItem::playerItemWithURL("file://" + path("song.mp3"));
    auto player = AVPlayer::playerWithPlayerItem(item);
    // The seek comes before play() and before the item is ready, so it has to be remembered until
    // the song is open. Half a second of sound then brings the time from 2.0 to 2.5.
    player->seekToTime(2.0);
    player->play();
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return item->status() != AVPlayerItem::Status::Unknown; }));
    ASSERT_TRUE(device->step(22050));
    EXPECT_NEAR(player->currentTime(), 2.5, 0.03);
    // Half a second of the song is left, so a full second runs past its end.
    ASSERT_TRUE(device->step(44100));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return reports.ended > 0; }));
    EXPECT_EQ(reports.ended, 1);
    platform::AudioOutputEngine::shared().removeSource(keepRunning);
}

} // namespace
