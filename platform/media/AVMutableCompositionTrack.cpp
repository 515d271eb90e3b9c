/*
 * Checks a stretch of a source track and keeps it as the track's single segment.
 */
#include "platform/media/AVMutableCompositionTrack.h"

namespace platform {

namespace {

// Container durations are rounded to the stream's time base.
constexpr double kTolerance = 1e-3;

} // namespace

bool AVMutableCompositionTrack::insertTimeRange(CMTimeRange range, const AVAssetTrack& source, double atTime,
                                                std::string& error) {
    if (source.mediaType != m_type || source.streamIndex < 0) {
        error = "the source is not a track of this kind";
        return false;
    }
    // The tolerance lets a range end at 10.0005 in a 10 second source, but not at 10.002.
    if (range.start < 0 || range.duration <= 0 || atTime < 0 || range.end() > source.duration + kTolerance) {
        error = "the time range is not inside the source track of " + source.path;
        return false;
    }
    // Replaces a segment inserted earlier.
    m_segment = Segment{source, range, atTime};
    return true;
}

} // namespace platform
