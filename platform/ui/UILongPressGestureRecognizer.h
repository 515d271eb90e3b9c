#pragma once

#include "platform/ui/UIGestureRecognizer.h"

#include <cstdint>

// Begins when the fingers stay down for the minimum duration without moving
// more than the allowable movement; then changes with each move and ends on up.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    ~UILongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double d) { m_duration = d; }
    double allowableMovement() const { return m_allowance; }
    void setAllowableMovement(double m) { m_allowance = m; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int n) { m_touchesRequired = n; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void reset() override;

private:
    void cancelTimer();

    double m_duration = 0.5;
    double m_allowance = 10;
    int m_touchesRequired = 1;
    CGPoint m_start;
    uint64_t m_timer = 0;
};
