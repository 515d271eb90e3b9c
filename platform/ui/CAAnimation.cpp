/*
 * Turns a clock time into the value an animation shows. progressAt maps now to a fraction within
 * the running pass and the number of passes gone, or reports that nothing shows; apply then blends
 * two end values by that fraction and writes the result back. The start may come from the state
 * passed in, so animations applied earlier to the same key path count.
 */
#include "platform/ui/CAAnimation.h"

#include <cmath>

double CAAnimation::endTime() const {
    double passes = m_repeatCount > 0 ? m_repeatCount : 1;
    if (std::isinf(passes))
        return std::numeric_limits<double>::infinity();
    return m_beginTime + m_duration * passes * (m_autoreverses ? 2 : 1);
}

bool CAAnimation::progressAt(double now, double* fraction, double* pass) const {
    double t = now - m_beginTime;
    if (t < 0) {
        if (!m_fillsBackwards)
            return false;
        t = 0;
    }
    if (now >= endTime()) {
        if (m_removedOnCompletion)
            return false;
        // Frozen at the end: 2.5 passes stop inside the third, so pass is 2 and the fraction 0.5.
        double passes = m_repeatCount > 0 ? m_repeatCount : 1;
        *pass = std::ceil(passes) - 1;
        *fraction = m_autoreverses ? 0 : (m_timing ? m_timing->evaluate(1) : 1);
        if (!m_autoreverses && passes != std::floor(passes))
            *fraction = passes - std::floor(passes);
        return true;
    }
    double cycle = m_duration * (m_autoreverses ? 2 : 1);
    double n = std::floor(t / cycle);
    double local = t - n * cycle;
    // There and back is one cycle: 1.5 s into a duration of 1 s folds back to 0.5.
    if (m_autoreverses && local > m_duration)
        local = 2 * m_duration - local;
    double f = local / m_duration;
    *fraction = m_timing ? m_timing->evaluate(f) : f;
    *pass = n;
    return true;
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(const std::string& keyPath) {
    auto animation = std::make_shared<CABasicAnimation>();
    animation->m_keyPath = keyPath;
    return animation;
}

std::shared_ptr<CAAnimation> CABasicAnimation::copy() const {
    return std::make_shared<CABasicAnimation>(*this);
}

void CABasicAnimation::apply(platform::LayerState& state, const platform::LayerState& model,
                             double now) const {
    double fraction = 0, pass = 0;
    if (!progressAt(now, &fraction, &pass))
        return;
    AnimationValue current = state.valueForKeyPath(m_keyPath);
    if (std::holds_alternative<std::monostate>(current))
        return;
    bool hasFrom = !std::holds_alternative<std::monostate>(m_from);
    bool hasTo = !std::holds_alternative<std::monostate>(m_to);
    bool hasBy = !std::holds_alternative<std::monostate>(m_by);
    // To 100 by 30 without a from starts at 70; by alone starts at the current value; from alone
    // heads for the model's value.
    AnimationValue from = hasFrom ? m_from : (hasTo && hasBy ? platform::addValues(m_to, m_by, -1) : current);
    AnimationValue to =
        hasTo ? m_to : (hasBy ? platform::addValues(from, m_by, 1) : model.valueForKeyPath(m_keyPath));
    AnimationValue value = platform::interpolate(from, to, fraction);
    // From 0 to 10, halfway with two passes gone: 5 + 2 * 10 - 2 * 0 = 25.
    if (m_cumulative && pass > 0)
        value = platform::addValues(platform::addValues(value, to, pass), from, -pass);
    state.setValueForKeyPath(m_keyPath, value);
}
