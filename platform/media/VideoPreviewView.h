#pragma once

#include "platform/media/VideoFrame.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

// Shows the latest camera frame, filling the view and cropping what lies
// outside (aspect fill). Frames may come from any thread: they are shown on
// the main thread, and a frame that arrives while another waits replaces it.
// Front-camera mirroring is a vertical flip of the picture and a half turn
// of the view, which together give a left-right mirror image.
class VideoPreviewView : public UIView {
public:
    static constexpr double kMirrorAnimationSeconds = 0.01;

    explicit VideoPreviewView(CGRect frame = CGRectZero);
    ~VideoPreviewView() override;

    // Any thread.
    void enqueueFrame(VideoFramePtr frame);

    // Main thread: flips the picture and turns the view half round (animated)
    // for the front camera, or undoes both.
    void setMirrored(bool mirrored);
    bool isMirrored() const { return m_flipped; }
    void setFlippedVertically(bool flipped) { m_flipped = flipped; }

    uint64_t framesShown() const { return m_shown; }

private:
    struct Inbox {
        std::mutex mutex;
        VideoFramePtr pending;
        bool posted = false;
        VideoPreviewView* view = nullptr;
    };

    static void deliver(const std::shared_ptr<Inbox>& inbox);
    void show(const VideoFrame& frame);

    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
    bool m_flipped = false;
    uint64_t m_shown = 0;
};

} // namespace platform
