/*
 * Carries camera frames from the capturing thread to the main thread and puts each one shown into
 * the layer as a cairo picture. An inbox shared by the view and the queued block holds the newest
 * frame, so a slow main thread skips frames instead of piling them up.
 */
#include "platform/media/VideoPreviewView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/UIImage.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace platform {

VideoPreviewView::VideoPreviewView(CGRect frame) : UIView(frame) {
    setClipsToBounds(true);
    setContentMode(UIViewContentMode::ScaleAspectFill);
    layer()->setContentsGravity(kCAGravityResizeAspectFill);
    m_inbox->view = this;
}

VideoPreviewView::~VideoPreviewView() {
    std::lock_guard lock(m_inbox->mutex);
    // A queued block may still hold the inbox after the view is gone; the null pointer tells it to
    // do nothing.
    m_inbox->view = nullptr;
    m_inbox->pending.reset();
}

void VideoPreviewView::enqueueFrame(VideoFramePtr frame) {
    std::lock_guard lock(m_inbox->mutex);
    m_inbox->pending = std::move(frame);
    // A block already queued will pick up the frame just stored, so at most one waits at a time.
    if (m_inbox->posted)
        return;
    m_inbox->posted = true;
    std::shared_ptr<Inbox> inbox = m_inbox;
    DispatchQueue::main()->async([inbox] { deliver(inbox); });
}

void VideoPreviewView::deliver(const std::shared_ptr<Inbox>& inbox) {
    VideoFramePtr frame;
    VideoPreviewView* view;
    {
        std::lock_guard lock(inbox->mutex);
        // Cleared under the same lock that takes the frame: a frame arriving later then posts a
        // new block instead of waiting unseen.
        inbox->posted = false;
        frame = std::move(inbox->pending);
        view = inbox->view;
    }
    // The view is destroyed on the main thread only, so it lives through this call.
    if (view && frame)
        view->show(*frame);
}

void VideoPreviewView::show(const VideoFrame& frame) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one by one because cairo chooses its own stride. When flipped, row 0 takes
    // the frame's last row.
    for (int y = 0; y < frame.height; ++y) {
        int source = m_flipped ? frame.height - 1 - y : y;
        std::memcpy(data + static_cast<size_t>(y) * stride, frame.pixel(0, source),
                    static_cast<size_t>(frame.stride()));
    }
    cairo_surface_mark_dirty(surface);
    layer()->setContents(UIImage::imageWithSurface(surface, 1));
    ++m_shown;
}

void VideoPreviewView::setMirrored(bool mirrored) {
    // The flip moves (x, y) to (x, h - y) and the half turn moves that to (w - x, y), which is the
    // mirror image.
    m_flipped = mirrored;
    UIView::animateWithDuration(kMirrorAnimationSeconds, [this, mirrored] {
        setTransform(mirrored ? CGAffineTransformMakeRotation(M_PI) : CGAffineTransformIdentity);
    });
}

} // namespace platform
