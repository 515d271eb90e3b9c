#pragma once

#include "platform/media/AVAssetTrack.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A media file opened with libavformat to learn its tracks, their durations
// and the pictures' natural size. A file that cannot be read has no tracks
// and says why.
class AVURLAsset {
public:
    static std::shared_ptr<AVURLAsset> URLAssetWithPath(const std::string& path);

    const std::string& path() const { return m_path; }
    // Seconds; the longest track's when the container does not say.
    double duration() const { return m_duration; }
    std::vector<AVAssetTrack> tracksWithMediaType(AVMediaType type) const;
    bool isReadable() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    explicit AVURLAsset(std::string path) : m_path(std::move(path)) {}
    void load();

    std::string m_path;
    double m_duration = 0;
    std::vector<AVAssetTrack> m_tracks;
    std::string m_error;
};

} // namespace platform
