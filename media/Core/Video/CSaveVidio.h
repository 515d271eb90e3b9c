#pragma once

#include "media/Core/MediaInterface/CMediaSaveInterface.h"

#include <atomic>
#include <cstdint>

// Saves a video take as the MPEG-4 work at the take's output path: the voice
// (mixed over the accompaniment first, or alone when singing freely) is
// encoded into the take's M4A, which the merge then joins with the camera
// movie. The take itself is never changed, so a retry or a second save keeps
// the echo the user chose. Progress and the result go out as type-7 messages;
// the save count rises only when the merge has completed.
class CSaveVidio : public CMediaSaveInterface {
public:
    static constexpr const char* kSaveTimeEvent = "VL_SAVE_TIME";

    // Returns at once; the work runs on a global queue, the merge on its own thread.
    bool Save() override;

private:
    // Whole seconds since the epoch at the start of the class's latest save.
    static inline std::atomic<int64_t> s_startTime{0};
};
