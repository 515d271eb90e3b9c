#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITextView.h"

#include <cstdint>
#include <memory>
#include <string>

class UILabel;

// Composes one text for every member of a family. The text view starts with
// a hint that editing clears; the return key closes the keyboard instead of
// breaking the line. Typing is not stopped at 500 UTF-16 units: the counter
// turns red beyond, and sending refuses. A confirmed text goes to the service
// as typed; success closes the composer, a failure keeps the text.
class VLFamilyGroupSendingViewController : public BaseViewController,
                                           public UITextViewDelegate,
                                           public UIGestureRecognizerDelegate {
public:
    static constexpr long kMaxLength = 500;
    static constexpr const char* kHint = "字数在500字以内";

    explicit VLFamilyGroupSendingViewController(int64_t fid);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void rightBtnClick(UIButton& sender) override;
    void sendGroupingMessage();
    void touchBackground();

    void textViewDidBeginEditing(UITextView& textView) override;
    bool shouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& text) override;
    void textViewDidChange(UITextView& textView) override;
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;

    int64_t fid() const { return m_fid; }
    const std::shared_ptr<UITextView>& textView() const { return m_textView; }
    const std::shared_ptr<UILabel>& textTipLabel() const { return m_textTipLabel; }
    const std::shared_ptr<UIButton>& sendButton() const { return m_sendButton; }

private:
    std::shared_ptr<VLFamilyGroupSendingViewController> self();
    void addbackGroundTouchTap();
    void send(const std::string& text);

    int64_t m_fid = 0;
    std::shared_ptr<UITextView> m_textView;
    std::shared_ptr<UILabel> m_textTipLabel;
    std::shared_ptr<UIButton> m_sendButton;
};
