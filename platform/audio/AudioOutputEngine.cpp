/*
 * Mixes the registered sources into one device stream, starting the device with the first source
 * and stopping it when the last slot is free. Slots go from Free to Active in addSource(), to
 * Retired in removeSource(), and back to Free in sweepRetired(). The render side reads only the
 * atomic states, while changes elsewhere are serialised by the mutex. An epoch counter, odd during
 * a period or readiness check, tells sweepRetired() when a retired slot's functions can be
 * released; this relies on render() and ready() not overlapping.
 */
#include "platform/audio/AudioOutputEngine.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cstdio>

namespace platform {

AudioOutputEngine& AudioOutputEngine::shared() {
    // Never destroyed: a device thread may still be finishing while the process exits.
    static AudioOutputEngine* engine = new AudioOutputEngine();
    return *engine;
}

void AudioOutputEngine::setDevice(std::shared_ptr<AudioDevice> device) {
    std::lock_guard lock(m_mutex);
    if (m_runningDevice) {
        m_runningDevice->stop();
        m_runningDevice.reset();
        // Thread ids can be reused, so a stale one could make an ordinary thread look like the
        // render thread.
        m_renderThread.store(std::thread::id{});
    }
    m_device = std::move(device);
}

std::shared_ptr<AudioDevice> AudioOutputEngine::device() const {
    std::lock_guard lock(m_mutex);
    return m_runningDevice ? m_runningDevice : m_device;
}

AudioOutputEngine::SourceId AudioOutputEngine::addSource(RenderFunction render, bool wantsInput,
                                                         ReadyFunction ready) {
    std::lock_guard lock(m_mutex);
    auto free =
        std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.state.load() == Free; });
    if (free == m_slots.end()) {
        // Slots retired from the render thread may still await their sweep on the global queue;
        // reclaiming them here can make room.
        sweepRetired();
        free = std::find_if(m_slots.begin(), m_slots.end(),
                            [](const Slot& s) { return s.state.load() == Free; });
    }
    if (free == m_slots.end()) {
        m_lastError = "too many audio sources";
        return 0;
    }
    if (!m_runningDevice) {
        std::shared_ptr<AudioDevice> device = m_device;
        std::string error, note;
        if (!device)
            device = AudioDevice::createFromEnvironment(error, note);
        if (!note.empty())
            std::fprintf(stderr, "%s\n", note.c_str());
        // The device starts before the slot is filled, so a failed start leaves the slot Free. A
        // period that comes early finds this slot inactive and skips it.
        bool started = device && device->start([this](const int16_t* in, int16_t* out,
                                                      int frames) { this->render(in, out, frames); },
                                               [this](int frames) { return this->ready(frames); }, error);
        if (!started) {
            m_lastError = error;
            return 0;
        }
        m_device = device;
        m_runningDevice = device;
    }
    Slot& slot = *free;
    slot.id = m_nextId++;
    slot.wantsInput = wantsInput;
    slot.render = std::move(render);
    slot.ready = std::move(ready);
    // Allocated now because render() must not allocate.
    slot.scratch.assign(
        static_cast<size_t>(AudioStreamFormat::kMaxFramesPerSlice) * AudioStreamFormat::kChannels, 0);
    // Set last: the render side skips slots that are not Active, so it does not see a half-filled
    // one.
    slot.state.store(Active);
    return slot.id;
}

void AudioOutputEngine::removeSource(SourceId id) {
    // 0 is what a failed addSource() returns and also the id of a released slot.
    if (id == 0)
        return;
    if (onRenderThread()) {
        // The slot's function may be the one running right now: retire it and
        // let a normal thread release it.
        for (Slot& slot : m_slots) {
            if (slot.id == id && slot.state.load() == Active)
                slot.state.store(Retired);
        }
        // The render thread must not wait for the mutex: its holder may be in
        // waitForRenderToPass(), waiting for this very period to end.
        DispatchQueue::global()->async([this] {
            std::lock_guard lock(m_mutex);
            sweepRetired();
            stopIfIdleLocked();
        });
        return;
    }
    std::lock_guard lock(m_mutex);
    for (Slot& slot : m_slots) {
        if (slot.id == id && slot.state.load() == Active)
            slot.state.store(Retired);
    }
    sweepRetired();
    stopIfIdleLocked();
}

bool AudioOutputEngine::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_runningDevice != nullptr;
}

size_t AudioOutputEngine::sourceCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_slots.begin(), m_slots.end(),
                                             [](const Slot& s) { return s.state.load() == Active; }));
}

std::string AudioOutputEngine::lastError() const {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void AudioOutputEngine::resetForTesting() {
    std::lock_guard lock(m_mutex);
    for (Slot& slot : m_slots) {
        if (slot.state.load() != Free)
            slot.state.store(Retired);
    }
    if (m_runningDevice)
        m_runningDevice->stop();
    m_runningDevice.reset();
    m_renderThread.store(std::thread::id{});
    sweepRetired();
    m_device.reset();
    m_lastError.clear();
}

void AudioOutputEngine::render(const int16_t* input, int16_t* output, int frames) {
    m_renderThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // The epoch turns odd before any slot state is read, so a thread that retires a slot and then
    // sees an even epoch knows that later periods will skip it.
    m_renderEpoch.fetch_add(1);
    frames = std::min(frames, AudioStreamFormat::kMaxFramesPerSlice);
    size_t samples = static_cast<size_t>(frames) * AudioStreamFormat::kChannels;
    std::fill_n(m_sum.begin(), samples, 0);
    for (Slot& slot : m_slots) {
        if (slot.state.load() != Active)
            continue;
        std::fill_n(slot.scratch.begin(), samples, 0);
        // Sources that did not ask for input get null, not silence.
        slot.render(slot.wantsInput ? input : nullptr, slot.scratch.data(), frames);
        // Added in 32 bits: even 32 sources at −32768 reach only −1048576. Limiting waits for the
        // full sum, so 30000 + 30000 − 40000 gives 20000, which clipping at each step would spoil.
        for (size_t i = 0; i < samples; ++i)
            m_sum[i] += slot.scratch[i];
    }
    for (size_t i = 0; i < samples; ++i)
        output[i] = AudioStreamFormat::saturate(m_sum[i]);
    m_renderEpoch.fetch_add(1);
}

bool AudioOutputEngine::ready(int frames) {
    m_renderEpoch.fetch_add(1);
    bool all = true;
    for (Slot& slot : m_slots) {
        // One source that is not ready holds back the whole period; a source without a ready
        // function counts as ready.
        if (slot.state.load() == Active && slot.ready && !slot.ready(frames)) {
            all = false;
            break;
        }
    }
    m_renderEpoch.fetch_add(1);
    return all;
}

void AudioOutputEngine::waitForRenderToPass() {
    uint64_t epoch = m_renderEpoch.load();
    if (epoch % 2 == 0)
        return;
    // Any change is enough, as the period seen has then ended. From epoch 7 it waits for 8, and 9
    // would do as well, since that newer period already sees the slot as Retired.
    while (m_renderEpoch.load() == epoch)
        std::this_thread::yield();
}

// Call with m_mutex held. The functions are released here, off the render side, once no period can
// be running them.
void AudioOutputEngine::sweepRetired() {
    bool any =
        std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.state.load() == Retired; });
    if (!any)
        return;
    waitForRenderToPass();
    for (Slot& slot : m_slots) {
        if (slot.state.load() != Retired)
            continue;
        slot.render = nullptr;
        slot.ready = nullptr;
        slot.id = 0;
        slot.state.store(Free);
    }
}

void AudioOutputEngine::stopIfIdleLocked() {
    // A Retired slot still counts as busy, so callers sweep first.
    bool idle =
        std::all_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.state.load() == Free; });
    if (!idle || !m_runningDevice)
        return;
    m_runningDevice->stop();
    m_runningDevice.reset();
    m_renderThread.store(std::thread::id{});
}

bool AudioOutputEngine::onRenderThread() const {
    return m_renderThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

} // namespace platform
