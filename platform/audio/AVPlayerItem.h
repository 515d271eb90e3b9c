#pragma once

#include "platform/foundation/NSError.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioStreamDemuxer;
}

// Posted on the main thread with the item as the object when it has played to its end.
extern const char* const AVPlayerItemDidPlayToEndTimeNotification;
// Posted on the main thread with the item as the object when it cannot play; userInfo "error" holds an
// NSError.
extern const char* const AVPlayerItemFailedToPlayToEndTimeNotification;

// The media of a URL (http, https or file), opened and read ahead from its
// start on a thread of its own as soon as the item is made. Status, the
// asset's duration and the loaded range are read on the main thread.
class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    static std::shared_ptr<AVPlayerItem> playerItemWithURL(const std::string& url);
    ~AVPlayerItem();

    const std::string& url() const { return m_url; }
    Status status() const { return m_status; }
    NSErrorPtr error() const { return m_error; }
    // Seconds; 0 while unknown.
    double assetDuration() const;
    // The loaded range is [0, loadedTimeRangeEnd()): up to the end of the last packet read.
    double loadedTimeRangeEnd() const;

    // Runs on the main thread once the status is known (at once when it already is).
    void whenStatusKnown(std::function<void(Status)> handler);

    const std::shared_ptr<platform::AudioStreamDemuxer>& demuxer() const { return m_demuxer; }

private:
    explicit AVPlayerItem(std::string url);
    void statusArrived(bool ready, const std::string& error);

    std::string m_url;
    std::shared_ptr<platform::AudioStreamDemuxer> m_demuxer;
    Status m_status = Status::Unknown;
    NSErrorPtr m_error;
    std::vector<std::function<void(Status)>> m_waiting;
};
