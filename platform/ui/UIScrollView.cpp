/*
 * Scrolls content by moving the origin of the view's own bounds, which is the content offset. A
 * drag sets the offset from the pan's translation; on release endDrag picks a rest, a glide or a
 * snap to a page. Glides and animations share one timer, whose tick works out the next offset from
 * the clock and schedules itself again until finishMotion. Each change goes through
 * setContentOffset, which moves the indicators and tells the delegate. Starting a drag, a wheel
 * move or a programmed scroll calls stopMotion first, so that two motions do not compete.
 */
#include "platform/ui/UIScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kBounceSeconds = 0.3;
constexpr double kAnimationSeconds = 0.3;
// Velocity kept per millisecond while gliding, as the platform's normal rate.
constexpr double kDecelerationPerMs = 0.998;
// In points per second: a slower release does not glide, and a glide that falls below it ends.
constexpr double kStopSpeed = 20;
// Above this speed a paged release goes on to the next page in its direction instead of the
// nearest one.
constexpr double kPageFlickSpeed = 300;
constexpr double kIndicatorWidth = 3;
constexpr double kIndicatorInset = 2;
constexpr double kIndicatorMinLength = 12;
constexpr double kIndicatorFadeSeconds = 0.3;

// Where an indicator stands along one edge: its start and length.
std::pair<double, double> indicatorSpan(double visible, double content, double offset, double low) {
    // With 400 visible of 1000, offset 300 and low 0, the track is 396, the length 158.4 and the
    // progress 0.5, so the indicator starts at 120.8. The clamp on progress keeps it on the track
    // while the content is past an edge.
    double track = visible - 2 * kIndicatorInset;
    double length = std::max(kIndicatorMinLength, track * visible / content);
    double progress = std::clamp((offset - low) / std::max(1.0, content - visible), 0.0, 1.0);
    return {kIndicatorInset + (track - length) * progress, length};
}

double easeOut(double t) {
    // Fast at first and slow at the end: half the time covers 0.875 of the way.
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

double scrollTime() {
    return platform::RunLoop::main().clock().now();
}

} // namespace

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) {
    setClipsToBounds(true);
    m_pan = std::make_shared<UIPanGestureRecognizer>([this](UIGestureRecognizer&) { handlePan(); });
    // With this limit a second finger makes the pan cancel an active drag.
    m_pan->setMaximumNumberOfTouches(1);
}

UIScrollView::~UIScrollView() {
    // The timer's callback holds a bare this, so it must not outlive the view.
    stopMotion();
}

// The pan is attached once the view is owned, which the recognizer needs.
void UIScrollView::didMoveToSuperview() {
    if (!m_pan->view())
        addGestureRecognizer(m_pan);
}

void UIScrollView::setContentSize(CGSize size) {
    CGSize sane = CGSizeMake(std::max(0.0, size.width), std::max(0.0, size.height));
    if (!CGSizeEqualToSize(sane, m_contentSize.get()))
        m_contentSize.set(sane);
}

void UIScrollView::setContentInset(UIEdgeInsets inset) {
    m_inset = inset;
}

void UIScrollView::setScrollEnabled(bool on) {
    m_scrollEnabled = on;
    // The pan follows the flag; scrollWheel checks the flag itself.
    m_pan->setEnabled(on);
}

void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    // An unchanged offset sends nothing, so a delegate that sets the same offset again from its
    // callback does not loop. The offset is not clamped here, since dragging and gliding need to
    // go past the edges.
    if (CGPointEqualToPoint(b.origin, offset))
        return;
    b.origin = offset;
    setBounds(b);
    // The hook and the indicators come before the delegate, which therefore sees the view up to
    // date.
    contentOffsetDidChange();
    updateIndicators();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

bool UIScrollView::scrollWheel(CGPoint delta) {
    if (!m_scrollEnabled || m_dragging)
        return UIView::scrollWheel(delta);
    CGPoint from = contentOffset();
    CGPoint to = clamp(CGPointMake(from.x + delta.x, from.y + delta.y));
    // Already at the edge in this direction, so the wheel is passed on and an enclosing scroll
    // view can take it.
    if (CGPointEqualToPoint(from, to))
        return UIView::scrollWheel(delta);
    stopMotion();
    setContentOffset(to);
    return true;
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    stopMotion();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    animateTo(offset, kAnimationSeconds, false);
}

CGPoint UIScrollView::minimumOffset() const {
    // An inset lets the content start further in: a top inset of 20 gives a lowest offset of -20.
    return CGPointMake(-m_inset.left, -m_inset.top);
}

CGPoint UIScrollView::maximumOffset() const {
    CGPoint low = minimumOffset();
    CGSize size = bounds().size;
    // Content 1000 high with a bottom inset of 50 in a view 400 high gives 650. For short content
    // the lower limit is used, because std::clamp needs low to be no greater than high.
    return CGPointMake(std::max(low.x, contentSize().width + m_inset.right - size.width),
                       std::max(low.y, contentSize().height + m_inset.bottom - size.height));
}

CGPoint UIScrollView::clamp(CGPoint offset) const {
    CGPoint low = minimumOffset();
    CGPoint high = maximumOffset();
    return CGPointMake(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

bool UIScrollView::canScrollX() const {
    return maximumOffset().x > minimumOffset().x;
}

bool UIScrollView::canScrollY() const {
    // The flag lets even short content be dragged; its range is empty, so the whole drag counts as
    // past the edge.
    return maximumOffset().y > minimumOffset().y || m_alwaysBounceVertical;
}

// Past an edge the content moves half as far as the finger.
CGPoint UIScrollView::rubberBand(CGPoint offset) const {
    CGPoint inside = clamp(offset);
    if (!m_bounces)
        return inside;
    // With a limit of 600, a target of 640 shows as 620. Inside the limits both points are equal
    // and nothing changes.
    return CGPointMake(inside.x + (offset.x - inside.x) / 2, inside.y + (offset.y - inside.y) / 2);
}

void UIScrollView::handlePan() {
    switch (m_pan->state()) {
    case UIGestureRecognizerState::Began: {
        // Touching moving content catches it. The start offset is read after the stop, and the
        // case then runs on into Changed to apply the distance the finger has already gone.
        stopMotion();
        m_dragging = true;
        m_dragStart = contentOffset();
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    }
    case UIGestureRecognizerState::Changed: {
        CGPoint t = m_pan->translationInView(this);
        // The offset runs against the finger: 50 points down lowers it by 50. It is taken from the
        // start of the drag and not from the last offset, so the halving past an edge does not
        // build up. An axis that cannot scroll keeps its offset.
        CGPoint target{canScrollX() ? m_dragStart.x - t.x : contentOffset().x,
                       canScrollY() ? m_dragStart.y - t.y : contentOffset().y};
        setContentOffset(rubberBand(target));
        break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled: {
        CGPoint v = m_pan->velocityInView(this);
        // Negated to turn the finger's speed into the offset's speed. A cancelled drag ends in the
        // same way, so the content is not left past an edge.
        endDrag(CGPointMake(canScrollX() ? -v.x : 0, canScrollY() ? -v.y : 0));
        break;
    }
    default:
        break;
    }
}

void UIScrollView::endDrag(CGPoint velocity) {
    m_dragging = false;
    CGPoint offset = contentOffset();
    CGPoint target = offset;
    bool moves = false;
    if (m_paging) {
        CGSize page = bounds().size;
        auto snap = [](double at, double speed, double size) {
            if (size <= 0)
                return at;
            // With pages of 320 and an offset of 400 the index is 1.25: a slow release goes to
            // page 1 at 320, a flick at 400 goes up to page 2 at 640, and one at -400 goes back to
            // page 1.
            double index = std::round(at / size);
            if (std::fabs(speed) > kPageFlickSpeed)
                index = speed > 0 ? std::ceil(at / size) : std::floor(at / size);
            return index * size;
        };
        target = clamp(
            CGPointMake(snap(offset.x, velocity.x, page.width), snap(offset.y, velocity.y, page.height)));
        moves = !CGPointEqualToPoint(target, offset);
    } else {
        // Content past an edge has to move even when released at rest; the first tick then finds
        // it slow and outside and springs it back.
        moves =
            !CGPointEqualToPoint(clamp(offset), offset) || std::hypot(velocity.x, velocity.y) > kStopSpeed;
    }
    // Told before the motion is set up, with whether the content will go on moving.
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, moves);
    if (!moves) {
        hideIndicators();
        return;
    }
    if (m_paging) {
        animateTo(target, kBounceSeconds, true);
        return;
    }
    m_motion = Motion::Decelerate;
    m_velocity = velocity;
    // The first tick measures its step from here.
    m_lastTime = scrollTime();
    startTicking();
}

void UIScrollView::animateTo(CGPoint target, double duration, bool decelerating) {
    m_motion = Motion::Animate;
    // Remembers which delegate call is due at the end: page snaps and spring-backs count as
    // deceleration, a programmed scroll does not.
    m_animationIsDeceleration = decelerating;
    m_from = contentOffset();
    m_to = target;
    m_startTime = scrollTime();
    m_duration = duration;
    startTicking();
}

void UIScrollView::startTicking() {
    // One timer at most is pending. A new motion started meanwhile is picked up by that timer,
    // because tick reads the motion when it fires.
    if (m_timer)
        return;
    m_timerGeneration = platform::RunLoop::main().generation();
    m_timer = platform::RunLoop::main().scheduleAfter(kFrame, [this] {
        // Cleared before tick, otherwise startTicking would take the timer as still pending and
        // the motion would stop after one frame.
        m_timer = 0;
        tick();
    });
}

void UIScrollView::stopMotion() {
    // The id is cancelled only in the run loop generation that issued it; in a later one it is
    // just forgotten.
    if (m_timer && m_timerGeneration == platform::RunLoop::main().generation())
        platform::RunLoop::main().cancel(m_timer);
    m_timer = 0;
    m_motion = Motion::None;
}

void UIScrollView::tick() {
    double t = scrollTime();
    if (m_motion == Motion::Animate) {
        // Progress comes from the clock, so a late tick jumps ahead instead of lengthening the
        // animation. A duration of zero finishes at once.
        double f = m_duration > 0 ? std::min(1.0, (t - m_startTime) / m_duration) : 1;
        double e = easeOut(f);
        setContentOffset(CGPointMake(m_from.x + (m_to.x - m_from.x) * e, m_from.y + (m_to.y - m_from.y) * e));
        if (f >= 1) {
            finishMotion();
            return;
        }
    } else if (m_motion == Motion::Decelerate) {
        double dt = t - m_lastTime;
        m_lastTime = t;
        // Scaled by the time passed, so the glide slows alike at uneven tick intervals. A frame of
        // 1/60 second keeps about 0.967, taking a speed of 1000 to about 967.
        double keep = std::pow(kDecelerationPerMs, dt * 1000);
        CGPoint offset = contentOffset();
        CGPoint next{offset.x + m_velocity.x * dt, offset.y + m_velocity.y * dt};
        m_velocity = CGPointMake(m_velocity.x * keep, m_velocity.y * keep);
        CGPoint inside = clamp(next);
        bool outside = !CGPointEqualToPoint(inside, next);
        // Without bouncing the glide ends exactly on the edge.
        if (outside && !m_bounces) {
            setContentOffset(inside);
            finishMotion();
            return;
        }
        // Past an edge the glide is braked hard and then springs back.
        if (outside)
            m_velocity = CGPointMake(m_velocity.x * 0.7, m_velocity.y * 0.7);
        // The unclamped point is used, so the content visibly overshoots before it springs back.
        setContentOffset(next);
        if (std::hypot(m_velocity.x, m_velocity.y) < kStopSpeed) {
            if (outside) {
                // The spring-back replaces the glide, and the delegate hears of the end once, when
                // it is over.
                animateTo(inside, kBounceSeconds, true);
                return;
            }
            finishMotion();
            return;
        }
    } else {
        // The motion was stopped, so no further tick is scheduled.
        return;
    }
    startTicking();
}

void UIScrollView::finishMotion() {
    // Must be read before the motion is reset on the next line.
    bool decelerating = m_motion == Motion::Decelerate || m_animationIsDeceleration;
    m_motion = Motion::None;
    m_timer = 0;
    hideIndicators();
    // Comes last, with the state already idle, so the delegate may start another scroll from its
    // callback.
    if (auto d = delegate()) {
        if (decelerating)
            d->scrollViewDidEndDecelerating(*this);
        else
            d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGRect visible = bounds();
    CGPoint offset = visible.origin;
    // The far edge is brought in first, then the near edge has the last word, so a rectangle
    // larger than the view shows its start. In a view 400 high at offset 0, a rectangle from 300
    // to 800 first gives 400 and then 300.
    if (CGRectGetMaxX(rect) > CGRectGetMaxX(visible))
        offset.x = CGRectGetMaxX(rect) - visible.size.width;
    if (rect.origin.x < offset.x)
        offset.x = rect.origin.x;
    if (CGRectGetMaxY(rect) > CGRectGetMaxY(visible))
        offset.y = CGRectGetMaxY(rect) - visible.size.height;
    if (rect.origin.y < offset.y)
        offset.y = rect.origin.y;
    setContentOffset(clamp(offset), animated);
}

bool UIScrollView::scrollToTop() {
    if (!m_scrollsToTop)
        return false;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this))
        return false;
    // Only the vertical offset changes, and the top includes the inset.
    setContentOffset(CGPointMake(contentOffset().x, minimumOffset().y), true);
    return true;
}

// The indicators show while the content moves under a finger or on its own,
// standing at the right and bottom edges of what is visible, and fade after.
void UIScrollView::updateIndicators() {
    // An offset set directly by the program, with no drag or motion under way, does not bring up
    // the indicators.
    if (!m_dragging && m_motion == Motion::None)
        return;
    CGRect b = bounds();
    CGSize content = contentSize();
    auto place = [&](std::shared_ptr<UIView>& indicator, bool shown, CGRect frame) {
        if (!shown) {
            if (indicator)
                indicator->setHidden(true);
            return;
        }
        if (!indicator) {
            indicator = std::make_shared<UIView>(CGRectZero);
            indicator->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
            indicator->layer()->setCornerRadius(kIndicatorWidth / 2);
            indicator->setUserInteractionEnabled(false);
        }
        // Ends a fade that may still be running and shows the indicator at full strength at once;
        // inside an animation block the changes would otherwise be animated too.
        UIView::performWithoutAnimation([&] {
            indicator->setHidden(false);
            indicator->layer()->removeAllAnimations();
            indicator->setAlpha(1);
            indicator->setFrame(frame);
        });
        // Brought to the front on each update, since content added later would cover it.
        if (indicator->superview().get() != this)
            addSubview(indicator);
        else
            bringSubviewToFront(indicator.get());
    };
    // The indicators are subviews and scroll with the content, so the bounds origin is added to
    // their frames to hold them at the visible edge.
    auto [y, height] = indicatorSpan(b.size.height, content.height, b.origin.y, minimumOffset().y);
    place(m_verticalIndicator, m_showsVertical && content.height > b.size.height,
          CGRectMake(CGRectGetMaxX(b) - kIndicatorWidth - kIndicatorInset, b.origin.y + y, kIndicatorWidth,
                     height));
    auto [x, width] = indicatorSpan(b.size.width, content.width, b.origin.x, minimumOffset().x);
    place(m_horizontalIndicator, m_showsHorizontal && content.width > b.size.width,
          CGRectMake(b.origin.x + x, CGRectGetMaxY(b) - kIndicatorWidth - kIndicatorInset, width,
                     kIndicatorWidth));
}

void UIScrollView::hideIndicators() {
    // Fades to transparent without hiding; the next updateIndicators sets the alpha back to 1.
    for (auto* indicator : {&m_verticalIndicator, &m_horizontalIndicator})
        if (*indicator && !(*indicator)->isHidden())
            UIView::animateWithDuration(
                kIndicatorFadeSeconds, 0, UIViewAnimationOptionAllowUserInteraction,
                [&] { (*indicator)->setAlpha(0); }, nullptr);
}
