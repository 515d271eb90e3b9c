/*
 * Keeps tracks in the order they were added and shares each with the caller, who fills it later;
 * until then filledTrack passes over it.
 */
#include "platform/media/AVMutableComposition.h"

namespace platform {

std::shared_ptr<AVMutableCompositionTrack> AVMutableComposition::addMutableTrackWithMediaType(AVMediaType type) {
    m_tracks.push_back(std::make_shared<AVMutableCompositionTrack>(type));
    return m_tracks.back();
}

std::shared_ptr<AVMutableCompositionTrack> AVMutableComposition::filledTrack(AVMediaType type) const {
    for (const auto& track : m_tracks)
        if (track->mediaType() == type && track->segment())
            return track;
    return nullptr;
}

} // namespace platform
