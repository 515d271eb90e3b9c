/*
 * Opens the default PortAudio stream and passes the buffers of its callback thread, cut into
 * slices, to the render callback given to start(). A successful open() leaves PortAudio
 * initialised until the destructor closes the stream and terminates the library, while a failed
 * open() terminates it on the spot if it had started. The render callback is stored before the
 * stream starts and dropped after it has stopped, so it does not change under the callback thread.
 */
#include "platform/audio/PortAudioDevice.h"

#include "platform/audio/AudioStreamFormat.h"

#include <portaudio.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackText(const char*) {}

// PortAudio loads ALSA and JACK, which print to stderr when they find no
// device or server. Their handlers are reached through dlsym so that neither
// library's headers are needed; where one is absent there is nothing to silence.
void silenceBackendLibraries() {
    // This must precede Pa_Initialize(), which probes the backends; it keeps the JACK client
    // library from launching a server.
    setenv("JACK_NO_START_SERVER", "1", 1);
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using AlsaSetHandler = int (*)(AlsaHandler);
    if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
    using JackSetFunction = void (*)(void (*)(const char*));
    if (auto set = reinterpret_cast<JackSetFunction>(dlsym(RTLD_DEFAULT, "jack_set_error_function")))
        set(&ignoreJackText);
    if (auto set = reinterpret_cast<JackSetFunction>(dlsym(RTLD_DEFAULT, "jack_set_info_function")))
        set(&ignoreJackText);
}

int paCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
               PaStreamCallbackFlags, void* user) {
    // The user pointer is the device that open() passed along with this function.
    static_cast<PortAudioDevice*>(user)->process(static_cast<const int16_t*>(input),
                                                 static_cast<int16_t*>(output), frames);
    return paContinue;
}

} // namespace

std::shared_ptr<PortAudioDevice> PortAudioDevice::open(int periodFrames, std::string& error) {
    silenceBackendLibraries();
    PaError rc = Pa_Initialize();
    if (rc != paNoError) {
        error = std::string("PortAudio cannot start: ") + Pa_GetErrorText(rc);
        return nullptr;
    }
    PaDeviceIndex out = Pa_GetDefaultOutputDevice();
    if (out == paNoDevice) {
        // A successful Pa_Initialize() needs a matching Pa_Terminate(), and no device object
        // exists yet whose destructor could make the call.
        Pa_Terminate();
        error = "PortAudio found no sound output device";
        return nullptr;
    }
    std::shared_ptr<PortAudioDevice> device(new PortAudioDevice());
    device->m_periodFrames = std::clamp(periodFrames, 1, AudioStreamFormat::kMaxFramesPerSlice);
    // One period of zeros stands in for the microphone when there is no input.
    device->m_silence.assign(static_cast<size_t>(device->m_periodFrames) * AudioStreamFormat::kChannels, 0);
    PaDeviceIndex in = Pa_GetDefaultInputDevice();
    int inChannels = in == paNoDevice ? 0 : AudioStreamFormat::kChannels;
    // The stream keeps a raw pointer to the device, which holds because the destructor closes the
    // stream before the object goes.
    rc = Pa_OpenDefaultStream(&device->m_stream, inChannels, AudioStreamFormat::kChannels, paInt16,
                              AudioStreamFormat::kSampleRate,
                              static_cast<unsigned long>(device->m_periodFrames), &paCallback, device.get());
    if (rc != paNoError && inChannels > 0) {
        inChannels = 0; // an output without a microphone still plays
        rc = Pa_OpenDefaultStream(
            &device->m_stream, 0, AudioStreamFormat::kChannels, paInt16, AudioStreamFormat::kSampleRate,
            static_cast<unsigned long>(device->m_periodFrames), &paCallback, device.get());
    }
    if (rc != paNoError) {
        // A null stream makes the destructor skip its own Pa_Terminate(), which would otherwise be
        // a second one for a single initialisation.
        device->m_stream = nullptr;
        Pa_Terminate();
        error = std::string("PortAudio cannot open the default device: ") + Pa_GetErrorText(rc);
        return nullptr;
    }
    device->m_hasInput = inChannels > 0;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(out);
    device->m_name = std::string("PortAudio: ") + (info && info->name ? info->name : "default device");
    return device;
}

PortAudioDevice::~PortAudioDevice() {
    stop();
    if (m_stream) {
        Pa_CloseStream(m_stream);
        Pa_Terminate();
    }
}

bool PortAudioDevice::start(RenderCallback render, ReadinessCheck, std::string& error) {
    if (isRunning())
        return true;
    // Stored first, because the callback thread may ask for frames before Pa_StartStream()
    // returns.
    m_render = std::move(render);
    PaError rc = Pa_StartStream(m_stream);
    if (rc != paNoError) {
        error = std::string("PortAudio cannot start the stream: ") + Pa_GetErrorText(rc);
        return false;
    }
    m_running.store(true, std::memory_order_release);
    return true;
}

void PortAudioDevice::stop() {
    if (!isRunning())
        return;
    Pa_StopStream(m_stream); // returns once the callback thread has finished its last period
    m_running.store(false, std::memory_order_release);
    m_render = nullptr;
}

void PortAudioDevice::process(const int16_t* input, int16_t* output, unsigned long frames) {
    // PortAudio may hand out more than a slice; render it in slices.
    unsigned long done = 0;
    while (done < frames) {
        int n =
            static_cast<int>(std::min<unsigned long>(frames - done, AudioStreamFormat::kMaxFramesPerSlice));
        int16_t* out = output + done * AudioStreamFormat::kChannels;
        // Cleared beforehand, so a render callback that writes nothing leaves silence.
        std::memset(out, 0, static_cast<size_t>(n) * AudioStreamFormat::kBytesPerFrame);
        const int16_t* in = input && m_hasInput ? input + done * AudioStreamFormat::kChannels : nullptr;
        if (!in) {
            // The silence buffer holds one period, so a slice without input is cut to that. With a
            // period of 256, a request for 600 frames is rendered as 256, 256 and 88.
            if (m_silence.size() < static_cast<size_t>(n) * AudioStreamFormat::kChannels)
                n = static_cast<int>(m_silence.size() / AudioStreamFormat::kChannels);
            in = m_silence.data();
        }
        m_render(in, out, n);
        done += static_cast<unsigned long>(n);
    }
}

} // namespace platform
