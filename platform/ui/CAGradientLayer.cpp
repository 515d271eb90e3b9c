/*
 * Fills the layer's rounded box with a linear gradient whose colours, stops and end points are
 * kept here, each setter reporting the change for a redraw.
 */
#include "platform/ui/CAGradientLayer.h"

void CAGradientLayer::setColors(std::vector<UIColor> colors) {
    m_colors = std::move(colors);
    changed();
}

void CAGradientLayer::setLocations(std::vector<double> locations) {
    m_locations = std::move(locations);
    changed();
}

void CAGradientLayer::setStartPoint(CGPoint p) {
    m_start = p;
    changed();
}

void CAGradientLayer::setEndPoint(CGPoint p) {
    m_end = p;
    changed();
}

void CAGradientLayer::drawOwnContent(CGContext& context, const platform::LayerState& state) {
    if (m_colors.empty())
        return;
    CGSize size = state.bounds.size;
    CGRect box = CGRectMake(0, 0, size.width, size.height);
    context.saveGState();
    context.beginPath();
    context.addRoundedRect(box, state.cornerRadius);
    context.clip();
    // Stops are used only when there is one for each colour; otherwise the empty list spreads the
    // colours evenly.
    std::vector<double> locations =
        m_locations.size() == m_colors.size() ? m_locations : std::vector<double>{};
    // Unit points scale with the box: (0.5, 1) in 200 by 100 is (100, 100). The flags colour the
    // area beyond both ends.
    context.drawLinearGradient(CGGradient::withColors(m_colors, locations),
                               {m_start.x * size.width, m_start.y * size.height},
                               {m_end.x * size.width, m_end.y * size.height},
                               kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
    context.restoreGState();
}
