#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UILabel;

// A message panel with an OK button and, when given a title for it, a
// cancel button. doModal shows it and runs the main loop until a button is
// tapped, then answers 1 for OK and 0 for cancel.
class VLPopupView : public UIView {
public:
    static constexpr double kPanelWidth = 270;
    static constexpr double kPanelHeight = 124;
    static constexpr double kButtonStripHeight = 44;

    VLPopupView(const std::string& message, const std::string& okTitle,
                const std::optional<std::string>& cancelTitle = std::nullopt);
    ~VLPopupView() override;

    long doModal();
    void btnClickEvent(UIButton& sender);

    const std::shared_ptr<UIView>& bgView() const { return m_bgView; }
    const std::shared_ptr<UILabel>& msgLabel() const { return m_msgLabel; }
    const std::shared_ptr<UIButton>& okBtn() const { return m_okBtn; }
    const std::shared_ptr<UIButton>& cancelBtn() const { return m_cancelBtn; }
    bool bModel() const { return m_bModel; }
    long selectBtnIndex() const { return m_selectBtnIndex; }

private:
    void initOKBtnWithTitle(const std::string& okTitle);
    void initOKBtnWithTitle(const std::string& okTitle, const std::string& cancelTitle);
    std::shared_ptr<UIButton> makeButton(CGRect frame, const std::string& title);

    std::shared_ptr<UIView> m_bgView;
    std::shared_ptr<UILabel> m_msgLabel;
    std::shared_ptr<UIButton> m_okBtn;
    std::shared_ptr<UIButton> m_cancelBtn;
    bool m_bModel = false;
    long m_selectBtnIndex = 0;
};
