#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Controls/VLTextView.h"

#include <memory>
#include <optional>
#include <string>

class UILabel;
class UIScrollView;

// The leader's application to hand the family to another member: the new
// leader's id, real name, mobile number and QQ, and a reason. Each field is
// checked as it is typed, its fault shown under it; the button works while
// every field holds text, and a press names the first faulty field. The
// service reviews a sent application. Main thread.
class VLFamilyHomeLeaderHandOverViewController : public BaseViewController,
                                                 public UITextFieldDelegate,
                                                 public VLTextViewDelegate,
                                                 public UIGestureRecognizerDelegate {
public:
    static constexpr size_t kNameBytes = 64;
    static constexpr unsigned long kPhoneLength = 11;
    static constexpr int64_t kReasonLimit = 80;

    explicit VLFamilyHomeLeaderHandOverViewController(std::string fid);
    ~VLFamilyHomeLeaderHandOverViewController() override;

    void viewDidLoad() override;

    // The first fault of a field, also written under it; nothing when it passes.
    std::optional<std::string> checkTextField(UITextField& field);
    bool isAllFieldNotBlank() const;
    void handOverBtnClick();
    void familyLeaderHandOver();
    void textFieldEditingChanged(UITextField& field);
    void touchBackground();

    bool textFieldShouldReturn(UITextField& field) override;
    void textViewDidChange(UITextView& textView) override;
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;

    const std::string& fid() const { return m_fid; }
    const std::shared_ptr<UITextField>& newLeaderIDField() const { return m_newLeaderIDField; }
    const std::shared_ptr<UITextField>& newLeaderNameField() const { return m_newLeaderNameField; }
    const std::shared_ptr<UITextField>& newLeaderPhoneField() const { return m_newLeaderPhoneField; }
    const std::shared_ptr<UITextField>& newLeaderQQField() const { return m_newLeaderQQField; }
    const std::shared_ptr<VLTextView>& handOverReasonField() const { return m_handOverReasonField; }
    const std::shared_ptr<UILabel>& idCheckLabel() const { return m_idCheckLabel; }
    const std::shared_ptr<UILabel>& nameCheckLabel() const { return m_nameCheckLabel; }
    const std::shared_ptr<UILabel>& phoneCheckLabel() const { return m_phoneCheckLabel; }
    const std::shared_ptr<UILabel>& qqCheckLabel() const { return m_qqCheckLabel; }
    const std::shared_ptr<UIButton>& handOverBtn() const { return m_handOverBtn; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

private:
    std::shared_ptr<VLFamilyHomeLeaderHandOverViewController> self();
    void setupSubviews();
    double addTitle(double y, const char* text);
    std::shared_ptr<UIView> addBox(double y, double height);
    std::shared_ptr<UITextField> addField(double& y, const char* title, const char* placeholder,
                                          std::shared_ptr<UILabel>& checkLabel);
    std::shared_ptr<UILabel> checkLabelOf(const UITextField& field) const;
    std::optional<std::string> faultOf(const UITextField& field) const;
    void updateButton();
    void observeKeyboard();
    double restingScrollHeight();

    std::string m_fid;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UITextField> m_newLeaderIDField;
    std::shared_ptr<UITextField> m_newLeaderNameField;
    std::shared_ptr<UITextField> m_newLeaderPhoneField;
    std::shared_ptr<UITextField> m_newLeaderQQField;
    std::shared_ptr<VLTextView> m_handOverReasonField;
    std::shared_ptr<UILabel> m_idCheckLabel;
    std::shared_ptr<UILabel> m_nameCheckLabel;
    std::shared_ptr<UILabel> m_phoneCheckLabel;
    std::shared_ptr<UILabel> m_qqCheckLabel;
    std::shared_ptr<UIButton> m_handOverBtn;
};
