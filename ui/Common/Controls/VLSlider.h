#pragma once

#include "platform/ui/UISlider.h"

#include <memory>

class UIImageView;
class UILabel;

// The app's slider: its own track and thumb pictures and a small tip above
// the thumb that shows the value while the user drags, as a percentage or,
// after setNewSliderTumb, as a time offset from -1.0 s to +1.0 s.
class VLSlider : public UISlider {
public:
    explicit VLSlider(CGRect frame = CGRectZero);

    void setNewSliderTumb();

    bool showMoveValue() const { return m_showMoveValue; }
    const std::shared_ptr<UIImageView>& tipImageView() const { return m_tipImageView; }
    const std::shared_ptr<UILabel>& tipLabel() const { return m_tipLabel; }

private:
    void fadeTip(double alpha);
    void followThumb();

    std::shared_ptr<UIImageView> m_tipImageView;
    std::shared_ptr<UILabel> m_tipLabel;
    bool m_showMoveValue = false;
};
