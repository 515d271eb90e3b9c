#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITextView.h"

#include <map>
#include <memory>
#include <string>

class UIButton;
class UILabel;
class UITextField;

// The user's comment and contact number, posted with the app's version and
// the device's environment to the service's feedback collector. One comment
// is sent once from one screen: pressing again while it is on its way, or
// after it arrived, only repeats the thanks; after a failed sending it may
// go again. Main thread.
class VLFeedBackViewController : public BaseViewController, public UITextViewDelegate {
public:
    static constexpr const char* kHint = "欢迎吐槽,提意见/建议,我们会不断完善,我们的成长离不开您的反馈";
    static constexpr const char* kThanks = "反馈成功，我们会尽快处理！";

    VLFeedBackViewController();
    // Makes the side menu open this screen.
    static void installInNeighbours();

    void viewDidLoad() override;
    void textViewDidChange(UITextView& textView) override;

    // The form as it would be sent for the comment now typed.
    std::map<std::string, std::string> feedBackForm() const;

    const std::shared_ptr<UITextView>& feedBackTextView() const { return m_feedBackTextView; }
    const std::shared_ptr<UILabel>& feedBackTipLabel() const { return m_feedBackTipLabel; }
    const std::shared_ptr<UITextField>& contactTextField() const { return m_contactTextField; }
    const std::shared_ptr<UIButton>& sendFeedBackBtn() const { return m_sendFeedBackBtn; }
    const std::string& payload() const { return m_payload; }

private:
    void initFeedBackTextViewWithFrame(CGRect frame);
    void initContactViews();
    void initSendFeedBackBtn();
    void backgroundClickEvent();
    void sendFeedBackBtnClick();
    static std::string networkName();

    std::shared_ptr<UITextView> m_feedBackTextView;
    std::shared_ptr<UILabel> m_feedBackTipLabel;
    std::shared_ptr<UIButton> m_sendFeedBackBtn;
    std::shared_ptr<UITextField> m_contactTextField;
    std::string m_payload;
};
