#pragma once

#include "platform/ui/UIControl.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIImage;
class UILabel;

// Two mutually exclusive picture buttons with captions. It sends no event of
// its own: screens read selectIndex when they need it.
class VLRadioBtn : public UIControl {
public:
    // Builds nothing.
    explicit VLRadioBtn(CGRect frame = CGRectZero) : UIControl(frame) {}
    // images: the selected picture, then the normal one.
    VLRadioBtn(CGRect frame, const std::vector<std::shared_ptr<UIImage>>& images,
               const std::vector<std::string>& titles);

    // YES selects the first button, NO the second.
    void setSelectState(bool first);
    // 0 while the first button is selected, else 1.
    int selectIndex() const;

    const std::shared_ptr<UIButton>& onBtn() const { return m_onBtn; }
    const std::shared_ptr<UIButton>& offBtn() const { return m_offBtn; }
    const std::shared_ptr<UILabel>& onTitleLabel() const { return m_onTitleLabel; }
    const std::shared_ptr<UILabel>& offTitleLabel() const { return m_offTitleLabel; }

private:
    std::shared_ptr<UIButton> makeButton(CGRect frame, const std::vector<std::shared_ptr<UIImage>>& images);
    std::shared_ptr<UILabel> makeCaption(CGRect frame, const std::string& title);
    void choose(UIControl& tapped);

    std::shared_ptr<UIButton> m_onBtn, m_offBtn;
    std::shared_ptr<UILabel> m_onTitleLabel, m_offTitleLabel;
};
