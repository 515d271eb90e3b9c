/*
 * Holds a tap recogniser's settings and the counts it keeps between touches; both setters raise
 * values below 1 to 1, so a tap with no fingers or a series of no taps cannot be asked for.
 */
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

#include <cstdint>

// Recognised when the required number of taps, each with the required number
// of fingers, ends without moving more than 10 points.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    ~UITapGestureRecognizer() override;

    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int n) { m_taps = std::max(1, n); }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int n) { m_touchesRequired = std::max(1, n); }

    // A running timer means another tap may still come, so the recogniser counts as waiting even
    // with no finger down.
    bool isWaiting() const override { return m_timer != 0 || UIGestureRecognizer::isWaiting(); }
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void reset() override;

private:
    void cancelTimer();

    int m_taps = 1;
    int m_touchesRequired = 1;
    int m_tapsDone = 0;
    int m_maxTouches = 0;
    CGPoint m_start;
    uint64_t m_timer = 0;
};
