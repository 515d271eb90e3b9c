/*
 * Drives an audio graph against a virtual device and checks the samples, positions and callbacks
 * that come out. Data is pulled from the output end: the IO unit asks the mixer, which asks its
 * input callbacks or a file player. Most graph tests step the device by an exact number of frames,
 * so positions and output can be compared exactly; the last one lets the device run at its own
 * pace. Values shared with the render or queue threads are atomics or guarded by a mutex. Output
 * files are read only after the graph has stopped.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/AudioFilePlayerUnit.h"
#include "platform/audio/AudioProcessingGraph.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/RemoteIOUnit.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace audio_test;
using namespace platform;

namespace {

// Shares one graph layout among the file player tests; those that need only a mixer, or a
// microphone callback, build their own.
class AudioGraphTest : public AudioTest {
protected:
    // io ← mixer input 0 ← file player; returns the player.
    std::shared_ptr<AudioFilePlayerUnit> buildPlayerGraph(AudioProcessingGraph& graph,
                                                          const std::string& file) {
        // After the return only the player is handed back; the caller reaches io and mixer through
        // the graph alone, so the graph must outlive the use of the player's output.
        auto io = std::make_shared<RemoteIOUnit>();
        auto mixer = std::make_shared<MultichannelMixerUnit>();
        auto player = std::make_shared<AudioFilePlayerUnit>();
        std::string error;
        // EXPECT rather than ASSERT, because a failing ASSERT does a plain return, which does not
        // compile in a function that returns a value.
        EXPECT_TRUE(player->loadFile(file, error)) << error;
        auto ioNode = graph.addNode(io);
        auto mixerNode = graph.addNode(mixer);
        auto playerNode = graph.addNode(player);
        // The arguments run from source to destination: node and bus that give the samples, then
        // node and bus that take them. Both links are made before initialize().
        EXPECT_TRUE(graph.connect(playerNode, 0, mixerNode, 0));
        EXPECT_TRUE(graph.connect(mixerNode, 0, ioNode, 0));
        EXPECT_TRUE(graph.initialize(error)) << error;
        return player;
    }
};

// Builds an initialized mixer whose bus i gives the constant inputs[i] on both channels. Volumes
// are left at their default, which the sum test relies on as 1 for bus 0.
std::shared_ptr<MultichannelMixerUnit> constantMixer(const std::vector<int16_t>& inputs) {
    auto mixer = std::make_shared<MultichannelMixerUnit>();
    // The bus count comes first so that each index used in the loop names an existing bus.
    mixer->setInputBusCount(static_cast<int>(inputs.size()));
    for (size_t bus = 0; bus < inputs.size(); ++bus) {
        // Copied into the lambda by value, since the callback runs long after this loop variable
        // is gone.
        int16_t v = inputs[bus];
        mixer->setInputCallback(static_cast<int>(bus),
                                [v](int, int16_t* out, int frames) { std::fill_n(out, frames * 2, v); });
    }
    std::string error;
    mixer->initialize(error);
    return mixer;
}

// Worked sums: 1000 + 1001 * 0.5 = 1500.5 gives 1500, and the negated inputs give -1500, so the
// cut is toward zero and not downward. 3 - 3.5 = -0.5 gives 0 for the same reason. 32767 + 16383
// lies above the 16-bit range and sticks at 32767; -20000 - 15000 = -35000 sticks at -32768. The
// third input is often large, so any leak through volume 0 would show.
TEST_F(AudioGraphTest, mixerSumsScaledInputsCutTowardZeroAndSaturates) {
    struct Case {
        int16_t a, b, c; // at volumes 1, 0.5 and 0
        int16_t expected;
    } cases[] = {
        {1000, 1001, 5000, 1500},
        {-1000, -1001, 7, -1500},
        {3, -7, 32767, 0},
        {32767, 32767, 32767, 32767},
        {-32768, -32768, -1, -32768},
        {32767, -32768, 0, 16383},
        {0, 1, 32767, 0},
        {-20000, -30000, 12345, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto mixer = constantMixer({c.a, c.b, c.c});
        mixer->setInputVolume(1, 0.5f);
        mixer->setInputVolume(2, 0.0f);
        // Filled with 1, not 0, so that a render that writes nothing cannot pass the cases whose
        // expected sum is 0.
        std::vector<int16_t> out(2 * 300, 1);
        mixer->render(0, out.data(), 300);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](int16_t s) { return s == c.expected; }));
    }
}

// Volumes have to be taken once per slice. If the mixer looked them up while mixing, the change
// made by input 0 could already turn input 1 down to 250 within the first slice.
TEST_F(AudioGraphTest, aVolumeSetDuringASliceAppliesFromTheNextOne) {
    auto mixer = std::make_shared<MultichannelMixerUnit>();
    mixer->setInputBusCount(2);
    // A raw pointer, because a shared_ptr captured in the mixer's own callback would form a cycle
    // and the mixer would never be freed.
    MultichannelMixerUnit* raw = mixer.get();
    // Input 0 turns input 1 down while the slice is being rendered.
    mixer->setInputCallback(0, [raw](int, int16_t* out, int frames) {
        std::fill_n(out, frames * 2, 0);
        raw->setInputVolume(1, 0.25f);
    });
    mixer->setInputCallback(1, [](int, int16_t* out, int frames) { std::fill_n(out, frames * 2, 1000); });
    std::string error;
    mixer->initialize(error);
    std::vector<int16_t> out(2 * 64);
    mixer->render(0, out.data(), 64);
    // First and last sample are both checked, so a volume that switched partway through the slice
    // would be noticed as well.
    EXPECT_EQ(out.front(), 1000);
    EXPECT_EQ(out.back(), 1000);
    mixer->render(0, out.data(), 64);
    // 1000 * 0.25 = 250: the new volume holds from the first sample of the second slice.
    EXPECT_EQ(out.front(), 250);
    EXPECT_EQ(mixer->inputVolume(1), 0.25f);
}

// The mixer's callback renders bus 1 of the same IO unit that is pulling the mixer, so microphone
// samples travel in and out within one render cycle.
TEST_F(AudioGraphTest, microphoneCallbackPullsTheInputBusThroughTheGraph) {
    writeWav(path("mic.wav"), rampFrames(2048, 5));
    auto device = useSteppedDevice(1024, path("mic.wav"), path("out.wav"));
    AudioProcessingGraph graph;
    auto io = std::make_shared<RemoteIOUnit>();
    // Input is switched on before the graph starts, as the callback reads bus 1 from the first
    // cycle on.
    io->setInputEnabled(true);
    auto mixer = std::make_shared<MultichannelMixerUnit>();
    RemoteIOUnit* ioRaw = io.get();
    mixer->setInputCallback(0, [ioRaw](int, int16_t* out, int frames) { ioRaw->render(1, out, frames); });
    auto ioNode = graph.addNode(io);
    auto mixerNode = graph.addNode(mixer);
    ASSERT_TRUE(graph.connect(mixerNode, 0, ioNode, 0));
    std::string error;
    ASSERT_TRUE(graph.start(error)) << error;
    ASSERT_TRUE(device->step(2048));
    graph.stop();
    // Comparing whole vectors demands the same length too: two periods of 1024 frames go in and
    // come out with no added delay, gap or tail.
    EXPECT_EQ(readWav(path("out.wav")), rampFrames(2048, 5));
}

// The regions cover the whole file, an end inside a period (5000 is not a multiple of 441),
// exactly one period, and the last 10 frames of the file, far less than one period of 64.
TEST_F(AudioGraphTest, filePlayerRendersExactlyItsRegionAndCompletesOnceOffTheRenderAndMainThreads) {
    writeWav(path("song.wav"), rampFrames(20000));
    struct Case {
        int64_t start, count;
        int period;
    } cases[] = {{0, 20000, 1024}, {1000, 5000, 441}, {12345, 4096, 4096}, {19990, 10, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto device = useSteppedDevice(c.period, {}, path("out.wav"));
        AudioProcessingGraph graph;
        auto player = buildPlayerGraph(graph, path("song.wav"));
        std::atomic<int> completions{0};
        std::atomic<bool> onMain{false};
        // A default thread id stands for no thread, so both values need a real write before the
        // comparison below means anything.
        std::atomic<std::thread::id> renderThread{}, completionThread{};
        // This source adds no sound; its callback runs on the render thread and only notes that
        // thread's id.
        auto probe = AudioOutputEngine::shared().addSource(
            [&](const int16_t*, int16_t*, int) { renderThread = std::this_thread::get_id(); });
        // The counter is raised last, so once the wait below sees it above 0, onMain and
        // completionThread have been written.
        player->scheduleRegion({c.start, c.count, [&] {
                                    onMain = RunLoop::main().isMainThread();
                                    completionThread = std::this_thread::get_id();
                                    ++completions;
                                }});
        player->prime();
        player->startAtNextRenderCycle();
        std::string error;
        ASSERT_TRUE(graph.start(error)) << error;
        // Three periods beyond the region, so that silence after its end is rendered too. For the
        // last case this is 10 + 3 * 64 = 202 frames.
        int64_t total = c.count + 3 * c.period;
        ASSERT_TRUE(device->step(total));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return completions.load() > 0; }));
        // The position counts from the start of the region, not of the file, and stops at its
        // length although the device went further.
        EXPECT_EQ(player->currentPositionFrames(), c.count);
        // One more period gives a wrongly repeated completion a chance to show before the count is
        // compared with 1.
        ASSERT_TRUE(device->step(c.period));
        graph.stop();
        // The probe is a source like any other and would keep the device and its output file open,
        // so it goes before the file is read.
        AudioOutputEngine::shared().removeSource(probe);
        EXPECT_EQ(completions.load(), 1);
        EXPECT_FALSE(onMain.load());
        EXPECT_NE(completionThread.load(), renderThread.load());

        Frames out = readWav(path("out.wav"));
        // The ramp's second argument is its first frame, so this is the very stretch of song.wav
        // that the region covers.
        Frames expected = rampFrames(c.count, c.start);
        ASSERT_GE(out.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(expected.size()), out.end(),
                                [](int16_t s) { return s == 0; }));
    }
}

// A count of -1 plays to the end of the file: 10000 - 2000 = 8000 frames. Frames rendered before
// the start do not count, and after 3000 the further 9000 stop at 8000 instead of reaching 12000.
TEST_F(AudioGraphTest, filePlayerPositionFollowsTheFramesRendered) {
    writeWav(path("song.wav"), rampFrames(10000));
    auto device = useSteppedDevice(1000);
    AudioProcessingGraph graph;
    auto player = buildPlayerGraph(graph, path("song.wav"));
    player->scheduleRegion({2000, -1, nullptr});
    std::string error;
    ASSERT_TRUE(graph.start(error));
    ASSERT_TRUE(device->step(2000));
    EXPECT_EQ(player->currentPositionFrames(), 0); // not started yet
    player->startAtNextRenderCycle();
    ASSERT_TRUE(device->step(3000));
    EXPECT_EQ(player->currentPositionFrames(), 3000);
    ASSERT_TRUE(device->step(9000));
    EXPECT_EQ(player->currentPositionFrames(), 8000);
    graph.stop();
}

// The completion is caught between being queued and being run. The blockers hold the queue, the
// region ends, then reset() or stop() must cancel what already waits in line.
TEST_F(AudioGraphTest, noCompletionAfterResetOrStopEvenOneAlreadyQueued) {
    writeWav(path("song.wav"), rampFrames(8192));
    for (bool byStop : {false, true}) {
        SCOPED_TRACE(byStop);
        auto device = useSteppedDevice(1024);
        AudioProcessingGraph graph;
        auto player = buildPlayerGraph(graph, path("song.wav"));
        std::atomic<int> completions{0};
        player->scheduleRegion({0, 2048, [&] { ++completions; }});
        player->startAtNextRenderCycle();
        std::string error;
        ASSERT_TRUE(graph.start(error));

        // Keep every worker of the global queue busy so that the completion waits in line.
        std::mutex mutex;
        // All of these are captured by reference in the queued blocks, which is why the test waits
        // for each blocker before the iteration ends.
        std::condition_variable released;
        bool release = false;
        std::atomic<int> blockersDone{0};
        // Meant to exceed the number of workers; with a free worker the completion could run
        // before it is cancelled.
        const int blockers = 64;
        for (int i = 0; i < blockers; ++i) {
            DispatchQueue::global()->async([&] {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
                ++blockersDone;
            });
        }
        // Two periods of 1024 frames render precisely the 2048 of the region. The next wait then
        // makes sure that its completion is really in the queue.
        ASSERT_TRUE(device->step(2048));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->completionsQueuedForTesting() == 1; }));
        if (byStop)
            graph.stop();
        else
            player->reset();
        {
            // The flag changes under the mutex, so a blocker cannot miss the wake-up between
            // testing the flag and going to sleep.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        std::atomic<bool> drained{false};
        // Queued after the completion, so the count is not read while the queue is still held up.
        DispatchQueue::global()->async([&] { drained = true; });
        ASSERT_TRUE(
            RunLoop::main().runUntil([&] { return drained.load() && blockersDone.load() == blockers; }));
        // When byStop is set this is a second stop, which must do no harm.
        graph.stop();
        EXPECT_EQ(completions.load(), 0);
    }
}

// The device runs on its own clock here, with no step() calls. The decoder is held from before the
// start, so each period finds no data and has to be filled with silence.
TEST_F(AudioGraphTest, pacedSlowDecoderGivesCountedUnderrunsOfSilenceAndNeverBlocksTheRenderThread) {
    writeWav(path("song.wav"), rampFrames(44100, 1));
    VirtualAudioDevice::Options options;
    options.mode = VirtualAudioDevice::Mode::Paced;
    options.periodFrames = 512;
    options.speakerWavPath = path("out.wav");
    auto device = std::make_shared<VirtualAudioDevice>(options);
    AudioOutputEngine::shared().setDevice(device);
    AudioProcessingGraph graph;
    auto player = buildPlayerGraph(graph, path("song.wav"));
    player->holdDecoderForTesting(true);
    player->scheduleRegion({0, -1, nullptr});
    player->startAtNextRenderCycle();
    std::string error;
    ASSERT_TRUE(graph.start(error));
    // The render thread keeps its pace although the decoder gives nothing.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return device->renderCalls() >= 6; }, 60));
    graph.stop();
    // One underrun fewer than the six render calls waited for is accepted.
    EXPECT_GE(player->underruns(), 5u);
    // Silence from an underrun does not move the position, so no part of the song is skipped.
    EXPECT_EQ(player->currentPositionFrames(), 0);
    Frames out = readWav(path("out.wav"));
    EXPECT_GE(out.size(), 6u * 512 * 2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
    // Let go only after the checks, so no decoded sample could reach them.
    player->holdDecoderForTesting(false);
}

} // namespace
