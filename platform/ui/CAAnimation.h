#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/ui/CAMediaTimingFunction.h"
#include "platform/ui/LayerState.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

// The timing every layer animation shares. Times are seconds on the main run
// loop's clock; a begin time of 0 means "when added".
class CAAnimation {
public:
    virtual ~CAAnimation() = default;
    virtual std::shared_ptr<CAAnimation> copy() const = 0;

    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration > 0 ? duration : 0.25; }
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double time) { m_beginTime = time; }
    // Number of passes; 0 means one. HUGE_VALF (infinity) repeats for ever.
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool on) { m_autoreverses = on; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool on) { m_removedOnCompletion = on; }
    // While waiting for its begin time the animation already shows its start.
    bool fillsBackwards() const { return m_fillsBackwards; }
    void setFillsBackwards(bool on) { m_fillsBackwards = on; }
    const std::shared_ptr<CAMediaTimingFunction>& timingFunction() const { return m_timing; }
    void setTimingFunction(std::shared_ptr<CAMediaTimingFunction> f) { m_timing = std::move(f); }

    // Called once when the animation ends (YES) or is removed or replaced (NO).
    std::function<void(bool finished)> didStop;

    // The end of the last pass; infinity when repeating for ever.
    double endTime() const;
    bool hasEnded(double now) const { return now >= endTime(); }

    // The fraction shown at now (timing curve applied), and the finished passes.
    // False when the animation shows nothing at now.
    bool progressAt(double now, double* fraction, double* pass) const;

    // Changes state by what the animation shows at now; model holds the values
    // without animations.
    virtual void apply(platform::LayerState& state, const platform::LayerState& model, double now) const = 0;

    // Transitions draw the whole layer themselves: drawBody draws its present look.
    virtual bool drawsLayer() const { return false; }
    virtual void drawLayer(CGContext&, CGRect, double, const std::function<void()>& drawBody) const {
        drawBody();
    }

private:
    double m_duration = 0.25;
    double m_beginTime = 0;
    double m_repeatCount = 0;
    bool m_autoreverses = false;
    bool m_removedOnCompletion = true;
    bool m_fillsBackwards = false;
    std::shared_ptr<CAMediaTimingFunction> m_timing;
};

// An animation of one key path of the layer (see LayerState for the paths).
class CABasicAnimation : public CAAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);
    std::shared_ptr<CAAnimation> copy() const override;

    const std::string& keyPath() const { return m_keyPath; }
    const AnimationValue& fromValue() const { return m_from; }
    void setFromValue(AnimationValue v) { m_from = std::move(v); }
    const AnimationValue& toValue() const { return m_to; }
    void setToValue(AnimationValue v) { m_to = std::move(v); }
    const AnimationValue& byValue() const { return m_by; }
    void setByValue(AnimationValue v) { m_by = std::move(v); }
    // Each pass starts where the last one ended.
    bool isCumulative() const { return m_cumulative; }
    void setCumulative(bool on) { m_cumulative = on; }

    void apply(platform::LayerState& state, const platform::LayerState& model, double now) const override;

private:
    std::string m_keyPath;
    AnimationValue m_from, m_to, m_by;
    bool m_cumulative = false;
};
