#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/StreamingPcmReader.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The sound device of tests and of machines without sound. The microphone
// comes from a WAV (or is silent); what is played can go into a WAV.
//
// Paced mode keeps real time: period k starts at start + k·N/44,100 s on the
// steady clock, computed from the start each time so that no error builds
// up; a period whose deadline has passed renders at once and is counted.
//
// Step mode renders only when asked (step()): before each period the device
// thread waits, outside the callback, until every source and sink can take
// the period, so the outcome does not depend on timing.
class VirtualAudioDevice final : public AudioDevice {
public:
    enum class Mode { Paced, Step };
    struct Options {
        Mode mode = Mode::Paced;
        int periodFrames = 1024;
        std::string micWavPath;     // empty: a silent microphone
        std::string speakerWavPath; // empty: the output is discarded
    };

    explicit VirtualAudioDevice(Options options);
    ~VirtualAudioDevice() override;

    bool start(RenderCallback render, ReadinessCheck ready, std::string& error) override;
    void stop() override;
    bool isRunning() const override { return m_running.load(std::memory_order_acquire); }
    int periodFrames() const override { return m_options.periodFrames; }
    std::string name() const override;
    Mode mode() const { return m_options.mode; }

    // Step mode, on the main thread: renders whole periods until at least
    // `frames` more frames have been rendered, running the main run loop
    // meanwhile. False when the device is not running or time ran out.
    bool step(int64_t frames, double timeoutSeconds = 300);

    // Paced mode: when period `period` is due, in seconds on the steady clock.
    static double periodDeadline(double startSeconds, uint64_t period, int periodFrames);

    uint64_t renderCalls() const { return m_renderCalls.load(std::memory_order_acquire); }
    uint64_t framesRendered() const { return renderCalls() * static_cast<uint64_t>(m_options.periodFrames); }
    uint64_t latePeriods() const { return m_latePeriods.load(std::memory_order_relaxed); }
    // Mean of how long after its deadline each paced period started.
    double meanLatenessSeconds() const;
    uint64_t micUnderruns() const;
    uint64_t speakerDroppedFrames() const;

private:
    void renderLoop();
    void pacedLoop();
    void steppedLoop();
    bool waitUntilReady();
    void renderPeriod();

    Options m_options;
    RenderCallback m_render;
    ReadinessCheck m_ready;
    std::unique_ptr<StreamingPcmReader> m_mic;
    std::unique_ptr<AudioFileWriter> m_speaker;
    std::vector<int16_t> m_input;
    std::vector<int16_t> m_output;

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_mutex; // pacing sleeps and step requests, never inside the callback
    std::condition_variable m_wake;
    uint64_t m_periodsRequested = 0;

    std::atomic<uint64_t> m_renderCalls{0};
    std::atomic<uint64_t> m_latePeriods{0};
    std::atomic<double> m_latenessSum{0};
    std::atomic<uint64_t> m_latenessCount{0};
};

} // namespace platform
