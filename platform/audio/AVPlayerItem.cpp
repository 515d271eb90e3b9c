/*
 * Opens a URL through a demuxer and turns the outcome into a status on the main queue. The
 * demuxer's handler dispatches statusArrived() there, which settles the status, posts a
 * notification on failure and then runs the handlers that whenStatusKnown() collected. m_status
 * and m_waiting have no lock, so they must be used from the main thread.
 */
#include "platform/audio/AVPlayerItem.h"

#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"

const char* const AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
const char* const AVPlayerItemFailedToPlayToEndTimeNotification =
    "AVPlayerItemFailedToPlayToEndTimeNotification";

namespace {
// libavformat names local files by path or with the "file:" protocol.
std::string demuxerUrl(const std::string& url) {
    const std::string scheme = "file://";
    return url.rfind(scheme, 0) == 0 ? "file:" + url.substr(scheme.size()) : url;
}
} // namespace

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(const std::string& url) {
    std::shared_ptr<AVPlayerItem> item(new AVPlayerItem(url));
    std::weak_ptr<AVPlayerItem> weak = item;
    // The handler holds no reference to the demuxer: the last one must never be let go on its own thread.
    item->m_demuxer->start([weak](platform::AudioStreamDemuxer::Status status, const std::string& error) {
        bool ready = status == platform::AudioStreamDemuxer::Status::Ready;
        // The block takes its own copy of the error text, as the reference may no longer be valid
        // when it runs.
        DispatchQueue::main()->async([weak, ready, error] {
            if (auto self = weak.lock())
                self->statusArrived(ready, error);
        });
    });
    return item;
}

// m_url is declared before m_demuxer and so is set first; the demuxer's URL is built from the
// member because the parameter has been moved from.
AVPlayerItem::AVPlayerItem(std::string url)
    : m_url(std::move(url)), m_demuxer(std::make_shared<platform::AudioStreamDemuxer>(demuxerUrl(m_url))) {}

AVPlayerItem::~AVPlayerItem() = default;

double AVPlayerItem::assetDuration() const {
    return m_demuxer->duration();
}

double AVPlayerItem::loadedTimeRangeEnd() const {
    return m_demuxer->loadedEnd();
}

void AVPlayerItem::whenStatusKnown(std::function<void(Status)> handler) {
    if (m_status == Status::Unknown)
        m_waiting.push_back(std::move(handler));
    else
        handler(m_status);
}

void AVPlayerItem::statusArrived(bool ready, const std::string& error) {
    // Set before the handlers run, so one that calls whenStatusKnown() again is served at once
    // instead of joining the list.
    m_status = ready ? Status::ReadyToPlay : Status::Failed;
    if (!ready) {
        m_error = NSError::make("AVFoundationErrorDomain", -11800, "cannot play " + m_url + ": " + error);
        NSNotificationCenter::defaultCenter().postNotificationName(
            AVPlayerItemFailedToPlayToEndTimeNotification, shared_from_this(), {{"error", *m_error}});
    }
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& handler : waiting)
        handler(m_status);
}
