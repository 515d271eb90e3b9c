#pragma once

#include "platform/media/AVAssetTrack.h"

#include <optional>
#include <string>

namespace platform {

// A track of a composition: one stretch of a source track placed at a time.
class AVMutableCompositionTrack {
public:
    explicit AVMutableCompositionTrack(AVMediaType type) : m_type(type) {}

    AVMediaType mediaType() const { return m_type; }
    // Takes `range` of the source track to `atTime`. Fails with a reason, and
    // changes nothing, when the track is of another kind or the range is not
    // inside the source track.
    bool insertTimeRange(CMTimeRange range, const AVAssetTrack& source, double atTime, std::string& error);

    struct Segment {
        AVAssetTrack source;
        CMTimeRange range;
        double atTime = 0;
    };
    const std::optional<Segment>& segment() const { return m_segment; }
    // Where the track ends in the composition's time.
    double duration() const { return m_segment ? m_segment->atTime + m_segment->range.duration : 0; }

private:
    AVMediaType m_type;
    std::optional<Segment> m_segment;
};

} // namespace platform
