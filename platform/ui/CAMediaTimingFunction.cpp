/*
 * Turns linear progress into eased progress along a cubic Bezier curve running from (0,0) to
 * (1,1). The factories fix the two inner control points, and evaluation finds the parameter t at
 * which the curve's x equals the input, then returns y at that t. The same polynomial helper
 * serves both axes.
 */
#include "platform/ui/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

const char* const kCAMediaTimingFunctionLinear = "linear";
const char* const kCAMediaTimingFunctionEaseIn = "easeIn";
const char* const kCAMediaTimingFunctionEaseOut = "easeOut";
const char* const kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
const char* const kCAMediaTimingFunctionDefault = "default";

namespace {
double bezier(double a, double b, double t) {
    // One coordinate of the curve with end points 0 and 1.
    double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}
double bezierSlope(double a, double b, double t) {
    double u = 1 - t;
    // Derivative of bezier in t; at t = 0 it is 3a, so a first control x of 0 starts flat.
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}
} // namespace

CAMediaTimingFunction::CAMediaTimingFunction(double x1, double y1, double x2, double y2)
    : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(const std::string& name) {
    if (name == kCAMediaTimingFunctionEaseIn)
        return functionWithControlPoints(0.42, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseOut)
        return functionWithControlPoints(0, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionEaseInEaseOut)
        return functionWithControlPoints(0.42, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionDefault)
        return functionWithControlPoints(0.25, 0.1, 0.25, 1);
    // Unknown names also land here; x and y then share one polynomial, so output equals input.
    return functionWithControlPoints(0, 0, 1, 1);
}

std::shared_ptr<CAMediaTimingFunction>
CAMediaTimingFunction::functionWithControlPoints(double x1, double y1, double x2, double y2) {
    // With both x values in 0..1, x(t) never decreases, which bisection relies on; y stays free,
    // so results may overshoot 0..1.
    return std::shared_ptr<CAMediaTimingFunction>(
        new CAMediaTimingFunction(std::clamp(x1, 0.0, 1.0), y1, std::clamp(x2, 0.0, 1.0), y2));
}

double CAMediaTimingFunction::evaluate(double x) const {
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // Solve bezier_x(t) = x with Newton steps, falling back to bisection.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(m_x1, m_x2, t) - x;
        double slope = bezierSlope(m_x1, m_x2, t);
        if (std::abs(err) < 1e-9)
            return bezier(m_y1, m_y2, t);
        // Dividing by a near-zero slope would throw t far off, so bisection takes over.
        if (std::abs(slope) < 1e-6)
            break;
        t = std::clamp(t - err / slope, 0.0, 1.0);
    }
    // x(0) = 0 and x(1) = 1 bracket the solution.
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        double v = bezier(m_x1, m_x2, t);
        if (std::abs(v - x) < 1e-9)
            break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(m_y1, m_y2, t);
}
