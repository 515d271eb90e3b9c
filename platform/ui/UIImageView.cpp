/*
 * Puts a still picture or a run of frames into the view's layer. Frames come from an animated
 * image or from the animationImages list; either way they are copied into m_frames and m_delays
 * with a start time, and showFrame picks one by the clock and schedules itself for the next
 * change. stopAnimating empties the copies and puts a still picture back.
 */
#include "platform/ui/UIImageView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"

#include <cmath>
#include <numeric>

namespace {

const char* gravityFor(UIViewContentMode mode) {
    switch (mode) {
    case UIViewContentMode::ScaleAspectFit:
        return kCAGravityResizeAspect;
    case UIViewContentMode::ScaleAspectFill:
        return kCAGravityResizeAspectFill;
    case UIViewContentMode::Center:
        return kCAGravityCenter;
    case UIViewContentMode::Top:
        return kCAGravityTop;
    case UIViewContentMode::Bottom:
        return kCAGravityBottom;
    case UIViewContentMode::Left:
        return kCAGravityLeft;
    case UIViewContentMode::Right:
        return kCAGravityRight;
    case UIViewContentMode::TopLeft:
        return kCAGravityTopLeft;
    case UIViewContentMode::TopRight:
        return kCAGravityTopRight;
    case UIViewContentMode::BottomLeft:
        return kCAGravityBottomLeft;
    case UIViewContentMode::BottomRight:
        return kCAGravityBottomRight;
    default:
        return kCAGravityResize;
    }
}

double animationTime() {
    return platform::RunLoop::main().clock().now();
}

} // namespace

UIImageView::UIImageView(CGRect frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    layer()->setContentsGravity(kCAGravityResize);
}

UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIImageView(image ? CGRect{{0, 0}, image->size()} : CGRectZero) {
    setImage(std::move(image));
}

UIImageView::~UIImageView() {
    stopTimer();
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    bool wasAnimatedImage = m_image && !m_image->images().empty();
    m_image = std::move(image);
    if (m_image && !m_image->images().empty()) {
        // An animated image plays by itself for as long as it is shown.
        m_frames = m_image->images();
        m_delays = m_image->frameDelays();
        m_animating = true;
        m_start = animationTime();
        m_frameIndex = -1;
        showFrame();
        return;
    }
    if (wasAnimatedImage)
        stopAnimating();
    // While animationImages are playing, a new still picture is only stored; stopAnimating puts it
    // on the layer.
    if (!m_animating)
        layer()->setContents(m_image);
}

void UIImageView::setContentMode(UIViewContentMode mode) {
    UIView::setContentMode(mode);
    layer()->setContentsGravity(gravityFor(mode));
}

void UIImageView::setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) {
    stopAnimating();
    m_animationImages = std::move(images);
}

void UIImageView::startAnimating() {
    if (m_animationImages.empty())
        return;
    m_frames = m_animationImages;
    // Without a duration each frame gets a thirtieth of a second: 6 frames take 6 / 30 = 0.2 s in
    // all.
    double total = m_duration > 0 ? m_duration : m_frames.size() / 30.0;
    m_delays.assign(m_frames.size(), total / double(m_frames.size()));
    m_animating = true;
    m_start = animationTime();
    m_frameIndex = -1;
    showFrame();
}

void UIImageView::stopAnimating() {
    stopTimer();
    m_animating = false;
    m_frameIndex = -1;
    m_frames.clear();
    m_delays.clear();
    layer()->setContents(m_image && m_image->images().empty() ? m_image : nullptr);
}

void UIImageView::stopTimer() {
    // A timer number counts only within the run loop generation that gave it; one from another
    // generation is dropped without a cancel.
    if (m_timer && m_timerGeneration == platform::RunLoop::main().generation())
        platform::RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

// Shows the frame that the time since the start falls into and sets a timer
// for the next change.
void UIImageView::showFrame() {
    m_timer = 0;
    if (!m_animating || m_frames.empty())
        return;
    double cycle = std::accumulate(m_delays.begin(), m_delays.end(), 0.0);
    // With no delay in total there is nothing to divide by, so the first frame stays and no timer
    // is set.
    if (cycle <= 0) {
        layer()->setContents(m_frames.front());
        return;
    }
    double elapsed = animationTime() - m_start;
    // The repeat count limits animationImages only; the frames of an animated image go on looping.
    bool fromImage = m_image && !m_image->images().empty() && m_frames == m_image->images();
    if (!fromImage && m_repeatCount > 0 && elapsed >= cycle * m_repeatCount - 1e-9) {
        stopAnimating();
        return;
    }
    // With delays of 0.1 and 0.2 s and 0.45 s elapsed, one pass is over and 0.15 s lie within the
    // second. That is past the 0.1 edge, so frame 1 shows and the next change is at start + 0.3 +
    // 0.3 s. The 1e-9 keeps a timer that fires a rounding error early from showing the old frame
    // again.
    double passes = std::floor(elapsed / cycle + 1e-9);
    double within = elapsed - passes * cycle;
    size_t index = 0;
    double edge = m_delays[0];
    while (index + 1 < m_delays.size() && within >= edge - 1e-9)
        edge += m_delays[++index];
    m_frameIndex = static_cast<int>(index);
    layer()->setContents(m_frames[index]);
    // Counted from m_start rather than from now, so late timers do not add up to a drift.
    double next = m_start + passes * cycle + edge;
    // The destructor cancels the timer, so it may hold this view by address.
    m_timerGeneration = platform::RunLoop::main().generation();
    m_timer = platform::RunLoop::main().scheduleAt(next, [this] { showFrame(); });
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    return m_image ? m_image->size() : CGSizeZero;
}
