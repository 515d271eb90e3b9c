#pragma once

#include "platform/media/AVMutableCompositionTrack.h"

#include <memory>
#include <vector>

namespace platform {

// Tracks put together from stretches of other files, to be exported.
class AVMutableComposition {
public:
    std::shared_ptr<AVMutableCompositionTrack> addMutableTrackWithMediaType(AVMediaType type);
    const std::vector<std::shared_ptr<AVMutableCompositionTrack>>& tracks() const { return m_tracks; }
    // The first track of the kind that has something in it, or null.
    std::shared_ptr<AVMutableCompositionTrack> filledTrack(AVMediaType type) const;

private:
    std::vector<std::shared_ptr<AVMutableCompositionTrack>> m_tracks;
};

} // namespace platform
