/*
 * Declares a slider whose value stays between its two limits and whose look is three image views
 * that it owns. The two rect methods are the points where a subclass can reshape it, and layout
 * calls them in turn, the track first and then the thumb on that track.
 */
#pragma once

#include "platform/ui/UIControl.h"

#include <memory>

class UIImage;
class UIImageView;

// A thumb moved along a track between a minimum and a maximum. Dragging sends
// value-changed with the value under the thumb. The thumb is the last subview.
class UISlider : public UIControl {
public:
    explicit UISlider(CGRect frame = CGRectZero);
    ~UISlider() override;

    double value() const { return m_value; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool on) { m_continuous = on; }

    void setThumbImage(std::shared_ptr<UIImage> image, unsigned state);
    void setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state);
    void setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state);
    UIImageView* thumbView() const { return m_thumb.get(); }

    virtual CGRect trackRectForBounds(CGRect bounds) const;
    // Dragging does not call this; it inverts the default placement itself, so an override with
    // another travel would part the thumb from the finger.
    virtual CGRect thumbRectForBounds(CGRect bounds, CGRect trackRect, double value) const;

    void layoutSubviews() override;
    bool beginTrackingWithTouch(UITouch& touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch& touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

private:
    void moveTo(UITouch& touch, UIEvent* event);
    double fraction() const;
    CGSize thumbSize() const;

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1;
    // When true each change during a drag is reported; when false one event is sent as the drag
    // ends.
    bool m_continuous = true;
    // Lies left of the thumb's centre; m_maxTrack covers the rest.
    std::shared_ptr<UIImageView> m_minTrack;
    std::shared_ptr<UIImageView> m_maxTrack;
    std::shared_ptr<UIImageView> m_thumb;
};
