#pragma once

#include "media/Core/MediaInterface/CMediaSaveInterface.h"

#include <atomic>
#include <cstdint>

// Saves an audio take as the AAC M4A file at the take's output path: a take
// over an accompaniment is first mixed (VLAudioMixer) and the mix encoded
// without further echo; a free-singing voice is encoded directly with the
// take's echo. The take itself is never changed, so a retry or a second save
// keeps the echo the user chose. Progress and the result go out as type-7
// messages; a successful save adds one to the save count.
class CSaveAudio : public CMediaSaveInterface {
public:
    static constexpr const char* kSaveTimeEvent = "VL_SAVE_TIME";

    // Returns at once; the work runs on a global queue.
    bool Save() override;

    // Tests: how many saves have finished their background work.
    static uint64_t savesFinishedForTesting() { return s_savesFinished.load(); }

private:
    // Whole seconds since the epoch at the start of the class's latest save.
    static inline std::atomic<int64_t> s_startTime{0};
    static inline std::atomic<uint64_t> s_savesFinished{0};
};
