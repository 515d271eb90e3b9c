#pragma once

#include "platform/ui/UIControl.h"

#include <memory>

class UIButton;
class UILabel;

// One item of the action sheet: a rounded 57 × 57 icon button over a bold
// title of 13 points.
class VLActionSheetCell : public UIControl {
public:
    explicit VLActionSheetCell(CGRect frame);

    const std::shared_ptr<UIButton>& iconBtnView() const { return m_iconBtnView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

    static constexpr double kIconSide = 57;

private:
    std::shared_ptr<UIButton> m_iconBtnView;
    std::shared_ptr<UILabel> m_titleLabel;
};
