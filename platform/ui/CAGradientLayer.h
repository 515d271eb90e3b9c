#pragma once

#include "platform/ui/CALayer.h"

#include <vector>

// A layer filled with a linear gradient between two points given in unit
// coordinates of the layer (0, 0 top left; 1, 1 bottom right).
class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }

    const std::vector<UIColor>& colors() const { return m_colors; }
    void setColors(std::vector<UIColor> colors);
    // Empty: the colours are spread evenly.
    const std::vector<double>& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations);
    CGPoint startPoint() const { return m_start; }
    void setStartPoint(CGPoint p);
    CGPoint endPoint() const { return m_end; }
    void setEndPoint(CGPoint p);

protected:
    void drawOwnContent(CGContext& context, const platform::LayerState& state) override;

private:
    std::vector<UIColor> m_colors;
    std::vector<double> m_locations;
    CGPoint m_start{0.5, 0};
    CGPoint m_end{0.5, 1};
};
