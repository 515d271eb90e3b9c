#pragma once

#include "platform/audio/AudioDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The one owner of the sound device in the process. Sources (the recording
// graph, every playing player) register a render function; each period the
// engine renders every source into a scratch buffer made at registration and
// adds them up, holding the sum within the 16-bit range. Sources that asked
// for input get the microphone slice. The device runs while at least one
// source is registered.
//
// The render side takes no lock and allocates nothing: sources sit in a fixed
// table of slots whose state is atomic, and removal waits until no period is
// using the slot any more before releasing it.
class AudioOutputEngine {
public:
    using RenderFunction = std::function<void(const int16_t* input, int16_t* output, int frames)>;
    using ReadyFunction = std::function<bool(int frames)>;
    using SourceId = uint64_t;
    static constexpr size_t kMaxSources = 32;

    static AudioOutputEngine& shared();

    // The device the engine uses from its next start (a running device is stopped
    // first). Without one it asks AudioDevice::createFromEnvironment().
    void setDevice(std::shared_ptr<AudioDevice> device);
    std::shared_ptr<AudioDevice> device() const;

    // 0 when the source cannot be added (table full, device failed: see lastError()).
    SourceId addSource(RenderFunction render, bool wantsInput = false, ReadyFunction ready = {});
    // Safe from any thread. From the render thread itself the slot is only retired;
    // it is released, and an idle device stopped, from the global queue.
    void removeSource(SourceId id);

    bool isRunning() const;
    size_t sourceCount() const;
    std::string lastError() const;

    // Tests: removes every source, stops the device and forgets it.
    void resetForTesting();

private:
    enum SlotState : int { Free = 0, Active = 1, Retired = 2 };
    struct Slot {
        std::atomic<int> state{Free};
        SourceId id = 0;
        bool wantsInput = false;
        RenderFunction render;
        ReadyFunction ready;
        std::vector<int16_t> scratch;
    };

    AudioOutputEngine() = default;
    void render(const int16_t* input, int16_t* output, int frames);
    bool ready(int frames);
    // Waits until no period that may have seen a slot active is still running.
    void waitForRenderToPass();
    void sweepRetired();
    void stopIfIdleLocked();
    bool onRenderThread() const;

    mutable std::mutex m_mutex; // registration and device changes; never taken by the render side
    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<AudioDevice> m_runningDevice;
    std::array<Slot, kMaxSources> m_slots;
    std::vector<int32_t> m_sum = std::vector<int32_t>(2 * 4096);
    SourceId m_nextId = 1;
    std::string m_lastError;
    std::atomic<uint64_t> m_renderEpoch{0}; // odd while a period (or a readiness check) runs
    std::atomic<std::thread::id> m_renderThread{};
};

} // namespace platform
