#pragma once

#include <memory>
#include <string>

extern const char* const kCAMediaTimingFunctionLinear;
extern const char* const kCAMediaTimingFunctionEaseIn;
extern const char* const kCAMediaTimingFunctionEaseOut;
extern const char* const kCAMediaTimingFunctionEaseInEaseOut;
extern const char* const kCAMediaTimingFunctionDefault;

// A timing curve: a cubic Bezier from (0, 0) to (1, 1) through two control points,
// mapping the fraction of time gone to the fraction of the change shown.
class CAMediaTimingFunction {
public:
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(const std::string& name);
    static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(double x1, double y1, double x2,
                                                                            double y2);

    double evaluate(double t) const;

private:
    CAMediaTimingFunction(double x1, double y1, double x2, double y2);
    double m_x1, m_y1, m_x2, m_y2;
};
