#pragma once

#include "platform/audio/AudioSession.h"

#include <atomic>
#include <mutex>
#include <string>

// Watches the audio session for headphones, headsets and the microphone, and
// tells the engine when either changes (application events 7 and 8). Recorders
// use the headset flag to decide whether the singer may hear their own voice;
// the audio thread reads it on every slice, so both flags are atomics.
class AudioHelper {
public:
    // The shared instance; the first call, from any thread, creates it once.
    static AudioHelper& getInstance();

    bool hasHeadset() const;
    // Asks the session now whether an input is available.
    bool hasMicophone() const;
    // Asks the session now for the route's name.
    bool checkHasHeadset() const;
    // Sends the session's output to the loudspeaker when no headset is
    // connected and lifts that override when one is, so that sound never
    // comes out of the earpiece.
    void routeOutput() const;

    // A route counts as a headset when its name holds "Headphone" or "Headset",
    // case-sensitively (a lower-case "headphone" does not count).
    static bool isHeadsetRouteName(const std::string& routeName);

    // Tests: the session forgets its listeners between tests, so the watcher
    // listens again and re-reads both flags as at creation.
    void resetForTesting();

    AudioHelper(const AudioHelper&) = delete;
    AudioHelper& operator=(const AudioHelper&) = delete;

private:
    AudioHelper();
    void initSession();
    // Runs on the session's listener thread; each send waits for the main thread.
    void routeChanged();

    std::atomic<bool> m_bHasMicrophone{false};
    std::atomic<bool> m_bHasHeadset{false};
    platform::AudioSession::ListenerId m_listener = 0;
};
