#pragma once

#include <any>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform {

// What the system shows of the sound the app plays (lock screen, media
// keys, the desktop's player applets): one dictionary of the keys below,
// replaced as a whole. The shared centre keeps it; a backend that publishes
// it elsewhere listens for each replacement. Main thread.
class NowPlayingInfoCenter {
public:
    using Info = std::map<std::string, std::any>;
    using Listener = std::function<void(const Info&)>;

    // Texts (std::string).
    static constexpr const char* kTitle = "title";
    static constexpr const char* kArtist = "artist";
    static constexpr const char* kAlbumTitle = "albumTitle";
    // Whole seconds (int64_t).
    static constexpr const char* kPlaybackDuration = "playbackDuration";
    static constexpr const char* kElapsedPlaybackTime = "elapsedPlaybackTime";
    // The picture (std::shared_ptr<UIImage>).
    static constexpr const char* kArtwork = "artwork";

    static NowPlayingInfoCenter& defaultCenter();

    Info nowPlayingInfo() const;
    void setNowPlayingInfo(Info info);
    // One listener: the publishing backend, told after each replacement.
    void setListener(Listener listener);

    // Tests: empty, without a listener.
    void resetForTesting();

private:
    NowPlayingInfoCenter() = default;

    mutable std::mutex m_mutex;
    Info m_info;
    Listener m_listener;
};

} // namespace platform
