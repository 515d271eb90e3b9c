#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class UILabel;

// A bar filled from the left to a fraction, with a caption drawn over the fill.
// The fill is a plain colour, or a pattern colour for the striped look.
class StripedProgressBar : public UIView {
public:
    explicit StripedProgressBar(CGRect frame = CGRectZero);
    ~StripedProgressBar() override;

    double fraction() const { return m_fraction; }
    // Clamped to 0...1; a value that is not a number counts as 0.
    void setFraction(double fraction);
    const UIColor& fillColor() const { return m_fill; }
    void setFillColor(const UIColor& color);
    const UIColor& trackColor() const { return m_track; }
    void setTrackColor(const UIColor& color);
    UILabel* captionLabel() const { return m_caption.get(); }
    void setCaption(const std::string& caption);

    CGRect fillRect() const;
    void drawRect(CGRect rect) override;
    void layoutSubviews() override;

private:
    double m_fraction = 0;
    UIColor m_fill = UIColor::colorWithRed(1, 0.35, 0.45, 1);
    UIColor m_track = UIColor::colorWithWhite(0.9, 1);
    std::shared_ptr<UILabel> m_caption;
};
