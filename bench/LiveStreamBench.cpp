// The live room's stream costs: handing one encoded frame to the publisher
// while its sender drains (the audio thread's share of a 23.2 ms frame), the
// listener's start against a bare libavformat open, probe and first decode
// of the same stream, and closing a publisher whose sender is idle.
#include "PairedTiming.h"

#include "base/ServiceProfile.h"
#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/LiveStreamPlayer.h"
#include "tests/platform/media/RtmpTonePublisher.h"
#include "ui/live/VLRtmpPublish.h"
#include "ui/live/VLRtmpRoomInfo.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <thread>

namespace {

using devservice::LiveRoomRoutes;

// Turns the publisher's two callbacks into flags that connectedPublisher can wait on. Nothing
// resets them, so each connection needs a fresh delegate.
class QuietDelegate : public VLRtmpPublishDelegate {
public:
    void rtmpPublish(VLRtmpPublish&, const std::string&) override { connected = true; }
    void rtmpPublishDisconnect(VLRtmpPublish&, const NSError&) override { failed = true; }
    bool connected = false;
    bool failed = false;
};

// The stand-in with its relay, room 100 with singer 20001.
struct Room {
    Room() {
        std::string error;
        ready = standIn.started() && standIn.startRtmpRelay(&error);
        if (!ready)
            return;
        ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn.service().effectiveProfilePath()));
        // Starting the turn yields the singer's record, from which connectedPublisher later takes
        // its publishing address.
        singer.parseDict(LiveRoomRoutes::startTurn(standIn.service(), 100, {"20001", "7", "歌", "", {}}));
    }
    // The operation, time, uid and room id appear both in the query and in the signature, so a
    // change to one must be made in the other. For "listen" and "10001" the query begins
    // opstr=listen&tm=100&uid=10001&roomid=20001.
    std::string signedAddress(const std::string& opstr, const std::string& uid) {
        const auto& profile = standIn.service().effectiveProfile();
        return LiveRoomRoutes::streamUrl(profile, 100) + "?opstr=" + opstr + "&tm=100&uid=" + uid +
               "&roomid=20001&Md5=" + LiveRoomRoutes::streamSignature(profile, opstr, "100", uid, "20001");
    }
    // Runs the main loop until either flag is set or the wait of 30 runs out. A refusal and a
    // timeout both come back as null, which callers must test.
    std::shared_ptr<VLRtmpPublish> connectedPublisher(const std::shared_ptr<QuietDelegate>& delegate) {
        auto publish = VLRtmpPublish::make();
        publish->connect(singer.md5UrlIsPublish(true, "20001"), true, delegate);
        platform::RunLoop::main().runUntil([&] { return delegate->connected || delegate->failed; }, 30);
        return delegate->connected ? publish : nullptr;
    }

    devservice::LocalStandIn standIn;
    VLRtmpRoomInfo singer;
    bool ready = false;
};

// Times only the push call. Connecting, starting the sender and closing all stay outside the loop.
void BM_PushWhileTheSenderDrains(benchmark::State& state) {
    Room room;
    auto delegate = std::make_shared<QuietDelegate>();
    auto publish = room.ready ? room.connectedPublisher(delegate) : nullptr;
    if (!publish) {
        state.SkipWithError("the relay or the publisher did not start");
        return;
    }
    // Started before the first push, so that frames are taken away while the loop adds more.
    publish->beginPublishThread();
    // One buffer serves all the pushes, which keeps its allocation out of the measurement.
    std::vector<uint8_t> frame(372, 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(publish->pushAACPacket(frame.data(), static_cast<int32_t>(frame.size())));
    // Read before the close. The sender works alongside the loop, so this can be lower than the
    // number of pushes.
    state.counters["sent"] = static_cast<double>(publish->sentFrames());
    publish->close();
}
BENCHMARK(BM_PushWhileTheSenderDrains)->Unit(benchmark::kMicrosecond);

// What the player does before its first decoded block, done bare: open with
// the listener's options, probe, and decode until a frame comes out.
void bareOpenProbeAndDecode(const std::string& url) {
    // Stays null if the open fails, and avformat_close_input accepts that, so the cleanup at the
    // end suits every path.
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    // These first three options must equal the ones given to the player below, or the two sides
    // would probe different amounts. The analysis limit is in microseconds, so 500000 is half a
    // second.
    av_dict_set_int(&options, "rtmp_live", 1, 0);
    av_dict_set_int(&options, "analyzeduration", 500000, 0);
    av_dict_set_int(&options, "probesize", 32768, 0);
    av_dict_set(&options, "protocol_whitelist", "rtmp,tcp", 0);
    if (avformat_open_input(&format, url.c_str(), nullptr, &options) >= 0 &&
        avformat_find_stream_info(format, nullptr) >= 0) {
        const AVCodec* decoder = nullptr;
        // A negative index means no usable audio stream. The decoder then stays null, no codec
        // context is made and decoding is skipped.
        int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (index >= 0 && codec &&
            avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
            avcodec_open2(codec, decoder, nullptr) >= 0) {
            AVPacket* packet = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            bool decoded = false;
            // A decoder may take a packet without giving a frame yet, so reading goes on until one
            // comes out or the stream ends or fails.
            while (!decoded && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                    decoded = avcodec_receive_frame(codec, frame) == 0;
                // Each packet read holds a reference, including those of other streams that were
                // passed over, so it is released on every turn.
                av_packet_unref(packet);
            }
            av_frame_free(&frame);
            av_packet_free(&packet);
        }
        avcodec_free_context(&codec);
    }
    // Opening leaves the options it did not recognise in the dictionary, so it has to be freed on
    // success as well as on failure.
    av_dict_free(&options);
    avformat_close_input(&format);
}

void BM_PlayerStartAgainstBareOpen(benchmark::State& state) {
    Room room;
    if (!room.ready) {
        state.SkipWithError("the relay did not start");
        return;
    }
    // Lives until the function returns, so there is a stream to listen to in every iteration. It
    // signs for "publish", the listener for "listen".
    RtmpTonePublisher singer(room.signedAddress("publish", "20001"), 440);
    const std::string url = room.signedAddress("listen", "10001");
    // A virtual device takes the place of sound hardware for the run; the reset after the report
    // undoes this for the shared engine.
    platform::AudioOutputEngine::shared().setDevice(
        std::make_shared<platform::VirtualAudioDevice>(platform::VirtualAudioDevice::Options{}));
    PairedTiming timing;
    for (auto _ : state) {
        timing.timePair(
            [&] {
                platform::LiveStreamPlayer::Options options;
                options.setFormatOptionIntValue("rtmp_live", 1);
                options.setFormatOptionIntValue("analyzeduration", 500000);
                options.setFormatOptionIntValue("probesize", 32768);
                auto player = platform::LiveStreamPlayer::playerWithContentURL(url, options);
                player->prepareToPlay();
                // Looks for the first decoded frame about every 200 microseconds, which is the
                // grain of the player's figure. The error test ends the wait when the stream
                // cannot be opened.
                while (player->decodedFrames() == 0 && player->lastError().empty())
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                // The shutdown is part of the timed work, as the bare side also closes its stream
                // within its own time.
                player->shutdown();
            },
            [&] { bareOpenProbeAndDecode(url); });
    }
    timing.reportAgainstGoal(state, "player", "bare", 1.5);
    platform::AudioOutputEngine::shared().resetForTesting();
}
BENCHMARK(BM_PlayerStartAgainstBareOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CloseWithAnIdleSender(benchmark::State& state) {
    Room room;
    if (!room.ready) {
        state.SkipWithError("the relay did not start");
        return;
    }
    for (auto _ : state) {
        // Connecting and starting the sender are kept off the clock, so that only the close is
        // measured.
        state.PauseTiming();
        auto delegate = std::make_shared<QuietDelegate>();
        auto publish = room.connectedPublisher(delegate);
        if (!publish) {
            state.SkipWithError("the publisher did not connect");
            return;
        }
        publish->beginPublishThread();
        // A wait round counted before anything has been pushed shows that the sender has reached
        // its idle wait. Without this the close could meet a thread still starting up.
        while (publish->waitRounds() == 0)
            std::this_thread::yield();
        state.ResumeTiming();
        publish->close();
    }
}
BENCHMARK(BM_CloseWithAnIdleSender)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
