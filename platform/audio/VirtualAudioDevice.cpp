/*
 * Plays the part of sound hardware: a thread of its own calls the render callback one period at a
 * time, with input from a WAV or silence, and passes the result to a WAV or drops it. start opens
 * the files and launches the thread, which runs the paced or the stepped loop until stop; both
 * loops do their work through renderPeriod. Step requests and the stop request reach the thread
 * through m_mutex and m_wake, while a wait for ring data or space ends through the progress
 * counter of PcmRing.
 */
#include "platform/audio/VirtualAudioDevice.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {
using SteadyClock = std::chrono::steady_clock;

double steadySeconds(SteadyClock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

SteadyClock::time_point steadyTime(double seconds) {
    return SteadyClock::time_point(
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds)));
}
} // namespace

VirtualAudioDevice::VirtualAudioDevice(Options options) : m_options(std::move(options)) {
    // At least 1, because step divides by the period. The buffers below are sized from the clamped
    // value.
    m_options.periodFrames = std::clamp(m_options.periodFrames, 1, AudioStreamFormat::kMaxFramesPerSlice);
    size_t samples = static_cast<size_t>(m_options.periodFrames) * AudioStreamFormat::kChannels;
    m_input.assign(samples, 0);
    m_output.assign(samples, 0);
}

VirtualAudioDevice::~VirtualAudioDevice() {
    stop();
}

std::string VirtualAudioDevice::name() const {
    return m_options.mode == Mode::Paced ? "virtual device (paced)" : "virtual device (stepped)";
}

// Period 0 is due at the start itself. At 44,100 Hz with periods of 1024 frames, period 441 is due
// 441 · 1024 / 44100 = 10.24 s later.
double VirtualAudioDevice::periodDeadline(double startSeconds, uint64_t period, int periodFrames) {
    // From the start every time, never by adding up periods, so rounding cannot drift.
    return startSeconds + static_cast<double>(period) * periodFrames / AudioStreamFormat::kSampleRate;
}

bool VirtualAudioDevice::start(RenderCallback render, ReadinessCheck ready, std::string& error) {
    if (isRunning())
        return true;
    size_t period = static_cast<size_t>(m_options.periodFrames);
    if (!m_options.micWavPath.empty()) {
        StreamingPcmReader::Options micOptions;
        // 16384 frames hold four periods of up to 4096 frames; longer periods get a larger ring.
        micOptions.ringFrames = std::max<size_t>(16384, 4 * period);
        m_mic = StreamingPcmReader::open(m_options.micWavPath, error, micOptions);
        if (!m_mic) {
            error = "virtual microphone: " + error;
            return false;
        }
        m_mic->start(0);
    }
    if (!m_options.speakerWavPath.empty()) {
        AudioFileWriter::Options speakerOptions;
        speakerOptions.asyncCapacityFrames = std::max<size_t>(4 * 44100, 4 * period);
        m_speaker = AudioFileWriter::create(m_options.speakerWavPath, error, speakerOptions);
        if (!m_speaker) {
            // The microphone is already open and decoding here, so a failed start has to let it
            // go.
            m_mic.reset();
            error = "virtual speaker: " + error;
            return false;
        }
    }
    m_render = std::move(render);
    m_ready = std::move(ready);
    m_stopRequested.store(false, std::memory_order_release);
    // Render calls are counted across restarts, so the requests start level with them. Otherwise
    // periods left over from a step that stop cut short would be rendered after the next start.
    m_periodsRequested = m_renderCalls.load();
    m_running.store(true, std::memory_order_release);
    m_thread = std::thread([this] { renderLoop(); });
    return true;
}

void VirtualAudioDevice::stop() {
    if (!m_thread.joinable())
        return;
    {
        // With the flag set under the mutex, the thread cannot test it, find it unset and then
        // fall asleep just after the notification.
        std::lock_guard lock(m_mutex);
        m_stopRequested.store(true, std::memory_order_release);
    }
    m_wake.notify_all();
    // The stepped loop may be asleep in waitUntilReady, which waits on ring progress and not on
    // m_wake.
    PcmRing::announceProgress();
    // Must come before the releases below: the loops use the files and the callbacks without a
    // lock.
    m_thread.join();
    m_running.store(false, std::memory_order_release);
    if (m_speaker)
        m_speaker->close();
    m_speaker.reset();
    m_mic.reset();
    m_render = nullptr;
    m_ready = nullptr;
    RunLoop::main().post([] {}); // wakes a step() that waits for periods that will not come
}

bool VirtualAudioDevice::step(int64_t frames, double timeoutSeconds) {
    if (m_options.mode != Mode::Step || !isRunning() || frames <= 0)
        return false;
    // Rounds up to whole periods: 1025 frames in periods of 1024 give (1025 + 1023) / 1024 = 2.
    uint64_t periods = static_cast<uint64_t>((frames + m_options.periodFrames - 1) / m_options.periodFrames);
    uint64_t target;
    {
        std::lock_guard lock(m_mutex);
        m_periodsRequested += periods;
        // The target is a running total, so a step that follows one that timed out also waits for
        // the periods still owed to the earlier one.
        target = m_periodsRequested;
    }
    m_wake.notify_all();
    // The condition is tested again when the empty blocks posted by steppedLoop and stop wake the
    // run loop. It also ends the wait when the device stops, hence the second look at the count.
    return RunLoop::main().runUntil([&] { return renderCalls() >= target || !isRunning(); },
                                    timeoutSeconds) &&
           renderCalls() >= target;
}

double VirtualAudioDevice::meanLatenessSeconds() const {
    uint64_t n = m_latenessCount.load();
    return n == 0 ? 0 : m_latenessSum.load() / static_cast<double>(n);
}

// Also 0 after stop, which releases the reader together with its count.
uint64_t VirtualAudioDevice::micUnderruns() const {
    return m_mic ? m_mic->underruns() : 0;
}

uint64_t VirtualAudioDevice::speakerDroppedFrames() const {
    return m_speaker ? m_speaker->droppedFrames() : 0;
}

void VirtualAudioDevice::renderLoop() {
    if (m_options.mode == Mode::Paced)
        pacedLoop();
    else
        steppedLoop();
}

void VirtualAudioDevice::pacedLoop() {
    double start = steadySeconds(SteadyClock::now());
    for (uint64_t k = 0; !m_stopRequested.load(std::memory_order_acquire); ++k) {
        double deadline = periodDeadline(start, k, m_options.periodFrames);
        double now = steadySeconds(SteadyClock::now());
        if (now < deadline) {
            std::unique_lock lock(m_mutex);
            // True means that stop was requested; reaching the deadline gives false and the period
            // is rendered.
            if (m_wake.wait_until(lock, steadyTime(deadline), [this] { return m_stopRequested.load(); }))
                break;
            now = steadySeconds(SteadyClock::now());
        } else if (k > 0) {
            m_latePeriods.fetch_add(1, std::memory_order_relaxed);
        }
        // Period 0 is due at the very moment the loop took as its start, so it stays out of the
        // mean.
        if (k > 0) {
            // A separate load and store lose nothing, as only the render thread writes the sum.
            m_latenessSum.store(m_latenessSum.load() + (now - deadline));
            m_latenessCount.fetch_add(1);
        }
        renderPeriod();
    }
}

void VirtualAudioDevice::steppedLoop() {
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(
                lock, [this] { return m_stopRequested.load() || m_renderCalls.load() < m_periodsRequested; });
            if (m_stopRequested.load())
                return;
        }
        if (!waitUntilReady())
            return;
        renderPeriod();
        bool stepDone;
        {
            std::lock_guard lock(m_mutex);
            // The main thread is woken once all requested periods are done, not after each one.
            stepDone = m_renderCalls.load() >= m_periodsRequested;
        }
        if (stepDone)
            RunLoop::main().post([] {});
    }
}

bool VirtualAudioDevice::waitUntilReady() {
    size_t period = static_cast<size_t>(m_options.periodFrames);
    while (!m_stopRequested.load(std::memory_order_acquire)) {
        // Taken before the checks: if the counter moves while they run, the wait below returns at
        // once instead of sleeping through that progress.
        uint32_t seen = PcmRing::anyProgress().load(std::memory_order_acquire);
        bool ready = (!m_mic || m_mic->canRead(period)) &&
                     (!m_speaker || m_speaker->asyncWritableFrames() >= period) &&
                     (!m_ready || m_ready(m_options.periodFrames));
        if (ready)
            return true;
        PcmRing::anyProgress().wait(seen, std::memory_order_acquire);
    }
    return false;
}

void VirtualAudioDevice::renderPeriod() {
    size_t period = static_cast<size_t>(m_options.periodFrames);
    size_t got = m_mic ? m_mic->read(m_input.data(), period) : 0;
    // What the microphone did not deliver becomes silence, not a remnant of the last period. With
    // 600 of 1024 frames read, the zeros begin at sample 600 · kChannels.
    std::fill(m_input.begin() + static_cast<long>(got * AudioStreamFormat::kChannels), m_input.end(), 0);
    std::fill(m_output.begin(), m_output.end(), 0);
    m_render(m_input.data(), m_output.data(), m_options.periodFrames);
    if (m_speaker)
        m_speaker->appendAsync(m_output.data(), period);
    // Counted last, so a waiting step sees the period only after its output was handed to the
    // speaker.
    m_renderCalls.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace platform
