/*
 * Animates a row of bars as a level meter, one bar per timer tick. The constructor fixes the bar
 * count and the flicker range from the frame. start() arms the timer and ticker() gives the next
 * bar a random height plus a share taken from the polled level. stop() also forgets the source, so
 * a restarted meter needs setMediaInterface() again.
 */
#include "ui/sing/AudioVolumeView.h"

#include "media/Core/MediaInterface/CMediaInterface.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/CGAffineTransform.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"

#include <cmath>

// A 130 by 60 frame gives 130 / 13 = 10 bars and a radius of 6, so the flicker runs from 0 to 5.
AudioVolumeView::AudioVolumeView(CGRect frame)
    : UIView(frame), m_numberOfBars(static_cast<int>(frame.size.width / kBarPitch)),
      m_kRadius(static_cast<int>(frame.size.height / 10)) {
    // A view too small for one bar or for any flicker has no bars at all, and
    // start() then never runs a timer that would divide by nothing.
    if (m_kRadius < 1)
        m_numberOfBars = 0;
    for (int i = 0; i < m_numberOfBars; ++i) {
        auto bar = std::make_shared<UIView>(CGRectMake(3 + kBarPitch * i, 0, kBarWidth, 1));
        bar->setBackgroundColor(UIColor::colorWithWhite(1, 0.4));
        addSubview(bar);
        m_barArray.push_back(bar);
    }
    // Half a turn: the bars grow up from the bottom edge, bar 0 on the right.
    setTransform(CGAffineTransformMakeRotation(M_PI));
}

AudioVolumeView::~AudioVolumeView() {
    if (m_timer)
        m_timer->invalidate();
}

double AudioVolumeView::tickInterval() const {
    return m_numberOfBars > 0 ? kSweepSeconds / m_numberOfBars : 0;
}

void AudioVolumeView::start() {
    if (m_timer || m_numberOfBars == 0)
        return;
    setHidden(false);
    // Held weakly, so the timer does not keep the view alive.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(tickInterval(), true, [weakSelf](NSTimer&) {
        if (auto self = std::static_pointer_cast<AudioVolumeView>(weakSelf.lock()))
            self->ticker();
    });
}

void AudioVolumeView::stop() {
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
    m_mediaInterface.reset();
}

int AudioVolumeView::random(int bound) const {
    if (m_random)
        return m_random(bound);
    return VLRandomSource::shared().uniform(0, bound - 1);
}

void AudioVolumeView::ticker() {
    m_curBar = (m_curBar + 1) % m_numberOfBars;
    const double viewHeight = bounds().size.height;
    double h = random(m_kRadius);
    // At height 60 a volume of 25 adds 60 * 25 / 50 = 30; 50 alone fills the view.
    if (auto media = m_mediaInterface.lock())
        h = std::trunc(h + viewHeight * media->GetSingVolume() / 50.0);
    // Too tall a bar ends a random step below the top, so loud singing still flickers.
    if (h > viewHeight)
        h = viewHeight - random(m_kRadius);
    const std::shared_ptr<UIView> bar = m_barArray[static_cast<size_t>(m_curBar)];
    CGRect frame = bar->frame();
    frame.size.height = h;
    UIView::animateWithDuration(kBarSeconds, [bar, frame] { bar->setFrame(frame); });
}
