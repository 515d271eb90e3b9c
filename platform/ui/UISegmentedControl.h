#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIControl.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UILabel;

// A row of equal segments of which at most one is selected. A tap on a segment
// selects it and sends value-changed; setting the index in code sends nothing.
// Everything the control draws of its own (border, dividers, the selected
// fill) is in the tint, so a clear tint leaves only the titles.
class UISegmentedControl : public UIControl {
public:
    static constexpr long kNoSegment = -1;

    explicit UISegmentedControl(const std::vector<std::string>& items = {});
    ~UISegmentedControl() override;

    size_t numberOfSegments() const { return m_labels.size(); }
    long selectedSegmentIndex() const { return m_selected; }
    // Subclasses may act on every selection made in code; a tap selects
    // without going through here.
    virtual void setSelectedSegmentIndex(long index);
    void setTitle(const std::string& title, size_t segment);
    std::string titleForSegmentAtIndex(size_t segment) const;
    void insertSegmentWithTitle(const std::string& title, size_t segment);
    void removeAllSegments();

    const UIColor& tintColor() const { return m_tint; }
    void setTintColor(const UIColor& color);
    // The font and colour of titles in a state (normal or selected).
    void setTitleTextAttributes(const UIFont& font, const UIColor& color, unsigned state);

    // The segment under a point of the bounds, or kNoSegment.
    long segmentAtPoint(CGPoint point) const;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    struct TitleLooks {
        UIFont font;
        std::optional<UIColor> color;
    };

    void selectSegment(long index);
    void refreshLooks();
    CGRect segmentRect(size_t index) const;

    std::vector<std::shared_ptr<UILabel>> m_labels;
    long m_selected = kNoSegment;
    UIColor m_tint = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
    std::map<unsigned, TitleLooks> m_looks;
};
