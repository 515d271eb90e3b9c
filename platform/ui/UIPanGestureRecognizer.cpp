/*
 * Turns the touches of a drag into a translation and a velocity. Each touch-down that is accepted
 * and each move adds a timed sample of the fingers' centroid; the first move past the hysteresis
 * with enough fingers begins the gesture, and later moves report a change. Translation is the way
 * from the start point plus an offset that setTranslation sets, and reset clears what a gesture
 * has gathered.
 */
#include "platform/ui/UIPanGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"

#include <cmath>

namespace {
constexpr double kHysteresis = 10;
constexpr double kVelocityWindow = 0.1; // seconds of moves the velocity is taken over
} // namespace

CGPoint UIPanGestureRecognizer::rawTranslation(const UIView* view) const {
    CGPoint now = windowCentroid();
    if (!view)
        return {now.x - m_start.x, now.y - m_start.y};
    CGPoint a = view->convertPointFromWindow(m_start), b = view->convertPointFromWindow(now);
    return {b.x - a.x, b.y - a.y};
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const {
    CGPoint t = rawTranslation(view);
    return {t.x + m_offset.x, t.y + m_offset.y};
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view) {
    // The offset makes up the difference to the requested value: with a raw x of 30 and a request
    // for 0 it becomes -30, so a later raw 35 reads as 5.
    CGPoint raw = rawTranslation(view);
    m_offset = {translation.x - raw.x, translation.y - raw.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const {
    if (!view)
        return m_velocity;
    // A velocity is a difference, not a place. Converting the origin too and subtracting it drops
    // the view's position and keeps its scale.
    CGPoint a = view->convertPointFromWindow({0, 0}), b = view->convertPointFromWindow(m_velocity);
    return {b.x - a.x, b.y - a.y};
}

void UIPanGestureRecognizer::addSample() {
    double now = platform::RunLoop::main().clock().now();
    m_samples.push_back({now, windowCentroid()});
    // Drops the front only while the next sample is itself old enough, so the span still covers
    // the window. With samples at 0, 0.05, 0.12 and 0.16 the one at 0 goes and 0.05 stays.
    while (m_samples.size() > 2 && now - m_samples[1].time >= kVelocityWindow)
        m_samples.pop_front();
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    double dt = last.time - first.time;
    // Samples with the same time would divide by zero, so the former velocity stands.
    if (dt > 0)
        m_velocity = {(last.point.x - first.point.x) / dt, (last.point.y - first.point.y) / dt};
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent*) {
    if (touches().size() > m_max) {
        setState(isActive() ? UIGestureRecognizerState::Cancelled : UIGestureRecognizerState::Failed);
        return;
    }
    if (state() == UIGestureRecognizerState::Possible)
        m_start = windowCentroid();
    // Another finger moves the centroid at once; older samples would make that jump look like
    // speed.
    m_samples.clear();
    addSample();
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*) {
    addSample();
    if (isActive()) {
        setState(UIGestureRecognizerState::Changed);
        return;
    }
    CGPoint t = rawTranslation(nullptr);
    if (touches().size() >= m_min && std::hypot(t.x, t.y) > kHysteresis)
        setState(UIGestureRecognizerState::Began);
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& ended, UIEvent*) {
    // Fingers are still down, so the gesture goes on.
    if (ended.size() < touches().size())
        return;
    setState(isActive() ? UIGestureRecognizerState::Ended : UIGestureRecognizerState::Failed);
}

void UIPanGestureRecognizer::reset() {
    m_offset = {};
    m_samples.clear();
    m_velocity = {};
}
