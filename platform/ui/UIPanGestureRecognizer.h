#pragma once

#include "platform/ui/UIGestureRecognizer.h"

#include <deque>

// Begins once the fingers have moved 10 points, changes with every move and
// ends on up. Translation is measured from where the fingers went down.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    size_t minimumNumberOfTouches() const { return m_min; }
    void setMinimumNumberOfTouches(size_t n) { m_min = std::max<size_t>(1, n); }
    size_t maximumNumberOfTouches() const { return m_max; }
    void setMaximumNumberOfTouches(size_t n) { m_max = n; }

    CGPoint translationInView(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second over the last moves.
    CGPoint velocityInView(const UIView* view) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void reset() override;

private:
    struct Sample {
        double time;
        CGPoint point;
    };
    CGPoint rawTranslation(const UIView* view) const;
    void addSample();

    size_t m_min = 1;
    size_t m_max = static_cast<size_t>(-1);
    CGPoint m_start;
    CGPoint m_offset;
    std::deque<Sample> m_samples;
    CGPoint m_velocity;
};
